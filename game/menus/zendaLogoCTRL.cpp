/*
 * Shows and hides the logo panel and sends the other buttons to the browser or the scene loader.
 * Closing takes two steps: the animator flag is set at once, and a delayed call by name hides the
 * panel.
 */
#include "menus/zendaLogoCTRL.hpp"

#include "common/GameSettings.hpp"

#include <engine/app.hpp>
#include <engine/engine.hpp>

namespace {

// Does nothing when the engine has no application module.
void open(const engine::Engine& e, const std::string& url) {
    if (auto* app = e.module<engine::Application>()) app->openUrl(url);
}

}  // namespace

// zendalogoClose schedules this method by the string, so both spellings must agree.
const engine::MethodTable& zendaLogoCTRL::methods() const {
    return engine::methodTable<zendaLogoCTRL>({{"zendalogoC", &zendaLogoCTRL::zendalogoC}});
}

void zendaLogoCTRL::zendalogoOpen() {
    if (ZendalogoPanel) ZendalogoPanel->setActive(true);
}

void zendaLogoCTRL::zendalogoClose() {
    if (zendaPanel) zendaPanel->setBool("oo", true);
    // The panel goes once its closing animation has played.
    schedule("zendalogoC", 1.0f);
}

void zendaLogoCTRL::zendalogoC() {
    if (ZendalogoPanel) ZendalogoPanel->setActive(false);
}

void zendaLogoCTRL::instagram() { open(engine(), GameSettings::current(engine()).instagramUrl); }

void zendaLogoCTRL::twitter() { open(engine(), GameSettings::current(engine()).twitterUrl); }

void zendaLogoCTRL::googlePlay() { open(engine(), GameSettings::current(engine()).googlePlayUrl); }

void zendaLogoCTRL::LoadScene(std::string_view sceneName) { engine().loadScene(sceneName); }

// Reloads by index, so it works for whichever scene is active.
void zendaLogoCTRL::replay() { engine().loadScene(engine().activeSceneIndex()); }

void zendaLogoCTRL::fields(engine::FieldVisitor& v) const { v.field("ZendalogoPanel", ZendalogoPanel); }

#include "menus/buttonctrl.hpp"

#include "economy/inventory.hpp"
#include "economy/storedKeys.hpp"

#include <engine/engine.hpp>

void buttonctrl::onStart() { myInventroy = engine().findFirst<inventory>(); }

void buttonctrl::frameStep() {
    // Frame steps still run at time scale 0, so a second press while paused
    // only pauses again.
    if (engine().input().backPressed()) {
        if (pausePanel) pausePanel->setActive(true);
        engine().setTimeScale(0.0f);
    }
}

void buttonctrl::Close() {
    if (pausePanel) pausePanel->setActive(false);
    engine().setTimeScale(1.0f);
}

void buttonctrl::LoadScene(std::string_view sceneName) { engine().loadScene(sceneName); }

// The load is asked for last: outside a frame it happens at once and takes
// this controller with it. Within a frame (a click) it waits for the frame's
// end either way.
void buttonctrl::LoadSceneMenu(std::string_view sceneName) {
    engine().setTimeScale(1.0f);
    if (myInventroy) myInventroy->levelGold = 0;
    engine().loadScene(sceneName);
}

void buttonctrl::replay() {
    engine().setTimeScale(1.0f);
    if (myInventroy) myInventroy->levelGold = 0;
    engine().loadScene(engine().activeSceneIndex());
}

void buttonctrl::DeleteKeyPrefs() { engine().store().remove(keys::tutotiralControll); }

void buttonctrl::fields(engine::FieldVisitor& v) const { v.field("pausePanel", pausePanel); }

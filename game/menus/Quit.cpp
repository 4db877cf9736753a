/*
 * Polls the back key each frame and steers it by two flags: upPnaleOpened sends it to the upgrade
 * panel, otherwise secontClick tells an opening press from a closing one. The button operations
 * change the same flags, so panel state and key handling stay in step.
 */
#include "menus/Quit.hpp"

#include "common/GameSettings.hpp"
#include "common/sounds.hpp"
#include "economy/storedKeys.hpp"
#include "menus/AudioManager.hpp"

#include <engine/app.hpp>
#include <engine/engine.hpp>
#include <engine/vibration.hpp>

// schedule in frameStep names secon by string, so it has to be listed here to be found.
const engine::MethodTable& Quit::methods() const { return engine::methodTable<Quit>({{"secon", &Quit::secon}}); }

void Quit::onStart() {
    if (exitm) exitm->setActive(false);
    vibre = true;
}

// The order of the three checks lets one press do one thing. Closing the confirmation clears
// secontClick after the opening check has passed, and closing the upgrade panel clears
// upPnaleOpened last, so the same press cannot also open the confirmation.
void Quit::frameStep() {
    const bool back = engine().input().backPressed();
    if (back && !secontClick && !upPnaleOpened) {
        if (exitm) exitm->setActive(true);
        // A second press only counts once the first has had a moment.
        schedule("secon", 0.2f);
    }
    if (back && secontClick && !upPnaleOpened) {
        if (exitm) exitm->setActive(false);
        secontClick = false;
    }
    if (back && upPnaleOpened) {
        if (upgradePanelAnim) upgradePanelAnim->setBool("upActive", false);
        upPnaleOpened = false;
    }
}

void Quit::secon() { secontClick = true; }

void Quit::No() {
    if (exitm) exitm->setActive(false);
    secontClick = false;
}

void Quit::Yes() {
    if (auto* app = engine().module<engine::Application>()) app->quit();
}

void Quit::upgradePanel() {
    if (upgradePanelAnim) upgradePanelAnim->setBool("upActive", true);
    // settings1 keeps vibre in line with the player's vibration switch.
    if (vibre)
        if (auto* v = engine().module<engine::Vibration>()) v->vibrate(60);
    upPnaleOpened = true;
}

void Quit::upgradePanelClose() {
    if (upgradePanelAnim) upgradePanelAnim->setBool("upActive", false);
    upPnaleOpened = false;
}

void Quit::QuessaButton() {
    if (auto* app = engine().module<engine::Application>()) app->openUrl(GameSettings::current(engine()).otherGameUrl);
}

void Quit::DeleteAllPrefs() {
    auto& store = engine().store();
    auto step = store.transaction();
    store.removeAll();
    store.remove(keys::first);
}

void Quit::LoadScene(std::string_view sceneName) { engine().loadScene(sceneName); }

void Quit::buttonSound() {
    if (Amanager) Amanager->PlaySoundOne(sounds::button);
}

void Quit::fields(engine::FieldVisitor& v) const {
    v.field("exitm", exitm);
    v.field("secontClick", secontClick);
    v.field("upPnaleOpened", upPnaleOpened);
    v.field("vibre", vibre);
}

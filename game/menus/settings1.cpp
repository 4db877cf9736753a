/*
 * Keeps the sound and vibration switches, where 0 means on and 1 means off. The button handlers
 * pass a change to the inventory and copy its value back into a count; frameStep then applies both
 * counts to the marks, the audio listener and the menu's vibre flag. Without an inventory those
 * handlers change nothing.
 */
#include "menus/settings1.hpp"

#include "common/GameSettings.hpp"
#include "economy/inventory.hpp"
#include "economy/storedKeys.hpp"
#include "menus/Quit.hpp"
#include "menus/sceneListener.hpp"

#include <engine/app.hpp>
#include <engine/engine.hpp>

settings1* settings1::instance = nullptr;

void settings1::onStart() {
    myInventory = engine().findFirst<inventory>();
    // The switches as stored: an inventory made with this scene has not read
    // the store yet when this panel starts, and the marks must be right from
    // the first frame.
    VibraCount = engine().store().getInt(keys::vibrationValue);
    ValumeCount = engine().store().getInt(keys::soundValue);
    quitScrpt = engine().findFirst<Quit>();
    audioListener = menus::sceneListener(engine());
}

// Applying the counts every frame also settles the start order: Quit sets vibre to true in its own
// onStart, and the next pass here puts the stored choice back. A count other than 0 or 1 matches
// no branch and leaves everything as it was.
void settings1::frameStep() {
    if (ValumeCount == 1) {
        if (valumeButtonClosed) valumeButtonClosed->setActive(true);
        if (audioListener) audioListener->setEnabled(false);
    }
    if (ValumeCount == 0) {
        if (valumeButtonClosed) valumeButtonClosed->setActive(false);
        if (audioListener) audioListener->setEnabled(true);
    }
    if (VibraCount == 1) {
        if (quitScrpt) quitScrpt->vibre = false;
        if (vibraButtonClosed) vibraButtonClosed->setActive(true);
    }
    if (VibraCount == 0) {
        if (quitScrpt) quitScrpt->vibre = true;
        if (vibraButtonClosed) vibraButtonClosed->setActive(false);
    }
}

// Asks for 0, which is vibration on. The count is read back from the inventory, so the mark shows
// what the inventory really holds.
void settings1::vibreFalse() {
    if (!myInventory) return;
    myInventory->ChanceVibrationValue(0);
    VibraCount = myInventory->vibrationValue;
}

void settings1::vibreTrue() {
    if (!myInventory) return;
    myInventory->ChanceVibrationValue(1);
    VibraCount = myInventory->vibrationValue;
}

void settings1::volumeFalse() {
    if (!myInventory) return;
    myInventory->ChanceSoundValue(0);
    ValumeCount = myInventory->soundValue;
}

// Once the count reads 1, the next frameStep disables the listener and shows the closed mark. The
// audio manager reads the same soundValue and then turns requests away.
void settings1::valumeTrue() {
    if (!myInventory) return;
    myInventory->ChanceSoundValue(1);
    ValumeCount = myInventory->soundValue;
}

// Both lookups are repeated on opening, so frameStep works on the objects present now and not on
// those found at start.
void settings1::SettinsgPanelOpen() {
    if (settingsAnim) settingsAnim->setBool("open", true);
    quitScrpt = engine().findFirst<Quit>();
    audioListener = menus::sceneListener(engine());
}

void settings1::SettinsgPanelClose() {
    if (settingsAnim) settingsAnim->setBool("open", false);
}

void settings1::QuessaPanelOpen() {
    if (Quessapanel) Quessapanel->setBool("open", true);
}

void settings1::QuessaPanelClose() {
    if (Quessapanel) Quessapanel->setBool("open", false);
}

void settings1::QuessaButton() {
    // Without an application module the button does nothing.
    if (auto* app = engine().module<engine::Application>()) app->openUrl(GameSettings::current(engine()).otherGameUrl);
}

void settings1::fields(engine::FieldVisitor& v) const {
    v.field("vibraButtonClosed", vibraButtonClosed);
    v.field("valumeButtonClosed", valumeButtonClosed);
    v.field("VibraCount", VibraCount);
    v.field("ValumeCount", ValumeCount);
}

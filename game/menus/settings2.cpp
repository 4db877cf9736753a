/*
 * Keeps two switches in step with the inventory, where 0 means on and 1 means off. The button
 * handlers pass the new value to the inventory and read its field back into VibraCount or
 * ValumeCount. frameStep turns those counters into the off marks, so handlers never touch the
 * marks themselves. Sound also drives the scene's listener directly.
 */
#include "menus/settings2.hpp"

#include "economy/inventory.hpp"
#include "economy/storedKeys.hpp"
#include "menus/sceneListener.hpp"

#include <engine/engine.hpp>

settings2* settings2::instance = nullptr;

void settings2::onStart() {
    myInventory = engine().findFirst<inventory>();
    // As stored, for the same reason as the menu's panel: the marks are right
    // from the first frame even before the inventory's first refresh.
    VibraCount = engine().store().getInt(keys::vibrationValue);
    ValumeCount = engine().store().getInt(keys::soundValue);
    audioListener = menus::sceneListener(engine());
}

// Runs every frame, so a changed counter shows by the next one. Any value other than 0 or 1 leaves
// the mark as it was.
void settings2::frameStep() {
    if (ValumeCount == 1 && valumeButtonClosed) valumeButtonClosed->setActive(true);
    if (ValumeCount == 0 && valumeButtonClosed) valumeButtonClosed->setActive(false);
    if (VibraCount == 1 && vibraButtonClosed) vibraButtonClosed->setActive(true);
    if (VibraCount == 0 && vibraButtonClosed) vibraButtonClosed->setActive(false);
}

void settings2::vibreFalse() {
    if (!myInventory) return;
    myInventory->ChanceVibrationValue(0);
    VibraCount = myInventory->vibrationValue;
}

void settings2::vibreTrue() {
    if (!myInventory) return;
    myInventory->ChanceVibrationValue(1);
    VibraCount = myInventory->vibrationValue;
}

// Writes 0, which means sound on, so the listener is enabled here and disabled in valumeTrue.
// Without an inventory neither the value nor the listener changes.
void settings2::volumeFalse() {
    if (!myInventory) return;
    myInventory->ChanceSoundValue(0);
    ValumeCount = myInventory->soundValue;
    if (audioListener) audioListener->setEnabled(true);
}

void settings2::valumeTrue() {
    if (!myInventory) return;
    myInventory->ChanceSoundValue(1);
    ValumeCount = myInventory->soundValue;
    if (audioListener) audioListener->setEnabled(false);
}

void settings2::fields(engine::FieldVisitor& v) const {
    v.field("vibraButtonClosed", vibraButtonClosed);
    v.field("valumeButtonClosed", valumeButtonClosed);
    v.field("VibraCount", VibraCount);
    v.field("ValumeCount", ValumeCount);
}

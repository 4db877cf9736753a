/*
 * Keeps the player's gold, upgrades and settings in fields that mirror stored values. A setter
 * updates its field and writes the key in the same call, and frameStep reads the keys back, so a
 * stored field assigned without a write lasts only until the next frame. The lifecycle order
 * matters: onCreate may pay owed gold while instance is still null, onStart then claims instance
 * or removes a duplicate, and onRemove gives it up.
 */
#include "economy/inventory.hpp"

#include "common/tags.hpp"
#include "economy/storedKeys.hpp"

#include <engine/engine.hpp>
#include <engine/log.hpp>
#include <engine/numbers.hpp>

inventory* inventory::instance = nullptr;

engine::TextLabel* inventory::labelNamed(const char* name) const {
    engine::SceneObject* o = engine().findByName(name);
    return o ? o->get<engine::TextLabel>() : nullptr;
}

void inventory::onCreate() {
    goldTXT = labelNamed(names::goldLevelTXT);
    newLevelGold = labelNamed(names::newLevelGold);
    matColorInvventoryValu = engine().store().getInt(keys::matColorInvventoryValu);
    // The first inventory of a run pays what a win still owed when the last
    // run ended, once, before anything reads the gold.
    auto& store = engine().store();
    if (instance == nullptr && store.has(keys::goldDue)) {
        // Payment and removal of the key form one step, so an interrupted start cannot store the
        // gold and keep the debt.
        auto step = store.transaction();
        gold = store.getInt(keys::goldsave);
        ChangeGold(store.getInt(keys::goldDue));
        store.remove(keys::goldDue);
    }
}

void inventory::onStart() {
    engine().keepAcrossLoads(object());
    // An inventory started while another holds instance removes itself; its onRemove then leaves
    // instance alone, since that points to the survivor.
    if (instance == nullptr)
        instance = this;
    else
        engine().remove(object());
}

void inventory::onRemove() {
    // A removed inventory no longer counts as the surviving one.
    if (instance == this) instance = nullptr;
}

void inventory::frameStep() {
    auto& store = engine().store();
    gold = store.getInt(keys::goldsave);
    bladeDamage = store.getInt(keys::bladeDamage);
    timeSlow = store.getFloat(keys::rocketsave);
    inventoryLaserCount = store.getFloat(keys::laserCsave);
    lightning = store.getFloat(keys::lightningCsave);

    // The labels belong to whichever scene is loaded, so they are found again every frame.
    if (auto* label = goldTXT.get()) label->text = engine::toText(levelGold);
    // The text above went to the label found earlier, so a label new to the scene gets its number
    // one frame after it is found.
    goldTXT = labelNamed(names::goldLevelTXT);
    // Half the level gold, without the fraction: 15 shows as 7.
    if (auto* label = newLevelGold.get()) label->text = engine::toText(engine::wrap::div(levelGold, 2));
    newLevelGold = labelNamed(names::newLevelGold);

    matColorInvventoryValu = store.getInt(keys::matColorInvventoryValu);
    vibrationValue = store.getInt(keys::vibrationValue);
    soundValue = store.getInt(keys::soundValue);

    // Runs each frame while the flag is set, after the reads above, so the fields keep the old
    // values until the next frame.
    if (dellAll) store.removeAll();
}

void inventory::ChanceVibrationValue(int vibNumber) {
    vibrationValue = vibNumber;
    engine().store().setInt(keys::vibrationValue, vibrationValue);
}

// No range is applied here; the readers colorCahnce and scinControl ignore ids outside 0 to 6.
void inventory::ChancematColorInvventoryValu(int colorVal) {
    matColorInvventoryValu = colorVal;
    engine().store().setInt(keys::matColorInvventoryValu, matColorInvventoryValu);
}

float inventory::GetVibrationValu() const { return static_cast<float>(vibrationValue); }

void inventory::ChanceSoundValue(int soundNumber) {
    soundValue = soundNumber;
    engine().store().setInt(keys::soundValue, soundValue);
}

float inventory::GetsoundValue() const { return static_cast<float>(soundValue); }

void inventory::ChanceBladeDamage(int rcnumber) {
    bladeDamage = engine::saturate::add(bladeDamage, rcnumber);
    engine().log().message("New Blade Damage" + engine::toText(bladeDamage));
    engine().store().setInt(keys::bladeDamage, bladeDamage);
}

int inventory::GetBladeDamage() const { return bladeDamage; }

void inventory::ChanceTimeSlow(float rcnumber) {
    timeSlow += rcnumber;
    engine().log().message("Add rocket:" + engine::toText(timeSlow));
    engine().store().setFloat(keys::rocketsave, timeSlow);
}

float inventory::GetTimeSlow() const { return timeSlow; }

void inventory::ChangeLaserC(float lsnumber) {
    inventoryLaserCount += lsnumber;
    engine().log().message("Add laser:" + engine::toText(inventoryLaserCount));
    engine().store().setFloat(keys::laserCsave, inventoryLaserCount);
}

float inventory::GetinventoryLaserCount() const { return inventoryLaserCount; }

void inventory::Changelightning(float psnumber) {
    lightning += psnumber;
    engine().store().setFloat(keys::lightningCsave, lightning);
}

float inventory::Getlightning() const { return lightning; }

// Takes a signed change, so a purchase passes the negated price: 700 with -250 stores 450. The
// balance is not tested here; the shop compares it with the price first.
void inventory::ChangeGold(int sayi) {
    gold = engine::saturate::add(gold, sayi);
    engine().log().message("Add Gold:" + engine::toText(gold));
    engine().store().setInt(keys::goldsave, gold);
}

int inventory::GetGold() const { return gold; }

void inventory::ChangeLevelGold(int sayi) { levelGold = engine::wrap::add(levelGold, sayi); }

// The instance outlives its scene, so levelGold would run on into the next level unless it is
// zeroed.
void inventory::resetLevelCount() { levelGold = 0; }

void inventory::fields(engine::FieldVisitor& v) const {
    v.field("gold", gold);
    v.field("levelGold", levelGold);
    v.field("timeSlow", timeSlow);
    v.field("inventoryLaserCount", inventoryLaserCount);
    v.field("lightning", lightning);
    v.field("bladeDamage", bladeDamage);
    v.field("dellAll", dellAll);
    v.field("vibrationValue", vibrationValue);
    v.field("soundValue", soundValue);
    v.field("goldTXT", goldTXT.get());
    v.field("newLevelGold", newLevelGold.get());
    v.field("matColorInvventoryValu", matColorInvventoryValu);
}

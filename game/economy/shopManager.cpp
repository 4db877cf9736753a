/*
 * Sells upgrades and skins against the inventory's gold. onStart loads owned skins and prices,
 * frameStep copies the gold and sets the buttons, and each purchase method tests the price again
 * before charging. The local gold is only a working copy: the real amount changes through
 * inventory::ChangeGold. A purchase holds one transaction open across the inventory's writes and
 * the shop's own, and the labels are refreshed from the inventory after it has changed.
 */
#include "economy/shopManager.hpp"

#include "economy/inventory.hpp"
#include "economy/shopPrices.hpp"
#include "economy/storedKeys.hpp"

#include <engine/engine.hpp>
#include <engine/log.hpp>
#include <engine/numbers.hpp>

#include <initializer_list>

namespace {

using shopPrices::kBladeStep;
using shopPrices::kLaserStep;
using shopPrices::kLightningStep;
using shopPrices::kTimeStep;

// A label the scene has not bound is skipped, so callers need no test of their own.
void show(engine::TextLabel* label, const std::string& text) {
    if (label) label->text = text;
}

void enable(engine::Button* button, bool on) {
    if (button) button->interactable = on;
}

}  // namespace

void shopManager::onStart() {
    auto& store = engine().store();
    myInventory = engine().findFirst<inventory>();
    if (myInventory) gold = myInventory->gold;

    // Ownership has to be loaded before colorSystem runs, because that hides buy controls by these
    // fields. colorone is not read from the store and keeps its 1.
    colortwo = store.getInt(keys::colortwo);
    colorthree = store.getInt(keys::colorthree);
    colorfour = store.getInt(keys::colorfour);
    colorfive = store.getInt(keys::colorfive);
    colorsix = store.getInt(keys::colorsix);
    colorseven = store.getInt(keys::colorseven);
    colorSystem();
    scinControl();

    firstopen = store.getInt(keys::first);
    // A 0 here means the starting prices have not been written yet. Prices and flag are stored in
    // one step: a flag stored alone would make later starts skip this block and leave the prices
    // unset.
    if (firstopen == 0) {
        auto step = store.transaction();
        bladePrice = timePrice = laserPrice = lightningPrice = kStartingPrice;
        firstopen = 1;
        store.setInt(keys::bladePrice, kStartingPrice);
        store.setInt(keys::laserPrice, kStartingPrice);
        store.setInt(keys::timePrice, kStartingPrice);
        store.setInt(keys::lightningPrice, kStartingPrice);
        store.setInt(keys::first, 1);
        engine().log().message("first open");
        engine().log().message("Blade:" + engine::toText(bladePrice));
    }

    // Both paths end here: a first open reads back the 250s just written, a later one the prices
    // left by the last purchases.
    bladePrice = store.getInt(keys::bladePrice);
    show(bladePriceTXT, engine::toText(bladePrice));
    timePrice = store.getInt(keys::timePrice);
    show(timePriceTXT, engine::toText(timePrice));
    laserPrice = store.getInt(keys::laserPrice);
    show(laserPriceTXT, engine::toText(laserPrice));
    lightningPrice = store.getInt(keys::lightningPrice);
    show(lightningPriceTXT, engine::toText(lightningPrice));

    goldCont();
    timeCont();
    laserCont();
    lightningCont();
    bladeCont();
}

void shopManager::frameStep() {
    // Picks up gold changed outside the purchase methods, such as by goldPlus, which does not
    // touch this copy.
    if (myInventory) gold = myInventory->gold;
    goldCont();
    bladeCont();
    timeCont();
    laserCont();
    lightningCont();

    // Having exactly the price is enough: 250 gold enables an upgrade at 250. This is only the
    // state as of this frame, so the purchase methods repeat the test.
    enable(damageButton, gold >= bladePrice);
    enable(lightningButton, gold >= lightningPrice);
    enable(laserButton, gold >= laserPrice);
    // The skins unlock at fixed amounts of gold, whatever their controls charge.
    enable(TwoBuyButton, gold >= 500);
    // These amounts equal shopPrices::kSkins for ids 1 to 6 but are written out here, so a change
    // to the table has to be made here as well.
    enable(ThreeBuyButton, gold >= 1000);
    enable(FourBuyButton, gold >= 1500);
    enable(FiveBuyButton, gold >= 3000);
    enable(SixBuyButton, gold >= 5000);
    enable(SevenBuyButton, gold >= 8000);
    enable(timeButton, gold >= timePrice);

    if (upFlagPartcle) upFlagPartcle->setActive(gold >= timePrice);
    if (upFlag) {
        // One affordable upgrade raises the flag; skins do not count. With 300 gold and prices
        // 750, 250, 800 and 900 it is up because of the second.
        const bool any = gold >= bladePrice || gold >= timePrice || gold >= laserPrice || gold >= lightningPrice;
        upFlag->setBool("upOpen", any);
    }
}

// ---- Upgrades ---------------------------------------------------------------

void shopManager::itemBladeDamage() {
    if (gold < bladePrice) return;
    // The upgrade, the gold and the next price reach the disk together.
    auto step = engine().store().transaction();
    // Lowering the copy at once makes a second call before the next frameStep test the reduced
    // amount. From 600 gold the first blade upgrade leaves 350, and the next, now at 750, is
    // refused.
    gold = engine::wrap::sub(gold, bladePrice);
    if (myInventory) {
        myInventory->ChanceBladeDamage(1);
        myInventory->ChangeGold(engine::saturate::neg(bladePrice));
    }
    // These labels read the inventory's fields, so they have to follow the two changes above.
    goldCont();
    bladeCont();
    // Raised only after the charge, so the player pays the price that was shown: 250, then 750,
    // then 1250. Saturation keeps the price from wrapping to a negative number.
    bladePrice = engine::saturate::add(bladePrice, kBladeStep);
    engine().store().setInt(keys::bladePrice, bladePrice);
    show(bladePriceTXT, engine::toText(bladePrice));
}

// Follows the steps of itemBladeDamage with its own step of 300: 250, 550, 850. Each purchase adds
// 1 to timeSlow, which timeCont shows as one more second.
void shopManager::itemTime() {
    if (gold < timePrice) return;
    auto step = engine().store().transaction();
    gold = engine::wrap::sub(gold, timePrice);
    if (myInventory) {
        myInventory->ChanceTimeSlow(1.0f);
        myInventory->ChangeGold(engine::saturate::neg(timePrice));
    }
    engine().log().message("timeUp: " + engine::toText(gold));
    goldCont();
    timeCont();
    timePrice = engine::saturate::add(timePrice, kTimeStep);
    engine().store().setInt(keys::timePrice, timePrice);
    show(timePriceTXT, engine::toText(timePrice));
}

// Same sequence as itemBladeDamage; the price runs 250, 800, 1350. The logged gold is what remains
// after the charge.
void shopManager::itemLaser() {
    if (gold < laserPrice) return;
    auto step = engine().store().transaction();
    gold = engine::wrap::sub(gold, laserPrice);
    if (myInventory) {
        myInventory->ChangeLaserC(1.0f);
        myInventory->ChangeGold(engine::saturate::neg(laserPrice));
    }
    engine().log().message("Gold: " + engine::toText(gold));
    goldCont();
    laserCont();
    laserPrice = engine::saturate::add(laserPrice, kLaserStep);
    engine().store().setInt(keys::laserPrice, laserPrice);
    show(laserPriceTXT, engine::toText(laserPrice));
}

// Same sequence again, with the price running 250, 900, 1550.
void shopManager::itemlightning() {
    if (gold < lightningPrice) return;
    auto step = engine().store().transaction();
    gold = engine::wrap::sub(gold, lightningPrice);
    if (myInventory) {
        myInventory->Changelightning(1.0f);
        myInventory->ChangeGold(engine::saturate::neg(lightningPrice));
    }
    engine().log().message("lightning: " + engine::toText(gold));
    goldCont();
    lightningCont();
    lightningPrice = engine::saturate::add(lightningPrice, kLightningStep);
    engine().store().setInt(keys::lightningPrice, lightningPrice);
    show(lightningPriceTXT, engine::toText(lightningPrice));
}

// ---- Skins ------------------------------------------------------------------

void shopManager::buySkin(int& owned, const char* key, int price) {
    if (gold < price) return;
    auto step = engine().store().transaction();  // the skin and its price together
    // owned refers to one of the fields colortwo to colorseven, so it must be set before
    // colorSystem below rebuilds its list. Only the gold is tested here; an owned skin is kept
    // from a second purchase by its hidden buy control.
    owned = 1;
    gold = engine::wrap::sub(gold, price);
    engine().store().setInt(key, 1);
    if (myInventory) myInventory->ChangeGold(engine::saturate::neg(price));
    goldCont();
    colorSystem();
}

// Field and key in each call must belong together, because onStart reads the key back into that
// field. The number words run one ahead of the colour ids: blue is colortwo with id 1, metallic is
// colorseven with id 6.
void shopManager::BlueSkinBuyButton(int blueprice) { buySkin(colortwo, keys::colortwo, blueprice); }
void shopManager::RedSkinBuyButton(int redprice) { buySkin(colorthree, keys::colorthree, redprice); }
void shopManager::YellowSkinBuyButton(int yellowprice) { buySkin(colorfour, keys::colorfour, yellowprice); }
void shopManager::GreenkinBuyButton(int Greenprice) { buySkin(colorfive, keys::colorfive, Greenprice); }
void shopManager::PrupleSkinBuyButton(int Prupleprice) { buySkin(colorsix, keys::colorsix, Prupleprice); }
void shopManager::MetalicSkinBuyButton(int Metalicprice) { buySkin(colorseven, keys::colorseven, Metalicprice); }

// The inventory must take the id first, since scinControl reads it from there. The hero is not
// recoloured here; materialCahnce applies the id when colorCahnce runs.
void shopManager::selectSkin(int id) {
    if (myInventory) myInventory->ChancematColorInvventoryValu(id);
    scinControl();
}

// The ids passed here are row numbers in the table of materialCahnce::colorCahnce, so neither
// order can change alone.
void shopManager::BaseSkinButton() { selectSkin(0); }
void shopManager::BlueSkinSelectButton() { selectSkin(1); }
void shopManager::RedSkinSelectButton() { selectSkin(2); }
void shopManager::YellowSkinSelectButton() { selectSkin(3); }
void shopManager::GreenSkinSelectButton() { selectSkin(4); }
void shopManager::PrupleSkinSelectButton() { selectSkin(5); }
void shopManager::MetalicSkinSelectButton() { selectSkin(6); }

// Ids count from 0 and the names from One, so id 3 gives the Four control. An unknown id and an
// unbound control both give null, which callers test for.
engine::SceneObject* shopManager::buyControlOf(int id) const {
    switch (id) {
        case 0: return colorOneBuyButton;
        case 1: return colorTwoBuyButton;
        case 2: return colorThreeBuyButton;
        case 3: return colorFourBuyButton;
        case 4: return colorFiveBuyButton;
        case 5: return colorSixBuyButton;
        case 6: return colorSevenBuyButton;
        default: return nullptr;
    }
}

engine::SceneObject* shopManager::selectControlOf(int id) const {
    switch (id) {
        case 0: return colorOneSelectButton;
        case 1: return colorTwoSelectButton;
        case 2: return colorThreeSelectButton;
        case 3: return colorFourSelectButton;
        case 4: return colorFiveSelectButton;
        case 5: return colorSixSelectButton;
        case 6: return colorSevenSelectButton;
        default: return nullptr;
    }
}

// Rebuilds the list from the ownership fields, so it has to run after they change, as in onStart
// and buySkin. With colorone at 1, the base skin's buy control is hidden from the start.
void shopManager::colorSystem() {
    colors = {Colors(0, colorone),  Colors(1, colortwo), Colors(2, colorthree), Colors(3, colorfour),
              Colors(4, colorfive), Colors(5, colorsix), Colors(6, colorseven)};
    // Only ever hides: an owned skin's buy control stays hidden while the scene lives.
    for (const Colors& c : colors)
        if (c.buyed == 1)
            if (engine::SceneObject* control = buyControlOf(c.colorId)) control->setActive(false);
}

// Hides the select control of the skin in use and shows the other six: with id 2 selected, 0, 1
// and 3 to 6 are active. Ownership plays no part, and an id out of range leaves the controls as
// they are.
void shopManager::scinControl() {
    if (!myInventory) return;
    const int selected = myInventory->matColorInvventoryValu;
    if (selected < 0 || selected > 6) return;
    for (int id = 0; id <= 6; ++id)
        if (engine::SceneObject* control = selectControlOf(id)) control->setActive(id != selected);
}

// The new amount is stored at once; the label and the buttons follow at the next frameStep.
void shopManager::goldPlus() {
    if (myInventory) myInventory->ChangeGold(500);
}

// ---- Labels -----------------------------------------------------------------

void shopManager::goldCont() {
    if (myInventory) show(goldText, engine::toText(myInventory->gold));
}

// The level is shown multiplied by 100, so level 3 reads 300.
void shopManager::bladeCont() {
    if (myInventory) show(bladeDamageText, engine::toText(engine::wrap::mul(myInventory->bladeDamage, 100)));
}

// The duration labels show the seconds a granted power-up runs.
void shopManager::timeCont() {
    // One second is the base before any purchase; a timeSlow of 2 shows 3.
    if (myInventory) show(timeText, engine::toText(myInventory->timeSlow + 1.0f));
}

// The laser's base is 3 seconds, so two purchases show 5.
void shopManager::laserCont() {
    if (myInventory) show(laserText, engine::toText(myInventory->inventoryLaserCount + 3.0f));
}

// The base is 1 here too: a lightning value of 4 shows 5.
void shopManager::lightningCont() {
    if (myInventory) show(lightningText, engine::toText(myInventory->lightning + 1.0f));
}

void shopManager::fields(engine::FieldVisitor& v) const {
    v.field("gold", gold);
    v.field("bladePrice", bladePrice);
    v.field("timePrice", timePrice);
    v.field("laserPrice", laserPrice);
    v.field("lightningPrice", lightningPrice);
    v.field("goldText", goldText);
    v.field("bladeDamageText", bladeDamageText);
    v.field("bladePriceTXT", bladePriceTXT);
    v.field("timeText", timeText);
    v.field("timePriceTXT", timePriceTXT);
    v.field("laserText", laserText);
    v.field("laserPriceTXT", laserPriceTXT);
    v.field("lightningText", lightningText);
    v.field("lightningPriceTXT", lightningPriceTXT);
    v.field("upFlagPartcle", upFlagPartcle);
    v.field("firstopen", firstopen);
    v.field("colorone", colorone);
    v.field("colortwo", colortwo);
    v.field("colorthree", colorthree);
    v.field("colorfour", colorfour);
    v.field("colorfive", colorfive);
    v.field("colorsix", colorsix);
    v.field("colorseven", colorseven);
}

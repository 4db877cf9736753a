// The shop: four upgrades bought again and again at a price that grows by a
// fixed step after each purchase, and six hero skins bought once and then
// selected. Prices and owned skins are kept in the store; every purchase goes
// through the inventory. Each frame it enables the buy controls the player can
// afford. Its operations are bound to the shop scene's controls.
#pragma once

#include "economy/shopPrices.hpp"

#include "economy/Colors.hpp"

#include <engine/animator.hpp>
#include <engine/behaviour.hpp>
#include <engine/text.hpp>
#include <engine/ui.hpp>

#include <vector>

class inventory;

class shopManager : public engine::Behaviour {
public:
    static constexpr int kStartingPrice =
        shopPrices::kStartingPrice;  // every upgrade's price before the first purchase

    int gold = 0;
    int bladePrice = 0;
    int timePrice = 0;
    int laserPrice = 0;
    int lightningPrice = 0;
    engine::TextLabel* goldText = nullptr;
    engine::TextLabel* bladeDamageText = nullptr;
    engine::TextLabel* bladePriceTXT = nullptr;
    engine::TextLabel* timeText = nullptr;
    engine::TextLabel* timePriceTXT = nullptr;
    engine::TextLabel* laserText = nullptr;
    engine::TextLabel* laserPriceTXT = nullptr;
    engine::TextLabel* lightningText = nullptr;
    engine::TextLabel* lightningPriceTXT = nullptr;
    engine::Button* damageButton = nullptr;
    engine::Button* lightningButton = nullptr;
    engine::Button* laserButton = nullptr;
    engine::Button* timeButton = nullptr;
    engine::Button* TwoBuyButton = nullptr;
    engine::Button* ThreeBuyButton = nullptr;
    engine::Button* FourBuyButton = nullptr;
    engine::Button* FiveBuyButton = nullptr;
    engine::Button* SixBuyButton = nullptr;
    engine::Button* SevenBuyButton = nullptr;
    inventory* myInventory = nullptr;
    engine::Animator* upFlag = nullptr;
    engine::SceneObject* upFlagPartcle = nullptr;
    int firstopen = 0;
    std::vector<Colors> colors;
    engine::SceneObject* colorOneBuyButton = nullptr;
    engine::SceneObject* colorTwoBuyButton = nullptr;
    engine::SceneObject* colorThreeBuyButton = nullptr;
    engine::SceneObject* colorFourBuyButton = nullptr;
    engine::SceneObject* colorFiveBuyButton = nullptr;
    engine::SceneObject* colorSixBuyButton = nullptr;
    engine::SceneObject* colorSevenBuyButton = nullptr;
    engine::SceneObject* colorOneSelectButton = nullptr;
    engine::SceneObject* colorTwoSelectButton = nullptr;
    engine::SceneObject* colorThreeSelectButton = nullptr;
    engine::SceneObject* colorFourSelectButton = nullptr;
    engine::SceneObject* colorFiveSelectButton = nullptr;
    engine::SceneObject* colorSixSelectButton = nullptr;
    engine::SceneObject* colorSevenSelectButton = nullptr;
    int colorone = 1;  // the base skin is always owned
    int colortwo = 0;
    int colorthree = 0;
    int colorfour = 0;
    int colorfive = 0;
    int colorsix = 0;
    int colorseven = 0;

    // Upgrades.
    void itemBladeDamage();
    void itemTime();
    void itemLaser();
    void itemlightning();

    // Skins: buying takes the price from the control's binding; selecting
    // does not check ownership (the scene hides what cannot be selected).
    void BlueSkinBuyButton(int blueprice);
    void RedSkinBuyButton(int redprice);
    void YellowSkinBuyButton(int yellowprice);
    void GreenkinBuyButton(int Greenprice);
    void PrupleSkinBuyButton(int Prupleprice);
    void MetalicSkinBuyButton(int Metalicprice);
    void BaseSkinButton();
    void BlueSkinSelectButton();
    void RedSkinSelectButton();
    void YellowSkinSelectButton();
    void GreenSkinSelectButton();
    void PrupleSkinSelectButton();
    void MetalicSkinSelectButton();

    void goldPlus();

    // Label refreshes.
    void goldCont();
    void bladeCont();
    void timeCont();
    void laserCont();
    void lightningCont();

    void onStart() override;
    void frameStep() override;
    void fields(engine::FieldVisitor& v) const override;

private:
    void colorSystem();
    void scinControl();
    void buySkin(int& owned, const char* key, int price);
    void selectSkin(int id);
    engine::SceneObject* buyControlOf(int id) const;
    engine::SceneObject* selectControlOf(int id) const;
};

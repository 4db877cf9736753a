/*
 * Assembles the main menu. buildMenuScene makes the scenery and hero, then the controllers, then
 * one panel after another, and joins them in both directions: controllers receive pointers to the
 * widgets they drive, and buttons receive handlers that call the controllers. wireShop does the
 * same for the shop from two tables of member pointers. The panel structs are locals that vanish
 * on return, so handlers capture controllers by reference and copy whatever else they need.
 * Controllers must therefore outlive the widgets' handlers.
 */
#include "game_scene.hpp"

#include "menu_hero.hpp"
#include "menu_panels.hpp"
#include "scenery.hpp"

#include "fx/DisplayChoices.hpp"
#include "fx/ShopFeedback.hpp"

#include "ads/adManagerV2.hpp"
#include "ads/adsChest.hpp"
#include "economy/DailyReworde.hpp"
#include "economy/materialCahnce.hpp"
#include "economy/shopManager.hpp"
#include "menus/Quit.hpp"
#include "menus/progressBackup.hpp"
#include "menus/settings.hpp"
#include "menus/settings1.hpp"
#include "menus/zendaLogoCTRL.hpp"

namespace content {

using namespace engine;

namespace {

// The shop's controller and the hero's skin behind the shop panel's rows and cells.
void wireShop(shopManager& shop, materialCahnce& skin, const ShopPanel& panel) {
    // Each row holds the addresses of the shop's own pointer fields, so the loop can fill them in,
    // and the member function the buy button calls.
    struct Upgrade {
        TextLabel** value;
        TextLabel** price;
        Button** buy;
        void (shopManager::*op)();
    };
    // Matched to the panel by position: 0 blade damage, 1 slow time, 2 laser, 3 lightning.
    // Reordering either side alone would put one upgrade's price and button on another's action.
    const Upgrade upgrades[] = {
        {&shop.bladeDamageText, &shop.bladePriceTXT, &shop.damageButton, &shopManager::itemBladeDamage},
        {&shop.timeText, &shop.timePriceTXT, &shop.timeButton, &shopManager::itemTime},
        {&shop.laserText, &shop.laserPriceTXT, &shop.laserButton, &shopManager::itemLaser},
        {&shop.lightningText, &shop.lightningPriceTXT, &shop.lightningButton, &shopManager::itemlightning},
    };
    // The bound comes from the panel, so the table needs at least as many rows as panel.upgrades
    // has, which is four.
    for (std::size_t i = 0; i < panel.upgrades.size(); ++i) {
        const Upgrade& u = upgrades[i];
        const ShopPanel::Upgrade& row = panel.upgrades[i];
        *u.value = row.value;
        *u.price = row.price;
        *u.buy = row.buy;
        // Copied out of the table because the handler runs long after this function's locals are
        // gone; only the shop is held by reference.
        auto op = u.op;
        row.buy->addClickHandler([&shop, op] { (shop.*op)(); });
    }

    // The buy and select actions differ in shape: buying takes the price, selecting takes nothing.
    struct Skin {
        Button** buyButton;
        SceneObject** buyObject;
        SceneObject** selectObject;
        void (shopManager::*buy)(int);
        void (shopManager::*select)();
    };
    // Indexed by colour id, like panel.skins. Row 0 is the base skin, which has no buy action and
    // no buy button field, hence its two nulls; its buy object is still handed over.
    const Skin skins[] = {
        {nullptr, &shop.colorOneBuyButton, &shop.colorOneSelectButton, nullptr, &shopManager::BaseSkinButton},
        {&shop.TwoBuyButton, &shop.colorTwoBuyButton, &shop.colorTwoSelectButton, &shopManager::BlueSkinBuyButton,
         &shopManager::BlueSkinSelectButton},
        {&shop.ThreeBuyButton, &shop.colorThreeBuyButton, &shop.colorThreeSelectButton, &shopManager::RedSkinBuyButton,
         &shopManager::RedSkinSelectButton},
        {&shop.FourBuyButton, &shop.colorFourBuyButton, &shop.colorFourSelectButton, &shopManager::YellowSkinBuyButton,
         &shopManager::YellowSkinSelectButton},
        {&shop.FiveBuyButton, &shop.colorFiveBuyButton, &shop.colorFiveSelectButton, &shopManager::GreenkinBuyButton,
         &shopManager::GreenSkinSelectButton},
        {&shop.SixBuyButton, &shop.colorSixBuyButton, &shop.colorSixSelectButton, &shopManager::PrupleSkinBuyButton,
         &shopManager::PrupleSkinSelectButton},
        {&shop.SevenBuyButton, &shop.colorSevenBuyButton, &shop.colorSevenSelectButton,
         &shopManager::MetalicSkinBuyButton, &shopManager::MetalicSkinSelectButton},
    };
    for (std::size_t i = 0; i < panel.skins.size(); ++i) {
        const Skin& s = skins[i];
        const ShopPanel::Skin& cell = panel.skins[i];
        auto pick = s.select;
        cell.select->addClickHandler([&shop, pick] { (shop.*pick)(); });
        // A second handler on the same button, so one press both tells the shop of the choice and
        // has the hero's skin update.
        cell.select->addClickHandler([&skin] { skin.colorCahnce(); });
        *s.selectObject = &cell.select->object();
        *s.buyObject = cell.buyObject;
        // Both sides are checked: the table's null keeps the base skin from writing through a null
        // buyButton, and the cell's null from adding a handler to no button. The price is copied,
        // as the cell belongs to a panel that does not outlive the build.
        if (s.buy && cell.buy) {
            auto op = s.buy;
            int price = cell.price;
            cell.buy->addClickHandler([&shop, op, price] { (shop.*op)(price); });
            *s.buyButton = cell.buy;
        }
    }
}

}  // namespace

// The order of the builders is the order the scene's objects are made in,
// which is the order their behaviours start and step in.
void buildMenuScene(Engine& e) {
    addSceneBasics(e);
    MenuHero hero = buildMenuHero(e);
    addSaucers(e);

    // ---- Controllers ---------------------------------------------------------
    auto& managers = e.createObject("MenuManager");
    // The controllers exist before any panel, so that the handlers below can capture them. Their
    // widget fields are filled in as each panel is built.
    auto& quit = managers.add<Quit>();
    auto& panel1 = managers.add<settings1>();
    auto& sliders = managers.add<settings>();
    auto& shop = managers.add<shopManager>();
    auto& chest = managers.add<DailyReworde>();
    auto& studio = managers.add<zendaLogoCTRL>();
    managers.add<adManagerV2>();

    // ---- Panels --------------------------------------------------------------
    MainScreen mainScreen = buildMainScreen(e);
    shop.goldText = mainScreen.gold;
    mainScreen.info->addClickHandler([&studio] { studio.zendalogoOpen(); });
    mainScreen.play->addClickHandler([&quit] { quit.LoadScene("Game"); });
    mainScreen.play->object().get<UiRect>()->focusFirst = true;
    mainScreen.upgrades->addClickHandler([&quit] { quit.upgradePanel(); });
    mainScreen.chest->addClickHandler([&chest] { chest.cahestPanelOpen(); });
    mainScreen.settings->addClickHandler([&panel1] { panel1.SettinsgPanelOpen(); });
    shop.upFlag = mainScreen.upFlag;
    shop.upFlagPartcle = mainScreen.upFlagParticle;

    ShopPanel up = buildShopPanel(e);
    quit.upgradePanelAnim = up.anim;
    // The hero must be built by now with its skin set, since the pointer is dereferenced here.
    wireShop(shop, *hero.skin, up);
    up.close->addClickHandler([&quit] { quit.upgradePanelClose(); });
    // A buy the gold does not cover answers, and the skin worn is marked.
    auto& feedback = managers.add<ShopFeedback>();
    // Upgrades fill slots 0 to 3. The base skin has no buy button and is skipped, so colour id 1
    // lands in slot 4 and id 6 in slot 9: a slot here is not a colour id.
    for (const ShopPanel::Upgrade& row : up.upgrades) feedback.buttons.push_back(row.buy);
    for (const ShopPanel::Skin& cell : up.skins)
        if (cell.buy) feedback.buttons.push_back(cell.buy);
    feedback.toast = up.notEnoughGold;
    // All seven marks are kept, the base skin's included, so here the index is still the colour
    // id.
    feedback.wornMarks.assign(up.wornMarks.begin(), up.wornMarks.end());

    ChestPanel chestPanel = buildChestPanel(e);
    chest.chasetPanel = chestPanel.anim;
    chest.liltleGolds = chestPanel.littleGolds;
    chest.FullGolds = chestPanel.fullGolds;
    chest.chasetAnimCTRL = chestPanel.chest;
    chest.gold = chestPanel.gold;
    chestPanel.claim->addClickHandler([&chest] { chest.Getgold(); });
    managers.add<adsChest>().riveveButton = chestPanel.twice;
    // The panel is read from the controller at the press, not captured, and a null one is passed
    // over.
    chestPanel.close->addClickHandler([&chest] {
        if (chest.chasetPanel) chest.chasetPanel->setBool("open", false);
    });

    SettingsPanel set = buildSettingsPanel(e);
    panel1.settingsAnim = set.anim;
    set.sound.on->addClickHandler([&panel1] { panel1.valumeTrue(); });
    set.sound.off->addClickHandler([&panel1] { panel1.volumeFalse(); });
    panel1.valumeButtonClosed = &set.sound.off->object();
    set.vibration.on->addClickHandler([&panel1] { panel1.vibreTrue(); });
    set.vibration.off->addClickHandler([&panel1] { panel1.vibreFalse(); });
    panel1.vibraButtonClosed = &set.vibration.off->object();
    sliders.sfx = set.sfx;
    sliders.music = set.music;
    sliders.sfx->addChangeHandler([&sliders](float v) { sliders.SetSFXVolume(v); });
    sliders.music->addChangeHandler([&sliders](float v) { sliders.SetMusicVolume(v); });
    sliders.muteT = set.mute;
    // The toggle's new value is dropped because mute() takes none; the controller holds the toggle
    // itself in muteT.
    set.mute->addChangeHandler([&sliders](bool) { sliders.mute(); });
    sliders.backgruound = set.soundOn;
    set.moreGames->addClickHandler([&panel1] { panel1.QuessaPanelOpen(); });
    ResetPanel reset = buildResetPanel(e);
    // The root pointer is copied into the handler, since reset is a local.
    set.resetProgress->addClickHandler([root = reset.root] { root->setActive(true); });
    reset.yes->addClickHandler([&quit] { quit.DeleteAllPrefs(); });
    // Both answers hide the question. Yes thus carries two handlers, the erasing one added first,
    // while no only hides.
    for (Button* answer : {reset.yes, reset.no})
        answer->addClickHandler([root = reset.root] { root->setActive(false); });
    set.close->addClickHandler([&panel1] { panel1.SettinsgPanelClose(); });

    DisplayPanel display = buildDisplayPanel(e);
    auto& choices = e.createObject("displayChoices").add<DisplayChoices>();
    choices.panel = display.root;
    choices.sizes = display.sizes;
    choices.sizeMarks = display.sizeMarks;
    choices.contrastOn = display.highContrast.on;
    choices.contrastOff = display.highContrast.off;
    choices.motionOn = display.reducedMotion.on;
    choices.motionOff = display.reducedMotion.off;
    choices.fullscreenOn = display.fullscreen.on;
    choices.fullscreenOff = display.fullscreen.off;
    set.display->addClickHandler([&choices] { choices.open(); });
    // The index is captured by value, 0 to 2, and agrees with the order of the sizes and sizeMarks
    // arrays given to the controller above.
    for (int i = 0; i < 3; ++i)
        display.sizes[static_cast<std::size_t>(i)]->addClickHandler([&choices, i] { choices.chooseTextSize(i); });
    // In these three rows each control asks for the opposite of its name: on passes false and off
    // passes true. Matching the arguments to the names would reverse the switches.
    display.highContrast.on->addClickHandler([&choices] { choices.setHighContrast(false); });
    display.highContrast.off->addClickHandler([&choices] { choices.setHighContrast(true); });
    display.reducedMotion.on->addClickHandler([&choices] { choices.setReducedMotion(false); });
    display.reducedMotion.off->addClickHandler([&choices] { choices.setReducedMotion(true); });
    display.fullscreen.on->addClickHandler([&choices] { choices.setFullscreen(false); });
    display.fullscreen.off->addClickHandler([&choices] { choices.setFullscreen(true); });
    display.close->addClickHandler([&choices] { choices.close(); });

    QuessaPanel quessa = buildQuessaPanel(e);
    // The same controller runs this panel and the settings, each through its own animator field.
    panel1.Quessapanel = quessa.anim;
    quessa.get->addClickHandler([&panel1] { panel1.QuessaButton(); });
    quessa.close->addClickHandler([&panel1] { panel1.QuessaPanelClose(); });

    ExitPanel exitPanel = buildExitPanel(e);
    exitPanel.yes->addClickHandler([&quit] { quit.Yes(); });
    exitPanel.no->addClickHandler([&quit] { quit.No(); });
    // Setting this after adding the handlers is fine: they hold the controller, not the panel, and
    // run only on a press.
    quit.exitm = exitPanel.root;

    StudioPanel studioPanel = buildStudioPanel(e);
    studioPanel.instagram->addClickHandler([&studio] { studio.instagram(); });
    studioPanel.twitter->addClickHandler([&studio] { studio.twitter(); });
    studioPanel.googlePlay->addClickHandler([&studio] { studio.googlePlay(); });
    studioPanel.close->addClickHandler([&studio] { studio.zendalogoClose(); });
    // The controller gets both the animator, which plays the closing, and the root object of the
    // panel.
    studio.zendaPanel = studioPanel.anim;
    studio.ZendalogoPanel = studioPanel.root;

    // Last, so that everything above keeps its place in the scene's order.
    BackupPanels backup = buildBackupPanels(e, *set.plate);
    auto& copies = e.createObject("ProgressBackup").add<progressBackup>();
    copies.messagePanel = backup.message;
    copies.messageTXT = backup.messageText;
    copies.importPanel = backup.files;
    copies.fileButtons = backup.fileButtons;
    copies.confirmPanel = backup.confirm;
    copies.confirmTXT = backup.confirmText;
    backup.exportButton->addClickHandler([&copies] { copies.ExportProgress(); });
    backup.importButton->addClickHandler([&copies] { copies.OpenImport(); });
    // The position in fileButtons is what identifies the file to ChooseImport, and the
    // controller's copy of the list has the same order.
    for (std::size_t i = 0; i < backup.fileButtons.size(); ++i)
        backup.fileButtons[i]->addClickHandler([&copies, i] { copies.ChooseImport(static_cast<int>(i)); });
    backup.yes->addClickHandler([&copies] { copies.ConfirmImport(); });
    // The three ways of backing out share one handler. Yes is left out and calls only
    // ConfirmImport.
    for (Button* close : {backup.messageOk, backup.filesCancel, backup.no})
        close->addClickHandler([&copies] { copies.CloseBackupPanels(); });
}

}  // namespace content

#include "game_scene.hpp"

#include "hero_parts.hpp"
#include "kit.hpp"
#include "layout.hpp"
#include "scenery.hpp"
#include "sounds.hpp"

#include "ads/adManagerV2.hpp"
#include "ads/adsChest.hpp"
#include "common/tags.hpp"
#include "economy/DailyReworde.hpp"
#include "economy/inventory.hpp"
#include "economy/materialCahnce.hpp"
#include "economy/shopManager.hpp"
#include "fx/Spin.hpp"
#include "level/ufoSpawner.hpp"
#include "menus/AudioManager.hpp"
#include "menus/LangDropDown.hpp"
#include "menus/LocalisationLoader.hpp"
#include "menus/Quit.hpp"
#include "menus/TextTranslator.hpp"
#include "menus/settings.hpp"
#include "menus/settings1.hpp"
#include "menus/zendaLogoCTRL.hpp"
#include "player/sahderCTRL.hpp"
#include "player/slayerMenu.hpp"

#include <engine/animator.hpp>
#include <engine/audio.hpp>
#include <engine/camera.hpp>
#include <engine/physics.hpp>

namespace content {

using namespace engine;

namespace {

AnimatorDefRef pulse(const std::string& target, float from = 0.96f, float to = 1.04f, float period = 1.2f) {
    auto def = std::make_shared<AnimatorDef>();
    AnimationClip clip{.length = period, .loop = true};
    clip.tweens = {Tween::scale(target, {from, from, 1}, {to, to, 1}, 0, period / 2, Ease::InOutQuad),
                   Tween::scale(target, {to, to, 1}, {from, from, 1}, period / 2, period / 2, Ease::InOutQuad)};
    def->states = {{"pulse", clip}};
    return def;
}

// A panel driven by one animator flag: its child "card" pops open while the
// flag is set and is hidden while it is not.
AnimatorDefRef popPanel(const std::string& flag) {
    auto def = std::make_shared<AnimatorDef>();
    AnimationClip hidden{.length = 0.05f, .tweens = {Tween::activation("card", false, 0)}};
    AnimationClip shown{.length = 0.2f,
                        .tweens = {Tween::activation("card", true, 0),
                                   Tween::scale("card", {0.85f, 0.85f, 1}, {1, 1, 1}, 0, 0.2f, Ease::OutBack)}};
    def->states = {{"hidden", hidden}, {"shown", shown}};
    def->transitions = {{"", "shown", {{flag, true}}}, {"", "hidden", {{flag, false}}}};
    return def;
}

// An overlay root on `layer` whose "card" child holds the dimmed backdrop and the plate.
struct Overlay {
    SceneObject* root;
    SceneObject* card;    // the backdrop
    SceneObject* plate;   // the rounded plate in the middle
    Animator* anim;
};
Overlay overlay(Engine& e, const std::string& name, int layer, Vec2 plateSize, const std::string& flag) {
    auto& root = e.createObject(name);
    auto& rect = root.add<UiRect>();
    rect.stretch();
    rect.layer = layer;
    auto& card = uiImage(e, "card", &root, Anchor::Center, {540, 960}, {}, palette::dim);
    card.object().get<UiRect>()->stretch();
    auto& rim = uiImage(e, "rim", &card.object(), Anchor::Center, {plateSize.x + 8, plateSize.y + 8}, {}, palette::panelEdge, 32);
    rim.raycastTarget = false;
    auto& plate = uiImage(e, "plate", &card.object(), Anchor::Center, plateSize, {}, palette::panel, 28);
    card.object().setActive(false);
    Animator* anim = flag.empty() ? nullptr : &root.add<Animator>(popPanel(flag));
    return {&root, &card.object(), &plate.object(), anim};
}

TextLabel& translated(TextLabel& label, const char* key) {
    label.object().add<TextTranslator>().key = key;
    return label;
}

Button& clickable(Button& b, AudioManager& am) {
    b.addClickHandler([&am] { am.PlaySoundOne("button"); });
    return b;
}

}  // namespace

void buildMenuScene(Engine& e) {
    AudioManager& am = addSceneBasics(e);

    // ---- The menu hero in its box of four glowing walls ------------------------
    const Color body = Color::rgb(0x1d2550);
    auto wall = [&](const char* name, const char* tag, Vec3 at, Vec3 size, Color glow) {
        auto material = glowMaterial(body, glow);
        auto& o = worldObject(e, name, meshes::cube(), material, at, size);
        o.setTag(tag);
        auto& col = o.add<BoxCollider>();
        col.restitution = 1.0f;
        col.friction = 0;
        return material;
    };
    const float t = 0.25f, top = 2.4f, bottom = -2.6f;
    auto left = wall("leftWall", tags::leftBlock, {-layout::wallX, (top + bottom) / 2, 0}, {t, top - bottom, 0.6f}, palette::cyan);
    auto right = wall("rightWall", tags::rightBlock, {layout::wallX, (top + bottom) / 2, 0}, {t, top - bottom, 0.6f}, palette::cyan);
    auto roof = wall("topWall", tags::topBlock, {0, top, 0}, {2 * layout::wallX + t, t, 0.6f}, palette::purple);
    auto down = wall("bottomWall", tags::downBlock, {0, bottom, 0}, {2 * layout::wallX + t, t, 0.6f}, palette::gold);

    auto& hero = e.createObject("menuHero");
    hero.setLocalPosition({0.4f, -0.2f, 0});
    auto& disc = e.createObject("blade", &hero);
    disc.add<Spin>().degreesPerSecond = -300;
    HeroParts parts = buildBladedDisc(e, disc, 0.75f);
    auto& rb = hero.add<RigidBody>();
    rb.gravityScale = 0;
    rb.freezeRotation = true;
    auto& col = hero.add<CircleCollider>();
    col.radius = 0.75f;
    col.restitution = 1.0f;
    col.friction = 0;
    rb.addImpulse({3.1f, 2.3f, 0});
    auto& glows = hero.add<slayerMenu>();
    glows.leftBlockShader = left;
    glows.rightBlockShader = right;
    glows.topBlockShader = roof;
    glows.downBlockShader = down;
    // The hero wears the skin chosen in the shop, its blades fading in their glow.
    addSkin(hero, parts);
    auto& skin = *hero.get<materialCahnce>();
    hero.add<sahderCTRL>().mat = glowMaterial(Color::rgb(0x1b2350), palette::cyan, 0.0f);
    worldObject(e, "core", meshes::sphere(), hero.get<sahderCTRL>()->mat, {0, 0, -0.2f}, {0.5f, 0.5f, 0.5f}, &hero);

    // Saucers wander across the sky behind the title.
    auto& ufos = e.createObject("ufoSpawner");
    ufos.setLocalPosition({0, 3.8f, 6});
    auto& saucers = ufos.add<ufoSpawner>();
    saucers.ufo = {saucer(0), saucer(1)};
    saucers.spawnValues = {2.5f, 0, 1.5f};
    saucers.spawnLeansWait = 3.0f;
    saucers.spawnMostWait = 6.0f;
    saucers.starWait = 1;

    // ---- Controllers ---------------------------------------------------------
    auto& managers = e.createObject("MenuManager");
    auto& quit = managers.add<Quit>();
    auto& panel1 = managers.add<settings1>();
    auto& sliders = managers.add<settings>();
    auto& shop = managers.add<shopManager>();
    auto& chest = managers.add<DailyReworde>();
    auto& studio = managers.add<zendaLogoCTRL>();
    managers.add<adManagerV2>();

    // ---- The main screen -----------------------------------------------------
    auto& menu = uiScreen(e, "menu", 1, Color{0, 0, 0, 0});
    auto& title = uiLabel(e, "title", &menu, "BLADEFLING", 60, Anchor::Top, {520, 90}, {0, -60}, palette::white, true);
    title.shadow = Color{0, 0, 0, 0.7f};
    uiLabel(e, "subtitle", &menu, "drag, fling, slice", 24, Anchor::Top, {520, 36}, {0, -132}, palette::muted);
    // The total gold, above every panel (the shop fills it).
    auto& purse = uiScreen(e, "purse", 9, Color{0, 0, 0, 0});
    auto& goldPill = uiImage(e, "gold", &purse, Anchor::TopLeft, {150, 46}, {12, -12}, Color{0.1f, 0.12f, 0.28f, 1}, 23);
    uiImage(e, "coin", &goldPill.object(), Anchor::Left, {34, 34}, {7, 0}, palette::white).sprite = coinSprite();
    shop.goldText = &uiLabel(e, "goldText", &goldPill.object(), "0", 26, Anchor::Right, {100, 46}, {-12, 0}, palette::gold, true);
    shop.goldText->alignment = TextAlign::Right;
    auto& info = clickable(uiButton(e, "info", &menu, "i", Anchor::TopRight, {46, 46}, {-12, -12}, palette::panelEdge, palette::white, 28), am);
    info.addClickHandler([&studio] { studio.zendalogoOpen(); });

    auto& play = clickable(uiButton(e, "play", &menu, "PLAY", Anchor::Bottom, {300, 92}, {0, 110}, palette::gold, palette::ink, 44), am);
    play.addClickHandler([&quit] { quit.LoadScene("Game"); });
    menu.add<Animator>(pulse("play"));

    auto rowButton = [&](const char* name, const char* caption, const char* key, float x, Color c) -> Button& {
        auto& b = clickable(uiButton(e, name, &menu, caption, Anchor::Bottom, {150, 64}, {x, 226}, c, palette::ink, 22), am);
        if (auto* label = b.object().child("label")) label->add<TextTranslator>().key = key;
        return b;
    };
    auto& upgrades = rowButton("upgrades", "Upgrades", "upgrades", -170, palette::cyan);
    upgrades.addClickHandler([&quit] { quit.upgradePanel(); });
    auto& chestButton = rowButton("chestButton", "Daily chest", "chest", 0, palette::green);
    chestButton.addClickHandler([&chest] { chest.cahestPanelOpen(); });
    auto& settingsButton = rowButton("settingsButton", "Settings", "settings", 170, Color::rgb(0xc08cff));
    settingsButton.addClickHandler([&panel1] { panel1.SettinsgPanelOpen(); });
    // A mark on the upgrades button when an upgrade is affordable.
    auto& badge = uiImage(e, "upFlag", &upgrades.object(), Anchor::TopRight, {30, 30}, {8, 8}, palette::red, 15);
    badge.raycastTarget = false;
    uiLabel(e, "mark", &badge.object(), "!", 22, Anchor::Center, {30, 30}, {}, palette::white, true);
    auto flagDef = std::make_shared<AnimatorDef>();
    flagDef->states = {{"off", {.length = 0.05f, .tweens = {Tween::activation("mark", false, 0), Tween::scale("", {0, 0, 1}, {0, 0, 1}, 0, 0.05f)}}},
                       {"on", {.length = 0.8f, .loop = true,
                               .tweens = {Tween::activation("mark", true, 0),
                                          Tween::scale("", {0.9f, 0.9f, 1}, {1.2f, 1.2f, 1}, 0, 0.4f, Ease::InOutQuad),
                                          Tween::scale("", {1.2f, 1.2f, 1}, {0.9f, 0.9f, 1}, 0.4f, 0.4f, Ease::InOutQuad)}}}};
    flagDef->transitions = {{"", "on", {{"upOpen", true}}}, {"", "off", {{"upOpen", false}}}};
    shop.upFlag = &badge.object().add<Animator>(flagDef);
    auto& sparkle = uiLabel(e, "upFlagPartcle", &menu, "\xe2\x9c\xa6", 26, Anchor::Bottom, {30, 30}, {-240, 266}, palette::gold, true);
    sparkle.object().add<Animator>(pulse("", 0.6f, 1.3f, 0.7f));
    shop.upFlagPartcle = &sparkle.object();

    // ---- The upgrade panel: the shop ----------------------------------------
    Overlay up = overlay(e, "upgradePanel", 5, {500, 820}, "upActive");
    quit.upgradePanelAnim = up.anim;
    SceneObject& card = *up.plate;
    translated(uiLabel(e, "title", &card, "Upgrades", 38, Anchor::Top, {460, 56}, {0, -18}, palette::gold, true), "upgrades");

    struct Upgrade {
        const char* name;
        const char* key;
        Color color;
        TextLabel** value;
        TextLabel** price;
        Button** buy;
        void (shopManager::*op)();
    };
    Upgrade rows[] = {
        {"Blade damage", "bladeDamage", palette::white, &shop.bladeDamageText, &shop.bladePriceTXT, &shop.damageButton, &shopManager::itemBladeDamage},
        {"Slow time", "slowTime", Color::rgb(0xc08cff), &shop.timeText, &shop.timePriceTXT, &shop.timeButton, &shopManager::itemTime},
        {"Laser", "laser", palette::red, &shop.laserText, &shop.laserPriceTXT, &shop.laserButton, &shopManager::itemLaser},
        {"Lightning", "lightning", palette::cyan, &shop.lightningText, &shop.lightningPriceTXT, &shop.lightningButton, &shopManager::itemlightning},
    };
    for (int i = 0; i < 4; ++i) {
        const Upgrade& u = rows[i];
        const float y = -140 - 76.0f * static_cast<float>(i);
        auto& row = uiImage(e, std::string("row") + std::to_string(i), &card, Anchor::Top, {460, 66}, {0, y}, Color{0.12f, 0.15f, 0.34f, 1}, 16);
        row.raycastTarget = false;
        auto& name = uiLabel(e, "name", &row.object(), u.name, 22, Anchor::Left, {260, 30}, {14, 12}, u.color, true);
        name.alignment = TextAlign::Left;
        name.wrap = false;
        translated(name, u.key);
        *u.value = &uiLabel(e, "value", &row.object(), "0", 20, Anchor::Left, {170, 26}, {14, -14}, palette::muted);
        (*u.value)->alignment = TextAlign::Left;
        auto& buy = clickable(uiButton(e, "buy", &row.object(), "", Anchor::Right, {150, 50}, {-10, 0}, palette::gold, palette::ink, 22), am);
        uiImage(e, "coin", &buy.object(), Anchor::Left, {26, 26}, {12, 0}, palette::white).sprite = coinSprite();
        *u.price = &uiLabel(e, "price", &buy.object(), "250", 22, Anchor::Right, {100, 50}, {-12, 0}, palette::ink, true);
        (*u.price)->alignment = TextAlign::Right;
        auto op = u.op;
        buy.addClickHandler([&shop, op] { (shop.*op)(); });
        *u.buy = &buy;
    }

    // Skins: a swatch, a buy control with its price, and a select control.
    const auto& m = skinMaterials();
    translated(uiLabel(e, "skinsTitle", &card, "Skins", 28, Anchor::Top, {460, 40}, {0, -444}, palette::white, true), "skins");
    struct Skin {
        int price;
        Button** buyButton;
        SceneObject** buyObject;
        SceneObject** selectObject;
        void (shopManager::*buy)(int);
        void (shopManager::*select)();
    };
    Skin skins[] = {
        {0, nullptr, &shop.colorOneBuyButton, &shop.colorOneSelectButton, nullptr, &shopManager::BaseSkinButton},
        {500, &shop.TwoBuyButton, &shop.colorTwoBuyButton, &shop.colorTwoSelectButton, &shopManager::BlueSkinBuyButton, &shopManager::BlueSkinSelectButton},
        {1000, &shop.ThreeBuyButton, &shop.colorThreeBuyButton, &shop.colorThreeSelectButton, &shopManager::RedSkinBuyButton, &shopManager::RedSkinSelectButton},
        {1500, &shop.FourBuyButton, &shop.colorFourBuyButton, &shop.colorFourSelectButton, &shopManager::YellowSkinBuyButton, &shopManager::YellowSkinSelectButton},
        {3000, &shop.FiveBuyButton, &shop.colorFiveBuyButton, &shop.colorFiveSelectButton, &shopManager::GreenkinBuyButton, &shopManager::GreenSkinSelectButton},
        {5000, &shop.SixBuyButton, &shop.colorSixBuyButton, &shop.colorSixSelectButton, &shopManager::PrupleSkinBuyButton, &shopManager::PrupleSkinSelectButton},
        {8000, &shop.SevenBuyButton, &shop.colorSevenBuyButton, &shop.colorSevenSelectButton, &shopManager::MetalicSkinBuyButton, &shopManager::MetalicSkinSelectButton},
    };
    for (int i = 0; i < 7; ++i) {
        const Skin& s = skins[i];
        const float x = -180 + 60.0f * static_cast<float>(i);
        auto& cell = uiObject(e, "skin" + std::to_string(i), &card, Anchor::Top, {56, 190}, {x, -500});
        auto& swatch = uiImage(e, "swatch", &cell, Anchor::Top, {46, 46}, {0, 0}, m[static_cast<std::size_t>(i)].blade->glowColor, 23);
        swatch.raycastTarget = false;
        uiImage(e, "core", &swatch.object(), Anchor::Center, {22, 22}, {}, m[static_cast<std::size_t>(i)].circle->glowColor, 11).raycastTarget = false;
        // Select: a tick button; the one worn is hidden.
        auto& select = clickable(uiButton(e, "select", &cell, "\xe2\x9c\x93", Anchor::Top, {52, 40}, {0, -54}, palette::green, palette::ink, 22), am);
        auto pick = s.select;
        select.addClickHandler([&shop, pick] { (shop.*pick)(); });
        select.addClickHandler([&skin] { skin.colorCahnce(); });
        *s.selectObject = &select.object();
        if (s.buy) {
            // Buy: shown until the skin is owned, over the select control.
            auto& buy = clickable(uiButton(e, "buy", &cell, "", Anchor::Top, {56, 62}, {0, -50}, palette::gold, palette::ink, 16), am);
            uiLabel(e, "price", &buy.object(), std::to_string(s.price), 17, Anchor::Center, {56, 30}, {0, -10}, palette::ink, true);
            uiImage(e, "coin", &buy.object(), Anchor::Top, {22, 22}, {0, -6}, palette::white).sprite = coinSprite();
            auto op = s.buy;
            int price = s.price;
            buy.addClickHandler([&shop, op, price] { (shop.*op)(price); });
            *s.buyButton = &buy;
            *s.buyObject = &buy.object();
        } else {
            auto& owned = uiObject(e, "owned", &cell, Anchor::Top, {56, 62}, {0, -50});
            owned.setActive(false);
            *s.buyObject = &owned;
        }
    }
    auto& closeUp = clickable(uiButton(e, "close", &card, "OK", Anchor::Bottom, {200, 64}, {0, 24}, Color::rgb(0x6a7cff), palette::white, 28), am);
    closeUp.addClickHandler([&quit] { quit.upgradePanelClose(); });

    // ---- The daily chest ------------------------------------------------------
    Overlay chestPanel = overlay(e, "chestPanel", 5, {460, 620}, "open");
    chest.chasetPanel = chestPanel.anim;
    SceneObject& cp = *chestPanel.plate;
    translated(uiLabel(e, "title", &cp, "Daily chest", 38, Anchor::Top, {420, 56}, {0, -20}, palette::gold, true), "chest");
    auto& box = uiObject(e, "chest", &cp, Anchor::Center, {220, 200}, {0, 70});
    uiImage(e, "body", &box, Anchor::Bottom, {200, 110}, {0, 10}, Color::rgb(0x8a5a2b), 14).raycastTarget = false;
    uiImage(e, "band", &box, Anchor::Bottom, {200, 18}, {0, 70}, Color::rgb(0xd9a441), 6).raycastTarget = false;
    auto& little = uiImage(e, "liltleGolds", &box, Anchor::Bottom, {120, 34}, {0, 112}, palette::gold, 17);
    little.raycastTarget = false;
    chest.liltleGolds = &little.object();
    auto& full = uiImage(e, "FullGolds", &box, Anchor::Bottom, {180, 64}, {0, 112}, palette::gold, 30);
    full.raycastTarget = false;
    chest.FullGolds = &full.object();
    auto& lid = uiImage(e, "lid", &box, Anchor::Bottom, {210, 50}, {0, 120}, Color::rgb(0xa06a33), 16);
    lid.raycastTarget = false;
    auto lidDef = std::make_shared<AnimatorDef>();
    lidDef->states = {{"close", {.length = 0.25f, .tweens = {Tween::position("lid", {0, 120, 0}, {0, 120, 0}, 0, 0.25f)}}},
                      {"litleOpen", {.length = 0.25f, .tweens = {Tween::position("lid", {0, 120, 0}, {0, 150, 0}, 0, 0.25f, Ease::OutBack)}}},
                      {"open", {.length = 0.3f, .tweens = {Tween::position("lid", {0, 150, 0}, {0, 195, 0}, 0, 0.3f, Ease::OutBack)}}}};
    lidDef->transitions = {{"", "open", {{"open", true}}},
                           {"", "litleOpen", {{"litleOpen", true}, {"open", false}}},
                           {"", "close", {{"close", true}, {"open", false}, {"litleOpen", false}}}};
    chest.chasetAnimCTRL = &box.add<Animator>(lidDef);
    auto& chestGold = uiImage(e, "amount", &cp, Anchor::Center, {170, 48}, {0, -70}, Color{0.1f, 0.12f, 0.28f, 1}, 24);
    uiImage(e, "coin", &chestGold.object(), Anchor::Left, {34, 34}, {8, 0}, palette::white).sprite = coinSprite();
    chest.gold = &uiLabel(e, "gold", &chestGold.object(), "0", 28, Anchor::Right, {110, 48}, {-14, 0}, palette::gold, true);
    chest.gold->alignment = TextAlign::Right;
    auto& claim = clickable(uiButton(e, "claim", &cp, "Collect", Anchor::Bottom, {190, 70}, {-105, 40}, Color::rgb(0x6a7cff), palette::white, 28), am);
    if (auto* label = claim.object().child("label")) label->add<TextTranslator>().key = "collect";
    claim.addClickHandler([&chest] { chest.Getgold(); });
    auto& twice = clickable(uiButton(e, "riveveButton", &cp, "x2", Anchor::Bottom, {190, 70}, {105, 40}, palette::gold, palette::ink, 30), am);
    uiImage(e, "video", &twice.object(), Anchor::Left, {46, 36}, {16, 0}, palette::white).sprite = videoSprite();
    managers.add<adsChest>().riveveButton = &twice;
    auto& closeChest = clickable(uiButton(e, "close", &cp, "X", Anchor::TopRight, {48, 48}, {-12, -12}, palette::panelEdge, palette::white, 24), am);
    closeChest.addClickHandler([&chest] {
        if (chest.chasetPanel) chest.chasetPanel->setBool("open", false);
    });

    // ---- Settings -----------------------------------------------------------
    Overlay set = overlay(e, "settingsPanel", 6, {460, 700}, "open");
    panel1.settingsAnim = set.anim;
    SceneObject& sp = *set.plate;
    translated(uiLabel(e, "title", &sp, "Settings", 38, Anchor::Top, {420, 56}, {0, -20}, palette::gold, true), "settings");
    // A switch: its button turns the setting off; the off mark over it turns it back on.
    auto switchRow = [&](const char* name, const char* caption, const char* key, float y, void (settings1::*off)(),
                         void (settings1::*on)()) -> SceneObject* {
        auto& row = uiObject(e, name, &sp, Anchor::Top, {420, 60}, {0, y});
        translated(uiLabel(e, "caption", &row, caption, 26, Anchor::Left, {240, 60}, {0, 0}, palette::white, true), key)
            .alignment = TextAlign::Left;
        auto& onButton = clickable(uiButton(e, "on", &row, "ON", Anchor::Right, {120, 52}, {0, 0}, palette::green, palette::ink, 24), am);
        onButton.object().child("label")->add<TextTranslator>().key = "on";
        onButton.addClickHandler([&panel1, off] { (panel1.*off)(); });
        auto& offMark = clickable(uiButton(e, "off", &row, "OFF", Anchor::Right, {120, 52}, {0, 0}, Color::rgb(0x59607f), palette::white, 24), am);
        offMark.object().child("label")->add<TextTranslator>().key = "off";
        offMark.addClickHandler([&panel1, on] { (panel1.*on)(); });
        offMark.object().setActive(false);
        return &offMark.object();
    };
    panel1.valumeButtonClosed = switchRow("soundRow", "Sound", "sound", -96, &settings1::valumeTrue, &settings1::volumeFalse);
    panel1.vibraButtonClosed = switchRow("vibrationRow", "Vibration", "vibration", -166, &settings1::vibreTrue, &settings1::vibreFalse);

    // Volumes in decibels (0 full, -40 quiet), and mute.
    auto slider = [&](const char* name, const char* caption, const char* key, float y) -> Slider& {
        auto& row = uiObject(e, name, &sp, Anchor::Top, {420, 56}, {0, y});
        translated(uiLabel(e, "caption", &row, caption, 22, Anchor::Left, {120, 56}, {0, 0}, palette::muted), key).alignment =
            TextAlign::Left;
        auto& track = uiObject(e, "slider", &row, Anchor::Right, {280, 36}, {0, 0});
        auto& s = track.add<Slider>();
        s.minValue = -40;
        s.maxValue = 0;
        return s;
    };
    sliders.sfx = &slider("sfxRow", "Effects", "effects", -236);
    sliders.music = &slider("musicRow", "Music", "music", -296);
    sliders.sfx->addChangeHandler([&sliders](float v) { sliders.SetSFXVolume(v); });
    sliders.music->addChangeHandler([&sliders](float v) { sliders.SetMusicVolume(v); });
    auto& muteRow = uiObject(e, "muteRow", &sp, Anchor::Top, {420, 56}, {0, -356});
    translated(uiLabel(e, "caption", &muteRow, "Mute all", 22, Anchor::Left, {200, 56}, {0, 0}, palette::muted), "muteAll")
        .alignment = TextAlign::Left;
    auto& toggleBox = uiImage(e, "muteT", &muteRow, Anchor::Right, {44, 44}, {-4, 0}, palette::white, 8);
    auto& muteToggle = toggleBox.object().add<Toggle>();
    sliders.muteT = &muteToggle;
    muteToggle.addChangeHandler([&sliders](bool) { sliders.mute(); });
    auto& soundOn = uiLabel(e, "backgruound", &muteRow, "\xe2\x99\xaa", 28, Anchor::Right, {44, 44}, {-60, 0}, palette::gold, true);
    sliders.backgruound = &soundOn.object();

    // The interface language.
    auto& langRow = uiObject(e, "languageRow", &sp, Anchor::Top, {420, 60}, {0, -426});
    translated(uiLabel(e, "caption", &langRow, "Language", 24, Anchor::Left, {160, 60}, {0, 0}, palette::white, true), "language")
        .alignment = TextAlign::Left;
    auto& dropdown = uiObject(e, "dropdown", &langRow, Anchor::Right, {230, 50}, {0, 0});
    auto& drp = dropdown.add<Dropdown>();
    drp.options = {"English", "T\xc3\xbcrk\xc3\xa7" "e"};
    auto& languages = dropdown.add<LangDropDown>();
    languages.myLangs = {"English", "Turkish"};

    auto& more = clickable(uiButton(e, "moreGames", &sp, "More games", Anchor::Top, {240, 54}, {0, -500}, palette::cyan, palette::ink, 22), am);
    more.object().child("label")->add<TextTranslator>().key = "moreGames";
    more.addClickHandler([&panel1] { panel1.QuessaPanelOpen(); });
    auto& wipe = clickable(uiButton(e, "resetProgress", &sp, "Reset progress", Anchor::Top, {240, 46}, {0, -562}, Color::rgb(0x59607f), palette::white, 20), am);
    wipe.object().child("label")->add<TextTranslator>().key = "resetProgress";
    wipe.addClickHandler([&quit] { quit.DeleteAllPrefs(); });
    auto& closeSet = clickable(uiButton(e, "close", &sp, "OK", Anchor::Bottom, {200, 60}, {0, 20}, Color::rgb(0x6a7cff), palette::white, 28), am);
    closeSet.addClickHandler([&panel1] { panel1.SettinsgPanelClose(); });

    // The other game of the studio.
    Overlay quessa = overlay(e, "quessaPanel", 7, {420, 360}, "open");
    panel1.Quessapanel = quessa.anim;
    uiLabel(e, "title", quessa.plate, "Sky Hop", 36, Anchor::Top, {380, 56}, {0, -24}, palette::gold, true);
    uiLabel(e, "text", quessa.plate, "Our other game: hop from cloud to cloud.", 22, Anchor::Center, {360, 100}, {0, 20}, palette::white)
        .wrap = true;
    auto& getIt = clickable(uiButton(e, "get", quessa.plate, "Get it", Anchor::Bottom, {170, 60}, {-95, 28}, palette::gold, palette::ink, 26), am);
    getIt.addClickHandler([&panel1] { panel1.QuessaButton(); });
    auto& notNow = clickable(uiButton(e, "close", quessa.plate, "Close", Anchor::Bottom, {170, 60}, {95, 28}, Color::rgb(0x6a7cff), palette::white, 26), am);
    notNow.addClickHandler([&panel1] { panel1.QuessaPanelClose(); });

    // ---- Leaving the game (the back key) ---------------------------------------
    auto& exitm = uiScreen(e, "exitm", 8);
    auto& exitCard = uiImage(e, "plate", &exitm, Anchor::Center, {420, 260}, {}, palette::panel, 28);
    translated(uiLabel(e, "text", &exitCard.object(), "Exit the game?", 32, Anchor::Top, {380, 70}, {0, -30}, palette::white, true), "exit");
    auto& yes = clickable(uiButton(e, "yes", &exitCard.object(), "Yes", Anchor::Bottom, {160, 64}, {-90, 34}, palette::red, palette::white, 28), am);
    if (auto* label = yes.object().child("label")) label->add<TextTranslator>().key = "yes";
    yes.addClickHandler([&quit] { quit.Yes(); });
    auto& no = clickable(uiButton(e, "no", &exitCard.object(), "No", Anchor::Bottom, {160, 64}, {90, 34}, palette::green, palette::ink, 28), am);
    if (auto* label = no.object().child("label")) label->add<TextTranslator>().key = "no";
    no.addClickHandler([&quit] { quit.No(); });
    quit.exitm = &exitm;

    // ---- The studio -----------------------------------------------------------
    auto& studioPanel = uiScreen(e, "ZendalogoPanel", 8);
    auto& logo = uiImage(e, "plate", &studioPanel, Anchor::Center, {440, 440}, {}, palette::panel, 28);
    uiLabel(e, "studio", &logo.object(), "BLADEFLING STUDIO", 32, Anchor::Top, {400, 60}, {0, -30}, palette::gold, true);
    uiLabel(e, "thanks", &logo.object(), "Thanks for playing!", 22, Anchor::Top, {400, 40}, {0, -90}, palette::muted);
    auto link = [&](const char* name, const char* caption, float y, void (zendaLogoCTRL::*op)()) {
        auto& b = clickable(uiButton(e, name, &logo.object(), caption, Anchor::Top, {280, 56}, {0, y}, palette::cyan, palette::ink, 24), am);
        b.addClickHandler([&studio, op] { (studio.*op)(); });
    };
    link("instagram", "Instagram", -150, &zendaLogoCTRL::instagram);
    link("twitter", "Twitter", -216, &zendaLogoCTRL::twitter);
    link("googlePlay", "Google Play", -282, &zendaLogoCTRL::googlePlay);
    auto& closeStudio = clickable(uiButton(e, "close", &logo.object(), "Close", Anchor::Bottom, {180, 56}, {0, 26}, Color::rgb(0x6a7cff), palette::white, 24), am);
    closeStudio.addClickHandler([&studio] { studio.zendalogoClose(); });
    auto closeDef = std::make_shared<AnimatorDef>();
    closeDef->states = {{"shown", {.length = 0.2f, .tweens = {Tween::scale("plate", {0.85f, 0.85f, 1}, {1, 1, 1}, 0, 0.2f, Ease::OutBack)}}},
                        {"closing", {.length = 0.3f, .tweens = {Tween::scale("plate", {1, 1, 1}, {0.01f, 0.01f, 1}, 0, 0.3f, Ease::InQuad),
                                                                Tween::color("", palette::dim, Color{0, 0, 0, 0}, 0, 0.3f)}}}};
    closeDef->transitions = {{"shown", "closing", {{"oo", true}}}};
    studio.zendaPanel = &studioPanel.add<Animator>(closeDef);
    studio.ZendalogoPanel = &studioPanel;
    studioPanel.setActive(false);
}

}  // namespace content

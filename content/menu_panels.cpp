/*
 * Builds the menu's main screen and its panels as trees of interface objects, and returns for each
 * a struct of pointers to the parts that other code fills, shows or listens to. Nothing here
 * reacts to a press; the buttons only get their looks, names and translation keys. The shop,
 * chest, settings and other-game panels come from overlay, whose animator opens and closes a card
 * by a flag, while the others are screens from uiScreen that carry a plate. Layers decide what
 * covers what, and animations find their targets by object name, so names and layers have to be
 * changed with care. The settings panel must exist before the backup panels, which add buttons to
 * its plate.
 */
#include "menu_panels.hpp"

#include "hero_parts.hpp"
#include "kit.hpp"
#include "widgets.hpp"

#include "economy/shopPrices.hpp"
#include "menus/LangDropDown.hpp"

#include <string>

namespace content {

using namespace engine;

namespace {

// A panel driven by one animator flag: its child "card" pops open while the
// flag is set and is hidden while it is not.
AnimatorDefRef popPanel(const std::string& flag) {
    auto def = std::make_shared<AnimatorDef>();
    // Hiding is done at time 0 of the clip; the short length only gives the state some duration.
    AnimationClip hidden{.length = 0.05f, .tweens = {Tween::activation("card", false, 0)}};
    // The card is switched on in the same clip that scales it, because overlay leaves it inactive.
    // OutBack overshoots full size a little before it settles, which makes the pop.
    AnimationClip shown{.length = 0.2f,
                        .tweens = {Tween::activation("card", true, 0),
                                   Tween::scale("card", {0.85f, 0.85f, 1}, {1, 1, 1}, 0, 0.2f, Ease::OutBack)}};
    def->states = {{"hidden", hidden}, {"shown", shown}};
    // Neither transition names a source state, so the flag alone decides between the two clips,
    // and a panel can be closed again while it is still opening.
    def->transitions = {{"", "shown", {{flag, true}}}, {"", "hidden", {{flag, false}}}};
    return def;
}

// An overlay root on `layer` whose "card" child holds the dimmed backdrop and the plate.
struct Overlay {
    // Stays active while the panel is closed; only the card below it is switched.
    SceneObject* root;
    SceneObject* card;   // the backdrop
    SceneObject* plate;  // the rounded plate in the middle
    // Null when overlay is given an empty flag.
    Animator* anim;
};
// The animator sits on the root and addresses the card by its name, "card", so it is not on the
// object that it switches off. The flag is the name under which the panel is opened: "upActive"
// for the shop and "open" for the chest, settings and other-game panels. Code that sets the flag
// must use the same spelling.
Overlay overlay(Engine& e, const std::string& name, int layer, Vec2 plateSize, const std::string& flag) {
    auto& root = e.createObject(name);
    auto& rect = root.add<UiRect>();
    rect.stretch();
    rect.layer = layer;
    auto& card = uiImage(e, "card", &root, Anchor::Center, {540, 960}, {}, palette::dim);
    // The 540 x 960 given above is only a start: stretched, the backdrop covers the whole window,
    // also beyond the play field.
    card.object().get<UiRect>()->stretch();
    card.object().get<UiRect>()->pressGuard = kPanelPressGuard;  // the card is what opens
    // The rim is 8 larger than the plate both ways, so 4 show on each side, and its corner radius
    // of 32 is the plate's 28 plus those 4, which keeps the border even round the corners. It is
    // made before the plate so that the plate lies over it.
    auto& rim = uiImage(e, "rim", &card.object(), Anchor::Center, {plateSize.x + 8, plateSize.y + 8}, {},
                        palette::panelEdge, 32);
    rim.raycastTarget = false;
    auto& plate = uiImage(e, "plate", &card.object(), Anchor::Center, plateSize, {}, palette::panel, 28);
    // Closed from the start, so that the panel does not show before its animator has entered a
    // state.
    card.object().setActive(false);
    Animator* anim = flag.empty() ? nullptr : &root.add<Animator>(popPanel(flag));
    return {&root, &card.object(), &plate.object(), anim};
}

}  // namespace

MainScreen buildMainScreen(Engine& e) {
    MainScreen s;
    // On the field, as the play scene's HUD is: on a wide window the corners'
    // buttons stay with the rest of the menu.
    auto& menu = uiField(e, "menu", 1);
    auto& title = uiLabel(e, "title", &menu, "BLADEFLING", 60, Anchor::Top, {520, 90}, {0, -60}, palette::white, true);
    title.shadow = Color{0, 0, 0, 0.7f};
    translated(title, "gameTitle");
    translated(
        uiLabel(e, "subtitle", &menu, "drag, fling, slice", 24, Anchor::Top, {520, 36}, {0, -132}, palette::muted),
        "subtitle");
    // The total gold, above every panel (the shop fills it).
    auto& purse = uiField(e, "purse", 9);
    purse.get<UiRect>()->pressGuard = 0;  // nothing to press
    auto& goldPill =
        uiImage(e, "gold", &purse, Anchor::TopLeft, {150, 46}, {12, -12}, Color{0.1f, 0.12f, 0.28f, 1}, 23);
    uiImage(e, "coin", &goldPill.object(), Anchor::Left, {34, 34}, {7, 0}, palette::white).sprite = coinSprite();
    s.gold =
        &uiLabel(e, "goldText", &goldPill.object(), "0", 26, Anchor::Right, {100, 46}, {-12, 0}, palette::gold, true);
    // Right-aligned, so the last digit stays in place by the edge of the pill and a longer sum
    // grows toward the coin.
    s.gold->alignment = TextAlign::Right;
    s.info = &translated(clickable(uiButton(e, "info", &menu, "i", Anchor::TopRight, {46, 46}, {-12, -12},
                                            palette::panelEdge, palette::white, 28)),
                         "info");

    s.play = &translated(clickable(uiButton(e, "play", &menu, "Play", Anchor::Bottom, {300, 92}, {0, 110},
                                            palette::gold, palette::ink, 44)),
                         "playButton");
    // The animator is on the menu's root and finds the button by the name "play"; renaming the
    // button would leave the pulse without its target.
    menu.add<Animator>(pulseAnimation("play", 0.96f, 1.04f, 1.2f));

    // The three buttons are 164 wide and 178 apart, which leaves 14 between them. The outer ones
    // end at 178 + 82 = 260 from the middle, 10 short of the field's edge at 270, so there is no
    // room for wider ones.
    auto rowButton = [&](const char* name, const char* caption, const char* key, float x, Color c) -> Button& {
        return translated(
            clickable(uiButton(e, name, &menu, caption, Anchor::Bottom, {164, 64}, {x, 226}, c, palette::ink, 22)),
            key);
    };
    s.upgrades = &rowButton("upgrades", "Upgrades", "upgrades", -178, palette::cyan);
    s.chest = &rowButton("chestButton", "Daily chest", "chest", 0, palette::green);
    s.settings = &rowButton("settingsButton", "Settings", "settings", 178, Color::rgb(0xc08cff));
    // A mark on the upgrades button when an upgrade is affordable.
    auto& badge = uiImage(e, "upFlag", &s.upgrades->object(), Anchor::TopRight, {30, 30}, {8, 8}, palette::red, 15);
    badge.raycastTarget = false;
    uiLabel(e, "mark", &badge.object(), "!", 22, Anchor::Center, {30, 30}, {}, palette::ink, true);
    auto flagDef = std::make_shared<AnimatorDef>();
    // Off is done by scaling the badge to nothing, not by switching it off, because this animator
    // sits on the badge itself and has to see upOpen turn true again. An empty target means the
    // animator's own object. The loop goes from 0.9 to 1.2 in its first 0.4 s and back in the
    // second, so it ends at the size it starts from and repeats without a jump.
    flagDef->states = {
        {"off",
         {.length = 0.05f,
          .tweens = {Tween::activation("mark", false, 0), Tween::scale("", {0, 0, 1}, {0, 0, 1}, 0, 0.05f)}}},
        {"on",
         {.length = 0.8f,
          .loop = true,
          .tweens = {Tween::activation("mark", true, 0),
                     Tween::scale("", {0.9f, 0.9f, 1}, {1.2f, 1.2f, 1}, 0, 0.4f, Ease::InOutQuad),
                     Tween::scale("", {1.2f, 1.2f, 1}, {0.9f, 0.9f, 1}, 0.4f, 0.4f, Ease::InOutQuad)}}}};
    flagDef->transitions = {{"", "on", {{"upOpen", true}}}, {"", "off", {{"upOpen", false}}}};
    s.upFlag = &badge.object().add<Animator>(flagDef);
    // A child of the menu, not of the badge, and not a target of the badge's animator: upOpen does
    // not touch it. It is therefore returned as an object beside upFlag, to be switched
    // separately.
    auto& sparkle = uiLabel(e, "upFlagPartcle", &menu, "\xe2\x9c\xa6", 26, Anchor::Bottom, {30, 30}, {-240, 266},
                            palette::gold, true);
    sparkle.object().add<Animator>(pulseAnimation("", 0.6f, 1.3f, 0.7f));
    s.upFlagParticle = &sparkle.object();
    return s;
}

ShopPanel buildShopPanel(Engine& e) {
    ShopPanel p;
    Overlay up = overlay(e, "upgradePanel", 5, {500, 820}, "upActive");
    p.anim = up.anim;
    // The contents go on the plate, which is inside the card, so they pop open and vanish with it.
    // Put on the root, they would stay in view with the panel closed.
    SceneObject& card = *up.plate;
    translated(uiLabel(e, "title", &card, "Upgrades", 38, Anchor::Top, {460, 56}, {0, -18}, palette::gold, true),
               "upgrades");

    struct Upgrade {
        const char* name;
        const char* key;
        Color color;
        const char* unit;
        const char* unitKey;
        float unitGap;  // a sign sits on its number ("100%"), a unit a space after it ("2.5 s")
    };
    // The place in this table is the index into p.upgrades, so reordering the rows also changes
    // which entry of the struct belongs to which upgrade. The loop below has the count of 4
    // written out, so a new row needs that changed too.
    const Upgrade rows[] = {
        {"Blade damage", "bladeDamage", palette::white, "% extra damage", "unitDamage", 1},
        {"Slow time", "slowTime", Color::rgb(0xc08cff), "s each time", "unitSeconds", 6},
        {"Laser", "laser", palette::redText, "s each time", "unitSeconds", 6},
        {"Lightning", "lightning", palette::cyan, "s each time", "unitSeconds", 6},
    };
    for (int i = 0; i < 4; ++i) {
        const Upgrade& u = rows[i];
        ShopPanel::Upgrade& out = p.upgrades[static_cast<std::size_t>(i)];
        // Rows are 66 high and 76 apart, which leaves 10 between them. The last starts at -368 and
        // ends at -434, just above the skins title at -444; a fifth row would run into the skins.
        const float y = -140 - 76.0f * static_cast<float>(i);
        auto& row = uiImage(e, std::string("row") + std::to_string(i), &card, Anchor::Top, {460, 66}, {0, y},
                            Color{0.12f, 0.15f, 0.34f, 1}, 16);
        row.raycastTarget = false;
        auto& name = uiLabel(e, "name", &row.object(), u.name, 22, Anchor::Left, {260, 30}, {14, 12}, u.color, true);
        name.alignment = TextAlign::Left;
        // A name is kept on one line in any language, as the value and its unit sit right below it
        // in the row.
        name.wrap = false;
        translated(name, u.key);
        // The number, and what it means: the blade's extra damage in per
        // cent, a power-up's seconds.
        out.value =
            &uiLabel(e, "value", &row.object(), "0", 20, Anchor::Left, {56, 26}, {14, -14}, palette::white, true);
        // Right-aligned in a box that ends at 14 + 56 = 70, where the unit begins. Whatever the
        // number of digits, the unit stays close to the last one, at 71 for a per cent sign and 76
        // for seconds.
        out.value->alignment = TextAlign::Right;
        auto& unit = uiLabel(e, "unit", &row.object(), u.unit, 18, Anchor::Left, {200, 26}, {70 + u.unitGap, -14},
                             palette::muted);
        unit.alignment = TextAlign::Left;
        translated(unit, u.unitKey);
        // No caption is passed, so uiButton adds no centred label and leaves room for the coin at
        // the left and the price at the right.
        auto& buy = clickable(
            uiButton(e, "buy", &row.object(), "", Anchor::Right, {150, 50}, {-10, 0}, palette::gold, palette::ink, 22));
        uiImage(e, "coin", &buy.object(), Anchor::Left, {26, 26}, {12, 0}, palette::white).sprite = coinSprite();
        out.price =
            &uiLabel(e, "price", &buy.object(), "250", 22, Anchor::Right, {100, 50}, {-12, 0}, palette::ink, true);
        out.price->alignment = TextAlign::Right;
        out.buy = &buy;
    }

    // Skins: a swatch, a buy control with its price, and a select control.
    const auto& m = skinMaterials();
    translated(uiLabel(e, "skinsTitle", &card, "Skins", 28, Anchor::Top, {460, 40}, {0, -444}, palette::white, true),
               "skins");
    for (int i = 0; i < 7; ++i) {
        ShopPanel::Skin& s = p.skins[static_cast<std::size_t>(i)];
        // The price is kept in the struct and also written on the button below from this same
        // value, so what is shown and what the caller reads agree.
        s.price = shopPrices::kSkins[static_cast<std::size_t>(i)];
        // Seven cells, 64 apart, from -192 to 192 around the middle. A cell is 62 wide, so the row
        // ends at 192 + 31 = 223 on each side, within the plate's half width of 250.
        const float x = -192 + 64.0f * static_cast<float>(i);
        auto& cell = uiObject(e, "skin" + std::to_string(i), &card, Anchor::Top, {62, 190}, {x, -500});
        // A ring round the skin being worn.
        auto& worn = uiImage(e, "worn", &cell, Anchor::Top, {58, 58}, {0, 6}, palette::gold);
        worn.sprite = ringSprite();
        worn.raycastTarget = false;
        worn.object().setActive(false);
        p.wornMarks[static_cast<std::size_t>(i)] = &worn.object();
        // The swatch previews the skin with its own glow colours: the blade's outside and the
        // circle's in the middle. Radii of 23 and 11 are half the sizes of 46 and 22, which makes
        // both round.
        auto& swatch = uiImage(e, "swatch", &cell, Anchor::Top, {46, 46}, {0, 0},
                               m[static_cast<std::size_t>(i)].blade->glowColor, 23);
        swatch.raycastTarget = false;
        uiImage(e, "core", &swatch.object(), Anchor::Center, {22, 22}, {},
                m[static_cast<std::size_t>(i)].circle->glowColor, 11)
            .raycastTarget = false;
        // Select: a tick button; the one worn is hidden.
        s.select = &clickable(uiButton(e, "select", &cell, "\xe2\x9c\x93", Anchor::Top, {52, 40}, {0, -54},
                                       palette::green, palette::ink, 22));
        // Skin 0 has nothing to buy. It gets an empty, inactive object in place of the button, so
        // that buyObject points to something for every skin, but its s.buy is not set here and
        // must not be used without a check.
        if (i > 0) {
            // Buy: shown until the skin is owned, over the select control.
            auto& buy = clickable(
                uiButton(e, "buy", &cell, "", Anchor::Top, {62, 62}, {0, -50}, palette::gold, palette::ink, 16));
            // uiButton rounds by half the height, which would turn this 62 x 62 button into a
            // circle; 16 makes it a tile with room for the coin above the price.
            buy.object().get<Image>()->cornerRadius = 16;
            // Its grey when it cannot be bought yet is opaque (the kit's): the
            // select control lies under it.
            uiLabel(e, "price", &buy.object(), std::to_string(s.price), 17, Anchor::Bottom, {54, 26}, {0, 6},
                    palette::ink, true);
            uiImage(e, "coin", &buy.object(), Anchor::Top, {22, 22}, {0, -6}, palette::white).sprite = coinSprite();
            s.buy = &buy;
            s.buyObject = &buy.object();
        } else {
            auto& owned = uiObject(e, "owned", &cell, Anchor::Top, {62, 62}, {0, -50});
            owned.setActive(false);
            s.buyObject = &owned;
        }
    }
    // Said for a moment when a buy button is pressed without the gold for it.
    auto& toast = uiImage(e, "notEnoughGold", &card, Anchor::Bottom, {340, 50}, {0, 104}, Color::rgb(0xb8324a), 25);
    toast.raycastTarget = false;
    translated(
        uiLabel(e, "text", &toast.object(), "Not enough gold", 24, Anchor::Center, {320, 50}, {}, palette::white, true),
        "notEnoughGold");
    p.notEnoughGold = &toast.object();
    p.close = &translated(clickable(uiButton(e, "close", &card, "OK", Anchor::Bottom, {200, 64}, {0, 24}, palette::blue,
                                             palette::white, 28)),
                          "ok");
    return p;
}

ChestPanel buildChestPanel(Engine& e) {
    ChestPanel p;
    Overlay chestPanel = overlay(e, "chestPanel", 5, {460, 620}, "open");
    p.anim = chestPanel.anim;
    SceneObject& cp = *chestPanel.plate;
    translated(uiLabel(e, "title", &cp, "Daily chest", 38, Anchor::Top, {420, 56}, {0, -20}, palette::gold, true),
               "chest");
    // The parts of the chest share this box, and those made later lie over the earlier ones: body,
    // band, gold, then the lid. The two heaps of gold are returned as objects, so that the caller
    // can choose which one shows.
    auto& box = uiObject(e, "chest", &cp, Anchor::Center, {220, 200}, {0, 70});
    uiImage(e, "body", &box, Anchor::Bottom, {200, 110}, {0, 10}, Color::rgb(0x8a5a2b), 14).raycastTarget = false;
    uiImage(e, "band", &box, Anchor::Bottom, {200, 18}, {0, 70}, Color::rgb(0xd9a441), 6).raycastTarget = false;
    auto& little = uiImage(e, "liltleGolds", &box, Anchor::Bottom, {120, 34}, {0, 112}, palette::gold, 17);
    little.raycastTarget = false;
    p.littleGolds = &little.object();
    auto& full = uiImage(e, "FullGolds", &box, Anchor::Bottom, {180, 64}, {0, 112}, palette::gold, 30);
    full.raycastTarget = false;
    p.fullGolds = &full.object();
    auto& lid = uiImage(e, "lid", &box, Anchor::Bottom, {210, 50}, {0, 120}, Color::rgb(0xa06a33), 16);
    lid.raycastTarget = false;
    auto lidDef = std::make_shared<AnimatorDef>();
    // Each clip starts where the one before it ends: the lid rests at 120, lifts to 150 and then
    // opens to 195. The close clip holds 120 at both ends, which puts a raised lid back. Going
    // straight from closed to open starts the lid at 150, not at 120.
    lidDef->states = {
        {"close", {.length = 0.25f, .tweens = {Tween::position("lid", {0, 120, 0}, {0, 120, 0}, 0, 0.25f)}}},
        {"litleOpen",
         {.length = 0.25f, .tweens = {Tween::position("lid", {0, 120, 0}, {0, 150, 0}, 0, 0.25f, Ease::OutBack)}}},
        {"open",
         {.length = 0.3f, .tweens = {Tween::position("lid", {0, 150, 0}, {0, 195, 0}, 0, 0.3f, Ease::OutBack)}}}};
    // The conditions exclude one another, with open the strongest: litleOpen counts only while
    // open is false, and close only while both others are false. With all three flags false no
    // transition applies, and the lid stays as it is.
    lidDef->transitions = {{"", "open", {{"open", true}}},
                           {"", "litleOpen", {{"litleOpen", true}, {"open", false}}},
                           {"", "close", {{"close", true}, {"open", false}, {"litleOpen", false}}}};
    // This animator has an "open" flag of its own, apart from the one in p.anim: that one opens
    // the panel, this one lifts the lid.
    p.chest = &box.add<Animator>(lidDef);
    auto& chestGold = uiImage(e, "amount", &cp, Anchor::Center, {170, 48}, {0, -70}, Color{0.1f, 0.12f, 0.28f, 1}, 24);
    uiImage(e, "coin", &chestGold.object(), Anchor::Left, {34, 34}, {8, 0}, palette::white).sprite = coinSprite();
    p.gold = &uiLabel(e, "gold", &chestGold.object(), "0", 28, Anchor::Right, {110, 48}, {-14, 0}, palette::gold, true);
    p.gold->alignment = TextAlign::Right;
    p.claim = &translated(clickable(uiButton(e, "claim", &cp, "Collect", Anchor::Bottom, {190, 70}, {-105, 40},
                                             palette::blue, palette::white, 28)),
                          "collect");
    auto& twice = translated(clickable(uiButton(e, "riveveButton", &cp, "x2", Anchor::Bottom, {190, 70}, {105, 40},
                                                palette::gold, palette::ink, 30)),
                             "double");
    uiImage(e, "video", &twice.object(), Anchor::Left, {46, 36}, {16, 0}, palette::white).sprite = videoSprite();
    p.twice = &twice;
    // The caption is a sign, not a word, so it gets no translation key.
    p.close = &clickable(uiButton(e, "close", &cp, "\xe2\x9c\x95", Anchor::TopRight, {48, 48}, {-12, -12},
                                  palette::panelEdge, palette::white, 24));
    return p;
}

SettingsPanel buildSettingsPanel(Engine& e) {
    SettingsPanel p;
    Overlay set = overlay(e, "settingsPanel", 6, {460, 700}, "open");
    p.anim = set.anim;
    SceneObject& sp = *set.plate;
    translated(uiLabel(e, "title", &sp, "Settings", 38, Anchor::Top, {420, 56}, {0, -20}, palette::gold, true),
               "settings");
    // Both switch rows share these sizes, so their captions and buttons line up under each other.
    const SwitchRowSize size{
        .row = {420, 60}, .captionWidth = 240, .captionFont = 26, .button = {120, 52}, .buttonFont = 24};
    p.sound = switchRow(e, sp, "soundRow", "Sound", "sound", -96, size);
    p.vibration = switchRow(e, sp, "vibrationRow", "Vibration", "vibration", -166, size);

    // Volumes in decibels (0 full, -40 quiet), and mute.
    auto slider = [&](const char* name, const char* caption, const char* key, float y) -> Slider& {
        auto& row = uiObject(e, name, &sp, Anchor::Top, {420, 56}, {0, y});
        translated(uiLabel(e, "caption", &row, caption, 22, Anchor::Left, {120, 56}, {0, 0}, palette::muted), key)
            .alignment = TextAlign::Left;
        auto& track = uiObject(e, "slider", &row, Anchor::Right, {280, 36}, {0, 0});
        auto& s = track.add<Slider>();
        // In decibels 0 leaves the sound as it is, and -40 is a hundredth of the amplitude,
        // 10^(-40/20) = 0.01. The lowest setting is therefore very quiet but not silent, and
        // silence is the mute toggle's part.
        s.minValue = -40;
        s.maxValue = 0;
        return s;
    };
    p.sfx = &slider("sfxRow", "Effects", "effects", -236);
    p.music = &slider("musicRow", "Music", "music", -296);
    auto& muteRow = uiObject(e, "muteRow", &sp, Anchor::Top, {420, 56}, {0, -356});
    translated(uiLabel(e, "caption", &muteRow, "Mute all", 22, Anchor::Left, {200, 56}, {0, 0}, palette::muted),
               "muteAll")
        .alignment = TextAlign::Left;
    auto& toggleBox = uiImage(e, "muteT", &muteRow, Anchor::Right, {44, 44}, {-4, 0}, palette::white, 8);
    p.mute = &toggleBox.object().add<Toggle>();
    auto& soundOn =
        uiLabel(e, "backgruound", &muteRow, "\xe2\x99\xaa", 28, Anchor::Right, {44, 44}, {-60, 0}, palette::gold, true);
    p.soundOn = &soundOn.object();

    // The interface language: the dropdown's own behaviour stores the choice and reloads the menu.
    auto& langRow = uiObject(e, "languageRow", &sp, Anchor::Top, {420, 60}, {0, -426});
    translated(uiLabel(e, "caption", &langRow, "Language", 24, Anchor::Left, {160, 60}, {0, 0}, palette::white, true),
               "language")
        .alignment = TextAlign::Left;
    auto& dropdown = uiObject(e, "dropdown", &langRow, Anchor::Right, {230, 50}, {0, 0});
    auto& drp = dropdown.add<Dropdown>();
    // Each language is listed by its own name and has no translation key, so that it can be found
    // whatever language is set. The second name is cut in two because a hex escape takes in all
    // hex digits that follow it, and the "e" after \xa7 would become part of the number.
    drp.options = {"English",
                   "T\xc3\xbcrk\xc3\xa7"
                   "e"};
    auto& languages = dropdown.add<LangDropDown>();
    // The same languages in the same order as the options above, under their English names: entry
    // 1 here goes with entry 1 there. A new language has to be added to both lists at the same
    // place.
    languages.myLangs = {"English", "Turkish"};

    p.moreGames = &translated(clickable(uiButton(e, "moreGames", &sp, "More games", Anchor::Top, {200, 54},
                                                 {-105, -500}, palette::cyan, palette::ink, 22)),
                              "moreGames");
    p.display = &translated(clickable(uiButton(e, "display", &sp, "Display", Anchor::Top, {200, 54}, {105, -500},
                                               palette::cyan, palette::ink, 22)),
                            "display");
    // This button shares its line with Export and Import, which buildBackupPanels adds to the same
    // plate. It reaches 120 from the middle and theirs start at 125, so it cannot grow by more
    // than 5 on either side.
    p.resetProgress = &translated(clickable(uiButton(e, "resetProgress", &sp, "Reset progress", Anchor::Top, {240, 46},
                                                     {0, -562}, Color::rgb(0x59607f), palette::white, 20)),
                                  "resetProgress");
    p.close = &translated(clickable(uiButton(e, "close", &sp, "OK", Anchor::Bottom, {200, 60}, {0, 20}, palette::blue,
                                             palette::white, 28)),
                          "ok");
    // Returned so that more controls can be added to the panel after it is built;
    // buildBackupPanels takes such a plate.
    p.plate = &sp;
    return p;
}

BackupPanels buildBackupPanels(Engine& e, SceneObject& settingsPlate) {
    BackupPanels p;
    const Color quiet = Color::rgb(0x59607f);
    // Export and Import are children of the settings plate and so appear and vanish with that
    // panel. They are 100 wide at 175 from the middle, reaching from 125 to 225, which fits
    // between the reset button and the plate's edge at 230.
    p.exportButton = &translated(clickable(uiButton(e, "exportProgress", &settingsPlate, "Export", Anchor::Top,
                                                    {100, 46}, {-175, -562}, quiet, palette::white, 18)),
                                 "exportProgress");
    p.importButton = &translated(clickable(uiButton(e, "importProgress", &settingsPlate, "Import", Anchor::Top,
                                                    {100, 46}, {175, -562}, quiet, palette::white, 18)),
                                 "importProgress");

    // The three dialogs here are roots of their own on layer 9, so they cover the settings panel
    // on 6 that they are reached from.
    auto& message = uiScreen(e, "backupMessage", 9);
    p.message = &message;
    auto& mplate = uiImage(e, "plate", &message, Anchor::Center, {460, 280}, {}, palette::panel, 28);
    // Starts empty, as the text depends on what happened; it wraps, so that a longer message stays
    // within the plate.
    p.messageText =
        &uiLabel(e, "text", &mplate.object(), "", 20, Anchor::Top, {420, 150}, {0, -28}, palette::white, false);
    p.messageText->wrap = true;
    p.messageOk = &translated(clickable(uiButton(e, "ok", &mplate.object(), "OK", Anchor::Bottom, {160, 60}, {0, 26},
                                                 palette::blue, palette::white, 26)),
                              "ok");
    addEntrance(message, {"plate"});
    message.setActive(false);

    auto& files = uiScreen(e, "backupFiles", 9);
    p.files = &files;
    auto& fplate = uiImage(e, "plate", &files, Anchor::Center, {460, 480}, {}, palette::panel, 28);
    translated(uiLabel(e, "title", &fplate.object(), "Import progress", 30, Anchor::Top, {420, 56}, {0, -22},
                       palette::gold, true),
               "importTitle");
    // Four places of 56, 68 apart, from -96 down to -356. Cancel begins at -396, so a fifth,
    // ending at -424, would run into it. The order in p.fileButtons is the order from top to
    // bottom.
    for (int i = 0; i < 4; ++i)
        p.fileButtons.push_back(
            &clickable(uiButton(e, "file" + std::to_string(i), &fplate.object(), "", Anchor::Top, {380, 56},
                                {0, -96 - 68.0f * static_cast<float>(i)}, palette::cyan, palette::ink, 20)));
    p.filesCancel = &translated(clickable(uiButton(e, "cancel", &fplate.object(), "Cancel", Anchor::Bottom, {180, 60},
                                                   {0, 24}, quiet, palette::white, 24)),
                                "cancel");
    addEntrance(files, {"plate"});
    files.setActive(false);

    auto& confirm = uiScreen(e, "backupConfirm", 9);
    p.confirm = &confirm;
    auto& cplate = uiImage(e, "plate", &confirm, Anchor::Center, {460, 320}, {}, palette::panel, 28);
    p.confirmText =
        &uiLabel(e, "question", &cplate.object(), "", 24, Anchor::Top, {420, 100}, {0, -28}, palette::white, true);
    p.confirmText->wrap = true;
    // The warning is fixed and translated here, whereas the question above it starts empty and is
    // for the caller to fill.
    translated(uiLabel(e, "warning", &cplate.object(), "The progress now kept is replaced for good.", 20, Anchor::Top,
                       {400, 60}, {0, -136}, palette::muted),
               "importWarning")
        .wrap = true;
    p.yes = &translated(clickable(uiButton(e, "yes", &cplate.object(), "Yes", Anchor::Bottom, {160, 64}, {-90, 30},
                                           palette::red, palette::ink, 28)),
                        "yes");
    p.no = &translated(clickable(uiButton(e, "no", &cplate.object(), "No", Anchor::Bottom, {160, 64}, {90, 30},
                                          palette::green, palette::ink, 28)),
                       "no");
    addEntrance(confirm, {"plate"});
    confirm.setActive(false);
    return p;
}

DisplayPanel buildDisplayPanel(Engine& e) {
    DisplayPanel p;
    // Layer 8 puts it over the settings panel on 6, where the button for it is, and under the exit
    // question on 9.
    auto& panel = uiScreen(e, "displayPanel", 8);
    p.root = &panel;
    auto& plate = uiImage(e, "plate", &panel, Anchor::Center, {440, 516}, {}, palette::panel, 28);
    SceneObject& pl = plate.object();
    translated(uiLabel(e, "title", &pl, "Display", 36, Anchor::Top, {400, 56}, {0, -20}, palette::gold, true),
               "display");
    // Text size: three buttons, an "A" at each size; the chosen one is gold
    // and ringed.
    auto& sizeRow = uiObject(e, "textSizeRow", &pl, Anchor::Top, {400, 64}, {0, -96});
    translated(uiLabel(e, "caption", &sizeRow, "Text size", 24, Anchor::Left, {170, 64}, {0, 0}, palette::white, true),
               "textSize")
        .alignment = TextAlign::Left;
    for (int i = 0; i < 3; ++i) {
        // Placed from the right: -148, -74 and 0. The buttons are 64 wide, which leaves 10 between
        // them, and the rings of 72 leave 2.
        const Vec2 at{-148.0f + 74.0f * static_cast<float>(i), 0};
        // Under the button, so that it rims it without covering the caption.
        auto& ring = uiImage(e, "chosen" + std::to_string(i), &sizeRow, Anchor::Right, {72, 64}, {at.x + 4, at.y},
                             palette::gold, 32);
        ring.raycastTarget = false;
        p.sizeMarks[static_cast<std::size_t>(i)] = &ring.object();
        // The captions grow by 6 a step: 20, 26 and 32. A button and its ring have the same index,
        // so the caller can mark size i by p.sizeMarks[i].
        p.sizes[static_cast<std::size_t>(i)] =
            &translated(clickable(uiButton(e, "size" + std::to_string(i), &sizeRow, "A", Anchor::Right, {64, 56}, at,
                                           palette::white, palette::ink, 20.0f + 6.0f * static_cast<float>(i))),
                        "textSample");
    }
    const SwitchRowSize size{
        .row = {400, 60}, .captionWidth = 250, .captionFont = 24, .button = {120, 52}, .buttonFont = 22};
    p.highContrast = switchRow(e, pl, "highContrastRow", "High contrast", "highContrast", -176, size);
    p.reducedMotion = switchRow(e, pl, "reducedMotionRow", "Reduced motion", "reducedMotion", -250, size);
    {
        // The guard lasts to the end of this block, so it covers the making of the full screen row
        // and nothing else. Controls added to the panel later belong outside the braces unless
        // they need it too.
        Engine::SetAside windows(e);
        p.fullscreen = switchRow(e, pl, "fullscreenRow", "Full screen", "fullscreen", -324, size);
    }
    p.close = &translated(clickable(uiButton(e, "close", &pl, "Close", Anchor::Bottom, {200, 60}, {0, 26},
                                             palette::blue, palette::white, 26)),
                          "close");
    addEntrance(panel, {"plate"});
    panel.setActive(false);
    return p;
}

QuessaPanel buildQuessaPanel(Engine& e) {
    QuessaPanel p;
    // Layer 7, one above the settings panel, so it can open over it without that one being closed
    // first.
    Overlay quessa = overlay(e, "quessaPanel", 7, {420, 360}, "open");
    p.anim = quessa.anim;
    translated(uiLabel(e, "title", quessa.plate, "Sky Hop", 36, Anchor::Top, {380, 56}, {0, -24}, palette::gold, true),
               "otherGameTitle");
    translated(uiLabel(e, "text", quessa.plate, "Our other game: hop from cloud to cloud.", 22, Anchor::Center,
                       {360, 100}, {0, 20}, palette::white),
               "otherGameText")
        .wrap = true;
    p.get = &translated(clickable(uiButton(e, "get", quessa.plate, "Get it", Anchor::Bottom, {170, 60}, {-95, 28},
                                           palette::gold, palette::ink, 26)),
                        "getIt");
    p.close = &translated(clickable(uiButton(e, "close", quessa.plate, "Close", Anchor::Bottom, {170, 60}, {95, 28},
                                             palette::blue, palette::white, 26)),
                          "close");
    return p;
}

ExitPanel buildExitPanel(Engine& e) {
    ExitPanel p;
    // The back key asks this over whatever panel is open: above them all.
    auto& exitm = uiScreen(e, "exitm", 9);
    // It lies on the same layer as the purse and the backup dialogs, the highest used in the menu.
    p.root = &exitm;
    auto& exitCard = uiImage(e, "plate", &exitm, Anchor::Center, {420, 260}, {}, palette::panel, 28);
    translated(uiLabel(e, "text", &exitCard.object(), "Exit the game?", 32, Anchor::Top, {380, 70}, {0, -30},
                       palette::white, true),
               "exit");
    // Yes is red and No is green here, in the reset question and in the import question, always
    // with Yes at the left; keeping this order lets a player rely on it.
    p.yes = &translated(clickable(uiButton(e, "yes", &exitCard.object(), "Yes", Anchor::Bottom, {160, 64}, {-90, 34},
                                           palette::red, palette::ink, 28)),
                        "yes");
    p.no = &translated(clickable(uiButton(e, "no", &exitCard.object(), "No", Anchor::Bottom, {160, 64}, {90, 34},
                                          palette::green, palette::ink, 28)),
                       "no");
    addEntrance(exitm, {"plate"});
    return p;
}

ResetPanel buildResetPanel(Engine& e) {
    // As leaving the game does, wiping the progress asks first.
    ResetPanel p;
    // Over the settings panel on 6, which holds the reset button, and below the exit question on
    // 9, so that the back key can still ask on top of it.
    auto& panel = uiScreen(e, "resetPanel", 8);
    p.root = &panel;
    auto& plate = uiImage(e, "plate", &panel, Anchor::Center, {440, 320}, {}, palette::panel, 28);
    translated(uiLabel(e, "question", &plate.object(), "Reset all progress?", 30, Anchor::Top, {400, 60}, {0, -28},
                       palette::white, true),
               "resetQuestion");
    translated(uiLabel(e, "warning", &plate.object(), "Gold, levels, upgrades and skins are lost for good.", 22,
                       Anchor::Top, {380, 80}, {0, -92}, palette::muted),
               "resetWarning")
        .wrap = true;
    p.yes = &translated(clickable(uiButton(e, "yes", &plate.object(), "Yes", Anchor::Bottom, {160, 64}, {-90, 30},
                                           palette::red, palette::ink, 28)),
                        "yes");
    p.no = &translated(clickable(uiButton(e, "no", &plate.object(), "No", Anchor::Bottom, {160, 64}, {90, 30},
                                          palette::green, palette::ink, 28)),
                       "no");
    addEntrance(panel, {"plate"});
    // Built in full but left inactive, so the question shows only once the caller activates
    // p.root.
    panel.setActive(false);
    return p;
}

StudioPanel buildStudioPanel(Engine& e) {
    StudioPanel p;
    auto& studioPanel = uiScreen(e, "ZendalogoPanel", 8);
    p.root = &studioPanel;
    auto& logo = uiImage(e, "plate", &studioPanel, Anchor::Center, {440, 440}, {}, palette::panel, 28);
    translated(uiLabel(e, "studio", &logo.object(), "BLADEFLING STUDIO", 32, Anchor::Top, {400, 60}, {0, -30},
                       palette::gold, true),
               "studioName");
    translated(uiLabel(e, "thanks", &logo.object(), "Thanks for playing!", 22, Anchor::Top, {400, 40}, {0, -90},
                       palette::muted),
               "thanks");
    // The name serves as the object's name and as the translation key, so renaming a link's object
    // also changes the text it looks up.
    auto link = [&](const char* name, const char* caption, float y) {
        return &translated(clickable(uiButton(e, name, &logo.object(), caption, Anchor::Top, {280, 56}, {0, y},
                                              palette::cyan, palette::ink, 24)),
                           name);
    };
    p.instagram = link("instagram", "Instagram", -150);
    p.twitter = link("twitter", "Twitter", -216);
    p.googlePlay = link("googlePlay", "Google Play", -282);
    p.close = &translated(clickable(uiButton(e, "close", &logo.object(), "Close", Anchor::Bottom, {180, 56}, {0, 26},
                                             palette::blue, palette::white, 24)),
                          "close");
    auto closeDef = std::make_shared<AnimatorDef>();
    // This panel has an animator of its own in place of addEntrance, because it also animates its
    // leaving. The plate shrinks while the backdrop fades, both over the clip's 0.3 s. The fade
    // starts from palette::dim, the backdrop uiScreen gives by default; another backdrop would
    // jump to that colour as the closing begins.
    closeDef->states = {
        {"shown",
         {.length = 0.2f, .tweens = {Tween::scale("plate", {0.85f, 0.85f, 1}, {1, 1, 1}, 0, 0.2f, Ease::OutBack)}}},
        {"closing",
         {.length = 0.3f,
          .tweens = {Tween::scale("plate", {1, 1, 1}, {0.01f, 0.01f, 1}, 0, 0.3f, Ease::InQuad),
                     Tween::color("", palette::dim, Color{0, 0, 0, 0}, 0, 0.3f)}}}};
    // Closing starts when "oo" is set, and no transition leads out of it. The clip leaves the
    // plate tiny and the backdrop clear but does not switch the panel off; that is left to the
    // code that holds p.root.
    closeDef->transitions = {{"shown", "closing", {{"oo", true}}}};
    p.anim = &studioPanel.add<Animator>(closeDef);
    studioPanel.setActive(false);
    return p;
}

}  // namespace content

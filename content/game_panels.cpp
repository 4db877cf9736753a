/*
 * Builds the game scene's counters, power-up buttons, cards and panels, and returns for each a
 * small struct of the pieces that the game fills in or listens to. The builders do no game logic:
 * they place, caption and hide, and the panels stay inactive until other code shows them. Most
 * captions are given English text first and then a key through translated. Child names are part of
 * the wiring, since the entrances and the pulse animations look up their targets by name.
 */
#include "game_panels.hpp"

#include "kit.hpp"
#include "sounds.hpp"
#include "tutorial_demo.hpp"
#include "widgets.hpp"

#include "fx/GoldCounter.hpp"
#include "fx/NumberCaption.hpp"

#include "menus/soundManager.hpp"

#include <engine/audio.hpp>

#include <string>

namespace content {

using namespace engine;

namespace {

// The gold animators: "play" pulses the coin, "reset" settles it.
AnimatorDefRef goldAnimation(const std::string& target) {
    // The animator goes on a parent and target names the child it scales, so the child has to
    // carry exactly that name.
    auto def = std::make_shared<AnimatorDef>();
    AnimationClip idle{.length = 0.2f, .tweens = {Tween::scale(target, {1, 1, 1}, {1, 1, 1}, 0, 0.2f)}};
    // Three beats of the coin, once.
    AnimationClip play{.length = 2.4f};
    // The beats start at 0, 0.8 and 1.6 seconds, each growing for 0.4 and shrinking for 0.4. The
    // last one ends at 2.4, the length of the clip; another count of beats needs another length.
    for (int beat = 0; beat < 3; ++beat) {
        float at = 0.8f * static_cast<float>(beat);
        play.tweens.push_back(Tween::scale(target, {1, 1, 1}, {1.25f, 1.25f, 1}, at, 0.4f, Ease::OutQuad));
        play.tweens.push_back(Tween::scale(target, {1.25f, 1.25f, 1}, {1, 1, 1}, at + 0.4f, 0.4f, Ease::InQuad));
    }
    AnimationClip reset{.length = 0.3f,
                        .tweens = {Tween::scale(target, {1.4f, 1.4f, 1}, {1, 1, 1}, 0, 0.3f, Ease::OutBack)}};
    def->states = {{"idle", idle}, {"play", play}, {"reset", reset}};
    // The conditions exclude one another: reset wins whenever it is true, play runs only without
    // it, and idle needs both to be false. A play flag left on during a reset therefore does not
    // restart the beats.
    def->transitions = {{"", "reset", {{"reset", true}}},
                        {"", "play", {{"play", true}, {"reset", false}}},
                        {"", "idle", {{"play", false}, {"reset", false}}}};
    return def;
}

// A panel's card: a rounded plate on a rim, in the middle of its screen.
SceneObject& card(Engine& e, const std::string& name, SceneObject& screen, Vec2 size, Vec2 offset = {}) {
    // The rim is made before the plate so that it lies behind it. It is 8 larger in each
    // direction, which shows as an edge of 4 on every side, and its corner radius of 28 + 4 = 32
    // keeps that edge even round the corners. Its name is the card's name plus "Rim", which the
    // entrances rely on. What comes back is the plate, so a panel's contents become children of
    // the plate and not of the rim.
    auto& rim =
        uiImage(e, name + "Rim", &screen, Anchor::Center, {size.x + 8, size.y + 8}, offset, palette::panelEdge, 32);
    rim.raycastTarget = false;
    return uiImage(e, name, &screen, Anchor::Center, size, offset, palette::panel, 28).object();
}

}  // namespace

Hud buildHud(Engine& e) {
    Hud h;
    // On the field, not the window's corners: on a wide window the counters
    // stay beside the play they count.
    auto& hud = uiField(e, "hud", 1);
    auto& top = uiImage(e, "topBar", &hud, Anchor::Top, {540, 78}, {0, 0}, Color{0.05f, 0.06f, 0.15f, 0.75f});
    // Display only: the counters are taken out of ray casts so that a press or a drag over them
    // can reach what lies below.
    top.raycastTarget = false;

    auto& caption = uiLabel(e, "levelTXT", &hud, "Level: 0", 34, Anchor::Top, {240, 60}, {0, -8}, palette::white, true);
    caption.shadow = Color{0, 0, 0, 0.6f};
    // The game writes "Level: 12"; the player reads it in their language.
    auto& inLanguage = caption.object().add<NumberCaption>();
    // Has to match the start of the text the game writes, including the space after the colon, for
    // the number to be told from the words.
    inLanguage.source = "Level: ";
    inLanguage.key = "levelCaption";
    h.levelTXT = &caption.object();

    // The player's total gold, while they play: what a level's gold adds to.
    auto& total =
        uiImage(e, "totalGold", &hud, Anchor::TopLeft, {130, 52}, {12, -13}, Color{0.1f, 0.12f, 0.28f, 0.9f}, 26);
    total.raycastTarget = false;
    uiImage(e, "coin", &total.object(), Anchor::Left, {30, 30}, {10, 0}, palette::white).sprite = coinSprite();
    auto& totalText =
        uiLabel(e, "gold", &total.object(), "0", 26, Anchor::Right, {82, 52}, {-12, 0}, palette::gold, true);
    // Right alignment pins the last digit, so a growing number extends toward the coin and its end
    // stays still.
    totalText.alignment = TextAlign::Right;
    // The component is given the label directly, so this total is not handed out through the Hud,
    // unlike the enemy number.
    total.object().add<GoldCounter>().label = &totalText;
    // Two gold counters side by side: each says which it is.
    auto& totalCaption = uiLabel(e, "totalGoldCaption", &hud, "Total gold", 13, Anchor::TopLeft, {130, 15}, {12, -63},
                                 palette::muted, true);
    translated(totalCaption, "goldTotal");

    auto& bar =
        uiImage(e, "EnemyBar", &hud, Anchor::TopRight, {130, 52}, {-12, -13}, Color{0.1f, 0.12f, 0.28f, 0.9f}, 26);
    bar.raycastTarget = false;
    h.enemyBar = &bar.object();
    uiImage(e, "icon", &bar.object(), Anchor::Left, {26, 26}, {16, 0}, palette::red, 5).raycastTarget = false;
    h.enemyNumber =
        &uiLabel(e, "enemyNumberTXT", &bar.object(), "0", 30, Anchor::Right, {80, 52}, {-14, 0}, palette::white, true);
    h.enemyNumber->alignment = TextAlign::Right;

    // The level gold sits where the gold drops fly to.
    auto& gold =
        uiImage(e, "levelGold", &hud, Anchor::Top, {150, 48}, {-10, -112}, Color{0.1f, 0.12f, 0.28f, 1.0f}, 24);
    gold.raycastTarget = false;
    h.levelGold = &gold.object();
    uiImage(e, "coin", &gold.object(), Anchor::Left, {36, 36}, {8, 0}, palette::white).sprite = coinSprite();
    auto& goldLabel =
        uiLabel(e, "goldLevelTXT", &gold.object(), "0", 28, Anchor::Right, {96, 48}, {-14, 0}, palette::gold, true);
    goldLabel.alignment = TextAlign::Right;
    translated(uiLabel(e, "levelGoldCaption", &hud, "Gold this level", 16, Anchor::Top, {200, 20}, {-10, -90},
                       palette::muted, true),
               "goldLevel");

    auto& frame =
        uiImage(e, "lifeFrame", &hud, Anchor::Bottom, {420, 30}, {12, 70}, Color{0.05f, 0.06f, 0.15f, 0.9f}, 15);
    frame.raycastTarget = false;
    // The fill is 10 smaller than its frame both ways, a margin of 5 on each side, and its radius
    // of 10 is the frame's 15 less that margin.
    auto& fill = uiImage(e, "lifeBar", &frame.object(), Anchor::Center, {410, 20}, {}, palette::green, 10);
    fill.raycastTarget = false;
    h.lifeBar = &fill;
    auto& heart =
        uiLabel(e, "heart", &hud, "\xe2\x99\xa5", 40, Anchor::Bottom, {40, 40}, {-222, 66}, palette::red, true);
    (void)heart;

    // The power-up buttons show while a power-up is granted, with its seconds;
    // a ring flashes round a button when its power-up arrives.
    // They stand in a column on the left, clear of the hero and the pull below it.
    // Each carries the power-up's one name, the shop's and its card's.
    auto power = [&](const char* name, const char* label, const char* key, float y, Color c, TextLabel*& time,
                     SceneObject*& effect) {
        // Makes one power-up's button and hands back three things: the button as the result, and
        // its seconds label and its ring through the two reference parameters, which are fields of
        // the Hud.
        const float x = -206;
        auto& b = uiButton(e, name, &hud, "", Anchor::Bottom, {100, 78}, {x, y}, c, palette::ink, 22);
        clickable(b);
        b.object().get<Image>()->cornerRadius = 22;
        // One line: a long name shrinks rather than running into the seconds.
        translated(uiLabel(e, "caption", &b.object(), label, 18, Anchor::Top, {96, 36}, {0, -6}, palette::ink, true),
                   key)
            .wrap = false;
        // The game writes the seconds; the unit stands after them.
        time = &uiLabel(e, "time", &b.object(), "0.0", 26, Anchor::Bottom, {58, 36}, {-13, 6}, palette::ink, true);
        // Measured from the button's middle, the seconds end at -13 + 29 = 16 and the unit's box
        // starts at 38 - 15 = 23. With the number aligned right and the unit aligned left, the gap
        // stays the same for 0.5 and for 12.5.
        time->alignment = TextAlign::Right;
        translated(uiLabel(e, "unit", &b.object(), "s", 20, Anchor::Bottom, {30, 36}, {38, 5}, palette::ink, true),
                   "secondsShort")
            .alignment = TextAlign::Left;
        // The ring is a child of the HUD and not of the button, so the two are switched
        // separately. It is made after the button and covers it, 6 wider on each side, so it must
        // stay out of ray casts or it would take the button's presses.
        auto& ring = uiImage(e, "effect", &hud, Anchor::Bottom, {112, 88}, {x, y}, Color{c.r, c.g, c.b, 0.45f}, 30);
        ring.raycastTarget = false;
        ring.object().add<Animator>(pulseAnimation("", 0.9f, 1.15f, 0.4f));
        ring.object().setActive(false);
        effect = &ring.object();
        b.object().setActive(false);
        return &b;
    };
    // The heights differ by 90 and a button is 78 tall, which leaves 12 between neighbours. A
    // taller button needs a larger step.
    h.laserButton = power("laserButton", "Laser", "laser", 400, palette::red, h.laserTime, h.laserEffect);
    h.lightningButton =
        power("lightningButton", "Lightning", "lightning", 310, palette::cyan, h.lightningTime, h.lightningEffect);
    h.timeButton =
        power("timeButton", "Slow time", "slowTime", 220, Color::rgb(0xc08cff), h.timeSlowTime, h.timeEffect);

    // What each power-up does, beside the buttons the first time it comes,
    // high enough to leave the hero and its pull in sight. Only words: it
    // takes no press, so the aim and the buttons work through it.
    constexpr float kCardY = 420;
    auto explain = [&](const char* name, const char* title, const char* titleKey, const char* text, const char* textKey,
                       float y, Color c) {
        // The plate reaches from 66 - 150 = -84 to 216 across, while the buttons end at -206 + 50
        // = -156, so a card never covers a button. The three cards use the same place;
        // PowerUpCards hides the one showing before it activates another.
        auto& plate = uiImage(e, name, &hud, Anchor::Bottom, {300, 118}, {66, y}, palette::panel, 18);
        plate.raycastTarget = false;
        translated(uiLabel(e, "title", &plate.object(), title, 24, Anchor::Top, {276, 32}, {0, -8}, c, true), titleKey)
            .alignment = TextAlign::Left;
        auto& body = uiLabel(e, "text", &plate.object(), text, 18, Anchor::Bottom, {276, 72}, {0, 8}, palette::white);
        body.wrap = true;
        body.alignment = TextAlign::Left;
        translated(body, textKey);
        plate.object().setActive(false);
        return &plate.object();
    };
    // The index follows the order of PowerUpCards::Kind, laser, lightning, slow time. Swapping two
    // entries would show the wrong words for a grant.
    h.cards[0] = explain("laserCard", "Laser", "laser",
                         "A beam above the red line holds every enemy it touches and burns it down.", "laserCard",
                         kCardY, palette::redText);
    h.cards[1] = explain("lightningCard", "Lightning", "lightning",
                         "Bolts down the middle of the field wear down every enemy inside them.", "lightningCard",
                         kCardY, palette::cyan);
    h.cards[2] = explain("slowTimeCard", "Slow time", "slowTime", "While it runs, every enemy comes down very slowly.",
                         "slowTimeCard", kCardY, Color::rgb(0xc08cff));
    return h;
}

// Slow time: the field takes a cold tint while it runs.
SceneObject& buildSlowTimeVisual(Engine& e) {
    auto& tint = uiScreen(e, "timeSlow", 2, Color{0.35f, 0.45f, 1.0f, 0.16f});
    // The tint covers the whole screen, so without this it would catch the presses and drags meant
    // for the game while slow time runs.
    tint.get<Image>()->raycastTarget = false;
    auto& clock = uiLabel(e, "clock", &tint, "SLOW TIME", 30, Anchor::Top, {300, 40}, {0, -200},
                          Color{0.8f, 0.85f, 1, 0.9f}, true);
    clock.shadow = Color{0, 0, 0, 0.5f};
    translated(clock, "slowTimeBanner");
    tint.setActive(false);
    return tint;
}

// Both offers are built here, in the same spot on the card. The panel starts in two-times mode
// with the five-times pieces off; moving to the other mode means switching effect5x and text5x on,
// and text2x off, since the two texts also share one place.
WinPanel buildWinPanel(Engine& e) {
    WinPanel p;
    auto& win = uiScreen(e, "winPanel", 5);
    p.root = &win;
    auto& winCard = card(e, "card", win, {440, 520}, {0, 40});
    translated(
        uiLabel(e, "title", &winCard, "LEVEL COMPLETE!", 40, Anchor::Top, {410, 70}, {0, -26}, palette::gold, true),
        "levelComplete");
    auto& coinIcon = uiImage(e, "coin", &winCard, Anchor::Top, {76, 76}, {-80, -112}, palette::white);
    coinIcon.sprite = coinSprite();
    auto& goldText =
        uiLabel(e, "goldText", &winCard, "0", 54, Anchor::Top, {170, 84}, {50, -110}, palette::white, true);
    goldText.alignment = TextAlign::Left;
    p.goldText = &goldText;
    // A wrapper with the same size and centre as the card. The coin moves into it because the gold
    // animation looks for a child called "coin", and as the wrapper matches the card, the coin's
    // top anchor and offset still give the same point.
    auto& goldAnimObj = e.createObject("goldAnim", &winCard);
    goldAnimObj.add<UiRect>(Anchor::Center, Vec2{440, 520});
    coinIcon.object().setParent(&goldAnimObj, false);
    // The coins jingle as the gold starts to pulse: an event of the gold animation.
    auto& jingle = goldAnimObj.add<soundManager>();
    jingle.source = &goldAnimObj.add<AudioSource>();
    jingle.rewardGoldSound = gameSound("collect");
    // Works on a copy of the definition, so the added event belongs to this panel alone. The lose
    // panel uses the plain animation and gets no jingle from it.
    auto goldDef = std::make_shared<AnimatorDef>(*goldAnimation("coin"));
    for (auto& state : goldDef->states)
        if (state.name == "play") state.clip.events.push_back({0.0f, "rewardGoldSoundPlay"});
    p.goldAnim = &goldAnimObj.add<Animator>(goldDef);

    // Made before the reward button, so it lies behind it: 340 by 110 against 310 by 90 shows a
    // glow of 15 at the sides and 10 above and below.
    auto& glow2x =
        uiImage(e, "effect2x", &winCard, Anchor::Center, {340, 110}, {0, -10}, Color{1, 0.8f, 0.2f, 0.25f}, 55);
    glow2x.raycastTarget = false;
    p.effect2x = &glow2x.object();

    // The button has no caption of its own. The icon and the text are separate children, returned
    // as rewardMark and rewardText, so either can be changed without touching the button.
    auto& reward = uiButton(e, "adButton", &winCard, "", Anchor::Center, {310, 90}, {0, -10}, palette::gold);
    clickable(reward);
    p.reward = &reward;
    auto& video = uiImage(e, "collectionimage", &reward.object(), Anchor::Left, {58, 46}, {22, 0}, palette::white);
    video.sprite = videoSprite();
    // Part of the button's face: a press on the icon should count as a press on the button under
    // it.
    video.raycastTarget = false;
    p.rewardMark = &video;
    p.rewardText = &translated(uiLabel(e, "collectText", &reward.object(), "Claim x2", 34, Anchor::Right, {200, 90},
                                       {-20, 0}, palette::ink, true),
                               "claim2x");
    p.text2x = &translated(uiLabel(e, "text2x", &winCard, "Watch a video to double it", 22, Anchor::Center, {400, 30},
                                   {0, -78}, palette::muted),
                           "watch2x")
                    .object();
    p.text5x = &translated(uiLabel(e, "text5x", &winCard, "BONUS STAR! Watch to get x5", 24, Anchor::Center, {400, 30},
                                   {0, -78}, Color::rgb(0xff8af0), true),
                           "watch5x")
                    .object();
    // In five-times mode a button of its own lies over the reward button, so
    // its glow and button come after it: drawn above it and pressed first.
    auto& glow5x =
        uiImage(e, "effec5x", &winCard, Anchor::Center, {360, 120}, {0, -10}, Color{1, 0.3f, 0.9f, 0.35f}, 60);
    glow5x.raycastTarget = false;
    p.effect5x = &glow5x.object();
    // Two-times mode until a bonus star is beaten.
    p.effect5x->setActive(false);
    p.text5x->setActive(false);
    // A child of the glow, so switching effect5x shows or hides the button with it. Its offset of
    // 0 inside the glow puts it at the same (0, -10) on the card as the reward button, which it
    // covers completely.
    auto& five = uiButton(e, "adButtonFiveXX", &glow5x.object(), "Claim x5", Anchor::Center, {310, 90}, {0, 0},
                          Color::rgb(0xff8af0), palette::ink, 34);
    translated(clickable(five), "claim5x");
    p.fiveTimes = &five;

    auto& collect = uiButton(e, "collect", &winCard, "Collect", Anchor::Bottom, {240, 70}, {0, 40}, palette::blue,
                             palette::white, 30);
    translated(clickable(collect), "collect");
    p.collect = &collect;
    // Names the two objects card() made. A card with another name would need both strings changed.
    addEntrance(win, {"cardRim", "card"});
    win.setActive(false);

    // World points behind the panel where its gold effects appear.
    auto& goldPos = e.createObject("goldPos");
    goldPos.setLocalPosition({0.6f, 2.2f, -3});
    p.goldPos = &goldPos;
    for (int i = 0; i < 3; ++i) {
        auto& point = e.createObject("rewardedGoldPos" + std::to_string(i + 1));
        // The three points stand at x = -1.6, 0 and 1.6, and their names count from 1 while the
        // array counts from 0.
        point.setLocalPosition({-1.6f + 1.6f * static_cast<float>(i), 0.2f, -3});
        p.rewardedGoldPos[static_cast<std::size_t>(i)] = &point;
    }
    return p;
}

TapToPlayPanel buildTapToPlayPanel(Engine& e) {
    auto& tap = uiScreen(e, "tabToPlayButoon", 4, Color{0, 0, 0, 0.35f});
    // The button is on the full-screen object itself, so a press anywhere on the screen starts
    // play, not just one on the words.
    auto& tapButton = tap.add<Button>();
    tapButton.pressedColor = Color{1, 1, 1, 1};
    clickable(tapButton);
    // One line, above the power-up buttons on the left.
    auto& tapText =
        uiLabel(e, "text", &tap, "TAP TO PLAY", 52, Anchor::Center, {480, 90}, {0, 80}, palette::white, true);
    tapText.wrap = false;
    translated(tapText, "play");
    tapText.shadow = Color{0, 0, 0, 0.7f};
    // The animator is on the screen and pulses the child named "text", so the area that takes the
    // press keeps its size.
    tap.add<Animator>(pulseAnimation("text", 0.92f, 1.08f, 1.1f));
    tap.setActive(false);
    // Filled by position: the screen first, then its button. A new field in the struct has to keep
    // that order; the tutorial and level end panels return theirs in the same way.
    return {&tap, &tapButton};
}

TutorialPanel buildTutorialPanel(Engine& e) {
    auto& tutorial = uiScreen(e, "tutorialPanel", 6);
    // The card is 680 tall, so its upper half ends at 340. The title takes 320 down to 250, the
    // moving demo 250 down to 0 and the text -43 down to -193, which leaves the foot for the
    // button. A longer text or a larger demo has to be fitted into these bands.
    auto& tutCard = card(e, "card", tutorial, {460, 680});
    translated(uiLabel(e, "title", &tutCard, "HOW TO PLAY", 40, Anchor::Top, {420, 70}, {0, -20}, palette::gold, true),
               "howToPlay");
    // The drag, shown rather than told.
    buildDragDemo(e, tutCard, {320, 250}, {0, 125});
    auto& how = uiLabel(e, "text", &tutCard,
                        "Drag back from the hero and let go: it flies the other way and cuts every enemy it touches. "
                        "Stop them before the red line!",
                        24, Anchor::Center, {400, 150}, {0, -118}, palette::white);
    // Wrapping is needed because the text is several lines long and its translations may be longer
    // still.
    how.wrap = true;
    translated(how, "tutorialText");
    auto& ok = uiButton(e, "button", &tutCard, "Let's go!", Anchor::Bottom, {260, 76}, {0, 30}, palette::green);
    translated(clickable(ok), "letsGo");
    addEntrance(tutorial, {"cardRim", "card"});
    tutorial.setActive(false);
    return {&tutorial, &ok};
}

// Shown when there is no further level, so its one button leads to the menu. It is returned beside
// the screen for the caller to connect.
LevelEndPanel buildLevelEndPanel(Engine& e) {
    auto& end = uiScreen(e, "LevelEndPanel", 6);
    auto& endCard = card(e, "card", end, {460, 420});
    translated(uiLabel(e, "title", &endCard, "YOU DID IT!", 44, Anchor::Top, {420, 70}, {0, -30}, palette::gold, true),
               "youDidIt");
    translated(uiLabel(e, "text", &endCard, "Every level is cleared.\nMore are on the way!", 28, Anchor::Center,
                       {400, 160}, {0, -20}, palette::white),
               "allCleared")
        .wrap = true;
    // Nothing is left to play here: without this a phone has no way on.
    auto& menu =
        uiButton(e, "menu", &endCard, "Menu", Anchor::Bottom, {240, 70}, {0, 32}, palette::blue, palette::white, 30);
    translated(clickable(menu), "menu");
    addEntrance(end, {"cardRim", "card"});
    end.setActive(false);
    return {&end, &menu};
}

// Offers a revive against a countdown. The number and the bar are both returned, so that whoever
// runs the countdown can move them together; the "3" here is only the text before the first
// update.
RevivePanel buildRevivePanel(Engine& e) {
    RevivePanel p;
    auto& revive = uiScreen(e, "revivePanel", 7);
    p.root = &revive;
    auto& revCard = card(e, "card", revive, {440, 500});
    translated(
        uiLabel(e, "title", &revCard, "OUT OF LIFE", 40, Anchor::Top, {420, 70}, {0, -24}, palette::redText, true),
        "outOfLife");
    p.reviveTime =
        &uiLabel(e, "reviveTimeTXT", &revCard, "3", 110, Anchor::Center, {200, 140}, {0, 70}, palette::white, true);
    auto& barFrame =
        uiImage(e, "barFrame", &revCard, Anchor::Center, {320, 22}, {0, -20}, Color{0.05f, 0.06f, 0.15f, 1}, 11);
    barFrame.raycastTarget = false;
    // The bar is 8 smaller than its frame both ways, which leaves an even margin of 4, matched by
    // the radius of 7 inside 11.
    auto& revBar = uiImage(e, "riveveBar", &barFrame.object(), Anchor::Center, {312, 14}, {}, palette::gold, 7);
    revBar.raycastTarget = false;
    p.bar = &revBar;
    auto& reviveButton = uiButton(e, "riveveButton", &revCard, "Revive", Anchor::Bottom, {300, 84}, {0, 84},
                                  palette::green, palette::ink, 34);
    translated(clickable(reviveButton), "revive");
    uiImage(e, "video", &reviveButton.object(), Anchor::Left, {52, 42}, {22, 0}, palette::white).sprite = videoSprite();
    p.revive = &reviveButton;
    auto& keep =
        uiLabel(e, "lostGoldText", &revCard, "0", 26, Anchor::Bottom, {140, 40}, {76, 30}, palette::gold, true);
    // Caption and number meet round the card's middle: "or keep" is aligned right and ends at -96
    // + 90 = -6, and the gold is aligned left and starts at 76 - 70 = 6. They read as one phrase
    // whatever the length of the number or the translation.
    keep.alignment = TextAlign::Left;
    translated(uiLabel(e, "keepCaption", &revCard, "or keep", 24, Anchor::Bottom, {180, 40}, {-96, 30}, palette::muted),
               "orKeep")
        .alignment = TextAlign::Right;
    p.lostGold = &keep;
    addEntrance(revive, {"cardRim", "card"});
    revive.setActive(false);
    return p;
}

LosePanel buildLosePanel(Engine& e) {
    LosePanel p;
    auto& lose = uiScreen(e, "losePanel", 7);
    p.root = &lose;
    // Higher on the screen than the revive offer it follows, so that its
    // replay button lies nowhere near where the revive button was: a press
    // meant for the revive cannot replay the level.
    auto& loseCard = card(e, "card", lose, {440, 420}, {0, 150});
    translated(
        uiLabel(e, "title", &loseCard, "LEVEL FAILED", 42, Anchor::Top, {420, 70}, {0, -26}, palette::redText, true),
        "levelFailed");
    // Here the wrapper exists before the coin, so the coin is created inside it and needs no move.
    // The wrapper is switched off below, which hides the coin and its pulse until it is activated;
    // the number is a child of the card and shows without it.
    auto& loseGoldAnim = e.createObject("goldAnim", &loseCard);
    loseGoldAnim.add<UiRect>(Anchor::Center, Vec2{440, 420});
    auto& loseCoin = uiImage(e, "coin", &loseGoldAnim, Anchor::Center, {70, 70}, {-60, 40}, palette::white);
    loseCoin.sprite = coinSprite();
    p.goldAnim = &loseGoldAnim.add<Animator>(goldAnimation("coin"));
    loseGoldAnim.setActive(false);
    // Found by name: the gold the lost level keeps.
    auto& kept =
        uiLabel(e, "newLevelGold", &loseCard, "0", 48, Anchor::Center, {160, 80}, {85, 40}, palette::gold, true);
    kept.alignment = TextAlign::Left;
    // With the card raised by 150, this button covers -16 to 64 from the screen's middle, while
    // the revive button covers -166 to -82. That leaves 66 between them, and a change to either
    // card's size or place changes it.
    auto& replay =
        uiButton(e, "replay", &loseCard, "Replay", Anchor::Bottom, {280, 80}, {0, 44}, palette::gold, palette::ink, 32);
    translated(clickable(replay), "replay");
    p.replay = &replay;
    addEntrance(lose, {"cardRim", "card"});
    lose.setActive(false);
    return p;
}

// Three buttons and two switches in one column, each placed by its distance from the top of the
// card. The replay and menu buttons share names with buttons on other panels, so a search by name
// alone would be ambiguous; use the pointers returned here.
PausePanel buildPausePanel(Engine& e) {
    PausePanel p;
    auto& pause = uiScreen(e, "pausePanel", 9);
    p.root = &pause;
    auto& pauseCard = card(e, "card", pause, {440, 560});
    translated(uiLabel(e, "title", &pauseCard, "PAUSED", 44, Anchor::Top, {400, 70}, {0, -26}, palette::gold, true),
               "paused");
    // The calls can be nested because each helper gives back the button it was handed. The buttons
    // end at 180, 260 and 340 below the top, and the next one starts 16 further down.
    p.resume = &translated(clickable(uiButton(e, "resume", &pauseCard, "Resume", Anchor::Top, {280, 70}, {0, -110},
                                              palette::green, palette::ink, 30)),
                           "resume");
    p.replay = &translated(clickable(uiButton(e, "replay", &pauseCard, "Replay", Anchor::Top, {280, 64}, {0, -196},
                                              palette::gold, palette::ink, 28)),
                           "replay");
    p.menu = &translated(clickable(uiButton(e, "menu", &pauseCard, "Menu", Anchor::Top, {280, 64}, {0, -276},
                                            palette::blue, palette::white, 28)),
                         "menu");
    // Shared by both rows so that their switches line up. Caption and button take 220 + 110 of the
    // 380, which leaves 50 free.
    const SwitchRowSize size{
        .row = {380, 56}, .captionWidth = 220, .captionFont = 24, .button = {110, 48}, .buttonFont = 22};
    // The first row covers 370 to 426 and the second starts at 436, a gap of 10; the second ends
    // at 492 on a card of 560.
    p.sound = switchRow(e, pauseCard, "soundRow", "Sound", "sound", -370, size);
    p.vibration = switchRow(e, pauseCard, "vibrationRow", "Vibration", "vibration", -436, size);
    addEntrance(pause, {"cardRim", "card"});
    pause.setActive(false);
    return p;
}

}  // namespace content

/*
 * Wires up the play scene: it calls the builders of the field, the hero, the HUD and the panels,
 * puts the manager components on one object, and stores in them pointers the builders return. From
 * then on control comes in through buttons, whose click handlers call methods on a manager, while
 * the managers hold the labels, animators and panel roots they work with. One panel may feed
 * several managers, so a change to a builder's struct can touch more than one block here. A part
 * must be built, and a manager added, before the line that uses it.
 */
#include "game_scene.hpp"

#include "effects.hpp"
#include "enemies.hpp"
#include "game_field.hpp"
#include "game_hero.hpp"
#include "game_panels.hpp"
#include "kit.hpp"
#include "scenery.hpp"

#include "fx/PileCount.hpp"
#include "fx/PlayFeedback.hpp"
#include "fx/PowerUpCards.hpp"

#include "ads/adManagerV2.hpp"
#include "ads/adsRewarded.hpp"
#include "ads/adsRewarded5x.hpp"
#include "ads/adsRewardedRevive.hpp"
#include "level/enemySpawner.hpp"
#include "level/levelManager.hpp"
#include "level/playerLife.hpp"
#include "menus/buttonctrl.hpp"
#include "menus/settings2.hpp"
#include "powerups/gameControl.hpp"

#include <engine/physics.hpp>

namespace content {

using namespace engine;

// The order of the builders is the order the scene's objects are made in,
// which is the order their behaviours start and step in.
void buildGameScene(Engine& e) {
    addSceneBasics(e);
    // The field comes before the hero because buildHero takes it, and the spawner, the power-ups,
    // the level manager and the life manager below take their points and objects from it too.
    Field field = buildField(e);
    // The keys and a gamepad aim with the hero, and leaving the level pauses it.
    e.input().setAimObject(buildHero(e, field).root->id());
    Hud hud = buildHud(e);
    // Shortcuts run laser 1, lightning 2, slow time 3, the same order as the cards in Hud; keep
    // the two in step.
    hud.laserButton->shortcut = 1;
    hud.lightningButton->shortcut = 2;
    hud.timeButton->shortcut = 3;

    // Managers.
    auto& managers = e.createObject("GameManager");
    auto& spawner = managers.add<enemySpawner>();
    spawner.spawnPoint = field.spawnPoints;
    spawner.ShildedSpawnPoint = field.shieldedPoints;
    spawner.lifeSpanwPoint = field.lifePoint;
    spawner.luancher = field.luancher;
    spawner.enemy = enemies::ordinary(enemies::basic);
    spawner.redEnemy = enemies::ordinary(enemies::red);
    spawner.purpbleEnemy = enemies::ordinary(enemies::purple);
    spawner.blueEnemy = enemies::ordinary(enemies::blue);
    spawner.shiledEnemy = enemies::ordinary(enemies::shielded);
    spawner.levelTwoShildedEnamy = enemies::ordinary(enemies::levelTwoShielded);
    spawner.bombStilOne = enemies::bomb(1);
    spawner.bombStilTwo = enemies::bomb(2);
    spawner.bombStilThree = enemies::bomb(3);
    // Bosses count from 0 and the bombs above from 1, so index 2 is the third boss but the second
    // bomb.
    spawner.BossOne = enemies::boss(0);
    spawner.BossShilded = enemies::boss(1);
    spawner.BossShildedLevelTwo = enemies::boss(2);
    spawner.lifeArea = enemies::lifeAreaBlock();
    spawner.star = enemies::bonusStar();
    spawner.spawnTime = 2.0f;

    auto& gc = managers.add<gameControl>();
    gc.enemyNumberTXT = hud.enemyNumber;
    gc.EnemyBar = hud.enemyBar;
    gc.levelTXT = hud.levelTXT;
    gc.laser = field.laser;
    gc.lightning = field.lightning;
    // The tint is built in the middle of the manager wiring, so its objects are made after the
    // HUD's and before the panels'; moving the call changes that order.
    gc.timeSlow = &buildSlowTimeVisual(e);
    gc.laserTimeTXT = hud.laserTime;
    gc.lightningTimeTXT = hud.lightningTime;
    gc.timeSlowTimeTXT = hud.timeSlowTime;
    // This manager takes the scene objects of the three buttons, while playerLife below takes
    // their Button components.
    gc.laserButtonOBJ = &hud.laserButton->object();
    gc.lightningButtonOBJ = &hud.lightningButton->object();
    gc.timeSlowButtonOBJ = &hud.timeButton->object();
    gc.EffectLaser = hud.laserEffect;
    gc.EffectLignhtning = hud.lightningEffect;
    gc.EffectTime = hud.timeEffect;
    // Capturing gc by reference binds to the component itself, not to the local name, so the
    // handler stays valid after this function returns for as long as the component lives. The same
    // holds for the other handlers here.
    hud.laserButton->addClickHandler([&gc] { gc.laserButton(); });
    hud.lightningButton->addClickHandler([&gc] { gc.lightningButton(); });
    hud.timeButton->addClickHandler([&gc] { gc.timeButton(); });
    managers.add<PowerUpCards>().cards = hud.cards;

    auto& lm = managers.add<levelManager>();
    lm.breakOne = field.breakOne;
    lm.breakTwo = field.breakTwo;
    lm.gold = effects::collectFlight();
    lm.rewardedGold = effects::coinBurst();

    auto& life = managers.add<playerLife>();
    life.lifeBar = hud.lifeBar;
    life.levelGold = hud.levelGold;
    // The barrier's own collider is the one the burst turns into a trigger.
    life.weapon = field.revBlock->get<BoxCollider>();
    life.revBlock = field.revBlock;
    life.revEffect = field.revEffect;
    life.time = hud.timeButton;
    life.laser = hud.laserButton;
    life.lightning = hud.lightningButton;

    // ---- Panels ----------------------------------------------------------------
    WinPanel win = buildWinPanel(e);
    life.goldText = win.goldText;
    // The win panel's animator is shared by gameControl and levelManager; life.goldAnim further
    // down is a different one, from the lose panel.
    gc.goldAnim = win.goldAnim;
    lm.goldAnim = win.goldAnim;
    lm.effect2x = win.effect2x;
    lm.effec5x = win.effect5x;
    lm.collectionimage = win.rewardMark;
    lm.collectioonSprite = videoSprite();
    lm.fxSprite = starSprite();
    lm.collectText = win.rewardText;
    lm.text2x = win.text2x;
    lm.text5x = win.text5x;
    win.collect->addClickHandler([&lm] { lm.collect(); });
    gc.winPanel = win.root;
    lm.goldPos = win.goldPos;
    lm.rewardedGoldPos1 = win.rewardedGoldPos[0];
    lm.rewardedGoldPos2 = win.rewardedGoldPos[1];
    lm.rewardedGoldPos3 = win.rewardedGoldPos[2];

    TapToPlayPanel tap = buildTapToPlayPanel(e);
    tap.tap->addClickHandler([&lm] { lm.tobToPlay(); });
    // The field gets the root of the panel, not the button, whose part in the wiring ends with its
    // click handler.
    lm.tabToPlayButoon = tap.root;

    TutorialPanel tutorial = buildTutorialPanel(e);
    tutorial.ok->addClickHandler([&lm] { lm.tutorialButton(); });
    lm.tutorialPanel = tutorial.root;

    LevelEndPanel end = buildLevelEndPanel(e);
    lm.LevelEndPanel = end.root;

    // The revive button gets no click handler in this block; it is handed to adsRewardedRevive at
    // the end.
    RevivePanel revive = buildRevivePanel(e);
    life.reviveTimeTXT = revive.reviveTime;
    life.riveveBar = revive.bar;
    life.lostGoldText = revive.lostGold;
    life.revivePanel = revive.root;

    LosePanel lose = buildLosePanel(e);
    life.goldAnim = lose.goldAnim;
    // Replay after a loss goes through playerLife, while replay from the pause panel goes through
    // buttonctrl, so a change to one path does not reach the other.
    lose.replay->addClickHandler([&life] { life.replayButton(); });
    life.losePanel = lose.root;

    PausePanel pause = buildPausePanel(e);
    auto& controls = managers.add<buttonctrl>();
    controls.pausePanel = pause.root;
    pause.resume->addClickHandler([&controls] { controls.Close(); });
    pause.resume->backControl = true;  // a second back key resumes
    pause.replay->addClickHandler([&controls] { controls.replay(); });
    pause.menu->addClickHandler([&controls] { controls.LoadSceneMenu("Menu"); });
    // This button belongs to the level-end panel built earlier; its handler waits until here
    // because it needs controls.
    end.menu->addClickHandler([&controls] { controls.LoadSceneMenu("Menu"); });
    auto& inPlay = managers.add<settings2>();
    pause.sound.on->addClickHandler([&inPlay] { inPlay.valumeTrue(); });
    pause.sound.off->addClickHandler([&inPlay] { inPlay.volumeFalse(); });
    // Of each switch row, settings2 keeps just the off button's object; the on button reaches it
    // through the click handler alone.
    inPlay.valumeButtonClosed = &pause.sound.off->object();
    pause.vibration.on->addClickHandler([&inPlay] { inPlay.vibreTrue(); });
    pause.vibration.off->addClickHandler([&inPlay] { inPlay.vibreFalse(); });
    inPlay.vibraButtonClosed = &pause.vibration.off->object();

    // What the player sees of the game's state beyond the game's own effects:
    // how many enemies are piled on the line, a flash for a win or a loss, a
    // jolt when several die at once.
    auto& pile = e.createObject("pileCount");
    auto& piles = pile.add<PileCount>();
    for (int i = 0; i < 3; ++i) {
        TextLabel& badge = worldLabel(e, pile, "badge" + std::to_string(i), "", 0.1f, {}, palette::gold);
        badge.object().setLocalScale({5, 5, 5});
        // The badges start inactive, so none shows until something activates it. They are pushed
        // in the order they are made, so piles.badges[2] is the object named badge2.
        badge.object().setActive(false);
        piles.badges.push_back(&badge);
    }
    auto& flash = uiScreen(e, "outcomeFlash", 3, Color{0, 0, 0, 0});
    flash.get<UiRect>()->pressGuard = 0;
    auto& flashImage = flash.add<Image>(Color{0, 0, 0, 0});
    // The flash image stays in the scene even while its alpha is 0, so it must not be a raycast
    // target, or it could take presses meant for the buttons.
    flashImage.raycastTarget = false;
    auto& feedback = managers.add<PlayFeedback>();
    feedback.flash = &flashImage;

    // Ads: the reward buttons, the revive and the banner.
    managers.add<adsRewarded>().adButton = win.reward;
    managers.add<adsRewarded5x>().adButtonFiveXX = win.fiveTimes;
    managers.add<adsRewardedRevive>().riveveButton = revive.revive;
    managers.add<adManagerV2>();
}

}  // namespace content

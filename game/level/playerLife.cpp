/*
 * Watches the player's life and drives losing and reviving. When the life runs out, a short frame
 * count leads to the game-over steps, which stop the level and start the revive countdown; if that
 * runs out, a second frame count opens the lose panel. stop withdraws the offer, and reviveButton
 * restores play with a three-second protected period. The frame counters nmbr and nmbrv2 act only
 * on reaching exactly zero, so they must be set back before they can act again.
 */
#include "level/playerLife.hpp"

#include "common/sounds.hpp"
#include "common/tags.hpp"
#include "economy/inventory.hpp"
#include "enemies/Enamy.hpp"
#include "level/levelManager.hpp"
#include "menus/AudioManager.hpp"
#include "player/playerContoller.hpp"
#include "powerups/gameControl.hpp"

#include <engine/engine.hpp>
#include <engine/log.hpp>
#include <engine/numbers.hpp>

const engine::MethodTable& playerLife::methods() const {
    return engine::methodTable<playerLife>({{"downLockSytem", &playerLife::downLockSytem}});
}

void playerLife::onStart() {
    // maxCont is the divisor for the bar, so it must never be zero. Against 100, the 115 life
    // given by a revive is above full.
    maxCont = 100;
    health = 100;
    barSeed = 1.2f;
    myInventory = engine().findFirst<inventory>();

    pCtrl = engine().findFirst<playerContoller>();
    gameCtrl = engine().findFirst<gameControl>();
    theManager = engine().findFirst<AudioManager>();
    myLevelManagar = engine().findFirst<levelManager>();
    rev = false;
}

void playerLife::frameStep() {
    const float dt = frameTime();
    // 1. The bar eases toward the life.
    bar = health / maxCont;
    // A fill amount lies within 0..1: a life above full shows a full bar.
    if (lifeBar) lifeBar->fillAmount = engine::clamp01(engine::lerp(lifeBar->fillAmount, bar, dt * barSeed));
    // 2. The level gold and what a loss would pay.
    if (myInventory) {
        if (goldText) goldText->text = engine::toText(myInventory->levelGold);
        if (lostGoldText) lostGoldText->text = engine::toText(engine::wrap::div(myInventory->levelGold, 2));
    }
    // 3. The life is gone: the game-over steps run on the fifth such frame.
    if (!(health > 0)) {
        // From 5 the counter runs 4, 3, 2, 1, 0 and then goes on below zero, so the test for
        // exactly 0 runs the steps once and not on every later frame.
        nmbrv2 = engine::wrap::sub(nmbrv2, 1);
        if (nmbrv2 == 0) gameOverSteps();
        // The hero loses control from the first frame without life, ahead of the game-over steps.
        if (pCtrl) {
            pCtrl->permission = false;
            pCtrl->gameOver = true;
        }
    } else if (nmbrv2 > 0 && nmbrv2 < 5) {
        // The life came back before the game over (a win in those frames sets
        // it to full): no revive will clear the hero's game-over flag, and its
        // return would never end, so the hero gets its control back here.
        nmbrv2 = 5;
        if (pCtrl) {
            pCtrl->permission = true;
            pCtrl->gameOver = false;
        }
    }
    // 4. The countdown is over: the lose panel opens on the fifth frame after.
    if (!(reviveTime > 0)) {
        // The same kind of counter as nmbrv2: while reviveTime stays at or below zero it passes 0
        // once, so loseOpen pays the gold once.
        nmbr = engine::wrap::sub(nmbr, 1);
        if (nmbr == 0) {
            rev = false;
            if (revivePanel) revivePanel->setActive(false);
            loseOpen();
        }
    }
    // 5. The revive offer counts down.
    if (rev) {
        if (revivePanel) revivePanel->setActive(true);
        // At 0.6 per second, a reviveTime of 3 lasts 5 seconds. The bar divides by the same 3, so
        // a different starting time needs both changed.
        reviveTime -= dt * 0.6f;
        if (reviveTimeTXT) reviveTimeTXT->text = engine::fixed0(reviveTime);
        if (riveveBar)
            riveveBar->fillAmount = engine::clamp01(engine::lerp(riveveBar->fillAmount, reviveTime / 3.0f, dt * 3.0f));
    }
}

// Raising rev starts the countdown further down in the same frame step, and lowering play stops
// the spawner's releases.
void playerLife::gameOverSteps() {
    engine().log().message("Game Over");
    over_ = true;
    rev = true;
    if (myLevelManagar) myLevelManagar->play = false;
    if (gameCtrl) {
        if (gameCtrl->EnemyBar) gameCtrl->EnemyBar->setActive(false);
        if (gameCtrl->levelTXT) gameCtrl->levelTXT->setActive(false);
    }
    if (levelGold) levelGold->setActive(false);
    // The enemies stand still until downLockSytem gives them their speed back.
    enemySpeedZero();
    if (pCtrl) pCtrl->back = true;
    setPowerButtons(false);
}

// Searches afresh on each call, since enemies come and go and pointers from an earlier search may
// be stale. Tagged objects without an Enamy component are left out.
std::vector<Enamy*> playerLife::findEnemies() {
    std::vector<Enamy*> found;
    for (engine::SceneObject* o : engine().findWithTag(tags::enamy))
        if (auto* e = o->get<Enamy>()) found.push_back(e);
    return found;
}

void playerLife::enemySpeedZero() {
    enemyScript = findEnemies();
    for (Enamy* e : enemyScript) e->speed = 0;
}

void playerLife::setPowerButtons(bool interactable) {
    for (engine::Button* b : {time, laser, lightning})
        if (b) b->interactable = interactable;
}

void playerLife::loseOpen() {
    if (losePanel) losePanel->setActive(true);
    if (goldAnim) goldAnim->object().setActive(true);
    // The same half that frameStep writes to lostGoldText, so the two formulas must change
    // together.
    if (myInventory) myInventory->ChangeGold(engine::wrap::div(myInventory->levelGold, 2));
    if (goldAnim) goldAnim->setBool("play", true);
    if (theManager) theManager->PlaySoundOne(sounds::lose);
}

// The stored level number moves on only after a win, so the reloaded scene starts the same level
// again.
void playerLife::replayButton() {
    engine().loadScene(engine().activeSceneIndex());
    if (myInventory) myInventory->levelGold = 0;
}

// With rev down the countdown stands still, and reviveTime back at 3 keeps frameStep from counting
// toward the lose panel.
void playerLife::stop() {
    reviveTime = 3;
    rev = false;
}

void playerLife::reviveButton() {
    over_ = false;
    reviveTime = 3;
    health = 115;
    if (pCtrl) pCtrl->permission = true;
    if (myLevelManagar) myLevelManagar->play = true;
    if (revivePanel) revivePanel->setActive(false);
    if (gameCtrl) {
        if (gameCtrl->EnemyBar) gameCtrl->EnemyBar->setActive(true);
        if (gameCtrl->levelTXT) gameCtrl->levelTXT->setActive(true);
    }
    if (levelGold) levelGold->setActive(true);
    // Left below zero, the counters would not meet 0 again on the next loss, and neither the game
    // over nor the lose panel would follow.
    nmbr = 5;
    nmbrv2 = 5;
    exploV();
    if (pCtrl) pCtrl->gameOver = false;
    setPowerButtons(true);
}

// Opens the protected period. What is switched here is switched back in downLockSytem three
// seconds later, so a change to one needs its counterpart in the other.
void playerLife::exploV() {
    enemyScript = findEnemies();
    for (Enamy* e : enemyScript) e->downLock = false;
    if (theManager) theManager->PlaySound(sounds::reviveEffectSound);
    if (weapon) weapon->isTrigger = true;
    if (revBlock) revBlock->setActive(true);
    if (revEffect) revEffect->setActive(true);
    schedule("downLockSytem", 3.0f);
}

void playerLife::downLockSytem() {
    if (weapon) weapon->isTrigger = false;
    if (revBlock) revBlock->setActive(false);
    if (revEffect) revEffect->setActive(false);
    if (theManager) theManager->StopSound(sounds::reviveEffectSound);
    // Searched again because enemies may have died or been released during the three seconds. All
    // those found get the level's current descent rate, which ends the standstill from
    // enemySpeedZero.
    enemyScript = findEnemies();
    for (Enamy* e : enemyScript) {
        e->downLock = true;
        if (myLevelManagar) e->speed = myLevelManagar->enemyDownSpeed;
    }
}

void playerLife::fields(engine::FieldVisitor& v) const {
    v.field("goldText", goldText);
    v.field("lostGoldText", lostGoldText);
    v.field("lifeBar", lifeBar);
    v.field("maxCont", maxCont);
    v.field("bar", bar);
    v.field("health", health);
    v.field("barSeed", barSeed);
    v.field("revivePanel", revivePanel);
    v.field("losePanel", losePanel);
    v.field("reviveTimeTXT", reviveTimeTXT);
    v.field("riveveBar", riveveBar);
    v.field("reviveTime", reviveTime);
    v.field("levelGold", levelGold);
    v.field("rev", rev);
    v.field("revBlock", revBlock);
    v.field("revEffect", revEffect);
    v.field("nmbr", nmbr);
    v.field("nmbrv2", nmbrv2);
}

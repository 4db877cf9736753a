/*
 * Each power-up moves through a countdown, an active flag and a one-shot flag. A grant fills the
 * countdown and shows the button, the button sets the active flag, and the frame step then drains
 * the time until it runs out and puts the power-up back to idle. The win check runs when asked: it
 * refuses while enemies remain, waits for a revive if the life is over, and otherwise opens the
 * win panel, stores the progress and schedules the gold. onStart looks up the inventory, level and
 * sound components that these paths share.
 */
#include "powerups/gameControl.hpp"

#include "common/sounds.hpp"
#include "common/tags.hpp"
#include "economy/inventory.hpp"
#include "economy/storedKeys.hpp"
#include "enemies/Enamy.hpp"
#include "enemies/enamyBomb.hpp"
#include "level/levelManager.hpp"
#include "level/playerLife.hpp"
#include "menus/AudioManager.hpp"

#include <engine/engine.hpp>
#include <engine/numbers.hpp>
#include <engine/store.hpp>

// The names passed to schedule in this class must match these entries exactly, or the delayed call
// has no method to reach.
const engine::MethodTable& gameControl::methods() const {
    return engine::methodTable<gameControl>({
        {"givegold", &gameControl::givegold},
        {"laserEffenctStop", &gameControl::laserEffenctStop},
        {"LightStop", &gameControl::LightStop},
        {"timeEffenctStop", &gameControl::timeEffenctStop},
    });
}

void gameControl::onStart() {
    levelSystem = engine().findFirst<levelManager>();
    myInventory = engine().findFirst<inventory>();
    theManager = engine().findFirst<AudioManager>();
    playSoundCount = 1;
}

// The power-ups are stepped before the labels are written, so the texts show this frame's
// remaining time.
void gameControl::frameStep() {
    laserSytem();
    lightningSytem();
    slowTimeSystem();
    if (laserTimeTXT) laserTimeTXT->text = engine::fixed1(laserCountDown);
    if (lightningTimeTXT) lightningTimeTXT->text = engine::fixed1(lightningCountDown);
    if (timeSlowTimeTXT) timeSlowTimeTXT->text = engine::fixed1(timeSlowCountDown);
    if (enemyNumberTXT) enemyNumberTXT->text = engine::toText(enemyeCountNumber);
    if (winAfterRevive_ && !lifeIsOver()) {
        // Cleared first, so the delayed win is tried once; if the count has risen above zero
        // meanwhile, winSytem returns and a later check has to win the level.
        winAfterRevive_ = false;
        winSytem();
    }
}

// Without a level manager or its life the game counts as not over, so a win is not held back.
bool gameControl::lifeIsOver() const { return levelSystem && levelSystem->life && levelSystem->life->gameIsOver(); }

// ---- Power-ups ---------------------------------------------------------------

namespace {
void show(engine::SceneObject* o, bool on) {
    if (o) o->setActive(on);
}
}  // namespace

void gameControl::laserSytem() {
    if (laserActive) laserCountDown -= frameTime();
    if (laserCountDown > 0) return;
    laserActive = false;
    show(laser, false);
    show(laserButtonOBJ, false);
    laserOneShot = false;
    if (theManager) theManager->StopSound(sounds::laser);
}

void gameControl::lightningSytem() {
    if (lightningActive) lightningCountDown -= frameTime();
    if (lightningCountDown > 0) return;
    if (theManager) theManager->StopSound(sounds::lignhtning);
    lightningActive = false;
    show(lightning, false);
    show(lightningButtonOBJ, false);
    // Lets the next grant in; lightningValu refuses while this is set.
    lightOneShot = false;
}

// Looks the enemies up by tag on each call, so ones that appeared since the last call are covered
// too.
void gameControl::setEnemySpeeds(float speed) {
    std::vector<engine::SceneObject*> enemies = engine().findWithTag(tags::enamy);
    for (engine::SceneObject* o : enemies)
        if (auto* e = o->get<Enamy>()) e->speed = speed;
    for (engine::SceneObject* o : enemies)
        if (auto* b = o->get<enamyBomb>()) b->speed = speed;
}

void gameControl::slowTimeSystem() {
    if (timeSlowActive) {
        timeSlowCountDown -= frameTime();
        // If the countdown ran out in this very frame, the level's rate set further down replaces
        // this speed before the method returns.
        setEnemySpeeds(0.02f);
    }
    // A granted slow time still waiting for its button also leaves here, with the enemies' speeds
    // untouched.
    if (timeSlowCountDown > 0) return;
    timeSlowActive = false;
    show(timeSlow, false);
    show(timeSlowButtonOBJ, false);
    // While no slow time is granted or running, every enemy goes at the level's rate.
    setEnemySpeeds(levelSystem ? levelSystem->enemyDownSpeed : 0.1f);
    SlowTimeOneShot = false;
    if (theManager) theManager->StopSound(sounds::time);
}

// The inventory's count is added as seconds to a base of 3: a count of 2 gives 5 s, and no
// inventory gives 3 s. A second grant before the first has run out is dropped; it neither adds
// time nor refills the countdown.
void gameControl::laserValu() {
    if (laserOneShot) return;
    laserCountDown = (myInventory ? myInventory->inventoryLaserCount : 0.0f) + 3.0f;
    show(laserButtonOBJ, true);
    laserOneShot = true;
    openEffenctLaser();
}

void gameControl::lightningValu() {
    if (lightOneShot) return;
    // The base is 1 s here, so a count of 2 gives 3 s.
    lightningCountDown = (myInventory ? myInventory->lightning : 0.0f) + 1.0f;
    show(lightningButtonOBJ, true);
    lightOneShot = true;
    openEffenct();
}

void gameControl::timeValu() {
    if (SlowTimeOneShot) return;
    timeSlowCountDown = (myInventory ? myInventory->timeSlow : 0.0f) + 1.0f;
    show(timeSlowButtonOBJ, true);
    SlowTimeOneShot = true;
    openEffenctSlowTime();
}

void gameControl::openEffenctLaser() {
    show(EffectLaser, true);
    if (theManager) theManager->PlaySound(sounds::laser);
    schedule("laserEffenctStop", 1.3f);
}

void gameControl::laserEffenctStop() {
    show(EffectLaser, false);
    if (theManager) theManager->StopSound(sounds::laser);
}

void gameControl::openEffenct() {
    show(EffectLignhtning, true);
    if (theManager) theManager->PlaySound(sounds::lignhtning);
    schedule("LightStop", 1.3f);
}

void gameControl::LightStop() {
    show(EffectLignhtning, false);
    if (theManager) theManager->StopSound(sounds::lignhtning);
}

void gameControl::openEffenctSlowTime() {
    show(EffectTime, true);
    if (theManager) theManager->PlaySound(sounds::timePoweron);
    schedule("timeEffenctStop", 1.3f);
}

// Only the power-on sound stops here. A slow time already started from its button plays
// sounds::time, which goes on until slowTimeSystem ends it.
void gameControl::timeEffenctStop() {
    show(EffectTime, false);
    if (theManager) theManager->StopSound(sounds::timePoweron);
}

// Only starts the drain; a grant must have filled the countdown before, or the next laserSytem
// call switches the laser off again.
void gameControl::laserButton() {
    show(laser, true);
    laserActive = true;
    if (theManager) theManager->PlaySound(sounds::laser);
}

void gameControl::lightningButton() {
    if (theManager) theManager->PlaySound(sounds::lignhtning);
    show(lightning, true);
    lightningActive = true;
}

void gameControl::timeButton() {
    if (theManager) theManager->PlaySound(sounds::time);
    show(timeSlow, true);
    timeSlowActive = true;
}

// ---- The win check -------------------------------------------------------------

void gameControl::winSytem() {
    if (enemyeCountNumber > 0) return;
    // Enemies that go on dying after the game over (bombs reaching the line)
    // must not win a lost level: the lose panel and the win panel would open
    // together and the next level would be stored and paid.
    if (lifeIsOver()) {
        // frameStep tries the win again once lifeIsOver turns false.
        winAfterRevive_ = true;
        return;
    }
    show(EnemyBar, false);
    show(levelTXT, false);
    show(winPanel, true);
    {
        // The next level and the payment it still owes reach the disk as one
        // step: a game that ends before the payment keeps the level and is
        // paid at its next start.
        auto step = engine().store().transaction();
        if (levelSystem) levelSystem->levelComplete();
        if (myInventory) engine().store().setInt(keys::goldDue, myInventory->levelGold);
    }
    schedule("givegold", kGoldDelay);
    if (goldAnim) goldAnim->setBool("play", true);
    // onStart sets the count to 1, so the first win finds 1, plays the sound and leaves 0; a
    // further win check finds 0 and stays silent.
    int before = playSoundCount;
    playSoundCount = engine::wrap::sub(playSoundCount, 1);
    if (before == 1 && theManager) theManager->PlaySoundOne(sounds::win);
}

// Reached by name, kGoldDelay after the win. The due mark has to go in the same step as the gold:
// left behind, it would still show the payment as owed.
void gameControl::givegold() {
    auto step = engine().store().transaction();  // the gold and the end of what is due, together
    if (myInventory) myInventory->ChangeGold(myInventory->levelGold);
    engine().store().remove(keys::goldDue);
}

// The components looked up in onStart are not visited.
void gameControl::fields(engine::FieldVisitor& v) const {
    v.field("laser", laser);
    v.field("lightning", lightning);
    v.field("timeSlow", timeSlow);
    v.field("lightningActive", lightningActive);
    v.field("laserActive", laserActive);
    v.field("timeSlowActive", timeSlowActive);
    v.field("laserTimeTXT", laserTimeTXT);
    v.field("lightningTimeTXT", lightningTimeTXT);
    v.field("timeSlowTimeTXT", timeSlowTimeTXT);
    v.field("laserCountDown", laserCountDown);
    v.field("lightningCountDown", lightningCountDown);
    v.field("timeSlowCountDown", timeSlowCountDown);
    v.field("laserButtonOBJ", laserButtonOBJ);
    v.field("lightningButtonOBJ", lightningButtonOBJ);
    v.field("timeSlowButtonOBJ", timeSlowButtonOBJ);
    v.field("EffectLaser", EffectLaser);
    v.field("EffectLignhtning", EffectLignhtning);
    v.field("EffectTime", EffectTime);
    v.field("laserOneShot", laserOneShot);
    v.field("lightOneShot", lightOneShot);
    v.field("SlowTimeOneShot", SlowTimeOneShot);
    v.field("enemyeCountNumber", enemyeCountNumber);
    v.field("enemyNumberTXT", enemyNumberTXT);
    v.field("EnemyBar", EnemyBar);
    v.field("winPanel", winPanel);
    v.field("levelTXT", levelTXT);
    v.field("playSoundCount", playSoundCount);
}

/*
 * Carries the boss from the level's values to its removal. onCreate finds the level manager, which
 * onStart then reads for the pattern switches and the hit points, and three repeating calls do the
 * firing on their own timers. Blade, laser, lightning and life area contacts only change points:
 * frameStep writes the labels and acts on health at zero, whereas a shield that runs out is broken
 * inside the contact itself. While shiledEnamy is set, those contacts all work on the shield and
 * leave health alone.
 */
#include "enemies/EnemyBoss.hpp"

#include "common/field.hpp"
#include "common/sounds.hpp"
#include "common/tags.hpp"
#include "economy/inventory.hpp"
#include "enemies/enemyKit.hpp"
#include "level/levelManager.hpp"
#include "menus/AudioManager.hpp"
#include "powerups/gameControl.hpp"

#include <engine/engine.hpp>
#include <engine/log.hpp>
#include <engine/numbers.hpp>
#include <engine/random.hpp>

// The strings are the names passed to scheduleRepeating and, through changePoints, to schedule, so
// a renamed method needs its entry and the string at the call changed together.
const engine::MethodTable& EnemyBoss::methods() const {
    return engine::methodTable<EnemyBoss>({
        {"fistFire", &EnemyBoss::fistFire},
        {"secontFireFunction", &EnemyBoss::secontFireFunction},
        {"threeFireFunction", &EnemyBoss::threeFireFunction},
        {"fontReset", &EnemyBoss::fontReset},
        {"ShildTextfontReset", &EnemyBoss::ShildTextfontReset},
        {"vibreControl", &EnemyBoss::vibreControl},
    });
}

void EnemyBoss::onCreate() {
    // Overrides the header's false; nothing in this class sets it back to true once the stop line
    // or a laser clears it.
    down = true;
    lvlManager = engine().findFirst<levelManager>();
}

void EnemyBoss::onStart() {
    myInventory = engine().findFirst<inventory>();
    gameCTRL = engine().findFirst<gameControl>();
    theManager = engine().findFirst<AudioManager>();
    if (lvlManager) {
        firstFire = lvlManager->firstBoss;
        secontFire = lvlManager->secontBoss;
        threeFire = lvlManager->threeBoss;
    }
    // Every boss has all three calls; a pattern that is off does nothing when its call comes.
    scheduleRepeating("fistFire", firstFireDelay, firstFireReplayeTime);
    scheduleRepeating("secontFireFunction", secontFireDelay, secontFireReplayeTime);
    // Shares the second pattern's delay and interval: with the header's 2 and 4, both volleys come
    // at about 2, 6 and 10 seconds.
    scheduleRepeating("threeFireFunction", secontFireDelay, secontFireReplayeTime);
    if (lvlManager) health = lvlManager->bossOneHealdt;
    vibrate = enemyKit::vibrationOn(myInventory);
    // Only the shield's label shows until enemyKit::shiledDeath turns this one back on.
    if (shiledEnamy && healthText) healthText->object().setActive(false);
}

void EnemyBoss::vibreControl() { vibrate = enemyKit::vibrationOn(myInventory); }

void EnemyBoss::fireAt(const engine::Template& shot, int muzzle) {
    // A negative index is ruled out before the cast to an unsigned size. An index past the list or
    // an empty slot fires nothing, so a boss with fewer muzzles just drops those shots.
    if (muzzle < 0 || muzzle >= static_cast<int>(spawnPoint.size()) || !spawnPoint[static_cast<std::size_t>(muzzle)])
        return;
    engine::SceneObject* m = spawnPoint[static_cast<std::size_t>(muzzle)];
    engine().copy(shot, m->position(), m->rotation());
}

void EnemyBoss::volley(const engine::Template& shot) {
    // One draw serves the first two shots, which leave from the same muzzle, and the third goes
    // from muzzle 1; a draw of 1 puts all three there.
    int k = engine().random().range(0, 3);
    spawnPointCont = k;
    fireAt(shot, k);
    fireAt(shot, k);
    fireAt(shot, 1);
}

void EnemyBoss::fistFire() {
    if (!firstFire) return;
    int k = engine().random().range(0, 3);
    spawnPointCont = k;
    fireAt(bullet, k);
}

void EnemyBoss::secontFireFunction() {
    if (secontFire) volley(bullet);
}

void EnemyBoss::threeFireFunction() {
    if (threeFire) volley(bullet2);
}

void EnemyBoss::frameStep() {
    if (down) {
        field::descend(object(), speed, frameTime());
    }
    if (healthText) healthText->text = engine::toText(health);
    if (health <= 0) {
        engine().remove(object());
        enemyKit::effectAt(engine(), deadEffect, &object());
        enemyKit::effectAt(engine(), deadEffect2, &object());
        enemyKit::buzz(engine(), vibrate);
        enemyKit::countOff(gameCTRL);
        if (goldActive) {
            enemyKit::effectAt(engine(), gold, &object());
            if (myInventory) myInventory->ChangeLevelGold(400);
        }
    }
    if (ShiledHealthText) ShiledHealthText->text = engine::toText(ShildHealth);
}

void EnemyBoss::changeHealth(int delta) { enemyKit::changePoints(*this, health, healthText, delta, "fontReset"); }

void EnemyBoss::changeShield(int delta) {
    enemyKit::changePoints(*this, ShildHealth, ShiledHealthText, delta, "ShildTextfontReset");
}

void EnemyBoss::fontReset() { enemyKit::resetFont(healthText); }

void EnemyBoss::ShildTextfontReset() { enemyKit::resetFont(ShiledHealthText); }

void EnemyBoss::onTriggerEnter(const engine::Contact& contact) {
    if (contact.tag() != tags::bossStop) return;
    down = false;
    engine().log().message("stop");
}

void EnemyBoss::onTriggerStay(const engine::Contact& contact) {
    const std::string& tag = contact.tag();
    // An upgrade level of 4 gives 5 here, and its negative is added on each step of contact, so
    // 3000 points last 600 steps.
    const int B = enemyKit::bladeHit(myInventory);
    if (tag == tags::blade) {
        if (shiledEnamy) {
            enemyKit::effectAt(engine(), ShildSlacedEffect, &object());
            changeShield(engine::wrap::neg(B));
            // Must follow the change, since it tests the new value. Points beyond zero are not
            // carried over: a shield at 3 hit for 5 ends at -2 and breaks with health untouched.
            shiledDeath();
        } else {
            enemyKit::effectAt(engine(), slacedEffect, &object());
            enemyKit::effectAt(engine(), slashEffect, slashPositoin);
            changeHealth(engine::wrap::neg(B));
        }
    }
    if (tag == tags::laser) {
        if (shiledEnamy) {
            enemyKit::effectAt(engine(), ShildSlacedEffect, &object());
            changeShield(-1);
            down = false;
            shiledDeath();
        } else {
            enemyKit::effectAt(engine(), slacedEffect, &object());
            changeHealth(-1);
            down = false;
        }
    }
    if (tag == tags::lightning) {
        if (shiledEnamy) {
            enemyKit::effectAt(engine(), ShildSlacedEffect, &object());
            changeShield(-1);
            shiledDeath();
        } else {
            enemyKit::effectAt(engine(), slacedEffect, &object());
            changeHealth(-1);
        }
    }
    if (tag == tags::lifeArea) {
        // There is no upper limit, so healing can lift the points above their starting value.
        if (shiledEnamy)
            changeShield(1);
        else
            changeHealth(1);
    }
}

void EnemyBoss::shiledDeath() { enemyKit::shiledDeath(*this); }

void EnemyBoss::fields(engine::FieldVisitor& v) const {
    v.field("goldActive", goldActive);
    v.field("healthText", healthText);
    v.field("ShiledHealthText", ShiledHealthText);
    v.field("health", health);
    v.field("ShildHealth", ShildHealth);
    v.field("shiledEnamy", shiledEnamy);
    v.field("vibrate", vibrate);
    v.field("down", down);
    v.field("speed", speed);
    v.field("firstFire", firstFire);
    v.field("secontFire", secontFire);
    v.field("threeFire", threeFire);
    v.field("spawnPointCont", spawnPointCont);
    v.field("shiled", shiled);
}

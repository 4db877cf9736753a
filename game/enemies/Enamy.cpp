/*
 * Runs one enemy from its descent to its death. The trigger callbacks only change points and
 * flags; frameStep acts on them, moving the enemy while down is set and handling its death once
 * health reaches 0 or less. While shiledEnamy is set, hits and healing go to the shield's points
 * instead of health. The inventory, level manager and other helpers are looked up once in onStart,
 * and a missing one is skipped where it is used directly.
 */
#include "enemies/Enamy.hpp"

#include "common/field.hpp"
#include "common/sounds.hpp"
#include "common/tags.hpp"
#include "economy/inventory.hpp"
#include "enemies/enemyKit.hpp"
#include "level/levelManager.hpp"
#include "level/playerLife.hpp"
#include "menus/AudioManager.hpp"
#include "powerups/gameControl.hpp"

#include <engine/engine.hpp>
#include <engine/log.hpp>
#include <engine/numbers.hpp>
#include <engine/random.hpp>

// These strings must match the names passed to enemyKit::changePoints below. The compiler does not
// compare them, so a renamed method needs both places changed.
const engine::MethodTable& Enamy::methods() const {
    return engine::methodTable<Enamy>({
        {"fontReset", &Enamy::fontReset},
        {"ShildTextfontReset", &Enamy::ShildTextfontReset},
        {"vibreControl", &Enamy::vibreControl},
        {"trigeTetikleme", &Enamy::trigeTetikleme},
    });
}

void Enamy::onStart() {
    rigi = object().get<engine::RigidBody>();
    myLevelManagar = engine().findFirst<levelManager>();
    // With a level manager its values replace the enemy's own; without one the speed and damage
    // already in the fields stay.
    if (myLevelManagar) {
        demage = myLevelManagar->enemydamage;
        speed = myLevelManagar->enemyDownSpeed;
    }
    down = true;
    if (attackEffect) attackEffect->setActive(false);
    // While set, the enemy is held at the attack height on the attack line. Touching the player
    // clears it, and leaving the line sets it again.
    downLock = true;
    myInventory = engine().findFirst<inventory>();
    gameCTRL = engine().findFirst<gameControl>();
    life = engine().findFirst<playerLife>();
    theManager = engine().findFirst<AudioManager>();
    vibrate = enemyKit::vibrationOn(myInventory);
    // While the shield is up only the shield's points are shown.
    if (shiledEnamy && healthText) healthText->object().setActive(false);
}

// vibrate is a copy taken in onStart, so a changed setting reaches a living enemy only through
// this call.
void Enamy::vibreControl() { vibrate = enemyKit::vibrationOn(myInventory); }

void Enamy::trigeTetikleme() {
    if (enamyCol) enamyCol->isTrigger = false;
}

void Enamy::frameStep() {
    if (down) {
        field::descend(object(), speed, frameTime());
    }
    if (healthText) healthText->text = engine::toText(health);
    // Tests for less than 0 too, because a blade hit can exceed what is left: health 1 and a hit
    // of 3 give -2.
    if (health <= 0) {
        // The effects below still use the object for their place, so it has to stay valid until
        // this step ends.
        engine().remove(object());
        enemyKit::buzz(engine(), vibrate);
        enemyKit::countOff(gameCTRL);
        powerUpSytem();
        enemyKit::effectAt(engine(), deadEffect, &object());
        enemyKit::effectAt(engine(), deadEffect2, &object());
        if (theManager) theManager->PlaySound(sounds::enemyDeath);
        // The 5 go to the level's gold, not to the stored total.
        if (goldActive) {
            enemyKit::effectAt(engine(), gold, &object());
            if (myInventory) myInventory->ChangeLevelGold(5);
        }
    }
    if (ShiledHealthText) ShiledHealthText->text = engine::toText(ShildHealth);
}

void Enamy::powerUpSytem() {
    // The power-up roll, once per death: 8 in 95 the laser, 5 the lightning, 5 slow time.
    int r = engine().random().range(0, 95);
    engine().log().message("Pawer Count:" + engine::toText(r));
    if (!gameCTRL) return;
    // A roll of 4 gives the laser, 36 lightning and 67 slow time; the remaining 77 values, such as
    // 0 or 50, give nothing.
    if (r >= 1 && r <= 8)
        gameCTRL->laserValu();
    else if (r >= 35 && r <= 39)
        gameCTRL->lightningValu();
    else if (r >= 65 && r <= 69)
        gameCTRL->timeValu();
}

// Takes a signed change: hits pass a negative one, the life area 1.
void Enamy::changeHealth(int delta) { enemyKit::changePoints(*this, health, healthText, delta, "fontReset"); }

void Enamy::changeShield(int delta) {
    enemyKit::changePoints(*this, ShildHealth, ShiledHealthText, delta, "ShildTextfontReset");
}

void Enamy::fontReset() { enemyKit::resetFont(healthText); }

void Enamy::ShildTextfontReset() { enemyKit::resetFont(ShiledHealthText); }

void Enamy::onTriggerEnter(const engine::Contact& contact) {
    const std::string& tag = contact.tag();
    if (tag == tags::blade) {
        const int B = enemyKit::bladeHit(myInventory);
        if (shiledEnamy) {
            enemyKit::effectAt(engine(), ShildSlacedEffect, &object());
            // The whole hit goes to the shield: with 2 points left and a hit of 5, this branch
            // passes none of the excess to health. shiledDeath comes after the change so that it
            // sees the new points.
            changeShield(engine::wrap::neg(B));
            shiledDeath();
        } else {
            enemyKit::effectAt(engine(), slacedEffect, &object());
            enemyKit::effectAt(engine(), slashEffect, slashPositoin);
            changeHealth(engine::wrap::neg(B));
        }
    }
    if (tag == tags::revBlock) down = true;
    if (tag == tags::player) downLock = false;
    // The push is along x only, and an enemy without a rigid body gets none.
    if (tag == tags::rightTrigger && rigi) rigi->addForce({120, 0, 0});
    if (tag == tags::leftTrigger && rigi) rigi->addForce({-120, 0, 0});
}

void Enamy::onTriggerStay(const engine::Contact& contact) {
    const std::string& tag = contact.tag();
    // 1. On the attack line: drain the player and hold the attack height.
    if (tag == tags::downBlock) {
        down = false;
        if (attackEffect) attackEffect->setActive(true);
        // Taken once per call and not scaled by time: a demage of 2 costs the player 20 over ten
        // calls.
        if (life) life->health -= demage;
        // Step 2 sets down to true again for this tag, so it is this placement that holds the
        // enemy on the line. Only the height is reset; x and z stay.
        if (downLock) {
            engine::Vec3 p = object().position();
            object().setPosition({p.x, field::attackHeight, p.z});
        }
    }
    // 2. A laser holds the descent; anything else lets it go on.
    if (tag == tags::laser) {
        if (shiledEnamy) {
            enemyKit::effectAt(engine(), ShildSlacedEffect, &object());
            // A laser takes 1 point per call for as long as contact lasts, where a blade takes its
            // full damage once on entry.
            changeShield(-1);
            down = false;
            shiledDeath();
        } else {
            enemyKit::effectAt(engine(), slacedEffect, &object());
            changeHealth(-1);
            down = false;
        }
    } else {
        down = true;
    }
    // 3. Lightning.
    if (tag == tags::lightning) {
        // Lightning costs 1 point per call but does not stop the descent, since step 2 has already
        // set down for this tag.
        if (shiledEnamy) {
            changeShield(-1);
            shiledDeath();
        } else {
            changeHealth(-1);
        }
    }
    // 4. The life area heals, the shield first.
    if (tag == tags::lifeArea) {
        // No upper limit is applied here, so points keep rising while the contact lasts.
        if (shiledEnamy)
            changeShield(1);
        else
            changeHealth(1);
    }
}

void Enamy::onTriggerLeave(const engine::Contact& contact) {
    const std::string& tag = contact.tag();
    if (tag == tags::downBlock) {
        if (attackEffect) attackEffect->setActive(false);
        down = true;
        downLock = true;
    }
    // Without this, an enemy touching nothing else after the laser would keep down at false and
    // hang in place.
    if (tag == tags::laser) down = true;
}

void Enamy::shiledDeath() { enemyKit::shiledDeath(*this); }

void Enamy::fields(engine::FieldVisitor& v) const {
    v.field("speed", speed);
    v.field("goldActive", goldActive);
    v.field("healthText", healthText);
    v.field("health", health);
    v.field("attackEffect", attackEffect);
    v.field("down", down);
    v.field("downLock", downLock);
    v.field("demage", demage);
    v.field("vibrate", vibrate);
    v.field("shiledEnamy", shiledEnamy);
    v.field("shiled", shiled);
    v.field("ShildHealth", ShildHealth);
    v.field("ShiledHealthText", ShiledHealthText);
}

/*
 * Drops the bomb down the field and ends it in one of two ways. Contacts with blade, laser,
 * lightning and life area only move its health, which dead() tests once per frame and answers with
 * gold. Contact with the attack line ends it at once inside onTriggerEnter, at the cost of the
 * player's life. Both ways call countOff, so the win check runs whether the bomb was beaten or got
 * through.
 */
#include "enemies/enamyBomb.hpp"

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
#include <engine/numbers.hpp>

const engine::MethodTable& enamyBomb::methods() const {
    return engine::methodTable<enamyBomb>(
        {{"fontReset", &enamyBomb::fontReset}, {"vibreControl", &enamyBomb::vibreControl}});
}

void enamyBomb::onStart() {
    rigi = object().get<engine::RigidBody>();
    myLevelManagar = engine().findFirst<levelManager>();
    life = engine().findFirst<playerLife>();
    // The level sets just the speed; health and demage stay as the bomb itself was set up.
    if (myLevelManagar) speed = myLevelManagar->enemyDownSpeed;
    myInventory = engine().findFirst<inventory>();
    gameCTRL = engine().findFirst<gameControl>();
    theManager = engine().findFirst<AudioManager>();
    vibrate = enemyKit::vibrationOn(myInventory);
}

void enamyBomb::vibreControl() { vibrate = enemyKit::vibrationOn(myInventory); }

void enamyBomb::frameStep() {
    field::descend(object(), speed, frameTime());
    if (healthText) healthText->text = engine::toText(health);
    dead();
}

void enamyBomb::dead() {
    // Health is judged here and not at the hit, so a bomb brought to 0 and healed by 1 in the life
    // area before the next frame lives on.
    if (health > 0) return;
    enemyKit::buzz(engine(), vibrate);
    enemyKit::countOff(gameCTRL);
    enemyKit::effectAt(engine(), deadEffect, &object());
    if (theManager) theManager->PlaySound(sounds::rocketDeath);
    enemyKit::effectAt(engine(), gold, &object());
    if (myInventory) myInventory->ChangeLevelGold(5);
    engine().remove(object());
}

void enamyBomb::hurt(int delta) { enemyKit::changePoints(*this, health, healthText, delta, "fontReset"); }

void enamyBomb::fontReset() { enemyKit::resetFont(healthText); }

void enamyBomb::onTriggerEnter(const engine::Contact& contact) {
    const std::string& tag = contact.tag();
    if (tag == tags::blade) {
        enemyKit::effectAt(engine(), slacedEffect, &object());
        // The blade counts once per entry, not per step inside: with an upgrade level of 2 one cut
        // takes 3, which uses up the header's 3 points.
        hurt(engine::wrap::neg(enemyKit::bladeHit(myInventory)));
    }
    if (tag == tags::downBlock) {
        // It explodes on the line: no gold, no vibration.
        enemyKit::effectAt(engine(), deadEffect, &object());
        if (life) life->health -= demage;
        enemyKit::countOff(gameCTRL);
        engine().remove(object());
        if (theManager) theManager->PlaySound(sounds::rocketDeath);
    }
    // The side triggers push along x in opposite directions; a bomb without a rigid body just
    // keeps falling.
    if (tag == tags::rightTrigger && rigi) rigi->addForce({120, 0, 0});
    if (tag == tags::leftTrigger && rigi) rigi->addForce({-120, 0, 0});
}

void enamyBomb::onTriggerStay(const engine::Contact& contact) {
    const std::string& tag = contact.tag();
    if (tag == tags::laser) {
        // Laser and lightning take one point on each step of contact, whatever the blade's level.
        enemyKit::effectAt(engine(), slacedEffect, &object());
        hurt(-1);
    }
    if (tag == tags::lightning) {
        enemyKit::effectAt(engine(), slacedEffect, &object());
        hurt(-1);
    }
    if (tag == tags::lifeArea) hurt(1);
}

void enamyBomb::fields(engine::FieldVisitor& v) const {
    v.field("health", health);
    v.field("vibrate", vibrate);
    v.field("demage", demage);
    v.field("speed", speed);
    v.field("healthText", healthText);
}

#include "enemies/enamyBomb.hpp"

#include "common/field.hpp"
#include "common/sounds.hpp"
#include "common/tags.hpp"
#include "economy/inventory.hpp"
#include "level/levelManager.hpp"
#include "level/playerLife.hpp"
#include "menus/AudioManager.hpp"
#include "powerups/gameControl.hpp"

#include <engine/engine.hpp>
#include <engine/numbers.hpp>
#include <engine/vibration.hpp>

const engine::MethodTable& enamyBomb::methods() const {
    return engine::methodTable<enamyBomb>({{"fontReset", &enamyBomb::fontReset}, {"vibreControl", &enamyBomb::vibreControl}});
}

void enamyBomb::onStart() {
    rigi = object().get<engine::RigidBody>();
    myLevelManagar = engine().findFirst<levelManager>();
    life = engine().findFirst<playerLife>();
    if (myLevelManagar) speed = myLevelManagar->enemyDownSpeed;
    myInventory = engine().findFirst<inventory>();
    gameCTRL = engine().findFirst<gameControl>();
    theManager = engine().findFirst<AudioManager>();
    vibrate = myInventory && myInventory->vibrationValue == 0;
}

void enamyBomb::vibreControl() { vibrate = myInventory && myInventory->vibrationValue == 0; }

void enamyBomb::frameStep() {
    engine::Vec3 p = object().position();
    object().setPosition(p + (field::descentTarget - p) * engine::clamp01(speed * frameTime()));
    if (healthText) healthText->text = engine::toText(health);
    dead();
}

void enamyBomb::dead() {
    if (health > 0) return;
    if (vibrate)
        if (auto* v = engine().module<engine::Vibration>()) v->vibrate(150);
    if (gameCTRL) {
        gameCTRL->enemyeCountNumber = engine::wrap::sub(gameCTRL->enemyeCountNumber, 1);
        gameCTRL->winSytem();
    }
    if (deadEffect) engine().copy(deadEffect, object().position());
    if (theManager) theManager->PlaySound(sounds::rocketDeath);
    if (gold) engine().copy(gold, object().position());
    if (myInventory) myInventory->levelGold = engine::wrap::add(myInventory->levelGold, 5);
    engine().remove(object());
}

void enamyBomb::hurt(int delta) {
    health = engine::wrap::add(health, delta);
    if (healthText) healthText->fontSize = 0.1f;
    schedule("fontReset", 0.5f);
}

void enamyBomb::fontReset() {
    if (healthText) healthText->fontSize = 0.08f;
}

void enamyBomb::onTriggerEnter(const engine::Contact& contact) {
    const std::string& tag = contact.tag();
    if (tag == tags::blade) {
        if (slacedEffect) engine().copy(slacedEffect, object().position());
        hurt(engine::wrap::neg(engine::wrap::add(myInventory ? myInventory->bladeDamage : 0, 1)));
    }
    if (tag == tags::downBlock) {
        // It explodes on the line: no gold, no vibration.
        if (deadEffect) engine().copy(deadEffect, object().position());
        if (life) life->health -= demage;
        if (gameCTRL) {
            gameCTRL->enemyeCountNumber = engine::wrap::sub(gameCTRL->enemyeCountNumber, 1);
            gameCTRL->winSytem();
        }
        engine().remove(object());
        if (theManager) theManager->PlaySound(sounds::rocketDeath);
    }
    if (tag == tags::rightTrigger && rigi) rigi->addForce({120, 0, 0});
    if (tag == tags::leftTrigger && rigi) rigi->addForce({-120, 0, 0});
}

void enamyBomb::onTriggerStay(const engine::Contact& contact) {
    const std::string& tag = contact.tag();
    if (tag == tags::laser) {
        if (slacedEffect) engine().copy(slacedEffect, object().position());
        hurt(-1);
    }
    if (tag == tags::lightning) {
        if (slacedEffect) engine().copy(slacedEffect, object().position());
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

#include "enemies/Enamy.hpp"

#include "common/field.hpp"
#include "common/sounds.hpp"
#include "common/tags.hpp"
#include "economy/inventory.hpp"
#include "level/levelManager.hpp"
#include "level/playerLife.hpp"
#include "menus/AudioManager.hpp"
#include "powerups/gameControl.hpp"

#include <engine/engine.hpp>
#include <engine/log.hpp>
#include <engine/random.hpp>
#include <engine/numbers.hpp>
#include <engine/vibration.hpp>

namespace {
constexpr float kBumpedFont = 0.1f;
constexpr float kLabelFont = 0.08f;
}  // namespace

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
    if (myLevelManagar) {
        demage = myLevelManagar->enemydamage;
        speed = myLevelManagar->enemyDownSpeed;
    }
    down = true;
    if (attackEffect) attackEffect->setActive(false);
    downLock = true;
    myInventory = engine().findFirst<inventory>();
    gameCTRL = engine().findFirst<gameControl>();
    life = engine().findFirst<playerLife>();
    theManager = engine().findFirst<AudioManager>();
    vibrate = myInventory && myInventory->vibrationValue == 0;
    // While the shield is up only the shield's points are shown.
    if (shiledEnamy && healthText) healthText->object().setActive(false);
}

void Enamy::vibreControl() { vibrate = myInventory && myInventory->vibrationValue == 0; }

void Enamy::trigeTetikleme() {
    if (enamyCol) enamyCol->isTrigger = false;
}

void Enamy::buzz() {
    if (!vibrate) return;
    if (auto* v = engine().module<engine::Vibration>()) v->vibrate(150);
}

void Enamy::frameStep() {
    if (down) {
        engine::Vec3 p = object().position();
        object().setPosition(p + (field::descentTarget - p) * engine::clamp01(speed * frameTime()));
    }
    if (healthText) healthText->text = engine::toText(health);
    if (health <= 0) {
        engine().remove(object());
        buzz();
        if (gameCTRL) {
            gameCTRL->enemyeCountNumber = engine::wrap::sub(gameCTRL->enemyeCountNumber, 1);
            gameCTRL->winSytem();
        }
        powerUpSytem();
        effectAt(deadEffect, &object());
        effectAt(deadEffect2, &object());
        if (theManager) theManager->PlaySound(sounds::enemyDeath);
        if (goldActive) {
            effectAt(gold, &object());
            if (myInventory) myInventory->ChangeLevelGold(5);
        }
    }
    if (ShiledHealthText) ShiledHealthText->text = engine::toText(ShildHealth);
}

void Enamy::powerUpSytem() {
    // The power-up roll, once per death: 8 in 95 the laser, 5 the lightning, 5 slow time.
    int r = engine::random::range(0, 95);
    engine::log::message("Pawer Count:" + engine::toText(r));
    if (!gameCTRL) return;
    if (r >= 1 && r <= 8)
        gameCTRL->laserValu();
    else if (r >= 35 && r <= 39)
        gameCTRL->lightningValu();
    else if (r >= 65 && r <= 69)
        gameCTRL->timeValu();
}

void Enamy::effectAt(const engine::Template& effect, engine::SceneObject* where) {
    if (effect && where) engine().copy(effect, where->position());
}

void Enamy::changeHealth(int delta) {
    health = engine::wrap::add(health, delta);
    if (healthText) healthText->fontSize = kBumpedFont;
    schedule("fontReset", 0.5f);
}

void Enamy::changeShield(int delta) {
    ShildHealth = engine::wrap::add(ShildHealth, delta);
    if (ShiledHealthText) ShiledHealthText->fontSize = kBumpedFont;
    schedule("ShildTextfontReset", 0.5f);
}

void Enamy::fontReset() {
    if (healthText) healthText->fontSize = kLabelFont;
}

void Enamy::ShildTextfontReset() {
    if (ShiledHealthText) ShiledHealthText->fontSize = kLabelFont;
}

void Enamy::onTriggerEnter(const engine::Contact& contact) {
    const std::string& tag = contact.tag();
    if (tag == tags::blade) {
        const int B = engine::wrap::add(myInventory ? myInventory->bladeDamage : 0, 1);
        if (shiledEnamy) {
            effectAt(ShildSlacedEffect, &object());
            changeShield(engine::wrap::neg(B));
            shiledDeath();
        } else {
            effectAt(slacedEffect, &object());
            effectAt(slashEffect, slashPositoin);
            changeHealth(engine::wrap::neg(B));
        }
    }
    if (tag == tags::revBlock) down = true;
    if (tag == tags::player) downLock = false;
    if (tag == tags::rightTrigger && rigi) rigi->addForce({120, 0, 0});
    if (tag == tags::leftTrigger && rigi) rigi->addForce({-120, 0, 0});
}

void Enamy::onTriggerStay(const engine::Contact& contact) {
    const std::string& tag = contact.tag();
    // 1. On the attack line: drain the player and hold the attack height.
    if (tag == tags::downBlock) {
        down = false;
        if (attackEffect) attackEffect->setActive(true);
        if (life) life->health -= demage;
        if (downLock) {
            engine::Vec3 p = object().position();
            object().setPosition({p.x, field::attackHeight, p.z});
        }
    }
    // 2. A laser holds the descent; anything else lets it go on.
    if (tag == tags::laser) {
        if (shiledEnamy) {
            effectAt(ShildSlacedEffect, &object());
            changeShield(-1);
            down = false;
            shiledDeath();
        } else {
            effectAt(slacedEffect, &object());
            changeHealth(-1);
            down = false;
        }
    } else {
        down = true;
    }
    // 3. Lightning.
    if (tag == tags::lightning) {
        if (shiledEnamy) {
            changeShield(-1);
            shiledDeath();
        } else {
            changeHealth(-1);
        }
    }
    // 4. The life area heals, the shield first.
    if (tag == tags::lifeArea) {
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
    if (tag == tags::laser) down = true;
}

void Enamy::shiledDeath() {
    if (ShildHealth > 0) return;
    shiledEnamy = false;
    if (shiled) shiled->setActive(false);
    if (ShiledHealthText) ShiledHealthText->object().setActive(false);
    buzz();
    effectAt(ShildDeadEffect, &object());
    if (theManager) theManager->PlaySound(sounds::bulletSound);
    if (healthText) healthText->object().setActive(true);
}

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

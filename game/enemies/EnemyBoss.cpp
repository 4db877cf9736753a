#include "enemies/EnemyBoss.hpp"

#include "common/field.hpp"
#include "common/sounds.hpp"
#include "common/tags.hpp"
#include "economy/inventory.hpp"
#include "level/levelManager.hpp"
#include "menus/AudioManager.hpp"
#include "powerups/gameControl.hpp"

#include <engine/engine.hpp>
#include <engine/log.hpp>
#include <engine/numbers.hpp>
#include <engine/random.hpp>
#include <engine/vibration.hpp>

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
    scheduleRepeating("threeFireFunction", secontFireDelay, secontFireReplayeTime);
    if (lvlManager) health = lvlManager->bossOneHealdt;
    vibrate = myInventory && myInventory->vibrationValue == 0;
    if (shiledEnamy && healthText) healthText->object().setActive(false);
}

void EnemyBoss::vibreControl() { vibrate = myInventory && myInventory->vibrationValue == 0; }

void EnemyBoss::buzz() {
    if (!vibrate) return;
    if (auto* v = engine().module<engine::Vibration>()) v->vibrate(150);
}

void EnemyBoss::effectAt(const engine::Template& effect, engine::SceneObject* where) {
    if (effect && where) engine().copy(effect, where->position());
}

void EnemyBoss::fireAt(const engine::Template& shot, int muzzle) {
    if (muzzle < 0 || muzzle >= static_cast<int>(spawnPoint.size()) || !spawnPoint[static_cast<std::size_t>(muzzle)]) return;
    engine::SceneObject* m = spawnPoint[static_cast<std::size_t>(muzzle)];
    engine().copy(shot, m->position(), m->rotation());
}

void EnemyBoss::volley(const engine::Template& shot) {
    int k = engine::random::range(0, 3);
    spawnPointCont = k;
    fireAt(shot, k);
    fireAt(shot, k);
    fireAt(shot, 1);
}

void EnemyBoss::fistFire() {
    if (!firstFire) return;
    int k = engine::random::range(0, 3);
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
        engine::Vec3 p = object().position();
        object().setPosition(p + (field::descentTarget - p) * engine::clamp01(speed * frameTime()));
    }
    if (healthText) healthText->text = engine::toText(health);
    if (health <= 0) {
        engine().remove(object());
        effectAt(deadEffect, &object());
        effectAt(deadEffect2, &object());
        buzz();
        if (gameCTRL) {
            gameCTRL->enemyeCountNumber = engine::wrap::sub(gameCTRL->enemyeCountNumber, 1);
            gameCTRL->winSytem();
        }
        if (goldActive) {
            effectAt(gold, &object());
            if (myInventory) myInventory->ChangeLevelGold(400);
        }
    }
    if (ShiledHealthText) ShiledHealthText->text = engine::toText(ShildHealth);
}

void EnemyBoss::changeHealth(int delta) {
    health = engine::wrap::add(health, delta);
    if (healthText) healthText->fontSize = 0.1f;
    schedule("fontReset", 0.5f);
}

void EnemyBoss::changeShield(int delta) {
    ShildHealth = engine::wrap::add(ShildHealth, delta);
    if (ShiledHealthText) ShiledHealthText->fontSize = 0.1f;
    schedule("ShildTextfontReset", 0.5f);
}

void EnemyBoss::fontReset() {
    if (healthText) healthText->fontSize = 0.08f;
}

void EnemyBoss::ShildTextfontReset() {
    if (ShiledHealthText) ShiledHealthText->fontSize = 0.08f;
}

void EnemyBoss::onTriggerEnter(const engine::Contact& contact) {
    if (contact.tag() != tags::bossStop) return;
    down = false;
    engine::log::message("stop");
}

void EnemyBoss::onTriggerStay(const engine::Contact& contact) {
    const std::string& tag = contact.tag();
    const int B = engine::wrap::add(myInventory ? myInventory->bladeDamage : 0, 1);
    if (tag == tags::blade) {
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
    }
    if (tag == tags::lightning) {
        if (shiledEnamy) {
            effectAt(ShildSlacedEffect, &object());
            changeShield(-1);
            shiledDeath();
        } else {
            effectAt(slacedEffect, &object());
            changeHealth(-1);
        }
    }
    if (tag == tags::lifeArea) {
        if (shiledEnamy)
            changeShield(1);
        else
            changeHealth(1);
    }
}

void EnemyBoss::shiledDeath() {
    if (ShildHealth > 0) return;
    shiledEnamy = false;
    if (shiled) shiled->setActive(false);
    if (ShiledHealthText) ShiledHealthText->object().setActive(false);
    buzz();
    effectAt(ShildDeadEffect, &object());
    if (theManager) theManager->PlaySound(sounds::bulletSound);
    if (healthText) healthText->object().setActive(true);
}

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

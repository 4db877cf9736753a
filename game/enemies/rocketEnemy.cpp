#include "enemies/rocketEnemy.hpp"

#include "common/sounds.hpp"
#include "common/tags.hpp"
#include "economy/inventory.hpp"
#include "level/enemySpawner.hpp"
#include "level/playerLife.hpp"
#include "menus/AudioManager.hpp"
#include "powerups/gameControl.hpp"

#include <engine/engine.hpp>
#include <engine/numbers.hpp>
#include <engine/vibration.hpp>

const engine::MethodTable& rocketEnemy::methods() const {
    return engine::methodTable<rocketEnemy>({
        {"rocketTrow", &rocketEnemy::rocketTrow},
        {"rocketGoing", &rocketEnemy::rocketGoing},
        {"rocketCrach", &rocketEnemy::rocketCrach},
        {"fontReset", &rocketEnemy::fontReset},
        {"vibreControl", &rocketEnemy::vibreControl},
    });
}

void rocketEnemy::onStart() {
    myInventory = engine().findFirst<inventory>();
    gameCTRL = engine().findFirst<gameControl>();
    life = engine().findFirst<playerLife>();
    spawner = engine().findFirst<enemySpawner>();
    theManager = engine().findFirst<AudioManager>();
    vibrate = myInventory && myInventory->vibrationValue == 0;
}

void rocketEnemy::vibreControl() { vibrate = myInventory && myInventory->vibrationValue == 0; }

void rocketEnemy::frameStep() {
    if (healthText) healthText->text = engine::toText(health);
    if (go && rocketEnemyAnim) rocketEnemyAnim->setBool("go", true);
    if (health <= 0) {
        if (spawner) spawner->launcherDie();
        if (deadEffect) engine().copy(deadEffect, object().position());
        if (deadEffect2) engine().copy(deadEffect2, object().position());
        if (theManager) theManager->PlaySound(sounds::rocketDeath);
        if (vibrate)
            if (auto* v = engine().module<engine::Vibration>()) v->vibrate(150);
        if (gameCTRL) {
            gameCTRL->enemyeCountNumber = engine::wrap::sub(gameCTRL->enemyeCountNumber, 1);
            gameCTRL->winSytem();
        }
        if (rocketEnemyAnim) {
            rocketEnemyAnim->setBool("go", false);
            rocketEnemyAnim->setBool("reset", true);
        }
        if (gold) engine().copy(gold, object().position());
        if (myInventory) myInventory->levelGold = engine::wrap::add(myInventory->levelGold, 7);
        health = 100;
    }
}

void rocketEnemy::hurt(int delta) {
    health = engine::wrap::add(health, delta);
    if (healthText) healthText->fontSize = 0.1f;
    schedule("fontReset", 0.5f);
}

void rocketEnemy::fontReset() {
    if (healthText) healthText->fontSize = 0.08f;
}

void rocketEnemy::onTriggerStay(const engine::Contact& contact) {
    const std::string& tag = contact.tag();
    // Like a boss, it takes the blade's damage on every physics step of contact.
    if (tag == tags::blade) {
        if (slacedEffect) engine().copy(slacedEffect, object().position());
        hurt(engine::wrap::neg(engine::wrap::add(myInventory ? myInventory->bladeDamage : 0, 1)));
    }
    if (tag == tags::lightning) {
        if (slacedEffect) engine().copy(slacedEffect, object().position());
        hurt(-1);
    }
}

void rocketEnemy::rocketTrow() {
    if (theManager) theManager->PlaySound(sounds::rocketThrow);
}

void rocketEnemy::rocketGoing() {
    if (theManager) theManager->PlaySound(sounds::rocketGoing);
}

void rocketEnemy::rocketCrach() {
    if (theManager) theManager->PlaySound(sounds::rocketDeath);
    if (life) life->health -= 5;
}

void rocketEnemy::fields(engine::FieldVisitor& v) const {
    v.field("go", go);
    v.field("health", health);
    v.field("healthText", healthText);
    v.field("vibrate", vibrate);
}

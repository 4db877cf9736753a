/*
 * Keeps the launcher's points, label and animation flags, and recycles the same object after a
 * defeat. Contacts lower the points through hurt; the next frame step that finds them at zero or
 * below reports to the spawner and the enemy count, pays the gold and refills them.
 */
#include "enemies/rocketEnemy.hpp"

#include "common/sounds.hpp"
#include "common/tags.hpp"
#include "economy/inventory.hpp"
#include "enemies/enemyKit.hpp"
#include "level/enemySpawner.hpp"
#include "level/playerLife.hpp"
#include "menus/AudioManager.hpp"
#include "powerups/gameControl.hpp"

#include <engine/engine.hpp>
#include <engine/numbers.hpp>

// hurt hands over "fontReset" as text, so that entry and the string must be changed together.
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
    vibrate = enemyKit::vibrationOn(myInventory);
}

void rocketEnemy::vibreControl() { vibrate = enemyKit::vibrationOn(myInventory); }

void rocketEnemy::frameStep() {
    if (healthText) healthText->text = engine::toText(health);
    if (go && rocketEnemyAnim) rocketEnemyAnim->setBool("go", true);
    if (health <= 0) {
        // The spawner hides its launcher object here and starts the wait for the next appearance;
        // the rest of the branch still runs and copies the effects at this position.
        if (spawner) spawner->launcherDie();
        enemyKit::effectAt(engine(), deadEffect, &object());
        enemyKit::effectAt(engine(), deadEffect2, &object());
        if (theManager) theManager->PlaySound(sounds::rocketDeath);
        enemyKit::buzz(engine(), vibrate);
        enemyKit::countOff(gameCTRL);
        if (rocketEnemyAnim) {
            rocketEnemyAnim->setBool("go", false);
            rocketEnemyAnim->setBool("reset", true);
        }
        enemyKit::effectAt(engine(), gold, &object());
        if (myInventory) myInventory->ChangeLevelGold(7);
        // The same object serves the next appearance, so it needs full points again. The refill
        // also keeps this branch from running, and paying, a second time on the next frame.
        health = 100;
    }
}

// Damage comes in as a negative delta. The label grows with each change and fontReset shrinks it
// back later.
void rocketEnemy::hurt(int delta) { enemyKit::changePoints(*this, health, healthText, delta, "fontReset"); }

void rocketEnemy::fontReset() { enemyKit::resetFont(healthText); }

void rocketEnemy::onTriggerStay(const engine::Contact& contact) {
    const std::string& tag = contact.tag();
    // Like a boss, it takes the blade's damage on every physics step of contact.
    if (tag == tags::blade) {
        enemyKit::effectAt(engine(), slacedEffect, &object());
        // With upgrade level 2 the hit is 3, so 100 points last 34 physics steps of contact.
        hurt(engine::wrap::neg(enemyKit::bladeHit(myInventory)));
    }
    if (tag == tags::lightning) {
        enemyKit::effectAt(engine(), slacedEffect, &object());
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
    // Only the number is lowered here; playerLife finds a life at zero or below in its own frame
    // step and starts the game over.
    if (life) life->health -= 5;
}

void rocketEnemy::fields(engine::FieldVisitor& v) const {
    v.field("go", go);
    v.field("health", health);
    v.field("healthText", healthText);
    v.field("vibrate", vibrate);
}

/*
 * Lowers the star each frame and checks its health there, while blade contacts only take points
 * off. At zero it switches the level's reward offer, then plays its sound, effect and buzz and
 * removes itself. No count-off is made, so its end does not run the win check.
 */
#include "enemies/ficeXgold.hpp"

#include "common/field.hpp"
#include "common/sounds.hpp"
#include "common/tags.hpp"
#include "economy/inventory.hpp"
#include "enemies/enemyKit.hpp"
#include "level/levelManager.hpp"
#include "menus/AudioManager.hpp"

#include <engine/engine.hpp>
#include <engine/numbers.hpp>

const engine::MethodTable& fıceXgold::methods() const {
    return engine::methodTable<fıceXgold>({{"vibreControl", &fıceXgold::vibreControl}});
}

void fıceXgold::onCreate() {
    Amanager = engine().findFirst<AudioManager>();
    lvlManager = engine().findFirst<levelManager>();
    star = object().get<engine::Collider>();
}

void fıceXgold::onStart() {
    myInventory = engine().findFirst<inventory>();
    vibrate = enemyKit::vibrationOn(myInventory);
}

void fıceXgold::vibreControl() { vibrate = enemyKit::vibrationOn(myInventory); }

void fıceXgold::frameStep() {
    field::descend(object(), speed, frameTime());
    if (health > 0) return;
    if (lvlManager) {
        // Cleared before rewardedSystem is called, so that the call finds the flag already
        // changed.
        lvlManager->give2x = false;
        lvlManager->rewardedSystem();
    }
    if (Amanager) Amanager->PlaySound(sounds::fiveX);
    enemyKit::effectAt(engine(), deadthEffect, &object());
    engine().remove(object());
    enemyKit::buzz(engine(), vibrate);
}

void fıceXgold::onTriggerEnter(const engine::Contact& contact) {
    const std::string& tag = contact.tag();
    if (tag == tags::blade) {
        enemyKit::effectAt(engine(), slacedEffect, &object());
        // One hit per blade entry: at level 9 a cut takes 10, so the header's 100 points last ten
        // cuts.
        health = engine::wrap::sub(health, enemyKit::bladeHit(myInventory));
    }
    // Past this line the star no longer blocks anything.
    if (tag == tags::bulletBlock && star) star->isTrigger = true;
}

void fıceXgold::fields(engine::FieldVisitor& v) const {
    v.field("speed", speed);
    v.field("health", health);
    v.field("vibrate", vibrate);
}

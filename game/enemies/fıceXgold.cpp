/*
 * Glides the star toward a fixed target and, once blade cuts have used up its health, switches the
 * reward offer and removes it. The contact handler only lowers health; the next frameStep notices
 * and does the rest.
 */
#include "enemies/fıceXgold.hpp"

#include "common/field.hpp"
#include "common/sounds.hpp"
#include "common/tags.hpp"
#include "economy/inventory.hpp"
#include "level/levelManager.hpp"
#include "menus/AudioManager.hpp"

#include <engine/engine.hpp>
#include <engine/numbers.hpp>
#include <engine/vibration.hpp>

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
    // No inventory means no vibration; a stored value of 0 means on.
    vibrate = myInventory && myInventory->vibrationValue == 0;
}

void fıceXgold::vibreControl() { vibrate = myInventory && myInventory->vibrationValue == 0; }

void fıceXgold::frameStep() {
    engine::Vec3 p = object().position();
    // Covers a fraction of the way that is left, so the star slows as it nears the target: speed
    // 0.11 and a frame time of 0.02 give 0.0022 of the rest. The clamp keeps a long frame from
    // carrying it past.
    object().setPosition(p + (field::descentTarget - p) * engine::clamp01(speed * frameTime()));
    if (health > 0) return;
    if (lvlManager) {
        lvlManager->give2x = false;
        lvlManager->rewardedSystem();
    }
    if (Amanager) Amanager->PlaySound(sounds::fiveX);
    if (deadthEffect) engine().copy(deadthEffect, object().position());
    engine().remove(object());
    if (vibrate)
        if (auto* v = engine().module<engine::Vibration>()) v->vibrate(150);
}

void fıceXgold::onTriggerEnter(const engine::Contact& contact) {
    const std::string& tag = contact.tag();
    if (tag == tags::blade) {
        if (slacedEffect) engine().copy(slacedEffect, object().position());
        // A missing inventory still takes 1 point per cut.
        health = engine::wrap::sub(health, engine::wrap::add(myInventory ? myInventory->bladeDamage : 0, 1));
    }
    // Past this line the star no longer blocks anything.
    if (tag == tags::bulletBlock && star) star->isTrigger = true;
}

void fıceXgold::fields(engine::FieldVisitor& v) const {
    v.field("speed", speed);
    v.field("health", health);
    v.field("vibrate", vibrate);
}

/*
 * Lowers the shot a little each frame and, on touching the attack line, takes off the amount of
 * life that onStart read from the level. Removal follows through a scheduled call to destry, found
 * by its name in methods().
 */
#include "enemies/bullet.hpp"

#include "common/field.hpp"
#include "common/sounds.hpp"
#include "common/tags.hpp"
#include "level/levelManager.hpp"
#include "level/playerLife.hpp"
#include "menus/AudioManager.hpp"

#include <engine/engine.hpp>

const engine::MethodTable& bullet::methods() const {
    return engine::methodTable<bullet>({{"destry", &bullet::destry}});
}

void bullet::onCreate() { theManager = engine().findFirst<AudioManager>(); }

void bullet::onStart() {
    life = engine().findFirst<playerLife>();
    myLevelManagar = engine().findFirst<levelManager>();
    if (myLevelManagar) demage = myLevelManagar->enemydamage;
}

void bullet::frameStep() { field::descend(object(), speed, frameTime()); }

void bullet::onTriggerEnter(const engine::Contact& contact) {
    if (contact.tag() != tags::downBlock) return;
    if (life) life->health -= demage;
    if (attackEffect) attackEffect->setActive(true);
    if (theManager) theManager->PlaySound(sounds::bulletSound);
    // The bullet outlives its hit by a tenth of a second, still descending, with its attack effect
    // switched on.
    schedule("destry", 0.1f);
}

void bullet::destry() { engine().remove(object()); }

void bullet::fields(engine::FieldVisitor& v) const {
    v.field("speed", speed);
    v.field("demage", demage);
    v.field("attackEffect", attackEffect);
}

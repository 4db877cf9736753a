/*
 * Keeps a destructible block's points and pays out when they run out. onStart loads the points and
 * finds the shared objects, onTriggerEnter and cash both take damage through hit, and frameStep
 * shows the points and handles destruction on a later frame.
 */
#include "enemies/destrotControl.hpp"

#include "common/sounds.hpp"
#include "common/tags.hpp"
#include "economy/inventory.hpp"
#include "enemies/enemyKit.hpp"
#include "level/levelManager.hpp"
#include "menus/AudioManager.hpp"
#include "powerups/gameControl.hpp"

#include <engine/engine.hpp>
#include <engine/numbers.hpp>

const engine::MethodTable& destrotControl::methods() const {
    return engine::methodTable<destrotControl>(
        {{"fontReset", &destrotControl::fontReset}, {"vibreControl", &destrotControl::vibreControl}});
}

void destrotControl::onStart() {
    lvlManager = engine().findFirst<levelManager>();
    gameCTRL = engine().findFirst<gameControl>();
    myInventory = engine().findFirst<inventory>();
    theManager = engine().findFirst<AudioManager>();
    // The level's value replaces the block's own 100, which stays when there is no level.
    if (lvlManager) healt = lvlManager->lifeAreaHealt;
    vibrate = enemyKit::vibrationOn(myInventory);
}

void destrotControl::vibreControl() { vibrate = enemyKit::vibrationOn(myInventory); }

void destrotControl::frameStep() {
    if (healthText) healthText->text = engine::toText(healt);
    // Everything below runs only when no points are left.
    if (healt > 0) return;
    enemyKit::buzz(engine(), vibrate);
    // The object removed is the one destroyedOBJ names, which need not be the one carrying this
    // behaviour; the effects use this behaviour's own position.
    if (destroyedOBJ) engine().remove(*destroyedOBJ);
    enemyKit::countOff(gameCTRL);
    enemyKit::effectAt(engine(), deadEffect, &object());
    enemyKit::effectAt(engine(), deadEffect2, &object());
    if (theManager) theManager->PlaySound(sounds::enemyDeath);
    // Gold is unconditional here, with no goldActive switch.
    enemyKit::effectAt(engine(), gold, &object());
    if (myInventory) myInventory->ChangeLevelGold(5);
}

// The argument only places the effect; the points always come off this block. A null place skips
// the effect but still costs the points.
void destrotControl::hit(engine::SceneObject* at) {
    enemyKit::effectAt(engine(), slacedEffect, at);
    enemyKit::changePoints(*this, healt, healthText, engine::wrap::neg(enemyKit::bladeHit(myInventory)), "fontReset");
}

void destrotControl::onTriggerEnter(const engine::Contact& contact) {
    if (contact.tag() == tags::blade) hit(&object());
}

// The same blade damage as a direct contact, with the effect shown at boxone.
void destrotControl::cash() { hit(boxone); }

void destrotControl::fontReset() { enemyKit::resetFont(healthText); }

void destrotControl::fields(engine::FieldVisitor& v) const {
    v.field("destroyedOBJ", destroyedOBJ);
    v.field("healt", healt);
    v.field("healthText", healthText);
    v.field("vibrate", vibrate);
}

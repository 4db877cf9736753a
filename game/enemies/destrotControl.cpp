#include "enemies/destrotControl.hpp"

#include "common/sounds.hpp"
#include "common/tags.hpp"
#include "economy/inventory.hpp"
#include "level/levelManager.hpp"
#include "menus/AudioManager.hpp"
#include "powerups/gameControl.hpp"

#include <engine/engine.hpp>
#include <engine/numbers.hpp>
#include <engine/vibration.hpp>

const engine::MethodTable& destrotControl::methods() const {
    return engine::methodTable<destrotControl>(
        {{"fontReset", &destrotControl::fontReset}, {"vibreControl", &destrotControl::vibreControl}});
}

void destrotControl::onStart() {
    lvlManager = engine().findFirst<levelManager>();
    gameCTRL = engine().findFirst<gameControl>();
    myInventory = engine().findFirst<inventory>();
    theManager = engine().findFirst<AudioManager>();
    if (lvlManager) healt = lvlManager->lifeAreaHealt;
    vibrate = myInventory && myInventory->vibrationValue == 0;
}

void destrotControl::vibreControl() { vibrate = myInventory && myInventory->vibrationValue == 0; }

void destrotControl::frameStep() {
    if (healthText) healthText->text = engine::toText(healt);
    if (healt > 0) return;
    if (vibrate)
        if (auto* v = engine().module<engine::Vibration>()) v->vibrate(150);
    if (destroyedOBJ) engine().remove(*destroyedOBJ);
    if (gameCTRL) {
        gameCTRL->enemyeCountNumber = engine::wrap::sub(gameCTRL->enemyeCountNumber, 1);
        gameCTRL->winSytem();
    }
    if (deadEffect) engine().copy(deadEffect, object().position());
    if (deadEffect2) engine().copy(deadEffect2, object().position());
    if (theManager) theManager->PlaySound(sounds::enemyDeath);
    if (gold) engine().copy(gold, object().position());
    if (myInventory) myInventory->levelGold = engine::wrap::add(myInventory->levelGold, 5);
}

void destrotControl::hit(engine::SceneObject* at) {
    if (slacedEffect && at) engine().copy(slacedEffect, at->position());
    healt = engine::wrap::sub(healt, engine::wrap::add(myInventory ? myInventory->bladeDamage : 0, 1));
    if (healthText) healthText->fontSize = 0.1f;
    schedule("fontReset", 0.5f);
}

void destrotControl::onTriggerEnter(const engine::Contact& contact) {
    if (contact.tag() == tags::blade) hit(&object());
}

void destrotControl::cash() { hit(boxone); }

void destrotControl::fontReset() {
    if (healthText) healthText->fontSize = 0.08f;
}

void destrotControl::fields(engine::FieldVisitor& v) const {
    v.field("destroyedOBJ", destroyedOBJ);
    v.field("healt", healt);
    v.field("healthText", healthText);
    v.field("vibrate", vibrate);
}

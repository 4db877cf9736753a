#include "enemies/enemyKit.hpp"

#include "economy/inventory.hpp"
#include "powerups/gameControl.hpp"

#include <engine/engine.hpp>
#include <engine/numbers.hpp>
#include <engine/vibration.hpp>

namespace enemyKit {

bool vibrationOn(const inventory* inv) { return inv && inv->vibrationValue == 0; }

void buzz(engine::Engine& e, bool vibrate) {
    if (!vibrate) return;
    if (auto* v = e.module<engine::Vibration>()) v->vibrate(buzzMilliseconds);
}

void effectAt(engine::Engine& e, const engine::Template& effect, const engine::SceneObject* where) {
    if (effect && where) e.copy(effect, where->position());
}

int bladeHit(const inventory* inv) { return engine::wrap::add(inv ? inv->bladeDamage : 0, 1); }

void countOff(gameControl* gc) {
    if (!gc) return;
    gc->enemyeCountNumber = engine::wrap::sub(gc->enemyeCountNumber, 1);
    gc->winSytem();
}

}  // namespace enemyKit

/*
 * Holds the shared steps behind enemy hits and deaths, working on references and pointers that the
 * caller passes in and keeping no state of its own. Most helpers accept a missing inventory, label
 * or counter and then do less or nothing.
 */
#include "enemies/enemyKit.hpp"

#include "common/sounds.hpp"
#include "economy/inventory.hpp"
#include "enemies/Enamy.hpp"
#include "enemies/EnemyBoss.hpp"
#include "menus/AudioManager.hpp"
#include "powerups/gameControl.hpp"

#include <engine/engine.hpp>
#include <engine/numbers.hpp>
#include <engine/text.hpp>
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

// With no inventory the level counts as 0, so a cut still takes 1.
int bladeHit(const inventory* inv) { return engine::wrap::add(inv ? inv->bladeDamage : 0, 1); }

void countOff(gameControl* gc) {
    if (!gc) return;
    // The count drops before winSytem runs, so that the check sees the number without this enemy.
    gc->enemyeCountNumber = engine::wrap::sub(gc->enemyeCountNumber, 1);
    gc->winSytem();
}

void changePoints(engine::Behaviour& enemy, int& points, engine::TextLabel* label, int delta,
                  std::string_view resetMethod) {
    points = engine::wrap::add(points, delta);
    if (label) label->fontSize = bumpedFont;
    enemy.schedule(resetMethod, bumpSeconds);
}

void resetFont(engine::TextLabel* label) {
    if (label) label->fontSize = labelFont;
}

template <class ShieldedEnemy>
void shiledDeath(ShieldedEnemy& enemy) {
    if (enemy.ShildHealth > 0) return;
    enemy.shiledEnamy = false;
    if (enemy.shiled) enemy.shiled->setActive(false);
    if (enemy.ShiledHealthText) enemy.ShiledHealthText->object().setActive(false);
    buzz(enemy.engine(), enemy.vibrate);
    effectAt(enemy.engine(), enemy.ShildDeadEffect, &enemy.object());
    if (enemy.theManager) enemy.theManager->PlaySound(sounds::bulletSound);
    if (enemy.healthText) enemy.healthText->object().setActive(true);
}

// The template's body is in this source file, so each shielded kind needs its own instantiation
// here; without one, calls from its file would not link.
template void shiledDeath(Enamy&);
template void shiledDeath(EnemyBoss&);

}  // namespace enemyKit

// What every enemy does the same way: the short buzz when it dies, effects
// copied at a spot, a change of its points with the bump of their label, what
// one blade contact takes off, the count-off that runs the win check, and the
// break of a shield at zero. The enemies' own members of these names call here.
#pragma once

#include <string_view>

namespace engine {
class Behaviour;
class Engine;
class SceneObject;
class Template;
class TextLabel;
}  // namespace engine

class inventory;
class gameControl;

namespace enemyKit {

inline constexpr int buzzMilliseconds = 150;
// The points label grows for half a second after every change.
inline constexpr float bumpedFont = 0.1f;
inline constexpr float labelFont = 0.08f;
inline constexpr float bumpSeconds = 0.5f;

// The vibration setting: 0 is on.
bool vibrationOn(const inventory* inv);
void buzz(engine::Engine& e, bool vibrate);
// An unset effect or spot copies nothing.
void effectAt(engine::Engine& e, const engine::Template& effect, const engine::SceneObject* where);
// The blade's upgrade level plus one.
int bladeHit(const inventory* inv);
// One enemy fewer, then the win check.
void countOff(gameControl* gc);

// Points change by `delta`, wrapping as 32-bit numbers, and their label grows;
// `resetMethod`, one of `enemy`'s own methods, sets it back after bumpSeconds.
void changePoints(engine::Behaviour& enemy, int& points, engine::TextLabel* label, int delta,
                  std::string_view resetMethod);
// A points label back to its size.
void resetFont(engine::TextLabel* label);

// A shield at zero or below breaks: the enemy is plain from then on, the
// shield and its points go, it buzzes, shows its break effect and sound, and
// its own points show. For the kinds that carry one (Enamy, EnemyBoss).
template <class ShieldedEnemy>
void shiledDeath(ShieldedEnemy& enemy);

}  // namespace enemyKit

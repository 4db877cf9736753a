// What every enemy does the same way: the short buzz when it dies, effects
// copied at a spot, the bump of its points label after a change, what one
// blade contact takes off, and the count-off that runs the win check.
#pragma once

namespace engine {
class Engine;
class SceneObject;
class Template;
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

}  // namespace enemyKit

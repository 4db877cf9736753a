// The sound names the game plays through the audio manager.
#pragma once

namespace sounds {
// Each text repeats its identifier, but only the text names the sound: renaming a constant alone
// leaves the sound played unchanged.
inline constexpr const char* enemyDeath = "enemyDeath";
inline constexpr const char* bulletSound = "bulletSound";
inline constexpr const char* rocketDeath = "rocketDeath";
inline constexpr const char* rocketThrow = "rocketThrow";
inline constexpr const char* rocketGoing = "rocketGoing";
inline constexpr const char* fiveX = "fiveX";
inline constexpr const char* laser = "laser";
// The spelling is part of the value and differs from the tag "lightning", so the two texts cannot
// stand in for each other.
inline constexpr const char* lignhtning = "lignhtning";
inline constexpr const char* time = "time";
inline constexpr const char* timePoweron = "timePoweron";
inline constexpr const char* win = "win";
inline constexpr const char* collect = "collect";
inline constexpr const char* lose = "lose";
inline constexpr const char* reviveEffectSound = "reviveEffectSound";
inline constexpr const char* button = "button";
}  // namespace sounds

// The tags and object names the game's code compares, as literals.
#pragma once

namespace tags {
inline constexpr const char* enamy = "enamy";
inline constexpr const char* blade = "blade";
inline constexpr const char* player = "Player";
inline constexpr const char* laser = "laser";
inline constexpr const char* lightning = "lightning";
inline constexpr const char* lifeArea = "lifeArea";
inline constexpr const char* downBlock = "downBlock";
inline constexpr const char* revBlock = "revBlock";
inline constexpr const char* rightTrigger = "rightTrigger";
inline constexpr const char* leftTrigger = "leftTrigger";
inline constexpr const char* bossStop = "bossStop";
inline constexpr const char* bulletBlock = "bulletBlock";
inline constexpr const char* coin = "coin";
inline constexpr const char* leftBlock = "leftBlock";
inline constexpr const char* topBlock = "topBlock";
inline constexpr const char* rightBlock = "rightBlock";
inline constexpr const char* mousePointA = "mousePointA";
inline constexpr const char* mousePointB = "mousePointB";
inline constexpr const char* arrow = "arrow";
inline constexpr const char* circle = "circle";
}  // namespace tags

namespace names {
inline constexpr const char* levelTXT = "levelTXT";
inline constexpr const char* goldLevelTXT = "goldLevelTXT";
inline constexpr const char* newLevelGold = "newLevelGold";
}  // namespace names

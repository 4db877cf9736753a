// The tags and object names the game's code compares, as literals.
#pragma once

#include <engine/tag_name.hpp>

namespace tags {
// The spelling is the compared value itself, so objects must carry exactly this tag to match.
inline constexpr engine::TagName enamy = "enamy";
inline constexpr engine::TagName blade = "blade";
// The one value here that differs from its identifier: the text begins with a capital P.
inline constexpr engine::TagName player = "Player";
// Shares its text with sounds::laser, but the two are separate constants, one a tag and the other
// a sound name.
inline constexpr engine::TagName laser = "laser";
inline constexpr engine::TagName lightning = "lightning";
inline constexpr engine::TagName lifeArea = "lifeArea";
inline constexpr engine::TagName downBlock = "downBlock";
inline constexpr engine::TagName revBlock = "revBlock";
inline constexpr engine::TagName rightTrigger = "rightTrigger";
inline constexpr engine::TagName leftTrigger = "leftTrigger";
inline constexpr engine::TagName bossStop = "bossStop";
inline constexpr engine::TagName bulletBlock = "bulletBlock";
inline constexpr engine::TagName coin = "coin";
inline constexpr engine::TagName leftBlock = "leftBlock";
inline constexpr engine::TagName topBlock = "topBlock";
inline constexpr engine::TagName rightBlock = "rightBlock";
inline constexpr engine::TagName mousePointA = "mousePointA";
inline constexpr engine::TagName mousePointB = "mousePointB";
inline constexpr engine::TagName arrow = "arrow";
inline constexpr engine::TagName circle = "circle";
}  // namespace tags

namespace names {
// Object names have the same type as tags, so the compiler cannot catch one used in place of the
// other; only the namespace tells them apart.
inline constexpr engine::TagName levelTXT = "levelTXT";
inline constexpr engine::TagName goldLevelTXT = "goldLevelTXT";
inline constexpr engine::TagName newLevelGold = "newLevelGold";
}  // namespace names

// Every key the game keeps in the key-value store.
#pragma once

namespace keys {
inline constexpr const char* goldsave = "goldsave";
inline constexpr const char* bladeDamage = "bladeDamage";
inline constexpr const char* rocketsave = "rocketsave";
inline constexpr const char* laserCsave = "laserCsave";
inline constexpr const char* lightningCsave = "lightningCsave";
inline constexpr const char* matColorInvventoryValu = "matColorInvventoryValu";
inline constexpr const char* vibrationValue = "vibrationValue";
inline constexpr const char* soundValue = "soundValue";
inline constexpr const char* first = "first";
inline constexpr const char* bladePrice = "bladePrice";
inline constexpr const char* timePrice = "timePrice";
inline constexpr const char* laserPrice = "laserPrice";
inline constexpr const char* lightningPrice = "lightningPrice";
inline constexpr const char* colortwo = "colortwo";
inline constexpr const char* colorthree = "colorthree";
inline constexpr const char* colorfour = "colorfour";
inline constexpr const char* colorfive = "colorfive";
inline constexpr const char* colorsix = "colorsix";
inline constexpr const char* colorseven = "colorseven";
inline constexpr const char* level = "level";
inline constexpr const char* levelfirst = "levelfirst";
inline constexpr const char* sfxlvl = "sfxlvl";
inline constexpr const char* musiclvl = "musiclvl";
inline constexpr const char* mute = "mute";
inline constexpr const char* language = "_language";
inline constexpr const char* languageIndex = "_language_index";
inline constexpr const char* oldtime = "oldtime";
inline constexpr const char* chestGold = "chestGold";
// The level gold a win still owes the stored total: written with the next
// level at the win, cleared by the payment 1.5 s later in the same step that
// adds the gold, paid at the next start when the game ended in between.
inline constexpr const char* goldDue = "goldDue";
inline constexpr const char* tutotiralControll = "tutotiralControll";
}  // namespace keys

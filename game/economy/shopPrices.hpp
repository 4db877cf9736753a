// What the shop charges. Every upgrade starts at one price and rises by its
// own step with each one bought; each skin has its price. The shop, the
// upgrades panel and the soak's figures (apps/store_figures) read them here,
// so that there is one price formula.
#pragma once

#include <array>
#include <cstdint>

namespace shopPrices {

inline constexpr int kStartingPrice = 250;
inline constexpr int kBladeStep = 500;
inline constexpr int kTimeStep = 300;
inline constexpr int kLaserStep = 550;
inline constexpr int kLightningStep = 650;

// By skin colour id (0 base, the free one, to 6 metallic).
inline constexpr std::array<int, 7> kSkins{0, 500, 1000, 1500, 3000, 5000, 8000};

// The price asked after `bought` upgrades that rise by `step`.
constexpr std::int64_t priceAfter(int step, std::int64_t bought) { return kStartingPrice + step * bought; }
// The gold those `bought` upgrades cost in all.
constexpr std::int64_t spentOn(int step, std::int64_t bought) {
    return bought * kStartingPrice + step * bought * (bought - 1) / 2;
}

}  // namespace shopPrices

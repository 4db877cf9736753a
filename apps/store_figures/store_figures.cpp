// store_figures STORE: one line of figures of the progress a store holds, for
// the soak that kills the game on it again and again:
//   LEVEL UPGRADES SKINS EARNED WHOLE
// the level to play next, the upgrades and skins bought, the gold earned (the
// gold held and everything the shop was paid, at the shop's own prices; what
// a win still owes is paid at the next start) and 1 when every upgrade's price is the one its count
// calls for (a purchase never half kept), else 0. Exits 2 when the store
// cannot be read as a store; the soak checks the file's integrity first.
#include "economy/shopPrices.hpp"
#include "economy/storedKeys.hpp"

#include <engine/log.hpp>
#include <engine/store.hpp>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: store_figures STORE\n");
        return 1;
    }
    engine::Log log;
    auto store = engine::KeyValueStore::openFile(argv[1], log);
    if (store->state() != engine::StoreState::Saved) {
        std::fprintf(stderr, "store_figures: %s is %s (%s)\n", argv[1], engine::storeStateName(store->state()),
                     store->lastError().c_str());
        return 2;
    }
    struct Upgrade {
        std::int64_t bought;
        const char* priceKey;
        int step;
    };
    const Upgrade upgrades[] = {
        {store->getInt(keys::bladeDamage), keys::bladePrice, shopPrices::kBladeStep},
        {std::llround(store->getFloat(keys::rocketsave)), keys::timePrice, shopPrices::kTimeStep},
        {std::llround(store->getFloat(keys::laserCsave)), keys::laserPrice, shopPrices::kLaserStep},
        {std::llround(store->getFloat(keys::lightningCsave)), keys::lightningPrice, shopPrices::kLightningStep},
    };
    std::int64_t earned = store->getInt(keys::goldsave);
    std::int64_t bought = 0;
    // Before the shop's first open no price is stored, and none is owed.
    bool whole = true;
    const bool opened = store->getInt(keys::first) != 0;
    for (const Upgrade& u : upgrades) {
        bought += u.bought;
        earned += shopPrices::spentOn(u.step, u.bought);
        if (opened && store->getInt(u.priceKey) != shopPrices::priceAfter(u.step, u.bought)) whole = false;
    }
    const char* skinKeys[] = {keys::colortwo,  keys::colorthree, keys::colorfour,
                              keys::colorfive, keys::colorsix,   keys::colorseven};
    int skins = 0;
    for (std::size_t i = 0; i < 6; ++i)
        if (store->getInt(skinKeys[i]) == 1) {
            ++skins;
            earned += shopPrices::kSkins[i + 1];
        }
    std::printf("%d %lld %d %lld %d\n", store->getInt(keys::level), static_cast<long long>(bought), skins,
                static_cast<long long>(earned), whole ? 1 : 0);
    return 0;
}

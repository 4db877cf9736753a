// A seeded game played by the bot ends in the same state on every platform the
// game runs on, the desktop and the browser, so that a recording made on one
// replays on the other. The same test runs in both builds against the state
// hash written down here. A change of the game's behaviour changes the hash
// too: then check that the change is meant, and write down the new one.
#include "autoplay.hpp"
#include "scenes.hpp"

#include "common/GameSettings.hpp"

#include <engine/headless.hpp>
#include <engine/state_dump.hpp>

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using namespace engine;

std::uint64_t playedHash(std::uint64_t seed, int frames) {
    HeadlessRuntime runtime;
    Engine& e = runtime.engine();
    // Off the network, as a headless run is: an answer's timing is the network's.
    GameSettings settings;
    settings.timeEndpoint.clear();
    GameSettings::install(e, settings);
    e.random().seed(seed);
    content::registerScenes(e);
    bot::addAutoplay(e);
    e.loadScene("Game");
    runtime.step(frames);
    return stateHash(e);
}

TEST(SeededGame, TheBotsGameEndsInTheSameStateOnEveryPlatform) {
    // Long enough for shots, kills, power-ups and a few levels won.
    const std::uint64_t hash = playedHash(7, 12000);
    EXPECT_EQ(hash, 0x1080380ee515d9ceull) << std::hex << "the state hash is 0x" << hash;
}

}  // namespace

// The play scene, headless, started at a chosen level from a chosen store.
#pragma once

#include "boot_hooks.hpp"
#include "scenes.hpp"

#include "economy/inventory.hpp"
#include "enemies/Enamy.hpp"
#include "level/enemySpawner.hpp"
#include "level/levelManager.hpp"
#include "level/playerLife.hpp"
#include "menus/AudioManager.hpp"
#include "player/playerContoller.hpp"
#include "powerups/gameControl.hpp"

#include "support/level_rows.hpp"
#include "support/logged.hpp"

#include <engine/behaviour.hpp>
#include <engine/headless.hpp>
#include <engine/random.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class GameScene : public ::testing::Test {
protected:
    // Loads the play scene with `level` stored (and the tutorial already seen
    // unless `firstOpen`), then runs its first frame.
    // Each start is a fresh program: a new engine, its random source seeded
    // with `startSeed`, and an empty store.
    void start(int level, bool firstOpen = false) {
        engine::Launch launch;
        launch.scene = "Game";
        launch.seed = startSeed;
        launch.timeEndpoint = GameSettings{}.timeEndpoint;  // the settings in code, all of them
        launch.prefInts.emplace_back("level", level);
        if (!firstOpen) launch.prefInts.emplace_back("levelfirst", 1);
        runtime_ = std::make_unique<engine::HeadlessRuntime>(launch, content::bootHooks());
        runtime_->step(1);
        findPeers();
    }
    void findPeers() {
        lm = e().findFirst<levelManager>();
        spawner = e().findFirst<enemySpawner>();
        gc = e().findFirst<gameControl>();
        life = e().findFirst<playerLife>();
        inv = e().findFirst<inventory>();
        audio = e().findFirst<AudioManager>();
        hero = e().findFirst<playerContoller>();
        ASSERT_TRUE(lm && spawner && gc && life && inv && audio && hero);
    }
    engine::Engine& e() { return runtime_->engine(); }
    engine::HeadlessRuntime& runtime() { return *runtime_; }
    void step(int frames = 1) { runtime_->step(frames, 1.0f / 60.0f); }

    // Runs frames of 1/60 s until `seconds` of game time have passed.
    void run(float seconds) { runtime_->run(seconds, 1.0f / 60.0f); }

    std::size_t enemies() { return e().findWithTag("enamy").size(); }
    // Wins the running level, as the last enemy's death does.
    void winLevel() {
        gc->enemyeCountNumber = 0;
        gc->winSytem();
    }
    // Whether the enemy `id` has gone as the last one: removed, nothing left to
    // beat and the win panel open.
    ::testing::AssertionResult wonAsTheLast(engine::ObjectId id) {
        if (e().findById(id)) return ::testing::AssertionFailure() << "it is still there";
        if (gc->enemyeCountNumber != 0)
            return ::testing::AssertionFailure() << gc->enemyeCountNumber << " still to beat";
        if (!gc->winPanel->activeSelf()) return ::testing::AssertionFailure() << "the win panel is closed";
        return ::testing::AssertionSuccess();
    }
    // Wins, collects and taps to play the next level.
    void playOn() {
        winLevel();
        lm->collect();
        lm->tobToPlay();
    }

    // The level table, for tests that follow a level's settings through the game.
    using Key = levels::LevelKey;
    static int rowValue(int level, Key key, int unset = 0) { return testsupport::rowValue(level, key, unset); }
    static int rowCount(int level) { return levels::levelRow(level).count; }
    // A contact from a fresh object with the given tag.
    engine::Contact touch(const char* tag) {
        auto& o = e().createObject(std::string("toucher-") + tag);
        o.setTag(tag);
        return engine::Contact{&o, nullptr};
    }
    engine::SceneObject* named(const char* name) { return e().findByName(name); }
    // The source of a named sound of the audio manager.
    engine::AudioSource* source(const std::string& name) {
        for (auto& s : audio->sound)
            if (s.clipName == name && s.source) return s.source;
        return nullptr;
    }
    // The one-shots and plays of a named sound's source so far.
    int soundCount(const std::string& name) {
        engine::AudioSource* s = source(name);
        return s ? s->plays() + s->oneShots() : -1;
    }
    // A seed whose first integer draw in [lo, hi) is `wanted`; 0 if none is found.
    static std::uint64_t seedDrawing(int lo, int hi, int wanted) {
        engine::Random random;
        for (std::uint64_t s = 1; s < 200000; ++s) {
            random.seed(s);
            if (random.range(lo, hi) == wanted) return s;
        }
        return 0;
    }
    // Whether the running engine has logged `text` since its start.
    bool logged(std::string_view text) {
        auto lines = testsupport::logged(e().log());
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    }

    std::uint64_t startSeed = 20261223;
    std::unique_ptr<engine::HeadlessRuntime> runtime_;
    levelManager* lm = nullptr;
    enemySpawner* spawner = nullptr;
    gameControl* gc = nullptr;
    playerLife* life = nullptr;
    inventory* inv = nullptr;
    AudioManager* audio = nullptr;
    playerContoller* hero = nullptr;
};

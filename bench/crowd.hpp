// The crowded play scene the benchmarks time: level 116, a hundred basic
// enemies and ten bombs. By their own rules every enemy slides toward x = 0
// and is pinned on the attack line, so the whole crowd piles on one spot and
// every enemy's trigger overlaps every other one. The level's own spawner
// builds it, faster than the level would; the attack drains nothing (every
// enemy reads the drain when it starts), and the bombs, which would explode on
// the line, are held in a row on top of the pile, touching it.
#pragma once

#include "scenes.hpp"

#include "enemies/Enamy.hpp"
#include "enemies/enamyBomb.hpp"
#include "level/enemySpawner.hpp"
#include "level/levelManager.hpp"
#include "level/playerLife.hpp"

#include <engine/engine.hpp>

#include <cstddef>
#include <string>
#include <vector>

namespace bench {

class Crowd {
public:
    static constexpr int kBombs = 10;

    // Loads the play scene at level 116 into `e` (its modules installed) and
    // runs frames until `enemies` basic enemies and the bombs sit on the
    // attack line. Empty error() when it got there.
    Crowd(engine::Engine& e, int enemies) : e_(e) {
        e.random().seed(3);
        e.store().setInt("level", 116);
        e.store().setInt("levelfirst", 1);
        content::registerScenes(e);
        e.loadScene("Game");
        e.frame(kFrame);
        lm_ = e.findFirst<levelManager>();
        spawner_ = e.findFirst<enemySpawner>();
        life_ = e.findFirst<playerLife>();
        if (!lm_ || !spawner_ || !life_) {
            error_ = "the play scene has no level manager, spawner or player life";
            return;
        }
        if (spawner_->spawnCont != 100 || spawner_->bombStilTwoCount != kBombs) {
            error_ = "level 116 no longer releases 100 enemies and 10 bombs";
            return;
        }
        lm_->enemydamage = 0;
        spawner_->spawnCont = enemies;
        spawner_->spawnTime = 0.1f;
        int frames = 0;
        for (; frames < kMaxWarmUpFrames && lm_->play && !settled(enemies); ++frames) frame();
        if (!lm_->play || frames == kMaxWarmUpFrames) {
            error_ = "the crowd never settled on the attack line";
            return;
        }
        for (int f = 0; f < 60; ++f) frame();  // a second for the pushes and pins to settle
        life0_ = life_->health;
        alive_ = e.findWithTag("enamy").size();
    }

    const std::string& error() const { return error_; }
    // Puts the bombs back in their row: before each timed frame.
    void hold() {
        for (std::size_t i = 0; i < bombs_.size(); ++i)
            bombs_[i]->setPosition({-0.45f + 0.1f * static_cast<float>(i), -1.65f, -0.7f});
    }
    // Whether the crowd and the life are as they were when it settled.
    bool unchanged() const { return lm_->play && e_.findWithTag("enamy").size() == alive_ && life_->health == life0_; }
    std::size_t alive() const { return alive_; }

    static constexpr float kFrame = 1.0f / 60.0f;

private:
    static constexpr int kMaxWarmUpFrames = 120 * 60;
    void frame() {
        hold();
        e_.frame(kFrame);
    }
    bool settled(int enemies) {
        bombs_.clear();
        for (auto* b : e_.findAll<enamyBomb>()) bombs_.push_back(&b->object());
        int onLine = 0;
        for (auto* en : e_.findAll<Enamy>()) onLine += en->object().position().y < -2.0f;
        return spawner_->spawnCont == 0 && spawner_->bombStilTwoCount == 0 && onLine == enemies &&
               bombs_.size() == static_cast<std::size_t>(kBombs);
    }

    engine::Engine& e_;
    levelManager* lm_ = nullptr;
    enemySpawner* spawner_ = nullptr;
    playerLife* life_ = nullptr;
    std::vector<engine::SceneObject*> bombs_;
    float life0_ = 0;
    std::size_t alive_ = 0;
    std::string error_;
};

}  // namespace bench

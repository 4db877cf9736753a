/*
 * Polls the enemy count, the win panel and the player's health each frame and answers changes with
 * a screen flash or a camera jolt. Wins and losses fire on the change only, by comparing with the
 * previous frame's state. Both feed one flash, so a loss seen in the same frame replaces the win's
 * colour.
 */
#include "fx/PlayFeedback.hpp"

#include "display.hpp"

#include "fx/CameraJolt.hpp"

#include "level/playerLife.hpp"
#include "powerups/gameControl.hpp"

#include <engine/engine.hpp>

#include <algorithm>

namespace content {

namespace {
constexpr float kFlash = 0.45f;  // seconds
}

void PlayFeedback::onStart() {
    control_ = engine().findFirst<gameControl>();
    life_ = engine().findFirst<playerLife>();
    if (control_) lastCount_ = control_->enemyeCountNumber;
}

void PlayFeedback::frameStep() {
    const float dt = frameTime();
    if (control_) {
        const int count = control_->enemyeCountNumber;
        // A rise is a new level's count, not a kill.
        const int killed = count < lastCount_ ? lastCount_ - count : 0;
        lastCount_ = count;
        sinceKill_ += dt;
        if (killed > 0) {
            // Each kill restarts the window, so a chain can outlast it as long as no gap does. Two
            // kills jolt at 0.65, and five or more reach the cap of 1.
            recentKills_ = sinceKill_ <= multiKillWindow ? recentKills_ + killed : killed;
            sinceKill_ = 0;
            if (recentKills_ >= 2)
                CameraJolt::kick(engine(), std::min(1.0f, 0.35f + 0.15f * static_cast<float>(recentKills_)));
        }
        const bool won = control_->winPanel && control_->winPanel->activeInHierarchy();
        if (won && !won_) startFlash(engine::Color{1.0f, 0.82f, 0.25f, 0.35f});
        won_ = won;
    }
    if (life_) {
        const bool lost = life_->health <= 0;
        if (lost && !lost_) {
            startFlash(engine::Color{1.0f, 0.15f, 0.2f, 0.4f});
            CameraJolt::kick(engine(), 0.8f);
        }
        lost_ = lost;
    }
    if (flash) {
        // Real time, so that a flash under the pause panel still fades.
        flashLeft_ = std::max(0.0f, flashLeft_ - engine().unscaledFrameTime());
        const float t = flashLeft_ / kFlash;
        // Squared fade: halfway through, a quarter of the starting alpha is left.
        flash->color = engine::Color{flashColour_.r, flashColour_.g, flashColour_.b, flashColour_.a * t * t};
    }
}

void PlayFeedback::startFlash(engine::Color c) {
    if (display::read(engine()).reducedMotion) return;  // no flash of the screen
    flashColour_ = c;
    flashLeft_ = kFlash;
}

}  // namespace content

/*
 * Watches the hero's permission flag for the moment of a shot, then runs a timer that picks the
 * ring's stage and fill. Each frame step goes from release check to timer, stage and fill, and
 * ends in draw, which touches the renderer only when the segment count or stage has changed. The
 * meshes come from a cache shared by every ring.
 */
#include "fx/HeroRing.hpp"

#include "player/playerContoller.hpp"

#include <engine/det_math.hpp>
#include <engine/engine.hpp>
#include <engine/mesh.hpp>
#include <engine/renderer.hpp>

#include <algorithm>
#include <array>
#include <cmath>

namespace content {

namespace {
constexpr float kInner = 0.72f, kOuter = 0.84f;  // world units: just outside the blade
}

float HeroRing::fillAt(float since, float grabAt) {
    // With no wait there is nothing to fill, and the division below would be by zero.
    if (grabAt <= 0) return 1;
    return std::clamp(since / grabAt, 0.0f, 1.0f);
}

// Checked in time order, each bound exclusive: with grabAt 1 and strongAt 2, the ring fills before
// 1 s, is ready until 2, strong until 2.6, then idle.
HeroRing::Stage HeroRing::stageAt(float since, float grabAt, float strongAt) {
    if (since < 0) return Stage::Idle;
    if (since < grabAt) return Stage::Filling;
    if (since < strongAt) return Stage::Ready;
    if (since < strongAt + kStrongShown) return Stage::Strong;
    return Stage::Idle;
}

float HeroRing::grabSeconds() const { return hero_ ? hero_->backTime + playerContoller::kReturnSeconds : 0; }
float HeroRing::strongSeconds() const { return playerContoller::kTurnSeconds; }

void HeroRing::onStart() {
    hero_ = engine().findFirst<playerContoller>();
    couldShoot_ = hero_ && hero_->permission;
    draw();
}

void HeroRing::frameStep() {
    if (!hero_) return;
    // A release takes the permission away; the return does too, but only
    // while the hero is being pulled back.
    if (couldShoot_ && !hero_->permission && !hero_->back && !hero_->gameOver) {
        running_ = true;
        since_ = 0;
    } else if (running_) {
        since_ += frameTime();
    }
    // Updated after the test above, so that one release starts the timer once.
    couldShoot_ = hero_->permission;
    stage_ = running_ ? stageAt(since_, grabSeconds(), strongSeconds()) : Stage::Idle;
    if (stage_ == Stage::Idle) running_ = false;
    fill_ = running_ ? fillAt(since_, grabSeconds()) : 0;
    draw();
}

void HeroRing::draw() {
    if (!ring) return;
    // Rounded to whole segments: a fill of 0.5 draws 16 of 32, and one below 1/64 draws none,
    // which hides the ring.
    const int step = static_cast<int>(std::lround(fill_ * kSteps));
    // drawnStep_ starts at -1, so the first draw gets past this and hides the ring.
    if (step == drawnStep_ && stage_ == drawnStage_) return;
    drawnStep_ = step;
    drawnStage_ = stage_;
    ring->visible = stage_ != Stage::Idle && step > 0;
    if (!ring->visible) return;
    ring->mesh = heroRingMesh(step, kInner, kOuter);
    const engine::Color c = stage_ == Stage::Filling ? filling : stage_ == Stage::Ready ? ready : strong;
    ring->material().color = c;
}

engine::MeshRef heroRingMesh(int steps, float inner, float outer) {
    // Made once: one mesh for each number of segments.
    static std::array<engine::MeshRef, HeroRing::kSteps + 1> made;
    steps = std::clamp(steps, 0, HeroRing::kSteps);
    if (steps == 0) return nullptr;
    auto& mesh = made[static_cast<std::size_t>(steps)];
    if (mesh) return mesh;
    std::vector<std::vector<engine::Vec2>> parts;
    const float tau = 6.2831853f, gap = 0.02f;
    for (int i = 0; i < steps; ++i) {
        // Clockwise from the top: the angle falls from a quarter turn.
        const float a0 = tau * 0.25f - tau * static_cast<float>(i) / HeroRing::kSteps;
        // Each segment spans about 0.196 radians less the 0.02 gap, which keeps neighbours apart.
        const float a1 = a0 - tau / HeroRing::kSteps + gap;
        auto at = [](float a, float r) { return engine::Vec2{r * engine::det::cos(a), r * engine::det::sin(a)}; };
        // Counter-clockwise: outer edge from a1 to a0, then inner back.
        parts.push_back({at(a1, inner), at(a1, outer), at(a0, outer), at(a0, inner)});
    }
    mesh = engine::meshes::flat(parts);
    return mesh;
}

}  // namespace content

/*
 * Flies each coin along a quadratic curve from the object's starting position to the counter,
 * whose place is looked up again each frame. The coins share one clock, and a coin's index sets
 * its delay and the side it swings to. A landed coin is deactivated, counted and reported to the
 * counter.
 */
#include "fx/CoinSpray.hpp"

#include "fx/GoldCounter.hpp"

#include <engine/camera.hpp>
#include <engine/det_math.hpp>
#include <engine/engine.hpp>
#include <engine/ui.hpp>

#include <algorithm>
#include <cmath>

namespace content {

void CoinSpray::onStart() { from_ = object().position(); }

engine::Vec3 CoinSpray::target() const {
    // Where the counter is on the screen, on the coins' own plane.
    engine::SceneObject* o = engine().findByName(counter);
    auto* rect = o ? o->get<engine::UiRect>() : nullptr;
    auto* camera = engine::Camera::main(engine());
    if (!rect || !camera || !o->activeInHierarchy()) return from_ + engine::Vec3{0, 4, 0};
    engine::Vec2 c = rect->screenRect().centre();
    // The start point's depth is reused, since a screen point alone does not fix a place in the
    // world.
    float depth = camera->worldToScreen(from_).z;
    return camera->screenToWorld({c.x, c.y, depth});
}

void CoinSpray::frameStep() {
    clock_ += frameTime();
    const engine::Vec3 to = target();
    const int n = static_cast<int>(coins.size());
    for (int i = 0; i < n; ++i) {
        engine::SceneObject* coin = coins[static_cast<std::size_t>(i)];
        if (!coin || !coin->activeSelf()) continue;
        // With the defaults, coin 2 takes off at 0.1 s and lands at 0.85 s.
        float t = (clock_ - stagger * static_cast<float>(i)) / flight;
        if (t >= 1) {
            // Being inactive also keeps the coin from landing twice.
            coin->setActive(false);
            ++landed_;
            if (auto* o = engine().findByName(counter))
                if (auto* g = o->get<GoldCounter>()) g->bump();
            continue;
        }
        // A coin still waiting has a negative t; held at zero, it sits at the start with no size.
        t = std::max(0.0f, t);
        // A fan of curves: each coin swings out to its own side first.
        const float a =
            3.14159265f * (0.15f + 0.7f * (n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.5f));
        const engine::Vec3 bend =
            from_ + engine::Vec3{engine::det::cos(a) * 2.2f, engine::det::sin(a) * 1.4f - 0.6f, 0};
        const float u = t * t * (3 - 2 * t);  // slow out, quick in, slow landing
        const engine::Vec3 p = from_ * ((1 - u) * (1 - u)) + bend * (2 * u * (1 - u)) + to * (u * u);
        coin->setPosition(p);
        const float s = 0.32f * (t < 0.15f ? t / 0.15f : 1.0f - 0.45f * t);
        coin->setLocalScale({s, 0.05f, s});
    }
}

}  // namespace content

/*
 * Compares the watched points with last frame's and, on a drop, starts a timer that drives the
 * bodies' colour and glow from white back to the values saved at start. A rise in points only
 * moves the baseline. Jolts keep their own, longer spacing.
 */
#include "fx/HitFlash.hpp"

#include "display.hpp"

#include "fx/CameraJolt.hpp"

#include "common/looks.hpp"

#include <engine/engine.hpp>
#include <engine/renderer.hpp>

#include <algorithm>

namespace content {

namespace {
constexpr float kFlash = 0.12f;        // seconds
constexpr float kJoltSpacing = 0.35f;  // a blade grinding inside a boss jolts now and then, not every step
}  // namespace

void HitFlash::onStart() {
    still_ = display::read(engine()).reducedMotion;
    last_ = points ? points() : 0;
    // A fallback is stored even for a null body, so that the saved lists keep the same indices as
    // bodies, which light relies on.
    for (auto* r : bodies) {
        const engine::Material* m = r ? r->drawnMaterial() : nullptr;
        colours_.push_back(m ? m->color : engine::Color{1, 1, 1, 1});
        glows_.push_back(m ? m->getFloat(looks::glow) : 0.0f);
    }
}

void HitFlash::frameStep() {
    if (!points) return;
    const int now = points();
    const float dt = frameTime();
    sinceJolt_ += dt;
    if (now < last_) {
        const bool starting = flash_ <= 0;
        flash_ = kFlash;
        if (jolt > 0 && sinceJolt_ >= kJoltSpacing) {
            CameraJolt::kick(engine(), jolt);
            sinceJolt_ = 0;
        }
        if (starting) light(1);
    } else if (flash_ > 0) {
        flash_ = std::max(0.0f, flash_ - dt);
        // The last call of a flash passes 0, which puts the saved colour and glow back.
        light(flash_ / kFlash);
    }
    last_ = now;
}

void HitFlash::light(float amount) {
    if (still_) return;  // the player asked for no flashes
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        if (!bodies[i]) continue;
        engine::Material& m = bodies[i]->material();
        const engine::Color c = colours_[i];
        m.color = lerp(c, engine::Color{1, 1, 1, c.a}, 0.75f * amount);
        m.setFloat(looks::glow, glows_[i] + (1.0f - glows_[i]) * amount);
    }
}

}  // namespace content

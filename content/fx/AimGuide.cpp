/*
 * Spaces a row of dots from the hero toward the aim point, worked out anew each frame from both
 * positions. The dots show only while the arrow's renderer is visible; a missing hero, aim point
 * or arrow hides them.
 */
#include "fx/AimGuide.hpp"

#include <engine/renderer.hpp>
#include <engine/scene_object.hpp>

#include <algorithm>

namespace content {

void AimGuide::frameStep() {
    auto* arrowRenderer = arrow ? arrow->get<engine::MeshRenderer>() : nullptr;
    bool aiming = hero && aimPoint && arrowRenderer && arrowRenderer->visible;
    engine::Vec3 from = hero ? hero->position() : engine::Vec3{};
    engine::Vec3 to = aimPoint ? aimPoint->position() : from;
    engine::Vec3 d{to.x - from.x, to.y - from.y, 0};
    // Twelve pull lengths is far beyond the screen: draw a fifth of it, capped.
    float length = std::min(d.length() / 5.0f, maxLength);
    engine::Vec3 dir = d.normalized();
    for (std::size_t i = 0; i < dots.size(); ++i) {
        // With four dots t runs 0.25, 0.5, 0.75, 1: none sits on the hero and the last marks the
        // full length.
        float t = (static_cast<float>(i) + 1.0f) / static_cast<float>(dots.size());
        auto* r = dots[i]->get<engine::MeshRenderer>();
        bool show = aiming && length > 0.05f;
        if (r) r->visible = show;
        if (show) dots[i]->setPosition({from.x + dir.x * length * t, from.y + dir.y * length * t, -1.0f});
        float s = 0.16f * (1.0f - 0.55f * t);
        dots[i]->setLocalScale({s, s, s});
    }
}

}  // namespace content

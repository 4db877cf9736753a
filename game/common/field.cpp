/*
 * Slides an object by interpolation, slowing near the target: at speed 2 and dt 0.1, height 5
 * becomes 3, then 1.4.
 */
#include "common/field.hpp"

#include <engine/scene_object.hpp>

namespace field {

void descend(engine::SceneObject& o, float speed, float dt) {
    o.setPosition(engine::lerp(o.position(), descentTarget, speed * dt));
}

}  // namespace field

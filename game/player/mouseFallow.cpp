/*
 * Projects the pointer into the world each frame and puts the object at that x and y, with z held
 * at offset.
 */
#include "player/mouseFallow.hpp"

#include <engine/camera.hpp>
#include <engine/engine.hpp>

void mouseFallow::onStart() {
    engine::Vec3 p = object().position();
    object().setPosition({p.x, p.y, offset});
}

void mouseFallow::frameStep() {
    engine::Vec2 screen = engine().input().pointerPosition();
    // Without a main camera tempPos keeps its last value, so the object stays where it was last
    // placed.
    if (engine::Camera* camera = engine::Camera::main(engine()))
        tempPos = camera->screenToWorld({screen.x, screen.y, speed});
    object().setPosition({tempPos.x, tempPos.y, offset});
}

void mouseFallow::fields(engine::FieldVisitor& v) const {
    v.field("offset", offset);
    v.field("tempPos", tempPos);
    v.field("speed", speed);
}

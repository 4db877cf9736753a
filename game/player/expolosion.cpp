/*
 * Queues a delayed explosion every frame and pushes the bodies found around bomb when each one
 * fires.
 */
#include "player/expolosion.hpp"

#include <engine/engine.hpp>
#include <engine/physics.hpp>

const engine::MethodTable& expolosion::methods() const {
    return engine::methodTable<expolosion>({{"explos", &expolosion::explos}});
}

// Each frame adds its own call: with time 5, frames at 0 and 0.1 s fire at 5 and 5.1 s.
void expolosion::frameStep() { schedule("explos", time); }

void expolosion::explos() {
    if (!bomb) return;
    const engine::Vec3 O = bomb->position();
    auto* world = engine().module<engine::PhysicsWorld>();
    if (!world) return;
    // The search uses x and y only, while the impulse centre keeps bomb's z.
    for (engine::Collider* c : world->overlapCircle({O.x, O.y}, radius))
        if (auto* body = c->object().get<engine::RigidBody>()) body->addExplosionImpulse(power, O, radius, upforce);
}

void expolosion::fields(engine::FieldVisitor& v) const {
    v.field("power", power);
    v.field("radius", radius);
    v.field("upforce", upforce);
    v.field("time", time);
}

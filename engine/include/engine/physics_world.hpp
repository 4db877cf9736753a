// For the game and content.
// The planar physics world (Box2D), a module of the engine: installed with the
// others, found with engine.module<PhysicsWorld>(). It keeps the simulated
// world in step with the scene objects that carry rigid bodies and colliders:
// before each physics step it pushes transforms that game code moved (the
// velocity is kept) and applies changed fields; after it, it writes the bodies
// back to their objects and delivers the step's contacts.
//
// Contacts, delivered after the step and never inside the solver, in this
// order: every enter, then every stay, then every leave, then every collision;
// within each list by the colliders' order of creation.
//  - Trigger pairs (at least one side a trigger): enter on the first step the
//    two overlap, stay on every later step while they still do, leave on the
//    first step they no longer do. Each pair of colliders counts on its own: two
//    colliders of one body in one trigger are two pairs.
//  - Collision: a contact between two solid colliders begins. A pair switched
//    from trigger to solid while overlapping leaves and then collides.
//  - Each side is told about the other (Contact: the other collider and its
//    object, whose tag the game compares), on every live, started behaviour of
//    the collider's object and, if different, of its body's object.
//  - Deactivating or removing an object (or disabling a collider) sends no
//    leave; when it is live again its overlaps enter again. A behaviour may
//    deactivate or remove objects during delivery: pairs whose collider is no
//    longer live, or whose object is to be removed, are skipped.
//  - A pair needs a dynamic body on at least one side: colliders that are
//    static or on kinematic bodies never meet each other. Give moving volumes
//    (enemies) a dynamic body with gravity scale 0.
#pragma once

#include <engine/math.hpp>
#include <engine/module.hpp>

#include <memory>
#include <vector>

namespace engine {

class Collider;

namespace detail {
class WorldState;
struct PhysicsAccess;
}  // namespace detail

class PhysicsWorld : public Module {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    // Every collider (triggers included) overlapping the circle, in the order
    // the world's search finds them.
    std::vector<Collider*> overlapCircle(Vec2 centre, float radius);
    // The collider containing the point; of several, the one whose object lies
    // nearest the main camera (the first found without a camera). Null if none.
    Collider* colliderAt(Vec2 point);

    // Module: one step of `dt` seconds with its contact notifications.
    void physicsStep(float dt) override;
    // Pointer picking: the object of the collider (triggers included) under the
    // screen point, each collider tested in the plane of its object's depth;
    // the one nearest the camera, or null.
    SceneObject* pick(Vec2 screen) override;

private:
    friend struct detail::PhysicsAccess;
    std::unique_ptr<detail::WorldState> state_;
};

}  // namespace engine

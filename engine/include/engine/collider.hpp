// For the game and content.
// Colliders: the shapes of the planar physics world, a box or a circle in the
// object's x-y plane. A collider belongs to the nearest live rigid body on its
// object or above it and moves with that body; without one it is static and
// follows its object's world transform (moving the object moves it).
//
// A trigger collider stops nothing: it reports overlaps (enter, stay, leave)
// to the behaviours on its object and on its body's object, and so does the
// other side. Solid colliders report the start of a collision. Sizes scale
// with the object's world scale (x, y). Every field is read before each
// physics step, so a change made at any time applies from the next step on.
#pragma once

#include <engine/component.hpp>
#include <engine/math.hpp>

#include <memory>

namespace engine {

class RigidBody;

namespace detail {
struct ColliderState;
struct PhysicsAccess;
}  // namespace detail

class Collider : public Component {
public:
    // The shape's centre in the object's own space (scaled with the object).
    Vec3 center{};
    // Can change at run time: the hero passes through walls as a trigger and
    // is solid again when switched back.
    bool isTrigger = false;
    // Contacts mix the two sides: friction as the geometric mean, restitution as the larger.
    float friction = 0.4f;
    float restitution = 0.0f;
    // Slower than this along the contact's normal, a body stops there instead of bouncing.
    static constexpr float kBounceSpeed = 1.0f;

    ~Collider() override;

    // The body this collider moves with: the nearest live rigid body on its
    // object or a parent. Null for a static collider.
    RigidBody* attachedBody() const;

protected:
    enum class Shape { Box, Circle };
    explicit Collider(Shape shape);

    void onDetach() override;
    void onLiveChanged(bool live) override;

private:
    friend struct detail::PhysicsAccess;
    Shape shape_;
    std::unique_ptr<detail::ColliderState> state_;
};

class BoxCollider : public Collider {
public:
    BoxCollider() : Collider(Shape::Box) {}
    Vec3 size{1, 1, 1};  // full extents; z is ignored
};

class CircleCollider : public Collider {
public:
    CircleCollider() : Collider(Shape::Circle) {}
    float radius = 0.5f;  // scaled by the larger of the object's x and y scale
};

}  // namespace engine

/*
 * Turns the live play scene into the numbers a shot is reckoned from. readRules looks up the
 * hero's parts, the pointer marker and the named boxes first and fills the result only when it has
 * them all, so a caller gets a full set or nothing. boxNamed gives walls and lines as a world
 * centre with half sizes, from which the room's limits and the stop heights follow.
 */
#include "rules.hpp"

#include "player/mouseFallow.hpp"
#include "player/playerContoller.hpp"

#include <engine/collider.hpp>
#include <engine/engine.hpp>
#include <engine/rigid_body.hpp>
#include <engine/scene_object.hpp>

#include <algorithm>
#include <cmath>

namespace bot {

using namespace engine;

namespace {

struct Extent {
    Vec3 centre;
    float halfX = 0, halfY = 0;
    const BoxCollider* box = nullptr;
};

// A named object's box as its collider has it in the world.
std::optional<Extent> boxNamed(Engine& e, const char* name) {
    const SceneObject* o = e.findByName(name);
    const BoxCollider* box = o ? o->get<BoxCollider>() : nullptr;
    if (!box) return std::nullopt;
    // A mirrored object has a negative scale; the absolute value keeps the half sizes positive, so
    // the faces come out on the right sides.
    const Vec3 scale = o->lossyScale();
    return Extent{o->position(), box->size.x * std::abs(scale.x) / 2, box->size.y * std::abs(scale.y) / 2, box};
}

}  // namespace

std::optional<Rules> readRules(Engine& e, const playerContoller& hero) {
    const SceneObject& body = hero.object();
    const auto* rb = body.get<RigidBody>();
    const auto* shape = body.get<CircleCollider>();
    const SceneObject* bladeObject = body.child("blade");
    const auto* blade = bladeObject ? bladeObject->get<CircleCollider>() : nullptr;
    const auto* pointer = e.findFirst<mouseFallow>();
    const auto left = boxNamed(e, "leftWall"), right = boxNamed(e, "rightWall"), top = boxNamed(e, "topWall"),
               floor = boxNamed(e, "floor"), line = boxNamed(e, "attackLine"), stop = boxNamed(e, "bossStop");
    // Must stay ahead of the reads below, which dereference these without asking again.
    if (!rb || !shape || !blade || !pointer || !left || !right || !top || !floor || !line || !stop) return std::nullopt;

    Rules r;
    aim::Field& f = r.shot;
    const Vec3 scale = body.lossyScale();
    f.heroRadius = shape->radius * std::max(std::abs(scale.x), std::abs(scale.y));
    // The blade as built: its swell while the hero flies is left out of the reckoning.
    f.bladeRadius = blade->radius;
    // The limits hold for the hero's centre, so each inner face moves in by heroRadius, which must
    // be set first: a left wall centred at -3, half width 0.5, with a hero of radius 0.25 gives
    // -2.25.
    f.left = left->centre.x + left->halfX + f.heroRadius;
    f.right = right->centre.x - right->halfX - f.heroRadius;
    f.top = top->centre.y - top->halfY - f.heroRadius;
    f.bottom = floor->centre.y + floor->halfY + f.heroRadius;
    f.hero = {body.position().x, body.position().y};
    f.rest = {hero.starValue.x, hero.starValue.y};
    f.mass = rb->mass;
    f.damping = rb->linearDamping;
    // A contact bounces with the larger of the two sides' restitution.
    f.restitution = std::max(shape->restitution, left->box->restitution);
    f.pointerDepth = std::abs(pointer->offset);
    f.fullPull = playerContoller::kFullPull;
    f.maxDistance = hero.maxDistance;
    f.shootValue = hero.shootValue;
    f.backTime = hero.backTime;
    f.lockDelay = playerContoller::kLockDelay;
    f.lockSpeed = hero.enamyLockSpeed;
    f.lockUntil = hero.backTime;
    f.returnSpeed = hero.goBackSpeed;
    f.holdSpeed = playerContoller::kHoldSpeed;
    r.attackLineTop = line->centre.y + line->halfY;
    r.bossStopTop = stop->centre.y + stop->halfY;
    return r;
}

}  // namespace bot

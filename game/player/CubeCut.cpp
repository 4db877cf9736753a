/*
 * Replaces a box by two that together fill its length along x. Cut derives the cut point and both
 * ends from the victim's position and scale, and piece builds one box from each end to the cut.
 */
#include "player/CubeCut.hpp"

#include <engine/engine.hpp>
#include <engine/mesh.hpp>
#include <engine/physics.hpp>
#include <engine/renderer.hpp>

#include <cmath>

namespace {

// A new cube primitive: a unit box with a renderer and a collider.
engine::SceneObject& cubePrimitive(engine::Engine& e) {
    auto& o = e.createObject("Cube");
    o.add<engine::MeshRenderer>(engine::meshes::cube(), engine::MaterialRef{});
    o.add<engine::BoxCollider>();
    return o;
}

void piece(engine::Engine& e, engine::Vec3 end, engine::Vec3 cut, engine::Vec3 scale,
           const engine::MaterialRef& material) {
    engine::SceneObject& p = cubePrimitive(e);
    // For an end at x 2 and a cut at x 1, the centre is 1.5 and the length 1.
    p.setPosition((end + cut) / 2.0f);
    p.setLocalScale({(cut - end).length(), scale.y, scale.z});
    p.add<engine::RigidBody>().mass = 100;
    p.get<engine::MeshRenderer>()->setSharedMaterial(material);
}

}  // namespace

bool CubeCut::Cut(engine::SceneObject& victim, engine::Vec3 _pos) {
    const engine::Vec3 P = victim.position();
    const engine::Vec3 S = victim.localScale();
    const engine::Vec3 K{_pos.x, P.y, P.z};
    // A box of width 4 at x 0 is cut at 1 but not at 2, where one piece would have no length.
    if (engine::distance(P, K) >= S.x / 2) return false;
    const engine::Vec3 R = P + engine::Vec3{1, 0, 0} * (S.x / 2);
    const engine::Vec3 L = P - engine::Vec3{1, 0, 0} * (S.x / 2);
    auto* renderer = victim.get<engine::MeshRenderer>();
    // Taken before the removal, since both pieces need it afterwards.
    engine::MaterialRef material = renderer ? renderer->sharedMaterial() : engine::MaterialRef{};
    engine::Engine& e = victim.engine();
    e.remove(victim);
    piece(e, R, K, S, material);
    piece(e, L, K, S, material);
    return true;
}

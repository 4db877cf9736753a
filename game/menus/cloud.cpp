/*
 * Moves cloud textures by setting an offset of game clock times speed, so the position follows
 * from the clock and no error builds up over frames. The object's own renderer is driven every
 * frame; the three meshes move only when their method is called.
 */
#include "menus/cloud.hpp"

#include <engine/material.hpp>
#include <engine/scene_object.hpp>

namespace {
void scrollShared(engine::MeshRenderer* r, engine::Vec2 offset) {
    if (r && r->sharedMaterial()) r->sharedMaterial()->setTextureOffset(engine::Material::kMainTexture, offset);
}
}  // namespace

const engine::MethodTable& cloud::methods() const {
    return engine::methodTable<cloud>(
        {{"cloudOne", &cloud::cloudOne}, {"cloudTwo", &cloud::cloudTwo}, {"cloudTree", &cloud::cloudTree}});
}

void cloud::onCreate() {
    if (meshOne && meshOne->sharedMaterial())
        savedOffsetOne = meshOne->sharedMaterial()->textureOffset(engine::Material::kMainTexture);
}

void cloud::onStart() { rend = object().get<engine::MeshRenderer>(); }

// With speed 0.1, a clock of 25 gives an offset of 2.5.
void cloud::frameStep() {
    // The renderer's own copy scrolls; the shared material is left as it is.
    if (rend) rend->material().setTextureOffset(engine::Material::kMainTexture, {gameClock() * speed, 0});
}

// Puts back the offset read in onCreate, because cloudOne writes to the shared material itself.
void cloud::onDisable() { scrollShared(meshOne, savedOffsetOne); }

void cloud::cloudOne() { scrollShared(meshOne, {gameClock() * speed, 0}); }
void cloud::cloudTwo() { scrollShared(meshTwo, {gameClock() * speedTwo, 0}); }
void cloud::cloudTree() { scrollShared(meshTree, {gameClock() * speedTree, 0}); }

void cloud::fields(engine::FieldVisitor& v) const {
    v.field("speed", speed);
    v.field("speedTwo", speedTwo);
    v.field("speedTree", speedTree);
}

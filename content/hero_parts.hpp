// The hero's bladed disc, built from parts so that its skin can recolour
// them: a circle with its back, a hub (the base holder) and fifteen blades.
#pragma once

#include <engine/engine.hpp>
#include <engine/material.hpp>

#include <array>
#include <vector>

namespace content {

struct HeroParts {
    engine::SceneObject* circle = nullptr;
    engine::SceneObject* circleBack = nullptr;
    engine::SceneObject* base = nullptr;
    std::vector<engine::SceneObject*> blades;  // fifteen
};

// Builds the disc under `parent`, `radius` to the tips of the blades, in the base skin.
HeroParts buildBladedDisc(engine::Engine& e, engine::SceneObject& parent, float radius);

// The three materials of each skin, by colour id 0 (base) to 6 (metallic).
struct SkinMaterials {
    engine::MaterialRef circle, holder, blade;
};
const std::array<SkinMaterials, 7>& skinMaterials();

// Puts a skin changer on `hero` that dresses these parts in the selected skin.
void addSkin(engine::SceneObject& hero, const HeroParts& parts);

}  // namespace content

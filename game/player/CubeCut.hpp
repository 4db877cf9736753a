// Cuts a box-shaped object in two across its x axis at a given x: the victim
// goes and two new boxes of mass 100 take its place, each with its material.
#pragma once

#include <engine/math.hpp>

namespace engine {
class SceneObject;
}

class CubeCut {
public:
    // True when the victim was cut (and removed); false when the cut point lies outside it.
    static bool Cut(engine::SceneObject& victim, engine::Vec3 _pos);
};

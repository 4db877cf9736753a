// The hero of the game scene: its body and spinning blade in the chosen skin,
// its launch controller with the wall materials it lights, the return light,
// and the aiming pieces (the pointer marker, the aim point, the arrow, the
// circle and the dotted guide).
#pragma once

#include "game_field.hpp"
#include "hero_parts.hpp"

#include <engine/collider.hpp>
#include <engine/engine.hpp>

class playerContoller;

namespace content {

struct Hero {
    engine::SceneObject* root = nullptr;
    HeroParts parts;
    engine::Collider* body = nullptr;
    playerContoller* controller = nullptr;
};

Hero buildHero(engine::Engine& e, const Field& f);

}  // namespace content

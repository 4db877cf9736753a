// A behaviour's class name as the game spells it ("Enamy", "levelManager"):
// the dump's keys and a part of the state hash.
#pragma once

#include <engine/behaviour.hpp>

#include <string>

namespace engine {

std::string className(const Behaviour& behaviour);

}  // namespace engine

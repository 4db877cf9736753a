// The hero of the main menu: the bladed disc bouncing for ever in a box of
// four walls, each of which glows when it is hit, in the skin chosen in the
// shop with its blades fading in their glow.
#pragma once

#include <engine/engine.hpp>

class materialCahnce;

namespace content {

struct MenuHero {
    materialCahnce* skin = nullptr;  // the shop's skin buttons dress the hero again
};
MenuHero buildMenuHero(engine::Engine& e);

}  // namespace content

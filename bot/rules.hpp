// What the bot reads of the play scene's rules: the hero's body and shot cycle
// from its components and its behaviour, the room between the walls and the
// lines things stop at from the field's objects. Read afresh for each look, so
// that the bot reckons with the scene as it is, not with a copy of its values.
#pragma once

#include "aim.hpp"

#include <optional>

namespace engine {
class Engine;
}
class playerContoller;

namespace bot {

struct Rules {
    aim::Field shot;          // the hero where it stands, its body and its shot cycle, the room; no targets
    float attackLineTop = 0;  // the attack line's upper face: a bomb goes off when its centre comes down to it
    float bossStopTop = 0;    // the boss stop's upper face: a boss's lower edge comes no lower
};

// Empty while the scene lacks the hero's body, the pointer marker, a wall or a line.
std::optional<Rules> readRules(engine::Engine& e, const playerContoller& hero);

}  // namespace bot

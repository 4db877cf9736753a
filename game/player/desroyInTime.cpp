/*
 * Every frame asks for its object's removal after destoryTime, 20 by default.
 */
#include "player/desroyInTime.hpp"

#include <engine/engine.hpp>

void desroyInTime::frameStep() { engine().remove(object(), destoryTime); }

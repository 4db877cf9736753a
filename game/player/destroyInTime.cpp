/*
 * Every frame asks for its object's removal after destroyTime, 5 by default.
 */
#include "player/destroyInTime.hpp"

#include <engine/engine.hpp>

void destroyInTime::frameStep() { engine().remove(object(), destroyTime); }

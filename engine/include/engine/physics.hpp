// For the game and content.
// The planar physics parts in one include: rigid bodies, colliders and the world.
#pragma once

#include <engine/collider.hpp>
#include <engine/physics_world.hpp>
#include <engine/rigid_body.hpp>

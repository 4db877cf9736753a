// Effect templates: short-lived objects that play once and remove themselves
// (hits, slashes, deaths, shield breaks, the revive burst, gold).
#pragma once

#include <engine/math.hpp>
#include <engine/template.hpp>

namespace content::effects {

// A ring of sparks in `color` bursting outward (a hit).
engine::Template hitSparks(engine::Color color);
// A white slash stroke across the hit point.
engine::Template slash();
// An expanding, fading ring (a death or a shield break).
engine::Template shockRing(engine::Color color, float size);
// A fireball: a flash, a ring and smoke puffs.
engine::Template explosion(engine::Color color, float size);
// Shards thrown outward under gravity (the pieces of what died).
engine::Template shards(engine::Color color, int count);
// A gold drop: falls, then flies to the coin collector and is parked there.
engine::Template goldDrop();
// A burst of coins on the win panel when a reward is paid.
engine::Template coinBurst();
// Collected gold flying from the win panel to the gold counter.
engine::Template collectFlight();

}  // namespace content::effects

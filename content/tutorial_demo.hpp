// The tutorial's moving picture: a hand presses the hero, drags back from it
// while the aim line grows and an arrow points the other way, lets go, and the
// hero shoots off up the little field into an enemy. It loops while shown.
#pragma once

#include <engine/math.hpp>

namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

namespace content {

// A demo of `size` reference pixels under `parent`, its centre `offset` from
// the parent's centre.
engine::SceneObject& buildDragDemo(engine::Engine& e, engine::SceneObject& parent, engine::Vec2 size,
                                   engine::Vec2 offset);

}  // namespace content

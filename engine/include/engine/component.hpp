// For the game and content.
// The base of everything attached to a scene object: the game's behaviours and
// the engine's own parts (renderers, colliders, bodies, labels, sources...).
// A component belongs to exactly one object for its whole life.
#pragma once

#include <engine/detail/object_data.hpp>

#include <cstdint>

namespace engine {

class Engine;
class SceneObject;

class Component : private detail::ComponentData {
public:
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    SceneObject& object() const { return *object_; }
    Engine& engine() const;

    // A disabled component is skipped by the frame as if its object were inactive.
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // Active in the hierarchy and enabled.
    bool isActiveAndEnabled() const { return live_; }

    std::uint64_t creationIndex() const { return creationIndex_; }

protected:
    Component() = default;

    // Engine parts hook these to register with their module. They run when the
    // component becomes live (attached to an active object and enabled) and
    // when it stops being live (deactivated, disabled, removed).
    virtual void onAttach() {}
    virtual void onDetach() {}
    virtual void onLiveChanged(bool /*live*/) {}

private:
    friend class SceneObject;
    friend struct detail::EngineState;
};

}  // namespace engine

// For the engine's own headers only (the game, content and tests never name
// it). What a scene object, a component and a behaviour hold for the engine:
// their classes inherit it privately, so the game sees none of it, while the
// inline lookups (SceneObject::get<T>, getLive<T>) and the frame's loops read
// it in place, without a pointer more to follow.
#pragma once

#include <engine/math.hpp>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Component;
class Engine;
class SceneObject;

namespace detail {

struct EngineState;

struct ComponentData {
    SceneObject* object_ = nullptr;
    std::uint64_t creationIndex_ = 0;
    bool enabled_ = true;
    bool live_ = false;  // attached to an object active in the hierarchy, and enabled
};

struct BehaviourData {
    bool created_ = false;
    bool started_ = false;
    bool startQueued_ = false;
};

struct SceneObjectData {
    Engine* engine_ = nullptr;
    std::uint64_t id_ = 0;
    std::uint64_t creationIndex_ = 0;
    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool removalRequested_ = false;
    bool keep_ = false;
    bool pendingActivation_ = false;
    bool aside_ = false;                                           // made by createAsideObject
    double removalDue_ = std::numeric_limits<double>::infinity();  // the earliest delayed removal

    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_{1, 1, 1};
    std::uint64_t transformVersion_ = 0;

    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    std::uint64_t childrenVersion_ = 0;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace detail

}  // namespace engine

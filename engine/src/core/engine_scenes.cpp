// The engine's scenes: registration by build index and name, load requests,
// and the load itself (everything not kept is removed, then the builder runs).
#include "core/engine_state.hpp"

#include <engine/engine.hpp>
#include <engine/log.hpp>

#include <algorithm>

namespace engine {

using detail::EngineState;

void EngineState::registerScene(int buildIndex, std::string name, SceneBuilder build) {
    // Registering a build index again replaces what it held.
    for (auto& s : scenes_)
        if (s.index == buildIndex) {
            s = {buildIndex, std::move(name), std::move(build)};
            return;
        }
    scenes_.push_back({buildIndex, std::move(name), std::move(build)});
}

int EngineState::sceneIndexOf(std::string_view name) const {
    for (auto& s : scenes_)
        if (s.name == name) return s.index;
    return -1;
}

const std::string& EngineState::activeSceneName() const {
    static const std::string none;
    for (auto& s : scenes_)
        if (s.index == activeScene_) return s.name;
    return none;
}

void EngineState::loadScene(int buildIndex) {
    bool known = std::any_of(scenes_.begin(), scenes_.end(), [&](auto& s) { return s.index == buildIndex; });
    if (!known) {
        log_.error("Engine: no scene is registered at build index " + std::to_string(buildIndex));
        return;
    }
    if (inFrame_)
        requestedScene_ = buildIndex;
    else
        performSceneLoad(buildIndex);
}

void EngineState::loadScene(std::string_view name) {
    int index = sceneIndexOf(name);
    if (index < 0) {
        log_.error("Engine: no scene is registered as '" + std::string(name) + "'");
        return;
    }
    loadScene(index);
}

void EngineState::performSceneLoad(int index) {
    std::vector<ObjectId> roots;
    for (auto& o : objects_)
        if (!o->parent_ && !o->keep_) roots.push_back(o->id_);
    removeNow(roots);
    activeScene_ = index;
    for (auto& s : scenes_)
        if (s.index == index) {
            auto build = s.build;  // the builder may register more scenes
            batch([&] { build(engine); });
            break;
        }
}

}  // namespace engine

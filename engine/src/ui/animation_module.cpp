#include "ui/animation_module.hpp"

#include <engine/animator.hpp>
#include <engine/engine.hpp>

#include <algorithm>
#include <vector>

namespace engine {

void AnimationModule::animatorLive(Animator& animator, bool live) {
    auto at = std::lower_bound(live_.begin(), live_.end(), &animator, [](const Animator* a, const Animator* b) {
        return a->creationIndex() < b->creationIndex();
    });
    bool present = at != live_.end() && *at == &animator;
    if (live && !present) live_.insert(at, &animator);
    if (!live && present) live_.erase(at);
}

void AnimationModule::update() {
    // Copy first: events call game code, which may create or remove animators.
    std::vector<std::pair<ObjectId, Animator*>> live;
    live.reserve(live_.size());
    for (Animator* a : live_) live.emplace_back(a->object().id(), a);
    for (auto& [id, a] : live) {
        // An earlier animator's event may have switched this one off or
        // unloaded the scene it was in.
        if (!engine_->findById(id) || !a->isActiveAndEnabled()) continue;
        a->advance(a->unscaledTime ? engine_->unscaledFrameTime() : engine_->frameTime());
    }
}

}  // namespace engine

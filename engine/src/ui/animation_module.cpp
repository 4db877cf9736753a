#include "ui/animation_module.hpp"

#include <engine/animator.hpp>
#include <engine/engine.hpp>

#include <vector>

namespace engine {

void AnimationModule::frameEnded() {
    // Collect first: events call game code, which may create objects.
    std::vector<std::pair<ObjectId, Animator*>> live;
    for (auto& o : engine_->objects())
        for (auto& c : o->components())
            if (auto* a = dynamic_cast<Animator*>(c.get()); a && a->isActiveAndEnabled()) live.emplace_back(o->id(), a);
    for (auto& [id, a] : live) {
        // An earlier animator's event may have switched this one off or
        // unloaded the scene it was in.
        if (!engine_->findById(id) || !a->isActiveAndEnabled()) continue;
        a->advance(a->unscaledTime ? engine_->unscaledFrameTime() : engine_->frameTime());
    }
}

}  // namespace engine

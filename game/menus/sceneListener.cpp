#include "menus/sceneListener.hpp"

#include <engine/audio.hpp>
#include <engine/engine.hpp>

namespace menus {

engine::AudioListener* sceneListener(const engine::Engine& engine) {
    // The engine's lookups skip disabled parts, and a disabled listener is
    // exactly what a panel needs to find again.
    for (const auto& o : engine.objects()) {
        if (o->removalRequested() || !o->activeInHierarchy()) continue;
        if (auto* listener = o->get<engine::AudioListener>()) return listener;
    }
    return nullptr;
}

}  // namespace menus

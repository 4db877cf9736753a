/*
 * Stores the settings in a module on the engine, so each engine has its own, and falls back to
 * shared defaults when none is installed.
 */
#include "common/GameSettings.hpp"

#include <engine/engine.hpp>
#include <engine/module.hpp>

namespace {

// Holds the settings on their engine; it takes no part in the frame.
class GameSettingsModule final : public engine::Module {
public:
    explicit GameSettingsModule(GameSettings s) : settings(std::move(s)) {}
    GameSettings settings;
};

}  // namespace

const GameSettings& GameSettings::current(const engine::Engine& engine) {
    if (auto* m = engine.module<GameSettingsModule>()) return m->settings;
    static const GameSettings defaults;
    return defaults;
}

void GameSettings::install(engine::Engine& engine, GameSettings settings) {
    // Assigning into the existing module keeps references from an earlier current() valid, and
    // they see the new values.
    if (auto* m = engine.module<GameSettingsModule>())
        m->settings = std::move(settings);
    else
        engine.addModule(std::make_unique<GameSettingsModule>(std::move(settings)));
}

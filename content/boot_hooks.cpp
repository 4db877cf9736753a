/*
 * Builds the start hooks around one shared GameSettings, which both lambdas hold and so keep alive
 * after bootHooks returns. readSettings fills it and install puts it into the engine before the
 * scenes are registered.
 */
#include "boot_hooks.hpp"

#include "kit.hpp"
#include "scenery.hpp"
#include "scenes.hpp"

#include <memory>
#include <utility>

namespace content {

engine::BootHooks bootHooks(ReadGameSettings read) {
    auto settings = std::make_shared<GameSettings>();
    engine::BootHooks hooks;
    hooks.readSettings = [settings, read = std::move(read)](engine::Engine& e, const engine::Launch& launch) {
        engine::LaunchSettings where;
        if (read) *settings = read(e, launch, where);
        where.storePath = settings->storePath;
        where.timeEndpoint = settings->timeEndpoint;
        return where;
    };
    hooks.install = [settings](engine::Engine& e, const engine::LaunchSettings& where) {
        // Copied back because the caller hands in `where` anew: what it holds by now wins over
        // what readSettings stored.
        settings->storePath = where.storePath;
        settings->timeEndpoint = where.timeEndpoint;
        GameSettings::install(e, *settings);
        registerScenes(e);
    };
    return hooks;
}

std::vector<std::function<void()>> madeAhead() {
    return {makeSkyTextures, [] {
                coinSprite();
                videoSprite();
                ringSprite();
            }};
}

std::vector<std::function<void()>> madeAfterStart() { return {starSprite, handSprite}; }

}  // namespace content

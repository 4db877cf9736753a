// The game's part of every start (engine::boot): its settings installed,
// its scenes registered. The desktop's and the page's mains, the campaign's
// workers and the play-scene tests start the game with these; the first
// three add the bot to them (bot::withAutoplay).
#pragma once

#include "common/GameSettings.hpp"

#include <engine/launch.hpp>

#include <functional>
#include <vector>

// Reads the front end's settings for `launch`; may fill in where the store
// and the window's place live when nothing else says so.
namespace content {

using ReadGameSettings =
    std::function<GameSettings(engine::Engine&, const engine::Launch& launch, engine::LaunchSettings& where)>;

// Without `read`, the settings in code.
engine::BootHooks bootHooks(ReadGameSettings read = {});

// What the scenes paint for themselves (the sky, the clouds, the sprites),
// made ahead as steps of their own: for a page's start (BootHooks::ahead),
// so that the first scene's step is shorter. Each is made once a program.
std::vector<std::function<void()>> madeAhead();
// What only the play scene paints (the bonus star, the tutorial's hand):
// for a page to make once its first frame is drawn, before the player can
// reach that scene. Each is made once a program, whoever asks first.
std::vector<std::function<void()>> madeAfterStart();

}  // namespace content

// The game's part of every start (engine::boot): its settings installed,
// its scenes registered, the bot. The desktop's and the page's mains and
// the campaign's workers start the game with these.
#pragma once

#include "common/GameSettings.hpp"

#include <engine/launch.hpp>

#include <functional>

// Reads the front end's settings for `launch`; may fill in where the store
// and the window's place live when nothing else says so.
using ReadGameSettings =
    std::function<GameSettings(engine::Engine&, const engine::Launch& launch, engine::LaunchSettings& where)>;

engine::BootHooks gameHooks(ReadGameSettings read);

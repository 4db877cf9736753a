// The bot: plays through the same input a person gives (pointer presses,
// drags and releases on the hero, button clicks), never by writing fields or
// calling the game. It reads the screen as a player does: the panels, the
// hero, the enemies with their points, its gold and the shop's prices.
// Added by the command line and the page's address (--autoplay, ?autoplay)
// and by the campaign.
#pragma once

#include <engine/launch.hpp>

namespace engine {
class Engine;
}

namespace bot {
void addAutoplay(engine::Engine& engine);
// `hooks` with the bot as the one a launch that asks for it adds.
engine::BootHooks withAutoplay(engine::BootHooks hooks);
}  // namespace bot

// The bot: plays through the same input a person gives (pointer presses,
// drags and releases on the hero, button clicks), never by writing fields.
#pragma once

namespace engine {
class Engine;
}

namespace content {
void addAutoplay(engine::Engine& engine);
}

// The scene's audio listener for the settings panels, which switch it off and
// on: it is found even while switched off, so a panel that looks it up again
// with sound off can still switch it back on.
#pragma once

namespace engine {
class AudioListener;
class Engine;
}  // namespace engine

namespace menus {
// The first audio listener on an active object, enabled or not; null when the
// scene has none.
engine::AudioListener* sceneListener(const engine::Engine& engine);
}  // namespace menus

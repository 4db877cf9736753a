// The player's full-screen choice, for the game's settings (the Display
// panel): kept in the store with them, under kFullscreenKey, 1 on and 0 off;
// none stored, the window's own (its kept place on the desktop, the page's
// default in the browser). The window follows the stored choice (the frame
// after it changes: in the browser still within the press that made it) and
// stores what changes by its own means (F11, the browser's leaving full
// screen), so it stays out of the state hash.
#pragma once

namespace engine {

class Engine;

inline constexpr const char* kFullscreenKey = "fullscreen";

// Whether the window is full screen now (in the browser: the page's wish for
// it); false without a window.
bool windowFullscreen(Engine& engine);

}  // namespace engine

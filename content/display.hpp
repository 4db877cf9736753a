// The player's display settings, kept in the store: the size of the text
// (three steps), high contrast (every text at 7:1 or more, and enemies told
// apart by a mark as well as by colour) and reduced motion (no shake, no
// flashes, slow spinning). The scenes apply them when they are built and the
// Display panel again when one changes; the effects that move or flash read
// them when they start.
#pragma once

#include <engine/math.hpp>

namespace engine {
class Engine;
class KeyValueStore;
}  // namespace engine

namespace content::display {

// Stored integers; 0 (the default, also when nothing is stored) is off or the
// smallest text.
inline constexpr const char* kTextSize = "textSize";  // 0, 1, 2
inline constexpr const char* kHighContrast = "highContrast";
inline constexpr const char* kReducedMotion = "reducedMotion";
inline constexpr int kTextSteps = 3;

struct Settings {
    int textSize = 0;
    bool highContrast = false;
    bool reducedMotion = false;
    // How much larger than built the text is drawn.
    float textScale() const;
};
Settings read(const engine::KeyValueStore& store);
Settings read(const engine::Engine& e);

// Interface text this large (reference pixels) is not enlarged further.
inline constexpr float kLargeText = 60.0f;

// Spinning with reduced motion turns this much slower.
inline constexpr float kSlowSpin = 0.2f;

// Every interface label of the scene at the chosen size and contrast, and the
// picture held still or not. `built` is true right after a scene was built:
// what the scene's labels were built with is taken as their own then, and
// later calls work from it.
void apply(engine::Engine& e, bool built = false);

}  // namespace content::display

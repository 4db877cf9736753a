/*
 * Measures contrast between colours and shifts inks, fills and tints in small steps until a wanted
 * ratio is met. The searches rest on luminance and ratio, which ignore alpha, so a translucent ink
 * goes through over first.
 */
#include "contrast.hpp"

#include <algorithm>
#include <cmath>

namespace content::contrast {

using engine::Color;

double luminance(Color c) {
    auto lin = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}

double ratio(Color a, Color b) {
    const double la = luminance(a), lb = luminance(b);
    // The 0.05 keeps black from dividing by zero: white on black gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Color over(Color top, Color under) {
    return {top.r * top.a + under.r * (1 - top.a), top.g * top.a + under.g * (1 - top.a),
            top.b * top.a + under.b * (1 - top.a), 1};
}

Color readable(Color ink, Color under, double least) {
    if (ratio(over(ink, under), under) >= least) return ink;
    const Color white{1, 1, 1, 1}, black{0, 0, 0, 1};
    const Color toward = ratio(white, under) >= ratio(black, under) ? white : black;
    Color moved = ink;
    for (int step = 1; step <= 20; ++step) {
        moved = engine::lerp(ink, toward, static_cast<float>(step) / 20);
        // Alpha rises with the step, or a faint ink could never reach the ratio: alpha 0.3 is 0.5
        // by step 10. If no step is enough, the last leaves opaque white or black.
        moved.a = std::max(ink.a, static_cast<float>(step) / 20);
        if (ratio(over(moved, under), under) >= least) break;
    }
    return moved;
}

Color backing(Color fill, Color ink, double least) {
    const Color white{1, 1, 1, 1}, black{0, 0, 0, 1};
    const bool lightInk = luminance(ink) > luminance(fill);
    const Color extreme = lightInk ? white : black, away = lightInk ? black : white;
    Color moved = fill;
    // Tests against pure white or black, not `ink`, since readable can move the caption that far.
    for (int step = 0; step <= 20 && ratio(extreme, moved) < least; ++step)
        moved = engine::lerp(fill, Color{away.r, away.g, away.b, fill.a}, static_cast<float>(step + 1) / 20);
    return moved;
}

Color disabledTint(Color fill, Color ink, double least) {
    // Goes from dark to light, so the first hit is the darkest; with none, the fill stays
    // untinted.
    for (float t = 0.6f; t < 1.0f; t += 0.05f) {
        const Color dimmed{fill.r * t, fill.g * t, fill.b * t, 1};
        if (ratio(ink, dimmed) >= least) return {t, t, t, 1};
    }
    return {1, 1, 1, 1};
}

}  // namespace content::contrast

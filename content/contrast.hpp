// How well a text stands out from what is under it, by the usual measure for
// screens (relative luminance, a ratio from 1:1 to 21:1; text wants 4.5:1, and
// 7:1 for those who asked for high contrast), and colours chosen to reach it.
// The kit's buttons and the display settings call it when panels are built.
#pragma once

#include <engine/math.hpp>

namespace content::contrast {

inline constexpr double kText = 4.5;  // every text, by default
inline constexpr double kHigh = 7.0;  // with high contrast chosen

double luminance(engine::Color c);
double ratio(engine::Color a, engine::Color b);
// `top` drawn over the opaque `under`.
engine::Color over(engine::Color top, engine::Color under);
// `ink` moved toward white or black (whichever reads better on `under`) by as
// little as reaches `least`, keeping its alpha.
engine::Color readable(engine::Color ink, engine::Color under, double least);
// `fill` (a button, a plate) moved away from its caption's `ink`, toward black
// under a light caption and toward white under a dark one, by as little as
// lets the caption reach `least` once the caption is moved too.
engine::Color backing(engine::Color fill, engine::Color ink, double least);
// The grey (opaque) a button of `fill` under a caption of `ink` is tinted with
// when it takes no press: as dark as the caption still reads at `least`.
engine::Color disabledTint(engine::Color fill, engine::Color ink, double least);

}  // namespace content::contrast

// Included before every file that compiles Box2D or includes its headers:
// Box2D's calls of sinf, cosf, atan2f and expf go to the engine's own versions
// (engine/det_math.hpp), which round alike on every platform, where the C
// libraries of the desktop and the browser do not.
#pragma once

#include <math.h>
#include <cmath>

extern "C" {
float bladefling_sinf(float x);
float bladefling_cosf(float x);
float bladefling_atan2f(float y, float x);
float bladefling_expf(float x);
}

// Function-like, and after the C library's own declarations, so that only
// calls are renamed.
#define sinf(x) bladefling_sinf(x)
#define cosf(x) bladefling_cosf(x)
#define atan2f(y, x) bladefling_atan2f(y, x)
#define expf(x) bladefling_expf(x)

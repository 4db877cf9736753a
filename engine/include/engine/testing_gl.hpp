// For the GL tests only (the game and content never include it): the engine's
// GL loader and its shader sources, to compile them against a real context.
// Everything else tests look at is in testing.hpp.
#pragma once

#ifndef BLADEFLING_TESTING
#error "engine/testing_gl.hpp is for the tests' programs only"
#endif

#include "gfx/gl.hpp"
#include "gfx/shaders.hpp"

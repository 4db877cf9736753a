// For tests only: the game and content never include this header, and it
// refuses to compile anywhere else. It is the one door through which tests
// look at engine internals directly (their classes live in engine/src, on the
// include path of the tests' programs alone):
//   - AudioSystem: the voices sounding, the listener's gain, the device;
//   - UiModule: what a press at a screen point would reach (hitTest), and
//     KeyModule: the keyboard's and the pad's focus over the controls;
//   - AdPresentation: the local ads' overlay and banner objects;
//   - WorldState and its ContactTracker: the trigger pass beside Box2D's own;
//   - FontLibrary and parseRichText: the text's measures and rich-text runs;
//   - shortestFloatText / parseFloatText: float texts as debug lines write them;
//   - advanceGameTime: how a frame's real time becomes game time and steps;
//   - WindowCore: the window's shared rules, driven without a window.
// The GL tests' view (the GL loader and the shader sources) is testing_gl.hpp.
#pragma once

#ifndef BLADEFLING_TESTING
#error "engine/testing.hpp is for the tests' programs only"
#endif

#include "audio/audio_system.hpp"
#include "core/float_text.hpp"
#include "core/game_time.hpp"
#include "gfx/font.hpp"
#include "gfx/rich_text.hpp"
#include "physics/world_state.hpp"
#include "platform/window_core.hpp"
#include "services/ad_presentation.hpp"
#include "ui/key_module.hpp"
#include "ui/ui_module.hpp"

// For the game and content.
// Trigonometric, exponential and logarithmic functions that give the same bits
// on every platform the game runs on. The desktop's and the browser's C
// libraries round these differently, and a last bit apart is enough for a
// recording to play out differently on the other platform; so whatever feeds
// the game's state (physics, movement, aiming, the bot's choices, the camera
// that turns the pointer into the world) calls these instead of <cmath>'s.
// Drawing and sound may keep <cmath>.
//
// Float in, float out, within 1 ulp of the exact value (nearly always the
// correctly rounded one): each works in double precision with IEEE operations
// only, which every platform rounds alike. std::sqrt, std::fmod, std::floor
// and the like are exact already and need no stand-in.
#pragma once

namespace engine::det {

float sin(float x);
float cos(float x);
float tan(float x);
float asin(float x);
float acos(float x);
float atan(float x);
float atan2(float y, float x);
float exp(float x);
float log(float x);
float log2(float x);
float pow(float x, float y);

}  // namespace engine::det

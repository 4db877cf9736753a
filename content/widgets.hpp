// Interface pieces the scenes share: the click every button makes and the
// looping pulse that draws the eye to a control. Kept here so that a button
// or a pulse looks and sounds the same on every panel.
#pragma once

#include <engine/animator.hpp>
#include <engine/ui.hpp>

#include <string>

namespace content {

// Scales `target` (a child path, "" for the animator's own object) from
// `from` to `to` and back, over `period` seconds, for ever.
engine::AnimatorDefRef pulseAnimation(const std::string& target, float from, float to, float period);

// The button clicks through the scene's audio manager before its own handlers run.
void clickSound(engine::Button& button);

}  // namespace content

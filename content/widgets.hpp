// Interface pieces both scenes build from: the click every button makes, the
// captions shown in the player's language, the on/off switch row and the
// looping pulse that draws the eye to a control. Kept in one place so that a
// button, a switch or a pulse looks, sounds and reads the same on every panel.
#pragma once

#include <engine/animator.hpp>
#include <engine/engine.hpp>
#include <engine/text.hpp>
#include <engine/ui.hpp>

#include <initializer_list>
#include <string>

namespace content {

// Scales `target` (a child path, "" for the animator's own object) from
// `from` to `to` and back, over `period` seconds, for ever.
engine::AnimatorDefRef pulseAnimation(const std::string& target, float from, float to, float period);

// The button clicks through the scene's audio manager before its own handlers run.
engine::Button& clickable(engine::Button& button);

// Each time `panel` is shown its backdrop (the panel's own image) fades in and
// its `parts` (child paths) spring up from a little smaller, in real time so
// that a panel shown during a pause moves too. A look only: the panel and its
// buttons are there from the frame it is shown.
void addEntrance(engine::SceneObject& panel, std::initializer_list<const char*> parts);

// The label shows the text of `key` in the player's language once it starts.
engine::TextLabel& translated(engine::TextLabel& label, const char* key);
// The same for a button's caption (its child "label").
engine::Button& translated(engine::Button& button, const char* key);

// A row with a caption on the left and, on the right, a switch: its "on"
// button turns the setting off, and the "off" mark lying over it (hidden
// until the scene's settings panel shows it while the setting is off) turns it
// back on. Both click; the captions are translated.
struct SwitchRow {
    engine::Button* on = nullptr;
    engine::Button* off = nullptr;
};
struct SwitchRowSize {
    engine::Vec2 row;  // the caption is as high as the row
    float captionWidth = 0;
    float captionFont = 0;
    engine::Vec2 button;
    float buttonFont = 0;
};
SwitchRow switchRow(engine::Engine& e, engine::SceneObject& parent, const std::string& name, const std::string& caption,
                    const char* key, float y, const SwitchRowSize& size);

}  // namespace content

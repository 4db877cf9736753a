// The keyboard and the gamepad in menus and panels and in a level: a focus
// over the controls that a press could reach now (those of the top-most open
// panel, or of the screen when none is open), moved in reading order by the
// arrows, Tab and the pad's d-pad and pressed by Enter, Space or the pad's A;
// the back key pressing a panel's back control; the power-up keys; and the
// aim, a pointer on the aim object (Input::setAimObject) that the keys press,
// pull and release. Every press it makes is a pointer press and release on
// the control, handled next in the same input step, so a key does exactly
// what a click or a drag does. Installed after the interface module.
#pragma once

#include <engine/engine.hpp>
#include <engine/module.hpp>
#include <engine/ui.hpp>

#include <optional>
#include <vector>

namespace engine {

class UiModule;

class KeyModule : public Module {
public:
    // Reference pixels a held key moves the aim per second of real time.
    static constexpr float kAimSpeed = 240.0f;

    void inputStarted() override;
    void keyChanged(Input::Key key, bool down) override;
    void stickMoved(Vec2 tilt) override;
    bool backKey() override;
    void focusLost() override;
    void pointerMoved(Vec2 screen) override;

    // The focused control: the one chosen last while a press can still reach
    // it, else the first of those that can (a rect marked focusFirst before
    // the others), or null when none can.
    SceneObject* focused() const;
    // The controls a press could reach now, in reading order.
    std::vector<SceneObject*> reachable() const;
    // Where the ring goes (framebuffer pixels), once a key has been used and
    // until the pointer is pressed; empty otherwise.
    std::optional<Rect> ring() const;
    bool aiming() const { return aiming_; }

private:
    UiModule* ui() const;
    void moveFocus(int step);
    void pressAt(Vec2 at);
    void stepSlider(SceneObject& o, int step);
    void pressFocused();
    bool pressShortcut(int number);
    bool startAim();
    void aimMotion(float seconds);

    ObjectId focused_ = 0;
    int listItem_ = -1;  // the option of an open dropdown the keys are on
    bool ringShown_ = false;
    bool aiming_ = false;
    Vec2 aimAt_{};  // the aim's pointer, screen pixels
};

}  // namespace engine

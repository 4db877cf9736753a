// For the game and content.
// The player's input as the frame sees it: the pointer (screen pixels, origin
// bottom left), the back key, the keys and the gamepad, and files dropped on
// the window. The window fills it from real events; tests and bots inject the
// same events.
#pragma once

#include <engine/math.hpp>

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

namespace detail {
struct EngineState;
}

class Input {
public:
    // The keys the game answers to, the keyboard's and a gamepad's. Escape,
    // Backspace and the pad's B, Start and Back are the back key.
    enum class Key : std::uint8_t {
        Up,
        Down,
        Left,
        Right,
        Enter,
        Space,
        Escape,
        Tab,
        ShiftTab,
        Backspace,
        Digit1,
        Digit2,
        Digit3,
        PadA,
        PadB,
        PadX,
        PadY,
        PadLB,
        PadRB,
        PadUp,
        PadDown,
        PadLeft,
        PadRight,
        PadStart,
        PadBack,
    };
    static constexpr int kKeyCount = static_cast<int>(Key::PadBack) + 1;
    static bool isPad(Key key) { return key >= Key::PadA; }
    static bool isBack(Key key) {
        return key == Key::Escape || key == Key::Backspace || key == Key::PadB || key == Key::PadStart ||
               key == Key::PadBack;
    }
    // A key's name in scripts ("Up", "Enter", "1"; the pad's "A", "LB", "Up");
    // keyNamed gives false for an unknown name.
    static std::string_view keyName(Key key);
    static bool keyNamed(std::string_view name, bool pad, Key& key);

    // Key and Stick come from the player; FocusLost is the engine's own, when
    // the window loses the focus (or the page is hidden).
    enum class EventKind { Press, Move, Release, Back, Close, Key, Stick, FocusLost };
    struct Event {
        EventKind kind;
        Vec2 position{};  // the pointer's; a stick's tilt, x right and y up, each -1 to 1
        Key key = Key::Enter;
        bool down = false;
        bool fromKeys = false;  // made by the keys from a press or a pull
    };

    // Queue events; they take effect in the next frame's input step, in order.
    void press(Vec2 screen) { queue_.push_back({EventKind::Press, screen}); }
    void move(Vec2 screen) { queue_.push_back({EventKind::Move, screen}); }
    void release(Vec2 screen) { queue_.push_back({EventKind::Release, screen}); }
    void back() { queue_.push_back({EventKind::Back}); }
    void key(Key key, bool down) { queue_.push_back({EventKind::Key, {}, key, down}); }
    void stick(Vec2 tilt) { queue_.push_back({EventKind::Stick, tilt}); }
    void focusLost() { queue_.push_back({EventKind::FocusLost}); }
    // The window is closing; the front end also asks the engine to quit, so
    // the frame itself does nothing with it.
    void close() { queue_.push_back({EventKind::Close}); }
    // For the input step's own modules: an event handled next, before the
    // rest of the queue (the press and release a key makes).
    void handleNext(Event e) { queue_.push_front(e); }

    // Files dropped on the window: whoever wants them takes them in the next
    // frame (the settings' import); what nobody took is gone after it.
    void dropFiles(std::vector<std::string> paths) {
        for (auto& p : paths) dropped_.push_back(std::move(p));
    }
    std::vector<std::string> takeDroppedFiles() { return std::exchange(dropped_, {}); }

    Vec2 pointerPosition() const { return pointer_; }
    // The pointer is down (pressed and not yet released).
    bool pointerHeld() const { return held_; }
    // The back key went down in this frame.
    bool backPressed() const { return backPressed_; }
    bool keyHeld(Key key) const { return heldKeys_[static_cast<int>(key)]; }
    Vec2 stickTilt() const { return stick_; }

    // The object the keys and the pad aim with (a level's hero): Space or the
    // pad's A held presses on it, the arrows or the stick pull, letting go
    // releases. While it is in the scene, losing the focus is the back key.
    // 0 for none; an id no longer in the scene is none.
    void setAimObject(std::uint64_t id) { aimObject_ = id; }
    std::uint64_t aimObject() const { return aimObject_; }

private:
    friend struct detail::EngineState;
    std::deque<Event> queue_;
    Vec2 pointer_{270, 480};
    bool held_ = false;
    bool backPressed_ = false;
    std::vector<std::string> dropped_;
    bool droppedSeen_ = false;  // a frame has run since they came
    bool heldKeys_[kKeyCount] = {};
    Vec2 stick_{};
    std::uint64_t aimObject_ = 0;
};

}  // namespace engine

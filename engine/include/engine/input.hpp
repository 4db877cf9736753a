// The player's input as the frame sees it: the pointer (screen pixels, origin
// bottom left), the back key and a request to close. The window fills it from
// real events; tests and bots inject the same events.
#pragma once

#include <engine/math.hpp>

#include <deque>

namespace engine {

class Input {
public:
    enum class EventKind { Press, Move, Release, Back, Close };
    struct Event {
        EventKind kind;
        Vec2 position{};
    };

    // Queue events; they take effect in the next frame's input step, in order.
    void press(Vec2 screen) { queue_.push_back({EventKind::Press, screen}); }
    void move(Vec2 screen) { queue_.push_back({EventKind::Move, screen}); }
    void release(Vec2 screen) { queue_.push_back({EventKind::Release, screen}); }
    void back() { queue_.push_back({EventKind::Back}); }
    void close() { queue_.push_back({EventKind::Close}); }

    Vec2 pointerPosition() const { return pointer_; }
    bool pointerHeld() const { return held_; }
    // The back key went down in this frame.
    bool backPressed() const { return backPressed_; }
    bool closeRequested() const { return closeRequested_; }

private:
    friend class Engine;
    std::deque<Event> queue_;
    Vec2 pointer_{270, 480};
    bool held_ = false;
    bool backPressed_ = false;
    bool closeRequested_ = false;
};

}  // namespace engine

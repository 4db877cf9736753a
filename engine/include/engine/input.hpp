// For the game and content.
// The player's input as the frame sees it: the pointer (screen pixels, origin
// bottom left), the back key and files dropped on the window. The window fills it from real events; tests
// and bots inject the same events.
#pragma once

#include <engine/math.hpp>

#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace engine {

namespace detail {
struct EngineState;
}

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
    // The window is closing; the front end also asks the engine to quit, so
    // the frame itself does nothing with it.
    void close() { queue_.push_back({EventKind::Close}); }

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

private:
    friend struct detail::EngineState;
    std::deque<Event> queue_;
    Vec2 pointer_{270, 480};
    bool held_ = false;
    bool backPressed_ = false;
    std::vector<std::string> dropped_;
    bool droppedSeen_ = false;  // a frame has run since they came
};

}  // namespace engine

// The front end's window, written once for every platform: the pointer and
// touch rules (the first finger down is the pointer until it lifts; the left
// mouse button likewise), the back key, the close request, suspension while
// minimised, unfocused or hidden, the engine's screen size (following the
// drawable, or locked for replays), the input filter of recordings, the
// frame pass (events, frame, render, present), the loop's limits and the
// read-back of the last frame for screenshots.
//
// What differs per platform sits behind WindowBackend: the window or canvas,
// its clock, how events arrive and how a frame is shown. Each platform's
// openWindow() (platform/desktop: GLFW; platform/web: the page's canvas)
// creates its backend, hands it to a WindowCore, wires its event callbacks to
// the core's handlers and installs the pair with WindowCore::install. The
// frames run in the one frame loop (frame_loop.hpp), which Window::run calls
// too: on the desktop it runs them itself, in a page the browser's animation
// frames run them.
#pragma once

#include "gfx/render_policy.hpp"

#include <engine/input.hpp>
#include <engine/math.hpp>
#include <engine/window.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Engine;
namespace gfx {
class GlRenderer;
struct GlContext;
}  // namespace gfx
}  // namespace engine

namespace engine::platform {

// The space pointer positions arrive in: the window's size in screen units
// on the desktop, the canvas's CSS size in the browser. Kept in double, as
// the browser gives it, so the mapping rounds once.
struct ViewSize {
    double width = 0, height = 0;
};

// A view position (from the top left) on the engine's screen of `screen`
// pixels (from the bottom left), stretched to fill it. An empty view maps
// one to one.
Vec2 viewToScreen(double x, double y, ViewSize view, Vec2 screen);

class WindowBackend {
public:
    virtual ~WindowBackend() = default;
    // Real time in seconds on the platform's clock.
    virtual double now() const = 0;
    // Hands what happened since the last pass to the core's handlers (the
    // browser has done so already, between animation frames).
    virtual void pollEvents() {}
    // The drawable's size in pixels; zero while there is none.
    virtual void framebufferSize(int& width, int& height) const = 0;
    // The screen the game plays on, in pixels: the drawable's, unless the
    // platform can draw a smaller picture and have it stretched (the browser
    // sizes its canvas to the picture drawn and lets the page scale it).
    virtual void screenSize(int& width, int& height) const { framebufferSize(width, height); }
    // The picture about to be drawn is `width` x `height`: a platform that
    // stretches it resizes its drawable to it.
    virtual void fitDrawable(int /*width*/, int /*height*/) {}
    virtual ViewSize viewSize() const = 0;
    // Closed some other way than through the core's closeButton().
    virtual bool closeRequested() const { return false; }
    // Nothing to show this pass (minimised, or no drawable): wait a little
    // instead of spinning.
    virtual void idle() {}
    // Shows the frame just presented.
    virtual void swap() {}
    // The desktop's full screen; the browser's is the page's wish for it
    // (taken at the first touch, or at once when the player turns it on).
    virtual void setFullscreen(bool) {}
    virtual bool fullscreen() const { return false; }
    virtual void savePlace() const {}
};

}  // namespace engine::platform

namespace engine {

struct Window::Impl {
    Impl(Engine& engine, std::unique_ptr<platform::WindowBackend> backend);

    // Adds the window and a GL renderer on `context` to the engine, in that
    // order. On failure logs an error, adds nothing and returns null.
    static Impl* install(std::unique_ptr<Impl> core, std::shared_ptr<gfx::GlContext> context, int samples,
                         bool adaptive = false);

    Engine& engine() const { return *engine_; }
    platform::WindowBackend& backend() const { return *backend_; }

    // The backend's events. Positions are in the view's space.
    // The left mouse button: false when ignored (a finger is the pointer, or
    // the button is already down / not down).
    bool mouseDown(double x, double y);
    bool mouseUp(double x, double y);
    // Ignored while a finger is the pointer.
    void mouseMove(double x, double y);
    // True when this finger became the pointer: none was, and no mouse button
    // is down. The other fingers are ignored until it lifts.
    bool touchStart(long id, double x, double y);
    void touchMove(long id, double x, double y);
    void touchEnd(long id, double x, double y);
    // Taken by the system: the pointer is let go where it last was.
    void touchCancel(long id);
    void backKey();
    // A key or a pad's button going down or up (repeats are the platform's
    // to drop), and the left stick's tilt (x right, y up, -1 to 1).
    void key(Input::Key key, bool down);
    void stick(Vec2 tilt);
    // The close button: always reaches the game, filter or not, and asks the
    // engine to quit.
    void closeButton();
    void setMinimised(bool on);
    void setFocused(bool on);
    void setHidden(bool on);

    // The engine's screen: the drawable, unless a size is locked.
    Vec2 screen() const;
    Vec2 toScreen(double x, double y) const { return platform::viewToScreen(x, y, backend_->viewSize(), screen()); }

    bool step(float frameTime);
    bool step();
    bool shouldClose() const;

    void setInputFilter(std::function<bool(Input::Event&)> filter) { filter_ = std::move(filter); }
    void setFocusSuspends(bool on);
    void lockScreenSize(Vec2 size);

    Window::RenderInfo renderInfo() const;

    std::vector<std::uint8_t> lastFrame(int& width, int& height) const;
    bool saveScreenshot(const std::string& path) const;

private:
    static constexpr long kNoTouch = -1;

    void queue(Input::Event e);
    void pointer(Input::EventKind kind, Vec2 p);
    void updateSuspension();
    // The window's full screen and the stored choice (kFullscreenKey) agree.
    void followFullscreen();

    Engine* engine_;
    std::unique_ptr<platform::WindowBackend> backend_;
    gfx::GlRenderer* renderer_ = nullptr;  // owned by the engine as a module
    gfx::RenderPolicy policy_;
    double lastRender_ = -1;  // when the last pass drew, on the backend's clock
    std::function<bool(Input::Event&)> filter_;
    double lastTime_ = -1;
    long touch_ = kNoTouch;  // the finger that is the pointer
    bool mouseDown_ = false;
    Vec2 lastPointer_{};
    Vec2 lastStick_{};
    bool closed_ = false;
    bool minimised_ = false;
    bool focused_ = false;
    // A window that never had focus (a virtual display without a window
    // manager) keeps running; losing focus once had suspends.
    bool everFocused_ = false;
    bool hidden_ = false;
    bool focusSuspends_ = true;
    Vec2 lockedScreen_{};
    bool fullscreen_ = false;   // the backend's, as last seen
    int fullscreenAsked_ = -1;  // the stored choice last handed to the backend (-1: none)
};

namespace platform {
using WindowCore = Window::Impl;
}

}  // namespace engine

// The front end's window for an Engine, on both platforms: a GLFW window
// with an OpenGL 3.3 context on the desktop, the page's canvas with WebGL 2
// in the browser. installModules() opens it when not headless; main() then
// finds it with Window::of() and runs the loop:
//
//   engine::PlatformOptions opt;  opt.headless = false;
//   engine::installModules(engine, opt);
//   if (auto* window = engine::Window::of(engine)) {
//       window->run({.frames = 600});            // or {} until closed
//       window->saveScreenshot("shot.png");      // the last rendered frame
//   }
//
// Each pass (step) takes the window's events into engine.input() (left
// button or the first finger down = pointer, Escape = back key, the close
// button = Input close plus a quit request; F11 switches full screen on the
// desktop), runs engine.frame(real elapsed time) and engine.render(), and
// shows the frame. In the browser the page owns the loop: run() hands the
// passes to its animation frames and returns at once. On the desktop, with a
// place file the window opens where it was last closed, at that size (or
// full screen), and writes its place there when it closes. While the window
// is minimised, has lost focus or the page is hidden the game is suspended
// (Engine::Suspension::Window): game time stops, the time scale is left alone.
#pragma once

#include <engine/fullscreen.hpp>
#include <engine/input.hpp>
#include <engine/module.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Engine;

struct WindowOptions {
    // Window size in screen units (the framebuffer may be larger on a high-DPI
    // screen). A visible window too tall for the screen is shrunk to fit,
    // keeping its shape; a hidden one keeps this size exactly.
    int width = 540;
    int height = 960;
    std::string title = "bladefling";
    bool visible = true;  // hidden windows still render (tests, benchmarks)
    bool vsync = true;
    int samples = 4;  // multisampling of the scene, the most used; 0 = none
    // Steps the picture's scale and multisampling down while frames run late,
    // and back up when they are on time again. Off, the picture is still
    // capped at twice the pixels of a 540 x 960 screen.
    bool adaptiveResolution = false;
    // Where the window's size and place are kept between runs; empty: not kept.
    // One line, "x y width height fullscreen"; an unreadable file is ignored.
    std::string placeFile;
};

struct RunLimits {
    long frames = -1;          // stop after this many frames (-1: no limit)
    double seconds = -1;       // stop after this much real time (-1: no limit)
    float fixedFrameTime = 0;  // > 0: feed this frame time instead of the real one
};

class Window : public Module {
public:
    ~Window() override;

    // The engine's window, or null (headless, or no display to open one on).
    static Window* of(Engine& engine);

    // One pass: events, frame, render, present. False once the window has been
    // closed or the game asked to quit.
    bool step(float frameTime);
    bool step();  // with the real time since the previous step
    // Steps until closed, a quit request, or a limit. Returns the frames run.
    long run(const RunLimits& limits = {});

    bool shouldClose() const;
    // Framebuffer size in pixels (what the engine's screen size follows).
    int framebufferWidth() const;
    int framebufferHeight() const;

    // Full screen on the monitor the window is on, or back to the window it
    // was. In the browser: the page's full screen at the first touch, entered
    // or left at once where the browser lets it.
    void setFullscreen(bool on);
    bool fullscreen() const;
    // Writes the window's place to the place file (closing does this too).
    void savePlace() const;

    // What the picture is drawn at: the screen times `scale` (width x height
    // pixels), multisampled `samples` times. Game positions and the pointer
    // stay in the screen's pixels whatever it is.
    struct RenderInfo {
        float scale = 1;
        int samples = 0;
        int width = 0, height = 0;
    };
    RenderInfo renderInfo() const;

    // The last rendered frame as RGBA8, top row first; empty before the first frame.
    std::vector<std::uint8_t> lastFrame(int& width, int& height) const;
    // Writes the last rendered frame as a PNG. False (and an error in the log)
    // when nothing was rendered yet or the file cannot be written.
    bool saveScreenshot(const std::string& path) const;

    // Recordings and replays. Each pointer or key event the player makes goes
    // to `filter` before it is queued: the filter may change it, and it is
    // queued only when the filter returns true. The close button always works.
    void setInputFilter(std::function<bool(Input::Event&)> filter);
    // Off: losing focus or minimising no longer suspends the game (a replay
    // plays the suspensions it recorded).
    void setFocusSuspends(bool on);
    // Holds the engine's screen at `size` pixels whatever the window's size:
    // the picture is drawn at that size and stretched to the window, and the
    // pointer is mapped into it. A zero size follows the framebuffer again.
    void lockScreenSize(Vec2 size);

    struct Impl;

private:
    friend void openWindow(Engine& engine, const WindowOptions& options);
    explicit Window(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// Opens the window and installs it with the GL renderer (installModules does
// this). On failure logs an error and installs nothing.
void openWindow(Engine& engine, const WindowOptions& options);
// openWindow in two steps, for a start spread over frames: the window with
// its GL context, then (finishWindow) the renderer, and the window installed
// with it. Where the two cannot be parted (the desktop) the first does it
// all and the second nothing.
void startWindow(Engine& engine, const WindowOptions& options);
void finishWindow(Engine& engine);

}  // namespace engine

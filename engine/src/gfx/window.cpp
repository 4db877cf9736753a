// The GLFW front end: the window, its events, the loop and screenshots.
#include <engine/window.hpp>

#include "gfx/gl.hpp"
#include "gfx/gl_context.hpp"
#include "gfx/gl_renderer.hpp"
#include "gfx/screenshot.hpp"

#include <engine/engine.hpp>
#include <engine/log.hpp>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

namespace engine {

gfx::GlContext::~GlContext() {
    if (window) glfwDestroyWindow(window);
}

namespace {
// Where a window was: its windowed rect (screen units) and whether it was full screen.
struct Place {
    int x = 0, y = 0, width = 0, height = 0;
    bool fullscreen = false;
};

// The kept place, if the file holds a sound one. No file is the first run.
std::optional<Place> readPlace(const std::string& path, Log& log) {
    if (path.empty()) return std::nullopt;
    std::ifstream in(path);
    if (!in) return std::nullopt;
    Place p;
    int full = -1;
    std::string rest;
    bool ok = static_cast<bool>(in >> p.x >> p.y >> p.width >> p.height >> full) && !(in >> rest);
    constexpr int kMaxCoordinate = 1 << 16;
    ok = ok && p.width >= 120 && p.height >= 120 && p.width <= kMaxCoordinate && p.height <= kMaxCoordinate &&
         std::abs(p.x) <= kMaxCoordinate && std::abs(p.y) <= kMaxCoordinate && (full == 0 || full == 1);
    if (!ok) {
        log.warning("Window: ignoring the window place in " + path + "; it is not \"x y width height fullscreen\"");
        return std::nullopt;
    }
    p.fullscreen = full == 1;
    return p;
}

void writePlace(const std::string& path, const Place& p, Log& log) {
    std::error_code ec;
    std::filesystem::path file(path);
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    // Written aside and renamed over, so a crash mid-write leaves the old place.
    const std::string temp = path + ".new";
    {
        std::ofstream out(temp, std::ios::trunc);
        out << p.x << ' ' << p.y << ' ' << p.width << ' ' << p.height << ' ' << (p.fullscreen ? 1 : 0) << '\n';
        if (!out) {
            log.warning("Window: cannot keep the window place in " + path);
            return;
        }
    }
    std::filesystem::rename(temp, file, ec);
    if (ec) log.warning("Window: cannot keep the window place in " + path + ": " + ec.message());
}

// The monitor holding most of a rect (screen units), or null.
GLFWmonitor* monitorUnder(int x, int y, int w, int h) {
    int count = 0;
    GLFWmonitor** monitors = glfwGetMonitors(&count);
    GLFWmonitor* best = nullptr;
    long bestArea = 0;
    for (int i = 0; i < count; ++i) {
        int mx = 0, my = 0, mw = 0, mh = 0;
        glfwGetMonitorWorkarea(monitors[i], &mx, &my, &mw, &mh);
        long ow = std::min(x + w, mx + mw) - std::max(x, mx), oh = std::min(y + h, my + mh) - std::max(y, my);
        if (ow > 0 && oh > 0 && ow * oh > bestArea) {
            bestArea = ow * oh;
            best = monitors[i];
        }
    }
    return best;
}
}  // namespace

struct Window::Impl {
    Engine* engine = nullptr;
    std::shared_ptr<gfx::GlContext> context;
    gfx::GlRenderer* renderer = nullptr;  // owned by the engine as a module
    double lastTime = -1;
    bool iconified = false;
    bool focused = false;
    bool everFocused = false;
    bool closed = false;
    std::string placeFile;
    bool fullscreen = false;
    Place windowed;  // the rect to come back to from full screen

    GLFWwindow* glfw() const { return context->window; }

    void rememberWindowed() {
        if (fullscreen) return;
        glfwGetWindowPos(glfw(), &windowed.x, &windowed.y);
        glfwGetWindowSize(glfw(), &windowed.width, &windowed.height);
    }

    void setFullscreen(bool on) {
        if (on == fullscreen) return;
        if (on) {
            rememberWindowed();
            GLFWmonitor* monitor = monitorUnder(windowed.x, windowed.y, windowed.width, windowed.height);
            if (!monitor) monitor = glfwGetPrimaryMonitor();
            const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
            if (!mode) return;
            glfwSetWindowMonitor(glfw(), monitor, 0, 0, mode->width, mode->height, mode->refreshRate);
        } else {
            glfwSetWindowMonitor(glfw(), nullptr, windowed.x, windowed.y, windowed.width, windowed.height,
                                 GLFW_DONT_CARE);
        }
        fullscreen = on;
    }

    void savePlace() {
        if (placeFile.empty()) return;
        rememberWindowed();
        Place p = windowed;
        p.fullscreen = fullscreen;
        writePlace(placeFile, p, engine->log());
    }

    std::function<bool(Input::Event&)> filter;
    bool focusSuspends = true;
    Vec2 lockedScreen{};

    void queue(Input::Event e) {
        if (filter && !filter(e)) return;
        Input& in = engine->input();
        switch (e.kind) {
            case Input::EventKind::Press: in.press(e.position); break;
            case Input::EventKind::Move: in.move(e.position); break;
            case Input::EventKind::Release: in.release(e.position); break;
            case Input::EventKind::Back: in.back(); break;
            case Input::EventKind::Close: in.close(); break;
        }
    }

    // The engine's screen: the framebuffer, unless a size is locked.
    Vec2 screen() const {
        if (lockedScreen.x > 0 && lockedScreen.y > 0) return lockedScreen;
        int fw = 0, fh = 0;
        glfwGetFramebufferSize(glfw(), &fw, &fh);
        return {static_cast<float>(fw), static_cast<float>(fh)};
    }

    void updateSuspension() {
        if (!focusSuspends) return;
        // A window that never had focus (a virtual display without a window
        // manager) keeps running; losing focus once had, or minimising, suspends.
        bool suspend = iconified || (everFocused && !focused);
        engine->setSuspended(Engine::Suspension::Window, suspend);
    }

    Vec2 toScreen(double x, double y) const {
        int ww = 0, wh = 0;
        glfwGetWindowSize(glfw(), &ww, &wh);
        Vec2 s = screen();
        double sx = ww > 0 ? s.x / ww : 1.0, sy = wh > 0 ? s.y / wh : 1.0;
        // GLFW counts from the top left; the engine from the bottom left.
        return {static_cast<float>(x * sx), static_cast<float>(s.y - y * sy)};
    }
};

namespace {
Window::Impl* implOf(GLFWwindow* w) { return static_cast<Window::Impl*>(glfwGetWindowUserPointer(w)); }

void onMouseButton(GLFWwindow* w, int button, int action, int) {
    auto* impl = implOf(w);
    if (!impl || button != GLFW_MOUSE_BUTTON_LEFT) return;
    double x = 0, y = 0;
    glfwGetCursorPos(w, &x, &y);
    Vec2 p = impl->toScreen(x, y);
    if (action == GLFW_PRESS)
        impl->queue({Input::EventKind::Press, p});
    else if (action == GLFW_RELEASE)
        impl->queue({Input::EventKind::Release, p});
}

void onCursor(GLFWwindow* w, double x, double y) {
    if (auto* impl = implOf(w)) impl->queue({Input::EventKind::Move, impl->toScreen(x, y)});
}

void onKey(GLFWwindow* w, int key, int, int action, int) {
    auto* impl = implOf(w);
    if (!impl || action != GLFW_PRESS) return;
    if (key == GLFW_KEY_ESCAPE) impl->queue({Input::EventKind::Back});
    if (key == GLFW_KEY_F11) impl->setFullscreen(!impl->fullscreen);
}

void onClose(GLFWwindow* w) {
    auto* impl = implOf(w);
    if (!impl) return;
    impl->engine->input().close();
    impl->engine->requestQuit();
    impl->closed = true;
}

void onDrop(GLFWwindow* w, int count, const char** paths) {
    auto* impl = implOf(w);
    if (!impl || count <= 0) return;
    impl->engine->input().dropFiles(std::vector<std::string>(paths, paths + count));
}

void onIconify(GLFWwindow* w, int iconified) {
    auto* impl = implOf(w);
    if (!impl) return;
    impl->iconified = iconified != 0;
    impl->updateSuspension();
}

void onFocus(GLFWwindow* w, int focused) {
    auto* impl = implOf(w);
    if (!impl) return;
    impl->focused = focused != 0;
    if (impl->focused) impl->everFocused = true;
    impl->updateSuspension();
}

// GLFW reports errors through one callback for the whole process, so the
// error goes to the log of the engine whose window is current, or else of the
// engine opening a window just now.
bool quietGlfwErrors = false;
Log* openingLog = nullptr;
void onGlfwError(int code, const char* text) {
    if (quietGlfwErrors) return;
    GLFWwindow* current = glfwGetCurrentContext();
    Window::Impl* impl = current ? implOf(current) : nullptr;
    Log* log = impl ? &impl->engine->log() : openingLog;
    if (log) log->error("Window: GLFW error " + std::to_string(code) + ": " + text);
}

// GLFW stays initialised until the program ends, so that one display
// connection serves every window the process opens (a virtual display resets
// when its last client leaves, and refuses connections while it does). For
// the same reason a refused first connection is retried for a moment.
bool startGlfw() {
    static bool started = false;
    if (started) return true;
    quietGlfwErrors = true;
    for (int attempt = 0; attempt < 40 && !started; ++attempt) {
        started = glfwInit() == GLFW_TRUE;
        if (!started) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    quietGlfwErrors = false;
    // Not terminated at exit: the display connection closes with the process,
    // and the GL driver stays loaded, so leak reports can name it.
    return started;
}
}  // namespace

void openWindow(Engine& engine, const WindowOptions& options) {
    struct Opening {
        explicit Opening(Log& log) { openingLog = &log; }
        ~Opening() { openingLog = nullptr; }
    } opening(engine.log());
    glfwSetErrorCallback(onGlfwError);
    if (!startGlfw()) {
        engine.log().error("Window: cannot start GLFW (no display?)");
        return;
    }
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
    glfwWindowHint(GLFW_VISIBLE, options.visible ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_SCALE_TO_MONITOR, GLFW_TRUE);
    glfwWindowHint(GLFW_COCOA_RETINA_FRAMEBUFFER, GLFW_TRUE);
    glfwWindowHint(GLFW_DEPTH_BITS, 0);  // the scene draws offscreen
    glfwWindowHint(GLFW_SAMPLES, 0);
    std::optional<Place> kept = readPlace(options.placeFile, engine.log());
    int width = kept ? kept->width : options.width, height = kept ? kept->height : options.height;
    if (options.visible)
        if (GLFWmonitor* monitor = glfwGetPrimaryMonitor()) {
            // A tall portrait window must fit a laptop's screen: shrink it,
            // keeping its shape (the interface scales with it).
            int mx = 0, my = 0, mw = 0, mh = 0;
            glfwGetMonitorWorkarea(monitor, &mx, &my, &mw, &mh);
            double fit = std::min({1.0, mw > 0 ? 0.95 * mw / width : 1.0, mh > 0 ? 0.9 * mh / height : 1.0});
            width = static_cast<int>(std::lround(width * fit));
            height = static_cast<int>(std::lround(height * fit));
        }
    GLFWwindow* w = glfwCreateWindow(width, height, options.title.c_str(), nullptr, nullptr);
    if (!w) {
        engine.log().error("Window: cannot open an OpenGL 3.3 window");
        return;
    }
    auto context = std::make_shared<gfx::GlContext>();
    context->window = w;
    glfwMakeContextCurrent(w);
    glfwSwapInterval(options.vsync ? 1 : 0);
    if (!gfx::loadGl(engine.log())) return;  // the context goes with `context`

    auto impl = std::make_unique<Window::Impl>();
    impl->engine = &engine;
    impl->context = context;
    impl->placeFile = options.placeFile;
    // Back where it was, if that is still on a screen.
    if (kept && options.visible && monitorUnder(kept->x, kept->y, width, height)) glfwSetWindowPos(w, kept->x, kept->y);
    impl->rememberWindowed();
    if (kept && kept->fullscreen) impl->setFullscreen(true);
    impl->focused = glfwGetWindowAttrib(w, GLFW_FOCUSED) != 0;
    impl->everFocused = impl->focused;
    glfwSetWindowUserPointer(w, impl.get());
    glfwSetMouseButtonCallback(w, onMouseButton);
    glfwSetCursorPosCallback(w, onCursor);
    glfwSetKeyCallback(w, onKey);
    glfwSetWindowCloseCallback(w, onClose);
    glfwSetDropCallback(w, onDrop);
    glfwSetWindowIconifyCallback(w, onIconify);
    glfwSetWindowFocusCallback(w, onFocus);

    int fw = 0, fh = 0;
    glfwGetFramebufferSize(w, &fw, &fh);
    engine.setScreenSize({static_cast<float>(fw), static_cast<float>(fh)});

    auto renderer = std::make_unique<gfx::GlRenderer>(context, options.samples, engine.log());
    if (!renderer->ready()) {
        engine.log().error("Window: the renderer cannot start; no window");
        return;
    }
    Window::Impl* raw = impl.get();
    engine.addModule(std::unique_ptr<Window>(new Window(std::move(impl))));
    raw->renderer = &engine.addModule(std::move(renderer));
}

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Window::~Window() {
    if (impl_ && impl_->context && impl_->context->window) {
        impl_->savePlace();
        glfwSetWindowUserPointer(impl_->context->window, nullptr);
    }
}

void Window::setFullscreen(bool on) { impl_->setFullscreen(on); }
bool Window::fullscreen() const { return impl_->fullscreen; }
void Window::savePlace() const { impl_->savePlace(); }

Window* Window::of(Engine& engine) { return engine.module<Window>(); }

bool Window::shouldClose() const {
    return impl_->closed || glfwWindowShouldClose(impl_->glfw()) || impl_->engine->quitRequested();
}

int Window::framebufferWidth() const {
    int w = 0, h = 0;
    glfwGetFramebufferSize(impl_->glfw(), &w, &h);
    return w;
}

int Window::framebufferHeight() const {
    int w = 0, h = 0;
    glfwGetFramebufferSize(impl_->glfw(), &w, &h);
    return h;
}

bool Window::step() {
    double now = glfwGetTime();
    float dt = impl_->lastTime < 0 ? 1.0f / 60.0f : static_cast<float>(now - impl_->lastTime);
    impl_->lastTime = now;
    return step(dt);
}

bool Window::step(float frameTime) {
    if (impl_->lastTime < 0) impl_->lastTime = glfwGetTime();
    glfwPollEvents();
    if (!impl_->closed && glfwWindowShouldClose(impl_->glfw())) {
        // Closed some other way than the close button (the window manager, a
        // caller): the game sees the same close request.
        impl_->engine->input().close();
        impl_->engine->requestQuit();
        impl_->closed = true;
    }
    int fw = 0, fh = 0;
    glfwGetFramebufferSize(impl_->glfw(), &fw, &fh);
    if (fw > 0 && fh > 0) impl_->engine->setScreenSize(impl_->screen());
    impl_->engine->frame(frameTime);
    if (impl_->iconified || fw <= 0 || fh <= 0) {
        // Nothing to show; do not spin while minimised.
        glfwWaitEventsTimeout(0.1);
    } else {
        impl_->engine->render();
        if (impl_->renderer) impl_->renderer->present(fw, fh);
        glfwSwapBuffers(impl_->glfw());
    }
    return !shouldClose();
}

long Window::run(const RunLimits& limits) {
    long frames = 0;
    double start = glfwGetTime();
    while (limits.frames < 0 || frames < limits.frames) {
        if (limits.seconds >= 0 && glfwGetTime() - start >= limits.seconds) break;
        bool more = limits.fixedFrameTime > 0 ? step(limits.fixedFrameTime) : step();
        ++frames;
        if (!more) break;
    }
    return frames;
}

void Window::setInputFilter(std::function<bool(Input::Event&)> filter) { impl_->filter = std::move(filter); }

void Window::setFocusSuspends(bool on) {
    impl_->focusSuspends = on;
    if (on) impl_->updateSuspension();
}

void Window::lockScreenSize(Vec2 size) {
    impl_->lockedScreen = size;
    impl_->engine->setScreenSize(impl_->screen());
}

std::vector<std::uint8_t> Window::lastFrame(int& width, int& height) const {
    if (!impl_->renderer) {
        width = height = 0;
        return {};
    }
    return impl_->renderer->lastFrame(width, height);
}

bool Window::saveScreenshot(const std::string& path) const {
    int w = 0, h = 0;
    auto pixels = lastFrame(w, h);
    return gfx::writeScreenshot(impl_->engine->log(), std::move(pixels), w, h, path);
}

}  // namespace engine

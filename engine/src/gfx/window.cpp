// The GLFW front end: the window, its events, the loop and screenshots.
#include <engine/window.hpp>

#include "gfx/gl.hpp"
#include "gfx/gl_context.hpp"
#include "gfx/gl_renderer.hpp"

#include <engine/engine.hpp>
#include <engine/log.hpp>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>

namespace engine {

gfx::GlContext::~GlContext() {
    if (window) glfwDestroyWindow(window);
}

struct Window::Impl {
    Engine* engine = nullptr;
    std::shared_ptr<gfx::GlContext> context;
    gfx::GlRenderer* renderer = nullptr;  // owned by the engine as a module
    double lastTime = -1;
    bool iconified = false;
    bool focused = false;
    bool everFocused = false;
    bool closed = false;

    GLFWwindow* glfw() const { return context->window; }

    void updateSuspension() {
        // A window that never had focus (a virtual display without a window
        // manager) keeps running; losing focus once had, or minimising, suspends.
        bool suspend = iconified || (everFocused && !focused);
        engine->setSuspended(Engine::Suspension::Window, suspend);
    }

    Vec2 toScreen(double x, double y) const {
        int ww = 0, wh = 0, fw = 0, fh = 0;
        glfwGetWindowSize(glfw(), &ww, &wh);
        glfwGetFramebufferSize(glfw(), &fw, &fh);
        double sx = ww > 0 ? static_cast<double>(fw) / ww : 1.0, sy = wh > 0 ? static_cast<double>(fh) / wh : 1.0;
        // GLFW counts from the top left; the engine from the bottom left.
        return {static_cast<float>(x * sx), static_cast<float>(fh - y * sy)};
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
        impl->engine->input().press(p);
    else if (action == GLFW_RELEASE)
        impl->engine->input().release(p);
}

void onCursor(GLFWwindow* w, double x, double y) {
    if (auto* impl = implOf(w)) impl->engine->input().move(impl->toScreen(x, y));
}

void onKey(GLFWwindow* w, int key, int, int action, int) {
    auto* impl = implOf(w);
    if (impl && key == GLFW_KEY_ESCAPE && action == GLFW_PRESS) impl->engine->input().back();
}

void onClose(GLFWwindow* w) {
    auto* impl = implOf(w);
    if (!impl) return;
    impl->engine->input().close();
    impl->engine->requestQuit();
    impl->closed = true;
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
    int width = options.width, height = options.height;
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
    impl->focused = glfwGetWindowAttrib(w, GLFW_FOCUSED) != 0;
    impl->everFocused = impl->focused;
    glfwSetWindowUserPointer(w, impl.get());
    glfwSetMouseButtonCallback(w, onMouseButton);
    glfwSetCursorPosCallback(w, onCursor);
    glfwSetKeyCallback(w, onKey);
    glfwSetWindowCloseCallback(w, onClose);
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
    if (impl_ && impl_->context && impl_->context->window) glfwSetWindowUserPointer(impl_->context->window, nullptr);
}

Window* Window::of(Engine& engine) { return engine.module<Window>(); }

bool Window::shouldClose() const { return impl_->closed || glfwWindowShouldClose(impl_->glfw()) || impl_->engine->quitRequested(); }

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
    if (fw > 0 && fh > 0) impl_->engine->setScreenSize({static_cast<float>(fw), static_cast<float>(fh)});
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
    if (pixels.empty()) {
        impl_->engine->log().error("Screenshot: no frame has been rendered yet");
        return false;
    }
    // The frame is opaque; the alpha left by blending is not part of the picture.
    for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    if (!stbi_write_png(path.c_str(), w, h, 4, pixels.data(), w * 4)) {
        impl_->engine->log().error("Screenshot: cannot write " + path);
        return false;
    }
    return true;
}

}  // namespace engine

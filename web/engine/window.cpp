// The browser front end: the page's canvas with a WebGL 2 context for an
// Engine, in place of the desktop's GLFW window (same Window interface).
//
// The page sizes the canvas (letterboxed to the game's shape, in device
// pixels); each step follows that size. Input: the first finger on the canvas
// is the pointer (other fingers are ignored until it lifts), the left mouse
// button likewise, Escape is the back key (the page turns the browser's back
// navigation into the back key too). A hidden page suspends the game.
//
// The browser owns the loop: run() hands the steps to it and returns at once.
#include <engine/window.hpp>

#include "gfx/gl.hpp"
#include "gfx/gl_context.hpp"
#include "gfx/gl_renderer.hpp"
#include "gfx/screenshot.hpp"

#include <engine/engine.hpp>
#include <engine/log.hpp>

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstring>
#include <functional>
#include <string>

extern "C" {
// web/page/library.js: the page shows that the game has ended.
void bladefling_page_ended();
}

namespace engine {

gfx::GlContext::~GlContext() = default;

namespace {
constexpr const char* kCanvas = "#canvas";
constexpr long kNoTouch = -1;

// Where the canvas's top left is in the page's view (CSS pixels).
// JavaScript, not C++: kept out of the formatter.
// clang-format off
EM_JS(void, canvasOrigin, (double* left, double* top), {
    var r = document.getElementById('canvas').getBoundingClientRect();
    HEAPF64[left >> 3] = r.left;
    HEAPF64[top >> 3] = r.top;
});
// clang-format on
}  // namespace

struct Window::Impl {
    Engine* engine = nullptr;
    std::shared_ptr<gfx::GlContext> context;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE webgl = 0;
    gfx::GlRenderer* renderer = nullptr;  // owned by the engine as a module
    double lastTime = -1;
    long touch = kNoTouch;  // the finger that is the pointer
    bool mouseDown = false;
    Vec2 lastPointer{};
    std::function<bool(Input::Event&)> filter;
    bool focusSuspends = true;
    bool hidden = false;
    Vec2 lockedScreen{};

    // Loop limits for run().
    RunLimits limits;
    long frames = 0;
    double started = 0;

    void canvasSize(int& w, int& h) const {
        if (emscripten_get_canvas_element_size(kCanvas, &w, &h) != EMSCRIPTEN_RESULT_SUCCESS) w = h = 0;
    }

    // The engine's screen: the canvas, unless a size is locked.
    Vec2 screen() const {
        if (lockedScreen.x > 0 && lockedScreen.y > 0) return lockedScreen;
        int fw = 0, fh = 0;
        canvasSize(fw, fh);
        return {static_cast<float>(fw), static_cast<float>(fh)};
    }

    // Canvas coordinates (CSS pixels from the top left) to the engine's
    // screen (pixels from the bottom left).
    Vec2 toScreen(double x, double y) const {
        Vec2 s = screen();
        double cw = 0, ch = 0;
        emscripten_get_element_css_size(kCanvas, &cw, &ch);
        double sx = cw > 0 ? s.x / cw : 1.0, sy = ch > 0 ? s.y / ch : 1.0;
        return {static_cast<float>(x * sx), static_cast<float>(s.y - y * sy)};
    }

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

    void press(Vec2 p) {
        lastPointer = p;
        queue({Input::EventKind::Press, p});
    }
    void move(Vec2 p) {
        lastPointer = p;
        queue({Input::EventKind::Move, p});
    }
    void release(Vec2 p) {
        lastPointer = p;
        queue({Input::EventKind::Release, p});
    }

    void updateSuspension() {
        if (focusSuspends) engine->setSuspended(Engine::Suspension::Window, hidden);
    }
};

namespace {

Window::Impl* implOf(void* user) { return static_cast<Window::Impl*>(user); }

// The page's one window, for the page's back navigation.
Window::Impl* pageWindow = nullptr;

const EmscriptenTouchPoint* findTouch(const EmscriptenTouchEvent& e, long id, bool changedOnly) {
    for (int i = 0; i < e.numTouches; ++i)
        if (e.touches[i].identifier == id && (!changedOnly || e.touches[i].isChanged)) return &e.touches[i];
    return nullptr;
}

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* user) {
    auto* impl = implOf(user);
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
        if (impl->touch == kNoTouch && !impl->mouseDown)
            for (int i = 0; i < e->numTouches; ++i)
                if (e->touches[i].isChanged) {
                    impl->touch = e->touches[i].identifier;
                    impl->press(impl->toScreen(e->touches[i].targetX, e->touches[i].targetY));
                    break;
                }
    } else if (impl->touch != kNoTouch) {
        if (const auto* t = findTouch(*e, impl->touch, true)) {
            Vec2 p = impl->toScreen(t->targetX, t->targetY);
            if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
                impl->move(p);
            } else {
                // Lifted, or taken by the system (a cancel): either way the
                // finger is gone, and a drag that was under way is let go.
                impl->release(type == EMSCRIPTEN_EVENT_TOUCHEND ? p : impl->lastPointer);
                impl->touch = kNoTouch;
            }
        }
    }
    // Handled: no scrolling, zooming or mouse events made up from the touch.
    return EM_TRUE;
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void* user) {
    auto* impl = implOf(user);
    if (impl->touch != kNoTouch) return EM_FALSE;
    // Moves and the release come from the whole window: the position is taken
    // from the canvas's corner, wherever the pointer is.
    double left = 0, top = 0;
    canvasOrigin(&left, &top);
    double x = e->clientX - left, y = e->clientY - top;
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
        if (e->button != 0 || impl->mouseDown) return EM_FALSE;
        impl->mouseDown = true;
        impl->press(impl->toScreen(x, y));
        return EM_TRUE;
    }
    if (type == EMSCRIPTEN_EVENT_MOUSEUP) {
        if (e->button != 0 || !impl->mouseDown) return EM_FALSE;
        impl->mouseDown = false;
        impl->release(impl->toScreen(x, y));
        return EM_TRUE;
    }
    impl->move(impl->toScreen(x, y));
    return EM_FALSE;
}

EM_BOOL onKey(int, const EmscriptenKeyboardEvent* e, void* user) {
    if (std::strcmp(e->key, "Escape") != 0 || e->repeat) return EM_FALSE;
    implOf(user)->queue({Input::EventKind::Back});
    return EM_TRUE;
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
    // Game time stops while the page is hidden; the time scale is left alone.
    auto* impl = implOf(user);
    impl->hidden = e->hidden != 0;
    impl->updateSuspension();
    return EM_FALSE;
}

void loopStep(void* user) {
    auto* impl = implOf(user);
    Window* window = Window::of(*impl->engine);
    bool more =
        window && (impl->limits.fixedFrameTime > 0 ? window->step(impl->limits.fixedFrameTime) : window->step());
    ++impl->frames;
    bool limited =
        (impl->limits.frames >= 0 && impl->frames >= impl->limits.frames) ||
        (impl->limits.seconds >= 0 && (emscripten_get_now() - impl->started) / 1000.0 >= impl->limits.seconds);
    if (!more || limited) {
        emscripten_cancel_main_loop();
        bladefling_page_ended();
    }
}

}  // namespace

void openWindow(Engine& engine, const WindowOptions& options) {
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    attrs.alpha = EM_FALSE;
    attrs.depth = EM_FALSE;  // the scene draws offscreen, multisampled
    attrs.stencil = EM_FALSE;
    attrs.antialias = EM_FALSE;
    attrs.premultipliedAlpha = EM_FALSE;
    attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE webgl = emscripten_webgl_create_context(kCanvas, &attrs);
    if (webgl <= 0) {
        engine.log().error("Window: this browser has no WebGL 2");
        return;
    }
    emscripten_webgl_make_context_current(webgl);
    if (!gfx::loadGl(engine.log())) return;

    auto impl = std::make_unique<Window::Impl>();
    impl->engine = &engine;
    impl->context = std::make_shared<gfx::GlContext>();
    impl->webgl = webgl;
    Window::Impl* raw = impl.get();

    emscripten_set_touchstart_callback(kCanvas, raw, EM_FALSE, onTouch);
    emscripten_set_touchmove_callback(kCanvas, raw, EM_FALSE, onTouch);
    emscripten_set_touchend_callback(kCanvas, raw, EM_FALSE, onTouch);
    emscripten_set_touchcancel_callback(kCanvas, raw, EM_FALSE, onTouch);
    emscripten_set_mousedown_callback(kCanvas, raw, EM_FALSE, onMouse);
    // Moves and the release are followed outside the canvas too, as a window does.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, raw, EM_FALSE, onMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, raw, EM_FALSE, onMouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, raw, EM_FALSE, onKey);
    emscripten_set_visibilitychange_callback(raw, EM_FALSE, onVisibility);

    int fw = 0, fh = 0;
    raw->canvasSize(fw, fh);
    if (fw <= 0 || fh <= 0) fw = options.width, fh = options.height;
    engine.setScreenSize({static_cast<float>(fw), static_cast<float>(fh)});

    auto renderer = std::make_unique<gfx::GlRenderer>(impl->context, options.samples, engine.log());
    if (!renderer->ready()) {
        engine.log().error("Window: the renderer cannot start; no window");
        return;
    }
    engine.addModule(std::unique_ptr<Window>(new Window(std::move(impl))));
    raw->renderer = &engine.addModule(std::move(renderer));
    pageWindow = raw;
}

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Window::~Window() {
    if (pageWindow == impl_.get()) pageWindow = nullptr;
    emscripten_html5_remove_all_event_listeners();
    if (impl_ && impl_->webgl > 0) emscripten_webgl_destroy_context(impl_->webgl);
}

Window* Window::of(Engine& engine) { return engine.module<Window>(); }

bool Window::shouldClose() const { return impl_->engine->quitRequested(); }

int Window::framebufferWidth() const {
    int w = 0, h = 0;
    impl_->canvasSize(w, h);
    return w;
}

int Window::framebufferHeight() const {
    int w = 0, h = 0;
    impl_->canvasSize(w, h);
    return h;
}

bool Window::step() {
    double now = emscripten_get_now() / 1000.0;
    float dt = impl_->lastTime < 0 ? 1.0f / 60.0f : static_cast<float>(now - impl_->lastTime);
    impl_->lastTime = now;
    return step(dt);
}

bool Window::step(float frameTime) {
    if (impl_->lastTime < 0) impl_->lastTime = emscripten_get_now() / 1000.0;
    int fw = 0, fh = 0;
    impl_->canvasSize(fw, fh);
    if (fw > 0 && fh > 0) impl_->engine->setScreenSize(impl_->screen());
    impl_->engine->frame(frameTime);
    if (fw > 0 && fh > 0) {
        impl_->engine->render();
        if (impl_->renderer) impl_->renderer->present(fw, fh);
        // The browser shows the canvas when this pass returns.
    }
    return !shouldClose();
}

long Window::run(const RunLimits& limits) {
    impl_->limits = limits;
    impl_->frames = 0;
    impl_->started = emscripten_get_now();
    // Every animation frame of the page; the steps measure real time themselves.
    emscripten_set_main_loop_arg(loopStep, impl_.get(), 0, EM_FALSE);
    return 0;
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

// The browser's back navigation, which the page (web/page/pre.js) turns into
// the back key: the same key as Escape.
extern "C" EMSCRIPTEN_KEEPALIVE void bladefling_back() {
    if (engine::pageWindow) engine::pageWindow->queue({engine::Input::EventKind::Back});
}

// The browser's window: the page's canvas with a WebGL 2 context. Its touch,
// mouse, key and visibility events go to the window core.
//
// The page places the canvas (letterboxed to the game's shape inside the safe
// area). The game's screen is the canvas's CSS size in device pixels; the
// canvas's own pixels are the picture the renderer draws (render_policy.hpp),
// which may be fewer, and the page stretches it to its CSS size. The page turns the
// browser's back navigation into the back key too. The browser owns the
// loop: run() hands the passes to its animation frames and returns at once,
// and each animation frame is one Window::step (the events the callbacks
// queued since the last one, the frame, render, present).
#include "gfx/gl.hpp"
#include "gfx/gl_context.hpp"
#include "platform/window_core.hpp"

#include <engine/engine.hpp>
#include <engine/log.hpp>

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

extern "C" {
// web/page/library.js: the page shows that the game has ended.
void bladefling_page_ended();
}

namespace engine {

gfx::GlContext::~GlContext() = default;

namespace {
constexpr const char* kCanvas = "#canvas";

// Where the canvas's top left is in the page's view (CSS pixels).
// JavaScript, not C++: kept out of the formatter.
// clang-format off
EM_JS(void, canvasOrigin, (double* left, double* top), {
    var r = document.getElementById('canvas').getBoundingClientRect();
    HEAPF64[left >> 3] = r.left;
    HEAPF64[top >> 3] = r.top;
});
// clang-format on

// Tells the page that the game sizes the canvas's pixels from now on (see
// fit() in web/page/index.html).
// clang-format off
EM_JS(void, canvasSizedByGame, (), { document.getElementById('canvas').dataset.sized = '1'; });
// clang-format on

// The page's one window, for the page's back navigation.
Window::Impl* pageWindow = nullptr;

void loopStep(void* user) {
    if (!static_cast<Window::Impl*>(user)->runPass()) {
        emscripten_cancel_main_loop();
        bladefling_page_ended();
    }
}

class CanvasBackend final : public platform::WindowBackend {
public:
    explicit CanvasBackend(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE webgl) : webgl_(webgl) {}
    ~CanvasBackend() override {
        if (pageWindow == owner) pageWindow = nullptr;
        emscripten_html5_remove_all_event_listeners();
        if (webgl_ > 0) emscripten_webgl_destroy_context(webgl_);
    }

    double now() const override { return emscripten_get_now() / 1000.0; }
    void framebufferSize(int& width, int& height) const override {
        if (emscripten_get_canvas_element_size(kCanvas, &width, &height) != EMSCRIPTEN_RESULT_SUCCESS)
            width = height = 0;
    }
    platform::ViewSize viewSize() const override {
        platform::ViewSize v;
        emscripten_get_element_css_size(kCanvas, &v.width, &v.height);
        return v;
    }
    // One pixel per device pixel of the canvas's place on the page.
    void screenSize(int& width, int& height) const override {
        platform::ViewSize v = viewSize();
        const double ratio = emscripten_get_device_pixel_ratio();
        width = v.width > 0 ? std::max(1, static_cast<int>(std::lround(v.width * ratio))) : 0;
        height = v.height > 0 ? std::max(1, static_cast<int>(std::lround(v.height * ratio))) : 0;
    }
    void fitDrawable(int width, int height) override {
        if (width <= 0 || height <= 0) return;
        int w = 0, h = 0;
        framebufferSize(w, h);
        // Set only when it changes: setting it clears what was last drawn.
        if (w != width || h != height) emscripten_set_canvas_element_size(kCanvas, width, height);
    }
    // The browser shows the canvas when the pass returns.

    Window::Impl* owner = nullptr;  // the core this backend serves

private:
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE webgl_;
};

Window::Impl* coreOf(void* user) { return static_cast<Window::Impl*>(user); }

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* user) {
    auto* core = coreOf(user);
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
            if (core->touchStart(t.identifier, t.targetX, t.targetY)) break;
        } else if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
            core->touchMove(t.identifier, t.targetX, t.targetY);
        } else if (type == EMSCRIPTEN_EVENT_TOUCHEND) {
            core->touchEnd(t.identifier, t.targetX, t.targetY);
        } else {
            core->touchCancel(t.identifier);
        }
    }
    // Handled: no scrolling, zooming or mouse events made up from the touch.
    return EM_TRUE;
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void* user) {
    auto* core = coreOf(user);
    // Moves and the release come from the whole window: the position is taken
    // from the canvas's corner, wherever the pointer is.
    double left = 0, top = 0;
    canvasOrigin(&left, &top);
    double x = e->clientX - left, y = e->clientY - top;
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) return e->button == 0 && core->mouseDown(x, y);
    if (type == EMSCRIPTEN_EVENT_MOUSEUP) return e->button == 0 && core->mouseUp(x, y);
    core->mouseMove(x, y);
    return EM_FALSE;
}

EM_BOOL onKey(int, const EmscriptenKeyboardEvent* e, void* user) {
    if (std::strcmp(e->key, "Escape") != 0 || e->repeat) return EM_FALSE;
    coreOf(user)->backKey();
    return EM_TRUE;
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
    coreOf(user)->setHidden(e->hidden != 0);
    return EM_FALSE;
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

    auto backend = std::make_unique<CanvasBackend>(webgl);
    CanvasBackend& canvas = *backend;
    auto core = std::make_unique<Window::Impl>(engine, std::move(backend));
    Window::Impl* raw = core.get();
    canvas.owner = raw;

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
    canvas.screenSize(fw, fh);
    if (fw <= 0 || fh <= 0) fw = options.width, fh = options.height;
    engine.setScreenSize({static_cast<float>(fw), static_cast<float>(fh)});

    if (Window::Impl::install(std::move(core), std::make_shared<gfx::GlContext>(), options.samples,
                              options.adaptiveResolution)) {
        pageWindow = raw;
        canvasSizedByGame();
    }
}

long Window::run(const RunLimits& limits) {
    impl_->startRun(limits);
    // Every animation frame of the page; the steps measure real time themselves.
    emscripten_set_main_loop_arg(loopStep, impl_.get(), 0, EM_FALSE);
    return 0;
}

}  // namespace engine

// The browser's back navigation, which the page (web/page/pre.js) turns into
// the back key: the same key as Escape.
extern "C" EMSCRIPTEN_KEEPALIVE void bladefling_back() {
    if (engine::pageWindow) engine::pageWindow->backKey();
}

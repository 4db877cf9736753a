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
#include "audio/audio_system.hpp"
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
#include <utility>

namespace engine {

gfx::GlContext::~GlContext() = default;

namespace {
constexpr const char* kCanvas = "#canvas";

// Whether the page has the focus now (a page opened behind another has not).
// clang-format off
EM_JS(int, pageHasFocus, (), { return document.hasFocus() ? 1 : 0; });
// clang-format on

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

// The page's full screen (web/page/index.html): the player's choice, which
// the page keeps for its first touch, and the game's word on it, which the
// page takes at once where the browser lets it (a press reaches the game in
// the frame after the tap, within the tap's user activation).
// JavaScript, not C++: kept out of the formatter.
// clang-format off
EM_JS(int, pageFullscreen, (), {
    var page = window.bladeflingPage;
    return page && page.fullscreen && page.fullscreen() ? 1 : 0;
});
// clang-format on
// clang-format off
EM_JS(void, choosePageFullscreen, (int on), {
    var page = window.bladeflingPage;
    if (page && page.chooseFullscreen) page.chooseFullscreen(on !== 0);
});
// clang-format on

// The page's one window, for the page's back navigation.
Window::Impl* pageWindow = nullptr;

class CanvasBackend final : public platform::WindowBackend {
public:
    explicit CanvasBackend(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE webgl) : webgl_(webgl) {}
    ~CanvasBackend() override {
        if (pageWindow == owner) pageWindow = nullptr;
        emscripten_html5_remove_all_event_listeners();
        if (webgl_ > 0) emscripten_webgl_destroy_context(webgl_);
    }

    double now() const override { return emscripten_get_now() / 1000.0; }
    // The browser queues the other events itself; a gamepad is read.
    void pollEvents() override {
        if (owner) pads_.poll(*owner);
    }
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
    bool fullscreen() const override { return pageFullscreen() != 0; }
    void setFullscreen(bool on) override { choosePageFullscreen(on ? 1 : 0); }

    Window::Impl* owner = nullptr;  // the core this backend serves

private:
    // The first gamepad with the standard mapping: its buttons as keys going
    // down and up, and the left stick, read once an animation frame.
    struct Gamepads {
        bool held[16] = {};
        void poll(Window::Impl& core) {
            EmscriptenGamepadEvent pad{};
            bool found = false;
            if (emscripten_sample_gamepad_data() == EMSCRIPTEN_RESULT_SUCCESS)
                for (int i = 0, n = emscripten_get_num_gamepads(); i < n && !found; ++i)
                    found = emscripten_get_gamepad_status(i, &pad) == EMSCRIPTEN_RESULT_SUCCESS && pad.connected &&
                            std::strcmp(pad.mapping, "standard") == 0;
            if (!found) pad = EmscriptenGamepadEvent{};  // unplugged: what it held is let go
            using K = Input::Key;
            static constexpr std::pair<int, K> kButtons[] = {
                {0, K::PadA},   {1, K::PadB},     {2, K::PadX},     {3, K::PadY},
                {4, K::PadLB},  {5, K::PadRB},    {8, K::PadBack},  {9, K::PadStart},
                {12, K::PadUp}, {13, K::PadDown}, {14, K::PadLeft}, {15, K::PadRight},
            };
            for (auto [button, key] : kButtons) {
                const bool down = button < pad.numButtons && pad.digitalButton[button];
                if (down != held[button]) {
                    held[button] = down;
                    core.key(key, down);
                }
            }
            // As on the desktop: a dead zone, steps of 1/16, y up.
            auto axis = [&](int i) {
                const double v = i < pad.numAxes ? pad.axis[i] : 0.0;
                if (std::abs(v) < 0.2) return 0.0f;
                return static_cast<float>(std::round(std::clamp(v, -1.0, 1.0) * 16.0) / 16.0);
            };
            core.stick({axis(0), -axis(1)});
        }
    } pads_;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE webgl_;
};

Window::Impl* coreOf(void* user) { return static_cast<Window::Impl*>(user); }

// The events that grant a page its user activation (a touch's end, a press of
// the mouse, a key; not a touch's start): the audio device is opened inside
// the first of them, where every browser lets it run.
void gestured(Window::Impl& core) {
    if (auto* audio = core.engine().module<AudioSystem>()) audio->gesture();
}

EM_BOOL onGestureTouch(int, const EmscriptenTouchEvent*, void* user) {
    gestured(*coreOf(user));
    return EM_FALSE;
}
EM_BOOL onGestureMouse(int, const EmscriptenMouseEvent*, void* user) {
    gestured(*coreOf(user));
    return EM_FALSE;
}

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

// The keys the game answers to, by the browser's names for them.
bool gameKey(const EmscriptenKeyboardEvent& e, Input::Key& out) {
    using K = Input::Key;
    static constexpr std::pair<const char*, K> kKeys[] = {
        {"ArrowUp", K::Up},  {"ArrowDown", K::Down}, {"ArrowLeft", K::Left}, {"ArrowRight", K::Right},
        {"Enter", K::Enter}, {" ", K::Space},        {"Escape", K::Escape},  {"Backspace", K::Backspace},
        {"1", K::Digit1},    {"2", K::Digit2},       {"3", K::Digit3},
    };
    if (std::strcmp(e.key, "Tab") == 0) {
        out = e.shiftKey ? K::ShiftTab : K::Tab;
        return true;
    }
    for (auto [name, key] : kKeys)
        if (std::strcmp(e.key, name) == 0) {
            out = key;
            return true;
        }
    return false;
}

EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void* user) {
    if (type == EMSCRIPTEN_EVENT_KEYDOWN) gestured(*coreOf(user));
    Input::Key key;
    if (!gameKey(*e, key)) return EM_FALSE;
    // Handled, repeats too: no scrolling by Space, no Tab out of the page.
    if (e->repeat) return EM_TRUE;
    // Tab goes up as it came down, whatever Shift did meanwhile.
    static Input::Key tabDown = Input::Key::Tab;
    if (key == Input::Key::Tab || key == Input::Key::ShiftTab) {
        if (type == EMSCRIPTEN_EVENT_KEYDOWN)
            tabDown = key;
        else
            key = tabDown;
    }
    coreOf(user)->key(key, type == EMSCRIPTEN_EVENT_KEYDOWN);
    return EM_TRUE;
}

EM_BOOL onFocus(int type, const EmscriptenFocusEvent*, void* user) {
    coreOf(user)->setFocused(type == EMSCRIPTEN_EVENT_FOCUS);
    return EM_FALSE;
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
    coreOf(user)->setHidden(e->hidden != 0);
    return EM_FALSE;
}

}  // namespace

namespace {
// The canvas's context and its window core, between startWindow and finishWindow.
struct StartedWindow {
    Engine* engine = nullptr;
    std::unique_ptr<Window::Impl> core;
    CanvasBackend* canvas = nullptr;
    WindowOptions options;
};
StartedWindow started;
}  // namespace

void startWindow(Engine& engine, const WindowOptions& options) {
    started = {};
    // The page's head script has already asked the canvas for a context with
    // these same attributes (web/page/index.html), which this call gets back:
    // a change here is made there too.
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
    // The renderer draws with WebGL 2's core alone: enabling every extension
    // the browser offers (one call each) would only lengthen the start.
    attrs.enableExtensionsByDefault = EM_FALSE;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE webgl = emscripten_webgl_create_context(kCanvas, &attrs);
    if (webgl <= 0) {
        engine.log().error("Window: this browser has no WebGL 2");
        return;
    }
    emscripten_webgl_make_context_current(webgl);
    if (!gfx::loadGl(engine.log())) return;
    auto backend = std::make_unique<CanvasBackend>(webgl);
    started.canvas = backend.get();
    started.core = std::make_unique<Window::Impl>(engine, std::move(backend));
    started.engine = &engine;
    started.options = options;
}

void finishWindow(Engine& engine) {
    if (started.engine != &engine || !started.core) return;  // the start failed, and said so
    std::unique_ptr<Window::Impl> core = std::move(started.core);
    CanvasBackend& canvas = *started.canvas;
    const WindowOptions options = started.options;
    started = {};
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
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, raw, EM_FALSE, onKey);
    // A gesture anywhere on the page (the canvas's own are among them).
    emscripten_set_touchend_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, raw, EM_FALSE, onGestureTouch);
    emscripten_set_mousedown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, raw, EM_FALSE, onGestureMouse);
    // The window losing the focus (another window, a call on a phone) as the
    // desktop's does.
    raw->setFocused(pageHasFocus() != 0);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, raw, EM_FALSE, onFocus);
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, raw, EM_FALSE, onFocus);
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

void openWindow(Engine& engine, const WindowOptions& options) {
    startWindow(engine, options);
    finishWindow(engine);
}

}  // namespace engine

// The browser's back navigation, which the page (web/page/pre.js) turns into
// the back key: the same key as Escape.
extern "C" EMSCRIPTEN_KEEPALIVE void bladefling_back() {
    if (engine::pageWindow) engine::pageWindow->backKey();
}

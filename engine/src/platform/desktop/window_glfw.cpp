// The desktop's window: GLFW with an OpenGL 3.3 context. Its events go to
// the window core (left button = pointer, the game's keys, the first
// gamepad, read each pass, the close button); F11 switches full screen, and
// the window's size and place are kept in the place file between runs.
#include "gfx/gl.hpp"
#include "gfx/gl_context.hpp"
#include "platform/window_core.hpp"

#include <engine/engine.hpp>
#include <engine/log.hpp>
#include <engine/text_file.hpp>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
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
    // Five numbers: a longer file, or one that is no regular file, is not a place.
    TextFile file = readTextFile(path, 4096);
    if (file.missing) return std::nullopt;
    std::istringstream in(file.text);
    if (!file.error.empty()) in.setstate(std::ios::failbit);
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

// The first connected gamepad (GLFW's standard mapping), read once a pass:
// its buttons as keys going down and up, and the left stick.
class Gamepads {
public:
    void poll(Window::Impl& core) {
        int pad = -1;
        for (int j = GLFW_JOYSTICK_1; j <= GLFW_JOYSTICK_LAST && pad < 0; ++j)
            if (glfwJoystickIsGamepad(j)) pad = j;
        GLFWgamepadstate state{};
        if (pad < 0 || !glfwGetGamepadState(pad, &state)) {
            // Unplugged: what it held is let go.
            std::fill(std::begin(state.buttons), std::end(state.buttons), static_cast<unsigned char>(GLFW_RELEASE));
            std::fill(std::begin(state.axes), std::end(state.axes), 0.0f);
        }
        using K = Input::Key;
        static constexpr std::pair<int, K> kButtons[] = {
            {GLFW_GAMEPAD_BUTTON_A, K::PadA},
            {GLFW_GAMEPAD_BUTTON_B, K::PadB},
            {GLFW_GAMEPAD_BUTTON_X, K::PadX},
            {GLFW_GAMEPAD_BUTTON_Y, K::PadY},
            {GLFW_GAMEPAD_BUTTON_LEFT_BUMPER, K::PadLB},
            {GLFW_GAMEPAD_BUTTON_RIGHT_BUMPER, K::PadRB},
            {GLFW_GAMEPAD_BUTTON_DPAD_UP, K::PadUp},
            {GLFW_GAMEPAD_BUTTON_DPAD_DOWN, K::PadDown},
            {GLFW_GAMEPAD_BUTTON_DPAD_LEFT, K::PadLeft},
            {GLFW_GAMEPAD_BUTTON_DPAD_RIGHT, K::PadRight},
            {GLFW_GAMEPAD_BUTTON_START, K::PadStart},
            {GLFW_GAMEPAD_BUTTON_BACK, K::PadBack},
        };
        for (auto [button, key] : kButtons) {
            const bool down = state.buttons[button] == GLFW_PRESS;
            if (down != held_[button]) {
                held_[button] = down;
                core.key(key, down);
            }
        }
        // A dead zone, so that a stick at rest does not creep; and steps of
        // 1/16, so that a recording does not fill with its tremor.
        auto axis = [](float v) {
            if (std::abs(v) < 0.2f) return 0.0f;
            return std::round(std::clamp(v, -1.0f, 1.0f) * 16.0f) / 16.0f;
        };
        // GLFW's y grows downwards.
        core.stick({axis(state.axes[GLFW_GAMEPAD_AXIS_LEFT_X]), -axis(state.axes[GLFW_GAMEPAD_AXIS_LEFT_Y])});
    }

private:
    bool held_[GLFW_GAMEPAD_BUTTON_LAST + 1] = {};
};

// The window itself for the core: GLFW's clock, sizes and events, and the
// desktop's own full screen and kept place.
class GlfwBackend final : public platform::WindowBackend {
public:
    GlfwBackend(Engine& engine, std::shared_ptr<gfx::GlContext> context, std::string placeFile)
        : engine_(&engine), context_(std::move(context)), placeFile_(std::move(placeFile)) {}
    ~GlfwBackend() override { glfwSetWindowUserPointer(glfw(), nullptr); }

    GLFWwindow* glfw() const { return context_->window; }

    double now() const override { return glfwGetTime(); }
    void pollEvents() override {
        glfwPollEvents();
        if (auto* core = static_cast<Window::Impl*>(glfwGetWindowUserPointer(glfw()))) pads_.poll(*core);
    }
    void framebufferSize(int& width, int& height) const override { glfwGetFramebufferSize(glfw(), &width, &height); }
    platform::ViewSize viewSize() const override {
        int ww = 0, wh = 0;
        glfwGetWindowSize(glfw(), &ww, &wh);
        return {static_cast<double>(ww), static_cast<double>(wh)};
    }
    bool closeRequested() const override { return glfwWindowShouldClose(glfw()); }
    // Do not spin while minimised.
    void idle() override { glfwWaitEventsTimeout(0.1); }
    void swap() override { glfwSwapBuffers(glfw()); }

    void rememberWindowed() const {
        if (fullscreen_) return;
        glfwGetWindowPos(glfw(), &windowed_.x, &windowed_.y);
        glfwGetWindowSize(glfw(), &windowed_.width, &windowed_.height);
    }

    bool fullscreen() const override { return fullscreen_; }
    void setFullscreen(bool on) override {
        if (on == fullscreen_) return;
        if (on) {
            rememberWindowed();
            GLFWmonitor* monitor = monitorUnder(windowed_.x, windowed_.y, windowed_.width, windowed_.height);
            if (!monitor) monitor = glfwGetPrimaryMonitor();
            const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
            if (!mode) return;
            glfwSetWindowMonitor(glfw(), monitor, 0, 0, mode->width, mode->height, mode->refreshRate);
        } else {
            glfwSetWindowMonitor(glfw(), nullptr, windowed_.x, windowed_.y, windowed_.width, windowed_.height,
                                 GLFW_DONT_CARE);
        }
        fullscreen_ = on;
    }

    void savePlace() const override {
        if (placeFile_.empty()) return;
        rememberWindowed();
        Place p = windowed_;
        p.fullscreen = fullscreen_;
        writePlace(placeFile_, p, engine_->log());
    }

private:
    Engine* engine_;
    std::shared_ptr<gfx::GlContext> context_;
    std::string placeFile_;
    bool fullscreen_ = false;
    Gamepads pads_;
    mutable Place windowed_;  // the rect to come back to from full screen; kept up to date by savePlace
};

Window::Impl* coreOf(GLFWwindow* w) { return static_cast<Window::Impl*>(glfwGetWindowUserPointer(w)); }

void onMouseButton(GLFWwindow* w, int button, int action, int) {
    auto* core = coreOf(w);
    if (!core || button != GLFW_MOUSE_BUTTON_LEFT) return;
    double x = 0, y = 0;
    glfwGetCursorPos(w, &x, &y);
    if (action == GLFW_PRESS)
        core->mouseDown(x, y);
    else if (action == GLFW_RELEASE)
        core->mouseUp(x, y);
}

void onCursor(GLFWwindow* w, double x, double y) {
    if (auto* core = coreOf(w)) core->mouseMove(x, y);
}

// The keys the game answers to; the rest are the window's (F11) or nothing.
bool gameKey(int key, int mods, Input::Key& out) {
    using K = Input::Key;
    switch (key) {
        case GLFW_KEY_UP: out = K::Up; return true;
        case GLFW_KEY_DOWN: out = K::Down; return true;
        case GLFW_KEY_LEFT: out = K::Left; return true;
        case GLFW_KEY_RIGHT: out = K::Right; return true;
        case GLFW_KEY_ENTER:
        case GLFW_KEY_KP_ENTER: out = K::Enter; return true;
        case GLFW_KEY_SPACE: out = K::Space; return true;
        case GLFW_KEY_ESCAPE: out = K::Escape; return true;
        case GLFW_KEY_TAB: out = (mods & GLFW_MOD_SHIFT) ? K::ShiftTab : K::Tab; return true;
        case GLFW_KEY_BACKSPACE: out = K::Backspace; return true;
        case GLFW_KEY_1:
        case GLFW_KEY_KP_1: out = K::Digit1; return true;
        case GLFW_KEY_2:
        case GLFW_KEY_KP_2: out = K::Digit2; return true;
        case GLFW_KEY_3:
        case GLFW_KEY_KP_3: out = K::Digit3; return true;
        default: return false;
    }
}

void onKey(GLFWwindow* w, int key, int, int action, int mods) {
    auto* core = coreOf(w);
    if (!core || action == GLFW_REPEAT) return;
    if (key == GLFW_KEY_F11 && action == GLFW_PRESS) core->backend().setFullscreen(!core->backend().fullscreen());
    Input::Key k;
    if (!gameKey(key, mods, k)) return;
    // Tab's two senses go up as they came down, whatever Shift did meanwhile.
    if (k == Input::Key::ShiftTab || k == Input::Key::Tab) {
        static Input::Key tabDown = Input::Key::Tab;
        if (action == GLFW_PRESS)
            tabDown = k;
        else
            k = tabDown;
    }
    core->key(k, action == GLFW_PRESS);
}

void onClose(GLFWwindow* w) {
    if (auto* core = coreOf(w)) core->closeButton();
}

// Files dropped on the window (a progress backup to import).
void onDrop(GLFWwindow* w, int count, const char** paths) {
    auto* core = coreOf(w);
    if (!core || count <= 0) return;
    core->engine().input().dropFiles(std::vector<std::string>(paths, paths + count));
}

void onIconify(GLFWwindow* w, int iconified) {
    if (auto* core = coreOf(w)) core->setMinimised(iconified != 0);
}

void onFocus(GLFWwindow* w, int focused) {
    if (auto* core = coreOf(w)) core->setFocused(focused != 0);
}

// GLFW reports errors through one callback for the whole process, so the
// error goes to the log of the engine whose window is current, or else of the
// engine opening a window just now.
bool quietGlfwErrors = false;
Log* openingLog = nullptr;
void onGlfwError(int code, const char* text) {
    if (quietGlfwErrors) return;
    GLFWwindow* current = glfwGetCurrentContext();
    Window::Impl* core = current ? coreOf(current) : nullptr;
    Log* log = core ? &core->engine().log() : openingLog;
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

    auto backend = std::make_unique<GlfwBackend>(engine, context, options.placeFile);
    GlfwBackend& glfwBackend = *backend;
    // Back where it was, if that is still on a screen.
    if (kept && options.visible && monitorUnder(kept->x, kept->y, width, height)) glfwSetWindowPos(w, kept->x, kept->y);
    glfwBackend.rememberWindowed();
    if (kept && kept->fullscreen) glfwBackend.setFullscreen(true);
    auto core = std::make_unique<Window::Impl>(engine, std::move(backend));
    core->setFocused(glfwGetWindowAttrib(w, GLFW_FOCUSED) != 0);
    glfwSetWindowUserPointer(w, core.get());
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
    Window::Impl::install(std::move(core), std::move(context), options.samples, options.adaptiveResolution);
}

// GLFW makes the window and its context together, and the renderer is
// made at once after them: one step.
void startWindow(Engine& engine, const WindowOptions& options) { openWindow(engine, options); }
void finishWindow(Engine&) {}

}  // namespace engine

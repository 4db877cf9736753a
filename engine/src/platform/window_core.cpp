// The window's rules shared by every platform, and the public Window API,
// which forwards to them.
#include "platform/window_core.hpp"

#include "gfx/gl_renderer.hpp"
#include "gfx/screenshot.hpp"

#include <engine/engine.hpp>
#include <engine/frame_loop.hpp>
#include <engine/log.hpp>
#include <engine/store.hpp>

namespace engine {

namespace platform {

// Each axis has its own scale. On an 800 x 600 screen shown in a 400 x 300 view both scales are 2,
// so the point (100, 50) gives (200, 500), as 600 - 50 * 2 = 500. An empty view takes a scale of 1
// to avoid dividing by zero, but y is still flipped.
Vec2 viewToScreen(double x, double y, ViewSize view, Vec2 screen) {
    double sx = view.width > 0 ? screen.x / view.width : 1.0, sy = view.height > 0 ? screen.y / view.height : 1.0;
    // Views count from the top left; the engine from the bottom left.
    return {static_cast<float>(x * sx), static_cast<float>(screen.y - y * sy)};
}

}  // namespace platform

// The full screen state is read through backend_, as the parameter has been moved from by then.
// This rests on backend_ being declared before fullscreen_ in the struct, since members are built
// in that order.
Window::Impl::Impl(Engine& engine, std::unique_ptr<platform::WindowBackend> backend)
    : engine_(&engine), backend_(std::move(backend)), fullscreen_(backend_->fullscreen()) {}

// A change the window made itself wins and is written to the store; without one, the stored choice
// is handed to the backend. step() calls this after the engine's frame, so a choice the game
// stores during a frame is acted on in the same pass.
void Window::Impl::followFullscreen() {
    KeyValueStore& store = engine_->store();
    const bool now = backend_->fullscreen();
    if (now != fullscreen_) {
        // Changed by the window's own means: the player's choice from now on.
        fullscreen_ = now;
        // Kept in step with the store: when the player leaves a full screen that was asked for,
        // this goes from 1 to 0, so a later 1 from the game counts as a new wish and is asked
        // again.
        fullscreenAsked_ = now ? 1 : 0;
        store.setInt(kFullscreenKey, fullscreenAsked_);
        return;
    }
    if (!store.has(kFullscreenKey)) return;
    const int wanted = store.getInt(kFullscreenKey) != 0 ? 1 : 0;
    // Asked once: a screen that refuses is not asked again every frame.
    if ((wanted != 0) == now || wanted == fullscreenAsked_) return;
    fullscreenAsked_ = wanted;
    backend_->setFullscreen(wanted != 0);
    // Read back instead of assumed, so that a refusal does not look like the window's own change
    // on the next pass and overwrite the stored choice.
    fullscreen_ = backend_->fullscreen();
}

Window::Impl* Window::Impl::install(std::unique_ptr<Impl> core, std::shared_ptr<gfx::GlContext> context, int samples,
                                    bool adaptive) {
    Engine& engine = *core->engine_;
    core->policy_ = gfx::RenderPolicy(samples, adaptive);
    auto renderer = std::make_unique<gfx::GlRenderer>(std::move(context), samples, engine.log());
    if (!renderer->ready()) {
        engine.log().error("Window: the renderer cannot start; no window");
        return nullptr;
    }
    // Taken before core is moved into the Window; the Impl itself stays where it is, now owned
    // through the engine's module.
    Impl* raw = core.get();
    engine.addModule(std::unique_ptr<Window>(new Window(std::move(core))));
    raw->renderer_ = &engine.addModule(std::move(renderer));
    return raw;
}

// Pointer, stick, key and back events all pass through here. The filter gets the event by
// reference, so it can alter it as well as drop it by returning false; what it leaves in e is what
// the input receives.
void Window::Impl::queue(Input::Event e) {
    if (filter_ && !filter_(e)) return;
    Input& in = engine_->input();
    switch (e.kind) {
        case Input::EventKind::Press: in.press(e.position); break;
        case Input::EventKind::Move: in.move(e.position); break;
        case Input::EventKind::Release: in.release(e.position); break;
        case Input::EventKind::Back: in.back(); break;
        case Input::EventKind::Close: in.close(); break;
        case Input::EventKind::Key: in.key(e.key, e.down); break;
        case Input::EventKind::Stick: in.stick(e.position); break;
        case Input::EventKind::FocusLost: break;  // the engine's own
    }
}

void Window::Impl::pointer(Input::EventKind kind, Vec2 p) {
    // Noted ahead of the filter, so touchCancel() has the finger's last place even when the filter
    // dropped the event.
    lastPointer_ = p;
    queue({kind, p});
}

bool Window::Impl::mouseDown(double x, double y) {
    if (touch_ != kNoTouch || mouseDown_) return false;
    mouseDown_ = true;
    pointer(Input::EventKind::Press, toScreen(x, y));
    return true;
}

bool Window::Impl::mouseUp(double x, double y) {
    if (touch_ != kNoTouch || !mouseDown_) return false;
    mouseDown_ = false;
    pointer(Input::EventKind::Release, toScreen(x, y));
    return true;
}

void Window::Impl::mouseMove(double x, double y) {
    if (touch_ == kNoTouch) pointer(Input::EventKind::Move, toScreen(x, y));
}

bool Window::Impl::touchStart(long id, double x, double y) {
    if (touch_ != kNoTouch || mouseDown_) return false;
    touch_ = id;
    pointer(Input::EventKind::Press, toScreen(x, y));
    return true;
}

void Window::Impl::touchMove(long id, double x, double y) {
    // Without the first test an id of -1 would match kNoTouch and move a pointer that no finger
    // holds.
    if (touch_ != kNoTouch && id == touch_) pointer(Input::EventKind::Move, toScreen(x, y));
}

void Window::Impl::touchEnd(long id, double x, double y) {
    if (touch_ == kNoTouch || id != touch_) return;
    pointer(Input::EventKind::Release, toScreen(x, y));
    touch_ = kNoTouch;
}

void Window::Impl::touchCancel(long id) {
    if (touch_ == kNoTouch || id != touch_) return;
    // The finger is gone all the same, and a drag under way is let go.
    pointer(Input::EventKind::Release, lastPointer_);
    touch_ = kNoTouch;
}

void Window::Impl::backKey() { queue({Input::EventKind::Back}); }

void Window::Impl::key(Input::Key key, bool down) {
    Input::Event e{Input::EventKind::Key};
    e.key = key;
    e.down = down;
    queue(e);
}

void Window::Impl::stick(Vec2 tilt) {
    // Only a change: a pad at rest says nothing, and a recording stays short.
    if (tilt.x == lastStick_.x && tilt.y == lastStick_.y) return;
    // Starts at zero, so a pad that has never been tilted sends nothing. Coming back to the centre
    // is a change and does get sent.
    lastStick_ = tilt;
    queue({Input::EventKind::Stick, tilt});
}

void Window::Impl::closeButton() {
    engine_->input().close();
    engine_->requestQuit();
    // Makes shouldClose() true and keeps step() from sending the request again on each pass while
    // the backend goes on reporting it.
    closed_ = true;
}

void Window::Impl::setMinimised(bool on) {
    minimised_ = on;
    updateSuspension();
}

void Window::Impl::setFocused(bool on) {
    focused_ = on;
    if (on) everFocused_ = true;
    updateSuspension();
}

void Window::Impl::setHidden(bool on) {
    hidden_ = on;
    updateSuspension();
}

void Window::Impl::updateSuspension() {
    // Game time stops; the time scale the game set is left alone.
    if (!focusSuspends_) return;
    // One cause is enough to suspend, and all must be gone before play goes on: a window restored
    // from minimised but still without the focus it once had stays suspended.
    engine_->setSuspended(Engine::Suspension::Window, minimised_ || hidden_ || (everFocused_ && !focused_));
}

void Window::Impl::setFocusSuspends(bool on) {
    focusSuspends_ = on;
    if (on) updateSuspension();
}

Vec2 Window::Impl::screen() const {
    // Both sides must be positive for a lock to hold, so locking an empty size goes back to the
    // backend's screen.
    if (lockedScreen_.x > 0 && lockedScreen_.y > 0) return lockedScreen_;
    int fw = 0, fh = 0;
    backend_->screenSize(fw, fh);
    return {static_cast<float>(fw), static_cast<float>(fh)};
}

void Window::Impl::lockScreenSize(Vec2 size) {
    lockedScreen_ = size;
    engine_->setScreenSize(screen());
}

bool Window::Impl::shouldClose() const { return closed_ || backend_->closeRequested() || engine_->quitRequested(); }

bool Window::Impl::step() {
    double now = backend_->now();
    // The first pass has no earlier time to measure from and counts as one frame at 60 a second.
    float dt = lastTime_ < 0 ? 1.0f / 60.0f : static_cast<float>(now - lastTime_);
    lastTime_ = now;
    return step(dt);
}

bool Window::Impl::step(float frameTime) {
    if (lastTime_ < 0) lastTime_ = backend_->now();
    backend_->pollEvents();
    // Closed some other way than the close button (the window manager, a
    // caller): the game sees the same close request.
    if (!closed_ && backend_->closeRequested()) closeButton();
    int fw = 0, fh = 0;
    backend_->framebufferSize(fw, fh);
    const bool drawable = fw > 0 && fh > 0;
    // Set ahead of the frame, so the game runs it with the present size. With no drawable this is
    // skipped, and the engine keeps the size it had.
    if (drawable) engine_->setScreenSize(screen());
    engine_->frame(frameTime);
    followFullscreen();
    if (minimised_ || !drawable) {
        backend_->idle();
        // Forgets the last draw time, so the time spent out of sight does not reach the policy as
        // one very late frame.
        lastRender_ = -1;
    } else {
        // The picture's size and multisampling for this frame, from the
        // screen and how late the last frames came.
        const double now = backend_->now();
        if (lastRender_ >= 0) policy_.frameInterval(now - lastRender_);
        lastRender_ = now;
        const Vec2 s = engine_->screenSize();
        policy_.setScreen(static_cast<int>(s.x), static_cast<int>(s.y));
        if (renderer_) renderer_->setTarget(policy_.scale(), policy_.samples());
        backend_->fitDrawable(policy_.targetWidth(), policy_.targetHeight());
        // Measured again, since fitDrawable() may have just resized the drawable and present()
        // needs the size it has now.
        backend_->framebufferSize(fw, fh);
        engine_->render();
        if (renderer_) renderer_->present(fw, fh);
        backend_->swap();
    }
    return !shouldClose();
}

Window::RenderInfo Window::Impl::renderInfo() const {
    return {policy_.scale(), policy_.samples(), policy_.targetWidth(), policy_.targetHeight()};
}

std::vector<std::uint8_t> Window::Impl::lastFrame(int& width, int& height) const {
    if (!renderer_) {
        width = height = 0;
        return {};
    }
    return renderer_->lastFrame(width, height);
}

bool Window::Impl::saveScreenshot(const std::string& path) const {
    int w = 0, h = 0;
    auto pixels = lastFrame(w, h);
    return gfx::writeScreenshot(engine_->log(), std::move(pixels), w, h, path);
}

// The public face.

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Window::~Window() {
    // The backend lives inside impl_, which is destroyed after this body, so it can still be
    // called here.
    if (impl_) impl_->backend().savePlace();
}

Window* Window::of(Engine& engine) { return engine.module<Window>(); }

bool windowFullscreen(Engine& engine) {
    Window* window = Window::of(engine);
    return window && window->fullscreen();
}

bool Window::step(float frameTime) { return impl_->step(frameTime); }
bool Window::step() { return impl_->step(); }
long Window::run(const RunLimits& limits) {
    return runFrameLoop(impl_->engine(), this, {limits.frames, limits.seconds, limits.fixedFrameTime});
}

bool Window::shouldClose() const { return impl_->shouldClose(); }

int Window::framebufferWidth() const {
    int w = 0, h = 0;
    impl_->backend().framebufferSize(w, h);
    return w;
}

int Window::framebufferHeight() const {
    int w = 0, h = 0;
    impl_->backend().framebufferSize(w, h);
    return h;
}

// Goes to the backend without touching the store: the next followFullscreen() finds the state
// changed and saves it as the player's choice.
void Window::setFullscreen(bool on) { impl_->backend().setFullscreen(on); }
bool Window::fullscreen() const { return impl_->backend().fullscreen(); }
void Window::savePlace() const { impl_->backend().savePlace(); }

Window::RenderInfo Window::renderInfo() const { return impl_->renderInfo(); }

std::vector<std::uint8_t> Window::lastFrame(int& width, int& height) const { return impl_->lastFrame(width, height); }
bool Window::saveScreenshot(const std::string& path) const { return impl_->saveScreenshot(path); }

// An empty function takes the filter off, as queue() tests for one before calling it.
void Window::setInputFilter(std::function<bool(Input::Event&)> filter) { impl_->setInputFilter(std::move(filter)); }
void Window::setFocusSuspends(bool on) { impl_->setFocusSuspends(on); }
void Window::lockScreenSize(Vec2 size) { impl_->lockScreenSize(size); }

}  // namespace engine

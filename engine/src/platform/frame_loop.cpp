/*
 * Runs frames until a limit, a hook, the window or, if asked for, a quit request ends them. Each
 * pass checks the limits, asks beforeFrame, advances the window or the bare engine, counts the
 * frame and then asks afterFrame. Natively, and in a browser without a window, the passes block
 * until the loop is over; with a window in a browser they run later on animation frames, so only
 * the ended hook learns the final count.
 */
#include <engine/engine.hpp>
#include <engine/frame_loop.hpp>
#include <engine/window.hpp>

#include <chrono>
#include <memory>
#include <utility>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

namespace engine {

namespace {

// One loop's state; a page's loop outlives the call that started it.
struct Loop {
    Engine& engine;
    Window* window;
    FrameLoopLength length;
    FrameLoopHooks hooks;
    long ran = 0;
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();

    bool limited() const {
        // Negative limits mean none; a frame limit of 0 runs no frame at all.
        if (length.frames >= 0 && ran >= length.frames) return true;
        return window && length.seconds >= 0 &&
               std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() >= length.seconds;
    }

    // One frame; false once the loop is over.
    bool pass() {
        if (limited()) return false;
        if (hooks.beforeFrame && !hooks.beforeFrame()) return false;
        std::optional<float> given = hooks.recordedFrameTime ? hooks.recordedFrameTime() : std::nullopt;
        bool more;
        if (window) {
            if (given)
                more = window->step(*given);
            else if (length.frameTime > 0)
                more = window->step(length.frameTime);
            else
                more = window->step();
        } else {
            // A recorded time wins over the fixed one; without either, the engine advances by 1/60
            // second.
            engine.frame(given.value_or(length.frameTime > 0 ? length.frameTime : 1.0f / 60.0f));
            more = !(length.untilQuit && engine.quitRequested());
        }
        ++ran;
        if (hooks.afterFrame && !hooks.afterFrame()) return false;
        // Asking again here ends the loop with its last frame, not one animation frame later.
        return more && !limited();
    }

    void end() {
        if (hooks.ended) hooks.ended(ran);
    }
};

#if defined(__EMSCRIPTEN__)
void animationFrame(void* user) {
    auto* loop = static_cast<Loop*>(user);
    if (loop->pass()) return;
    emscripten_cancel_main_loop();
    // Takes back the ownership runFrameLoop released, so the state is freed after the ended hook.
    std::unique_ptr<Loop> done(loop);
    done->end();
}
#endif

}  // namespace

long runFrameLoop(Engine& engine, Window* window, const FrameLoopLength& length, FrameLoopHooks hooks) {
    auto loop = std::make_unique<Loop>(Loop{engine, window, length, std::move(hooks)});
#if defined(__EMSCRIPTEN__)
    if (window) {
        // The browser calls each pass on its animation frames, after this returns.
        emscripten_set_main_loop_arg(animationFrame, loop.release(), 0, EM_FALSE);
        return 0;
    }
#endif
    while (loop->pass()) {
    }
    loop->end();
    return loop->ran;
}

}  // namespace engine

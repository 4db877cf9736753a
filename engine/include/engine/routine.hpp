// For the game and content.
// Timed routines: C++20 coroutines owned by a behaviour.
//
//   engine::Routine spawner::spawnLoop() {
//       while (true) {
//           co_await engine::waitSeconds(spawnTime);   // game time
//           release();
//       }
//   }
//   ... startRoutine(spawnLoop());
//
// A routine waits for seconds of game time, for the next frame, or for a
// pending request (an HTTP answer) to complete; it is resumed by the engine in
// the frame's scheduling step and ends, at the latest, with its owner's object.
#pragma once

#include <atomic>
#include <coroutine>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

namespace engine {

class Engine;

class Routine {
public:
    struct promise_type {
        Engine* engine = nullptr;
        std::uint64_t id = 0;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Routine() { reset(); }

    Handle release() { return std::exchange(handle_, {}); }

private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// Resume bookkeeping lives in the engine; the awaiters only tell it what they wait for.
namespace detail {
void resumeAfter(Engine& engine, std::uint64_t routine, float seconds);
void resumeNextFrame(Engine& engine, std::uint64_t routine);
void resumeWhen(Engine& engine, std::uint64_t routine, std::shared_ptr<const std::atomic<bool>> done);
}  // namespace detail

struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::resumeAfter(*h.promise().engine, h.promise().id, seconds); }
    void await_resume() const noexcept {}
};
inline WaitSeconds waitSeconds(float seconds) { return {seconds}; }

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::resumeNextFrame(*h.promise().engine, h.promise().id); }
    void await_resume() const noexcept {}
};
inline NextFrame nextFrame() { return {}; }

// A value that another thread completes: the worker calls complete() once; a
// routine on the main thread waits with co_await and receives the value.
template <class T>
class Pending {
public:
    Pending() : state_(std::make_shared<State>()) {}

    void complete(T value) {
        state_->value = std::move(value);
        state_->done->store(true, std::memory_order_release);
    }
    bool ready() const { return state_->done->load(std::memory_order_acquire); }
    const T& value() const { return *state_->value; }

    bool await_ready() const noexcept { return ready(); }
    void await_suspend(Routine::Handle h) const {
        detail::resumeWhen(*h.promise().engine, h.promise().id, state_->done);
    }
    T await_resume() const { return *state_->value; }

private:
    struct State {
        std::shared_ptr<std::atomic<bool>> done = std::make_shared<std::atomic<bool>>(false);
        std::optional<T> value;
    };
    std::shared_ptr<State> state_;
};

}  // namespace engine

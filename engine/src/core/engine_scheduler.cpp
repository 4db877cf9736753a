// The engine's scheduler: calls scheduled by name, timed routines and what
// they wait for, and the frame's scheduling step that runs whatever is due.
#include "core/game_time.hpp"

#include "core/engine_state.hpp"

#include <engine/engine.hpp>
#include <engine/log.hpp>

#include <algorithm>
#include <exception>

namespace engine {

using detail::EngineState;

// The sequence number breaks ties between tasks due at the same moment, so they run in the order
// they were pushed. runScheduled() also uses it to tell new work from old.
void EngineState::push(Task task) {
    task.seq = nextSeq_++;
    tasks_.push(task);
}

// The name is resolved here, once, and the task keeps the pointer to the call. A negative delay
// counts as zero. A negative interval means a single call; an interval of 0 repeats once a frame.
void EngineState::schedule(Behaviour& owner, std::string_view method, float delay, float interval) {
    const MethodTable::Call* call = owner.methods().find(method);
    if (!call) {
        log_.error("Engine: cannot schedule the method '" + std::string(method) +
                   "', which the behaviour does not have");
        return;
    }
    Task t{};
    t.due = gameClockPrecise_ + std::max(0.0f, delay);
    t.kind = TaskKind::Call;
    t.owner = owner.object().id_;
    t.behaviour = &owner;
    t.call = call;
    t.interval = interval;
    push(t);
}

// Counts routine resumes and object removals as well as calls; a repeating call counts once.
std::size_t EngineState::pendingScheduledCount() const { return tasks_.size(); }

// Takes the coroutine handle over from `routine` and runs the body at once. The promise and the
// routines_ entry are filled in first, because resumeAfter() ignores an id it cannot find there.
void EngineState::startRoutine(Behaviour& owner, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return;
    std::uint64_t id = nextRoutine_++;
    h.promise().engine = &engine;
    h.promise().id = id;
    routines_[id] = {h, owner.object().id_};
    resumeRoutine(id);
}

void EngineState::resumeAfter(std::uint64_t routine, float seconds) {
    auto it = routines_.find(routine);
    if (it == routines_.end()) return;
    Task t{};
    t.due = gameClockPrecise_ + std::max(0.0f, seconds);
    t.kind = TaskKind::Resume;
    t.owner = it->second.owner;
    t.routine = routine;
    push(t);
}

void EngineState::resumeNextFrame(std::uint64_t routine) { nextFrameResumes_.push_back(routine); }

void EngineState::resumeWhen(std::uint64_t routine, std::shared_ptr<const std::atomic<bool>> done) {
    waiters_.push_back({routine, std::move(done)});
}

// A routine whose owner is gone is destroyed without running further, and one that has finished is
// destroyed here too.
void EngineState::resumeRoutine(std::uint64_t id) {
    auto it = routines_.find(id);
    if (it == routines_.end()) return;
    if (!findById(it->second.owner)) {
        it->second.handle.destroy();
        routines_.erase(it);
        return;
    }
    Routine::Handle h = it->second.handle;
    h.resume();
    if (h.done()) {
        auto again = routines_.find(id);
        if (again != routines_.end()) {
            again->second.handle.destroy();
            routines_.erase(again);
        }
    }
}

void EngineState::runScheduled() {
    // Work scheduled during this step waits for the next frame.
    const std::uint64_t limit = nextSeq_;
    std::vector<Task> later;
    while (!tasks_.empty() && tasks_.top().due <= gameClockPrecise_ + kTimeEpsilon) {
        Task t = tasks_.top();
        tasks_.pop();
        // Put back at once, such a task could come straight to the top again and the loop would
        // never end, as with a repeat interval of 0.
        if (t.seq >= limit) {
            later.push_back(t);
            continue;
        }
        SceneObject* owner = findById(t.owner);
        if (!owner) continue;  // removed: nothing cancels a call but its object's removal
        switch (t.kind) {
            case TaskKind::Call:
                (*t.call)(*t.behaviour);
                if (t.interval >= 0) {
                    // Counted from the due time, not the clock, so repeats do not drift: a call
                    // due at 1.0 with interval 0.5 that runs at 1.01 is next due at 1.5. After a
                    // long frame it catches up by one call a frame.
                    Task again = t;
                    again.due = t.due + t.interval;
                    push(again);
                }
                break;
            case TaskKind::Resume: resumeRoutine(t.routine); break;
            case TaskKind::Removal: remove(*owner); break;
        }
    }
    // Not through push(), which would give them new numbers and lose their place among equals.
    for (auto& t : later) tasks_.push(t);

    for (std::uint64_t id : std::exchange(thisFrameResumes_, {})) resumeRoutine(id);

    if (!waiters_.empty()) {
        // Ready waiters are gathered before any is resumed, since a resumed routine may add to
        // waiters_ while erase_if is still walking it.
        std::vector<Waiter> ready;
        std::erase_if(waiters_, [&](const Waiter& w) {
            if (!w.done->load(std::memory_order_acquire)) return false;
            ready.push_back(w);
            return true;
        });
        for (auto& w : ready) resumeRoutine(w.routine);
    }
}

// Rethrows to learn the exception's type. It is logged and goes no further, so one failing routine
// does not stop the frame.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        engine->log().error(std::string("Engine: a routine ended with an exception: ") + e.what());
    } catch (...) {
        engine->log().error("Engine: a routine ended with an unknown exception");
    }
}

namespace detail {
void resumeAfter(Engine& engine, std::uint64_t routine, float seconds) {
    EngineState::of(engine).resumeAfter(routine, seconds);
}
void resumeNextFrame(Engine& engine, std::uint64_t routine) { EngineState::of(engine).resumeNextFrame(routine); }
void resumeWhen(Engine& engine, std::uint64_t routine, std::shared_ptr<const std::atomic<bool>> done) {
    EngineState::of(engine).resumeWhen(routine, std::move(done));
}
}  // namespace detail

}  // namespace engine

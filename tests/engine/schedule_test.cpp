// Calls scheduled by name and timed routines: game time, time scale, removal.
#include <engine/headless.hpp>
#include <engine/log.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace engine;

namespace {

// Labels and game times go into one list, so a test can read from it both what ran and in which
// order. Methods run by name write to it through ping and pong, the routines write to it directly.
class Clock : public Behaviour {
public:
    std::vector<std::pair<std::string, float>> fired;
    void ping() { fired.emplace_back("ping", gameClock()); }
    void pong() { fired.emplace_back("pong", gameClock()); }
    // Scheduling goes by text, so a name has to stand in this table to be found; "pnig", which
    // does not, is refused with an error.
    const MethodTable& methods() const override {
        return methodTable<Clock>({{"ping", &Clock::ping}, {"pong", &Clock::pong}});
    }

    // The wait comes before the tick, and each wait starts when the routine resumes. With every =
    // 0.25 from 0.1, the first is due at 0.35 and runs in the frame at 0.4, so the second is due
    // at 0.65. "done" follows the last tick in the same frame, as no wait lies between them.
    Routine ticker(float every, int times) {
        for (int i = 0; i < times; ++i) {
            co_await waitSeconds(every);
            fired.emplace_back("tick", gameClock());
        }
        fired.emplace_back("done", gameClock());
    }
    Routine frames() {
        fired.emplace_back("f0", gameClock());
        co_await nextFrame();
        fired.emplace_back("f1", gameClock());
        co_await nextFrame();
        fired.emplace_back("f2", gameClock());
    }
};

class ScheduleTest : public ::testing::Test {
protected:
    void SetUp() override {
        rt.load([this](Engine& e) { clock = &e.createObject("clock").add<Clock>(); });
        // Delays count from here: one of 0.2 asked for right after SetUp falls due at 0.3.
        rt.step(1, 0.1f);  // started, clock at 0.1
    }
    // Drops the times, so that the order can be compared exactly; times are floats and need a
    // tolerance.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (auto& [n, t] : clock->fired) out.push_back(n);
        return out;
    }
    // The dot drives the runtime frame by frame, the arrow reaches the engine inside it.
    HeadlessRuntime rt;
    Clock* clock = nullptr;
};

TEST_F(ScheduleTest, CallsFireOnGameTimeInDueThenSchedulingOrder) {
    // Due at 0.6: asked for first, yet it must run after the ping due at 0.3.
    clock->schedule("pong", 0.5f);
    clock->schedule("ping", 0.2f);
    clock->schedule("ping", 0.5f);  // same due time as pong: scheduled later, runs later
    rt.step(1, 0.1f);
    EXPECT_TRUE(clock->fired.empty());
    rt.step(1, 0.1f);  // clock 0.3: ping due at 0.3
    EXPECT_EQ(names(), (std::vector<std::string>{"ping"}));
    rt.step(3, 0.1f);  // clock 0.6
    EXPECT_EQ(names(), (std::vector<std::string>{"ping", "pong", "ping"}));
    // The clock gets to 0.6 by adding up steps of 0.1f, which rounds, hence the tolerance.
    EXPECT_NEAR(clock->fired[1].second, 0.6f, 1e-4f);
}

TEST_F(ScheduleTest, RepeatingCallsAndLongFrames) {
    // First due at 0.1 + 0.1 = 0.2, then 0.25 apart: 0.45, 0.7, 0.95, 1.2.
    clock->scheduleRepeating("ping", 0.1f, 0.25f);
    rt.step(1, 0.1f);   // 0.2: first call
    rt.step(1, 0.3f);   // 0.5: the 0.45 call
    rt.step(1, 0.25f);  // 0.75: the 0.7 call
    EXPECT_EQ(clock->fired.size(), 3u);
    // A long frame reaches every call that fell due within it.
    rt.step(1, 0.3f);  // 1.05: calls due 0.95
    EXPECT_EQ(clock->fired.size(), 4u);
}

TEST_F(ScheduleTest, TimeScaleZeroFreezesCallsAndRoutines) {
    clock->schedule("ping", 0.2f);
    clock->startRoutine(clock->ticker(0.2f, 1));
    rt->setTimeScale(0);
    // Ten seconds' worth of frames, but at scale 0 the clock stays at 0.1, short of the 0.3 at
    // which both are due.
    rt.step(100, 0.1f);
    EXPECT_TRUE(clock->fired.empty());
    rt->setTimeScale(1);
    rt.step(2, 0.1f);
    EXPECT_EQ(names(), (std::vector<std::string>{"ping", "tick", "done"}));
}

TEST_F(ScheduleTest, RoutinesWaitGameSecondsAndFrames) {
    clock->startRoutine(clock->ticker(0.25f, 2));
    rt.step(2, 0.1f);  // 0.3: first tick (due 0.35) not yet
    EXPECT_TRUE(clock->fired.empty());
    rt.step(1, 0.1f);  // 0.4
    EXPECT_EQ(names(), (std::vector<std::string>{"tick"}));
    rt.step(3, 0.1f);  // 0.7: second tick due 0.65, routine ends
    EXPECT_EQ(names(), (std::vector<std::string>{"tick", "tick", "done"}));

    clock->fired.clear();
    clock->startRoutine(clock->frames());  // runs at once up to its first wait
    EXPECT_EQ(names(), (std::vector<std::string>{"f0"}));
    rt.step(1, 0.1f);
    EXPECT_EQ(names(), (std::vector<std::string>{"f0", "f1"}));
    rt->setTimeScale(0);  // frames still pass while time stands
    rt.step(1, 0.1f);
    EXPECT_EQ(names(), (std::vector<std::string>{"f0", "f1", "f2"}));
}

TEST_F(ScheduleTest, RemovalEndsCallsAndRoutines) {
    clock->schedule("ping", 0.1f);
    clock->scheduleRepeating("pong", 0.1f, 0.1f);
    clock->startRoutine(clock->ticker(0.1f, 100));
    std::size_t before = rt->pendingScheduledCount();
    EXPECT_EQ(before, 3u);
    rt->remove(clock->object());
    // The short step takes the clock to 0.15, before the three fall due at 0.2, so the object goes
    // with its work still pending.
    rt.step(1, 0.05f);  // removed at the end of this frame
    clock = nullptr;
    // Well past the due times: a repeating call or a routine with 100 ticks would have renewed
    // itself in these frames if it had outlived its object.
    rt.step(20, 0.1f);
    EXPECT_EQ(rt->pendingScheduledCount(), 0u);  // stale tasks dropped, none re-armed
}

TEST_F(ScheduleTest, DelayedRemovalTakesTheEarliestRequest) {
    // Taken while the object lives; afterwards the id is the way to ask whether it is gone.
    ObjectId id = clock->object().id();
    rt->remove(clock->object(), 0.5f);
    rt->remove(clock->object(), 0.2f);
    rt.step(2, 0.1f);  // 0.3
    EXPECT_EQ(rt->findById(id), nullptr);
}

TEST_F(ScheduleTest, DelayedRemovalRepeatedEveryFrameKeepsOneTaskAndTheFirstTime) {
    ObjectId id = clock->object().id();
    rt->remove(clock->object(), 0.5f);  // due 0.6
    for (int i = 0; i < 3; ++i) {
        rt.step(1, 0.1f);
        // Asked for at 0.2, 0.3 and 0.4, these would be due at 0.7, 0.8 and 0.9; the request for
        // 0.6 has to stand.
        rt->remove(clock->object(), 0.5f);  // due later each time
    }
    EXPECT_EQ(rt->pendingScheduledCount(), 1u);
    rt.step(1, 0.1f);  // 0.5
    EXPECT_NE(rt->findById(id), nullptr);
    rt.step(1, 0.1f);  // 0.6
    EXPECT_EQ(rt->findById(id), nullptr);
}

TEST_F(ScheduleTest, UnknownNameIsAnErrorAndSchedulesNothing) {
    LogCapture log(rt->log());
    clock->schedule("pnig", 0.1f);
    EXPECT_EQ(log.texts(LogLevel::Error),
              std::vector<std::string>{"Engine: cannot schedule the method 'pnig', which the behaviour does not have"});
    EXPECT_EQ(rt->pendingScheduledCount(), 0u);
}

TEST_F(ScheduleTest, RoutineWaitsForAPendingValueCompletedElsewhere) {
    struct Asker : Behaviour {
        Pending<int> answer;
        int got = 0;
        Routine ask() { got = co_await answer; }
    };
    auto& asker = clock->object().add<Asker>();
    asker.startRoutine(asker.ask());
    rt.step(3);
    EXPECT_EQ(asker.got, 0);
    // The thread completes a copy of the Pending, and the routine waiting on the original gets the
    // value, so copies share one answer. The join comes before the step, so the value is there
    // when that frame looks for it.
    std::thread worker([p = asker.answer]() mutable { p.complete(42); });
    worker.join();
    rt.step(1);
    EXPECT_EQ(asker.got, 42);
}

// Work scheduled while the scheduler runs its due work waits for the next
// frame; without that, anything due again at once would run for ever.
TEST_F(ScheduleTest, WorkScheduledDuringTheSchedulingStepWaitsForTheNextFrame) {
    // thisFrame goes back to 0 in each frameStep, so it counts the runs within one frame, while
    // runs counts them over the whole case.
    struct Looper : Behaviour {
        int runs = 0, thisFrame = 0;
        void frameStep() override { thisFrame = 0; }
        void count() {
            ++runs;
            // Break out of an endless pass instead of hanging the test.
            if (++thisFrame > 100) throw std::runtime_error("ran again in the same frame");
        }
        void again() {
            count();
            schedule("again", 0.0f);
        }
        Routine loop() {
            while (true) {
                co_await waitSeconds(0.0f);
                count();
            }
        }
        const MethodTable& methods() const override {
            return methodTable<Looper>({{"count", &Looper::count}, {"again", &Looper::again}});
        }
    };
    const std::vector<std::pair<const char*, std::function<void(Looper&)>>> cases = {
        {"repeating with interval 0", [](Looper& l) { l.scheduleRepeating("count", 0.0f, 0.0f); }},
        {"a call that schedules itself with delay 0", [](Looper& l) { l.schedule("again", 0.0f); }},
        {"a routine waiting 0 seconds in a loop", [](Looper& l) { l.startRoutine(l.loop()); }},
    };
    for (auto& [what, start] : cases) {
        auto& looper = rt->createObject(what).add<Looper>();
        rt.step(1);  // started
        start(looper);
        // One run per frame: three frames give exactly three runs, in each of the three ways to
        // ask for work that is due at once.
        EXPECT_NO_THROW(rt.step(3)) << what;
        EXPECT_EQ(looper.runs, 3) << what;
        // Ends this case's endless work before the next looper is made.
        rt->remove(looper.object());
        rt.step(1);
    }
}

}  // namespace

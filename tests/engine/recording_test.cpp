// Recording a run and playing the recording into a fresh engine: the same
// input, frame times, focus changes and network answers lead to the same state.
#include <engine/headless.hpp>
#include <engine/http.hpp>
#include <engine/recording.hpp>
#include <engine/state_dump.hpp>
#include <engine/ui.hpp>

#include <gtest/gtest.h>

#include <sstream>

using namespace engine;

// Eases toward the pointer by game time, counts back presses and asks the
// network for the time once, keeping the answer's date.
class chaser : public Behaviour {
public:
    int backs = 0;
    std::string date;
    // The routine starts with the object, so the request goes out at the start of a run, and
    // whatever answers it has to be set up before the scene loads.
    void onStart() override { startRoutine(ask()); }
    void frameStep() override {
        Vec2 p = engine().input().pointerPosition();
        Vec3 to{p.x / 100, p.y / 100, 0};
        // The step depends on the frame time: 0.013 s covers 0.039 of the remaining distance. The
        // path therefore changes with the frame times as well as with the pointer, and a replay
        // needs both.
        object().setPosition(lerp(object().position(), to, frameTime() * 3));
        if (engine().input().backPressed()) ++backs;
    }
    Routine ask() {
        HttpResponse answer = co_await engine().module<Http>()->get("http://clock.test/");
        date = answer.header("date").value_or("none");
        engine().store().setText("date", date);
    }
    void fields(FieldVisitor& v) const override {
        v.field("backs", backs);
        v.field("date", date);
    }
};

namespace {

// Both the recorded run and the replay load this scene. The script finds the button by the name
// "more".
void build(Engine& e) {
    e.createObject("chaser").add<chaser>();
    auto& b = e.createObject("more");
    b.add<UiRect>(Anchor::TopLeft, Vec2{100, 100});
    b.add<Image>();
    b.add<Button>().addClickHandler([&e] { e.store().setInt("clicks", e.store().getInt("clicks") + 1); });
}

TEST(Recording, PlaysBackIntoAFreshEngineToTheSameState) {
    std::ostringstream text;
    std::string recordedHash;
    {
        HeadlessRuntime rt;
        rt->setScreenSize({518, 922});
        // What the network would say: the answer arrives at the end of frame 5.
        rt->module<Http>()->setStandIn([&](const std::string&) -> std::optional<HttpResponse> {
            // An empty result leaves the request pending, so the routine stays suspended until
            // frame 5 has been counted. The recording then carries the answer as a line of frame
            // 5.
            if (rt->frameCount() != 5) return std::nullopt;
            HttpResponse r;
            r.status = 200;
            r.headers.emplace_back("Date", "Tue, 15 Nov 1994 08:12:31 GMT");
            return r;
        });
        Recorder recorder(rt.engine(), text);
        // This must match the size set on the runtime, because the replay takes its screen size
        // from the recorded header alone.
        recorder.screen(518, 922);
        ScriptPlayer script(parseScript("2 press 100 200\n"
                                        "3 move 400 700.25\n"
                                        "4 release 400 700.25\n"
                                        "6 click more\n"
                                        "8 back\n")
                                .events);
        rt.load(build);
        // Here i is the number of the frame about to run, so a focus change made before the frame
        // call is recorded under i.
        for (int i = 1; i <= 30; ++i) {
            std::string error;
            ASSERT_TRUE(script.beforeFrame(
                rt.engine(), [&](const ScriptEvent& e) { recorder.handed(e); }, error));
            // The window's focus, as its own events set it.
            if (i == 10) rt->setSuspended(Engine::Suspension::Window, true);
            if (i == 14) rt->setSuspended(Engine::Suspension::Window, false);
            // The times cycle from 0.010 to 0.028 s. Frame 29 gives 29 % 7 = 1, hence 0.013, the
            // value looked for in the text below.
            rt->frame(0.01f + 0.003f * static_cast<float>(i % 7));
            recorder.frameDone();
        }
        recorder.finish();
        // Taken after the last frame and before the runtime goes out of scope. Only the text and
        // this hash outlive the block.
        recordedHash = hashText(stateHash(rt.engine()));
        EXPECT_EQ(rt->store().getInt("clicks"), 1);
        EXPECT_EQ(rt->store().getText("date"), "Tue, 15 Nov 1994 08:12:31 GMT");
    }
    const std::string lines = text.str();
    for (const char* line : {"0 screen 518 922\n", "5 http http://clock.test/ 200 Tue, 15 Nov 1994 08:12:31 GMT\n",
                             "6 click more\n", "10 focus lost\n", "14 focus gained\n", "29 dt 0.013\n"})
        EXPECT_NE(lines.find(line), std::string::npos) << line;
    EXPECT_NE(lines.find("30 hash " + recordedHash + "\n"), std::string::npos);

    ParsedScript parsed = parseScript(lines);
    ASSERT_EQ(parsed.error, "");
    HeadlessRuntime rt;
    ScriptPlayer replay(parsed.events);
    for (auto& e : replay.header())
        if (e.verb == ScriptEvent::Verb::Screen) rt->setScreenSize({float(e.width), float(e.height)});
    // Set up before the load, since the chaser sends its request as soon as it starts.
    replay.answerRequests(rt.engine());
    rt.load(build);
    while (rt->frameCount() < replay.lastFrame()) {
        std::string error;
        ASSERT_TRUE(replay.beforeFrame(rt.engine(), nullptr, error)) << error;
        // The frame count is that of finished frames, so the coming frame is one higher: the first
        // pass asks for frame 1, recorded as 0.013.
        auto dt = replay.frameTime(rt->frameCount() + 1);
        ASSERT_TRUE(dt);
        rt->frame(*dt);
    }
    EXPECT_EQ(hashText(stateHash(rt.engine())), recordedHash);
    EXPECT_EQ(replay.recordedHash(), recordedHash);
    EXPECT_EQ(replay.answersNotAskedFor(replay.lastFrame()), 0u);
    EXPECT_EQ(rt->findByName("chaser")->get<chaser>()->backs, 1);
}

}  // namespace

namespace {

// A panel shown after its scene started, with a press guard, and two
// buttons of one name under it.
struct GuardedPanel {
    // The click handlers keep pointers to the two counters, so a GuardedPanel must stay where it
    // was built and not be copied or moved.
    HeadlessRuntime rt;
    SceneObject* panel = nullptr;
    int first = 0, second = 0;

    GuardedPanel() {
        rt.load([&](Engine& e) {
            panel = &e.createObject("panel");
            panel->add<UiRect>(Anchor::Center, Vec2{400, 400}).pressGuard = 0.5f;
            for (auto [count, y] : {std::pair{&first, 100.0f}, std::pair{&second, -100.0f}}) {
                auto& b = e.createObject("ok", panel);
                b.add<UiRect>(Anchor::Center, Vec2{100, 50}, Vec2{0, y});
                b.add<Image>();
                // The pointer is copied into the handler, because the loop's own variables are
                // gone by the time a click arrives.
                b.add<Button>().addClickHandler([counter = count] { ++*counter; });
            }
            panel->setActive(false);
        });
        // One frame runs with the panel hidden, so that activating it afterwards counts as showing
        // it and starts the guard.
        rt.step();
        panel->setActive(true);  // shown now: the guard holds for half a second
    }

    // Plays `script` from the next frame for `frames` frames of 1/60 s.
    void play(const std::string& script, int frames) {
        ParsedScript parsed = parseScript(script);
        ASSERT_EQ(parsed.error, "");
        // Script frames count from the call. After the constructor's single step, a "1" becomes
        // frame 2, the next to run.
        for (auto& e : parsed.events) e.frame += rt->frameCount();
        ScriptPlayer player(std::move(parsed.events));
        for (int i = 0; i < frames; ++i) {
            std::string error;
            ASSERT_TRUE(player.beforeFrame(rt.engine(), nullptr, error)) << error;
            rt.step();
        }
    }
};

TEST(ScriptGuard, AClickBehindAPressGuardWaitsForItAndSaysSoOnce) {
    GuardedPanel p;
    // Ten frames are about 0.17 s, well inside the half second of the guard.
    p.play("1 click panel/ok\n2 click panel/ok#2\n", 10);
    EXPECT_EQ(p.first + p.second, 0) << "still guarded after 10 frames";
    const std::string waits = "Script: line 1: click panel/ok waits for its panel's press guard";
    int said = 0;
    for (auto& line : p.rt->log().recent()) said += line.text == waits;
    EXPECT_EQ(said, 1);
}

TEST(ScriptGuard, TheWaitingClickAndTheOnesAfterItLandOnceTheGuardEnds) {
    GuardedPanel p;
    // Forty frames are about 0.67 s. The guard ends after some 30 of them, which leaves time for
    // both clicks, the second held back behind the first.
    p.play("1 click panel/ok\n2 click panel/ok#2\n", 40);
    EXPECT_EQ(p.first, 1);
    EXPECT_EQ(p.second, 1);
}

TEST(ScriptPaths, CopiesOfOneNameAreToldApartAndTheFirstKeepsItsPlainName) {
    GuardedPanel p;
    // Children come in order of creation, and the numbering of equal names follows it.
    const auto& ok = p.panel->children();
    ASSERT_EQ(ok.size(), 2u);
    EXPECT_EQ(objectPath(*ok[0]), "panel/ok");
    EXPECT_EQ(objectPath(*ok[1]), "panel/ok#2");
    EXPECT_EQ(findByPath(p.rt.engine(), "panel/ok#2"), ok[1]);
    EXPECT_EQ(findByPath(p.rt.engine(), "panel/ok#3"), nullptr);
    EXPECT_EQ(findByPath(p.rt.engine(), "panel/ok"), ok[0]);
}

}  // namespace

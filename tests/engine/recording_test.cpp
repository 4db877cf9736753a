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
    void onStart() override { startRoutine(ask()); }
    void frameStep() override {
        Vec2 p = engine().input().pointerPosition();
        Vec3 to{p.x / 100, p.y / 100, 0};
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
            if (rt->frameCount() != 5) return std::nullopt;
            HttpResponse r;
            r.status = 200;
            r.headers.emplace_back("Date", "Tue, 15 Nov 1994 08:12:31 GMT");
            return r;
        });
        Recorder recorder(rt.engine(), text);
        recorder.screen(518, 922);
        ScriptPlayer script(parseScript("2 press 100 200\n"
                                        "3 move 400 700.25\n"
                                        "4 release 400 700.25\n"
                                        "6 click more\n"
                                        "8 back\n")
                                .events);
        rt.load(build);
        for (int i = 1; i <= 30; ++i) {
            std::string error;
            ASSERT_TRUE(script.beforeFrame(
                rt.engine(), [&](const ScriptEvent& e) { recorder.handed(e); }, error));
            // The window's focus, as its own events set it.
            if (i == 10) rt->setSuspended(Engine::Suspension::Window, true);
            if (i == 14) rt->setSuspended(Engine::Suspension::Window, false);
            rt->frame(0.01f + 0.003f * static_cast<float>(i % 7));
            recorder.frameDone();
        }
        recorder.finish();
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
    replay.answerRequests(rt.engine());
    rt.load(build);
    while (rt->frameCount() < replay.lastFrame()) {
        std::string error;
        ASSERT_TRUE(replay.beforeFrame(rt.engine(), nullptr, error)) << error;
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

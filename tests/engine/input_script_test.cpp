// Scripted input: the line format (strict, and read back exactly as written),
// the reference screen's coordinates, and clicks through the same input path
// as a person's pointer.
#include <engine/camera.hpp>
#include <engine/collider.hpp>
#include <engine/headless.hpp>
#include <engine/input_script.hpp>
#include <engine/ui.hpp>

#include <gtest/gtest.h>

using namespace engine;
using Verb = ScriptEvent::Verb;

namespace {

// For lines that must parse: reports an error or a wrong number of events, yet returns an empty
// event rather than indexing an empty list, so the caller can go on.
ScriptEvent one(const std::string& line) {
    ParsedScript p = parseScript(line);
    EXPECT_EQ(p.error, "") << line;
    EXPECT_EQ(p.events.size(), 1u) << line;
    return p.events.empty() ? ScriptEvent{} : p.events[0];
}

// Seventeen lines give fifteen events, as the comment and the blank line hold none. A carriage
// return at a line's end and spaces at its start are accepted, and the frame 0 lines may stand
// after later frames.
TEST(ScriptFormat, ReadsEveryVerb) {
    ParsedScript p = parseScript(
        "# a comment\n"
        "\n"
        "3 press 270 480.5\r\n"
        "  3 move 0 960\n"
        "4 release 540 0\n"
        "5 click settingsPanel/card/plate/sound Row/on\n"
        "6 back\n"
        "7 focus lost\n"
        "8 focus gained\n"
        "9 dt 0.016666668\n"
        "10 http https://example.com/ 200 Tue, 15 Nov 1994 08:12:31 GMT\n"
        "11 http https://example.com/ 0\n"
        "0 option --pref-text name=a b\n"
        "0 option --autoplay\n"
        "0 screen 518 922\n"
        "0 shake\n"
        "12 hash 0123456789abcdef\n");
    ASSERT_EQ(p.error, "");
    ASSERT_EQ(p.events.size(), 15u);
    const auto& e = p.events;
    EXPECT_EQ(e[0].verb, Verb::Press);
    EXPECT_EQ(e[0].frame, 3u);
    EXPECT_EQ(e[0].point, (Vec2{270, 480.5f}));
    EXPECT_EQ(e[0].line, 3);
    EXPECT_EQ(e[1].verb, Verb::Move);
    EXPECT_EQ(e[2].verb, Verb::Release);
    // The path is the rest of the line, so names with spaces need no quotes.
    EXPECT_EQ(e[3].text, "settingsPanel/card/plate/sound Row/on");
    EXPECT_EQ(e[4].verb, Verb::Back);
    EXPECT_EQ(e[5].verb, Verb::FocusLost);
    EXPECT_EQ(e[6].verb, Verb::FocusGained);
    // Compared exactly: a frame time has to come back as the same float, or a replay would drift
    // from its recording.
    EXPECT_EQ(e[7].seconds, 0.016666668f);
    EXPECT_EQ(e[8].text, "https://example.com/");
    EXPECT_EQ(e[8].status, 200);
    EXPECT_EQ(e[8].value, "Tue, 15 Nov 1994 08:12:31 GMT");
    EXPECT_EQ(e[9].status, 0);
    EXPECT_EQ(e[9].value, "");
    EXPECT_EQ(e[10].text, "--pref-text");
    EXPECT_EQ(e[10].value, "name=a b");
    // hasValue tells an option that was given a value from a bare switch; an empty value alone
    // would not say which it was.
    EXPECT_TRUE(e[10].hasValue);
    EXPECT_FALSE(e[11].hasValue);
    EXPECT_EQ(e[12].width, 518);
    EXPECT_EQ(e[12].height, 922);
    EXPECT_EQ(e[13].verb, Verb::Shake);
    EXPECT_EQ(e[14].text, "0123456789abcdef");
}

// A faulty line and the whole message it must give, compared word for word.
struct Bad {
    const char* text;
    const char* message;
};

class ScriptFaults : public ::testing::TestWithParam<Bad> {};

TEST_P(ScriptFaults, StopAtTheLineWithAClearMessage) {
    ParsedScript p = parseScript(std::string("1 back\n") + GetParam().text);
    EXPECT_EQ(p.error, GetParam().message);
    EXPECT_TRUE(p.events.empty());
}

// The cases sit just past the limits: x up to 540 and y up to 960, a frame time up to 1/3 (0.34 is
// refused), a side up to 16384 pixels, frames up to 2147483647. Frame 0 belongs to the header, so
// "0 back" is refused, and so is an option at frame 3. "nan" and "0x10" are refused although the C
// library's number parsing would take them. Tests are named by index, as the texts would not make
// valid names.
INSTANTIATE_TEST_SUITE_P(
    Each, ScriptFaults,
    ::testing::Values(
        Bad{"x press 1 2", "line 2: the frame 'x' is not a whole number from 0"},
        Bad{"-1 back", "line 2: the frame '-1' is not a whole number from 0"},
        Bad{"2.5 back", "line 2: the frame '2.5' is not a whole number from 0"},
        Bad{"0 back", "line 2: frames count from 1"},
        Bad{"3 press 541 2", "line 2: press: x '541' is not a number from 0 to 540"},
        Bad{"3 move 5 -1", "line 2: move: y '-1' is not a number from 0 to 960"},
        Bad{"3 press 5", "line 2: press: y '' is not a number from 0 to 960"},
        Bad{"3 press 5 6 7", "line 2: press takes nothing more, got '7'"},
        Bad{"3 press nan 6", "line 2: press: x 'nan' is not a number from 0 to 540"},
        Bad{"3 press 0x10 6", "line 2: press: x '0x10' is not a number from 0 to 540"},
        Bad{"3 click", "line 2: click wants the path of an object"},
        Bad{"3 back now", "line 2: back takes nothing more, got 'now'"},
        Bad{"3 focus sideways", "line 2: focus wants 'lost' or 'gained', got 'sideways'"},
        Bad{"3 dt 2", "line 2: dt: '2' is not a number of seconds from 0 to 1/3"},
        Bad{"3 http https://a/ 1000", "line 2: http: the status '1000' is not a whole number from 0 to 999"},
        Bad{"3 http", "line 2: http wants an address, a status and the date header"},
        Bad{"3 option --seed 4", "line 2: option belongs to the header, at frame 0"},
        Bad{"0 option seed", "line 2: option wants an option's name, got 'seed'"},
        Bad{"0 screen 0 960", "line 2: screen wants a width and a height in pixels, from 1 to 16384"},
        Bad{"0 screen 65535 65535", "line 2: screen wants a width and a height in pixels, from 1 to 16384"},
        Bad{"0 screen 16384 16385", "line 2: screen wants a width and a height in pixels, from 1 to 16384"},
        Bad{"3 dt 0.34", "line 2: dt: '0.34' is not a number of seconds from 0 to 1/3"},
        Bad{"2147483648 back", "line 2: the frame 2147483648 is past the last, 2147483647"},
        Bad{"3 hash 12", "line 2: hash wants 16 hexadecimal digits, got '12'"},
        Bad{"3 jump", "line 2: unknown verb 'jump'"},
        Bad{"3 key F1",
            "line 2: key wants a key (Up, Down, Left, Right, Enter, Space, Escape, Tab, Shift+Tab, "
            "Backspace, 1, 2, 3), got 'F1'"},
        Bad{"3 key LB",
            "line 2: key wants a key (Up, Down, Left, Right, Enter, Space, Escape, Tab, Shift+Tab, "
            "Backspace, 1, 2, 3), got 'LB'"},
        Bad{"3 pad Enter",
            "line 2: pad wants a button (A, B, X, Y, LB, RB, Up, Down, Left, Right, Start, Back) or stick, got "
            "'Enter'"},
        Bad{"3 key Up held", "line 2: key Up wants 'down', 'up' or nothing, got 'held'"},
        Bad{"3 pad A down now", "line 2: pad takes nothing more, got 'now'"},
        Bad{"3 pad stick 0 1.5", "line 2: pad stick wants a tilt x and y, each from -1 to 1"},
        Bad{"3 pad stick 0", "line 2: pad stick wants a tilt x and y, each from -1 to 1"}),
    [](const auto& test) { return "line" + std::to_string(test.index); });

TEST(ScriptFormat, HoldsAMillionEventsAndRefusesOneMore) {
    std::string text;
    for (int i = 0; i < 1'000'000; ++i) text += "1 back\n";
    EXPECT_EQ(parseScript(text + "# a comment holds nothing\n").events.size(), 1'000'000u);
    ParsedScript over = parseScript(text + "\n2 back\n");
    EXPECT_EQ(over.error, "line 1000002: more than 1000000 events, the most one script may hold");
    EXPECT_TRUE(over.events.empty());
}

// Each event holds values that are easily lost in text. The loop writes one out, reads it back and
// compares the fields.
TEST(ScriptFormat, AFormattedLineReadsBackAsTheSameEvent) {
    auto event = [](std::uint64_t frame, Verb verb) {
        ScriptEvent e;
        e.frame = frame;
        e.verb = verb;
        return e;
    };
    std::vector<ScriptEvent> events;
    events.push_back(event(7, Verb::Press));
    // 0.1 has no exact float, and 959.99994 is the last float below 960: rounded to fewer digits
    // it would read back as the edge itself.
    events.back().point = {0.1f, 959.99994f};
    events.push_back(event(7, Verb::Click));
    // Holds both a backslash followed by an n and a real newline. The written form must keep the
    // two apart, and stay on one line.
    events.back().text = "odd\\name\nwith/newline";
    events.push_back(event(8, Verb::FrameTime));
    // The longest frame time a script may hold. If it were rounded up when written, the line could
    // be refused on reading.
    events.back().seconds = 1.0f / 3.0f;
    events.push_back(event(9, Verb::Http));
    events.back().text = "http://127.0.0.1:80/a path";
    events.back().status = 503;
    events.back().value = "Tue, 15 Nov 1994 08:12:31 GMT";
    events.push_back(event(0, Verb::Option));
    events.back().text = "--pref-text";
    // A tab, a backslash before an n and a control character must all survive in an option's
    // value.
    events.back().value = "oldtime=\tx\\n\x01";
    events.back().hasValue = true;
    for (const ScriptEvent& original : events) {
        std::string line = formatEvent(original);
        SCOPED_TRACE(line);
        EXPECT_EQ(line.find('\n'), std::string::npos);
        ScriptEvent back = one(line);
        EXPECT_EQ(back.frame, original.frame);
        EXPECT_EQ(back.verb, original.verb);
        EXPECT_EQ(back.point, original.point);
        EXPECT_EQ(back.text, original.text);
        EXPECT_EQ(back.value, original.value);
        EXPECT_EQ(back.seconds, original.seconds);
        EXPECT_EQ(back.status, original.status);
    }
}

TEST(ScriptFormat, KeyAndPadLinesReadAndWriteBackAlike) {
    using Key = Input::Key;
    using Stroke = ScriptEvent::Stroke;
    struct Case {
        const char* line;
        Verb verb;
        Key key;
        Stroke stroke;
    };
    // The same word names different keys under each verb: "key Up" is Key::Up and "pad Up" is
    // Key::PadUp. With neither "down" nor "up" after it, a line means a tap, and a tap is written
    // back without a suffix.
    for (const Case& c :
         {Case{"4 key Enter", Verb::Key, Key::Enter, Stroke::Tap},
          Case{"4 key Space down", Verb::Key, Key::Space, Stroke::Down},
          Case{"4 key 3 up", Verb::Key, Key::Digit3, Stroke::Up},
          Case{"4 key Shift+Tab", Verb::Key, Key::ShiftTab, Stroke::Tap},
          Case{"4 key Up", Verb::Key, Key::Up, Stroke::Tap}, Case{"4 pad Up", Verb::Pad, Key::PadUp, Stroke::Tap},
          Case{"4 pad A down", Verb::Pad, Key::PadA, Stroke::Down},
          Case{"4 pad Back up", Verb::Pad, Key::PadBack, Stroke::Up}}) {
        SCOPED_TRACE(c.line);
        ScriptEvent e = one(c.line);
        EXPECT_EQ(e.verb, c.verb);
        EXPECT_EQ(e.key, c.key);
        EXPECT_EQ(e.stroke, c.stroke);
        EXPECT_EQ(formatEvent(e), c.line);
    }
    ScriptEvent stick = one("5 pad stick -0.5 1");
    // Written under "pad" but read as a verb of its own, with a tilt in place of a key and a
    // stroke.
    EXPECT_EQ(stick.verb, Verb::Stick);
    EXPECT_EQ(stick.tilt, (Vec2{-0.5f, 1.0f}));
    EXPECT_EQ(formatEvent(stick), "5 pad stick -0.5 1");
}

TEST(ScriptFormat, SpacesAtATextsEndsReadBack) {
    // The script itself holds \x20, which stands for a space. This lets a text begin or end with
    // one, and formatEvent must write it so that the space is still there after a second reading.
    ScriptEvent e = one("4 http https://a/ 200 \\x20Tue,\\x20");
    EXPECT_EQ(e.value, " Tue, ");
    EXPECT_EQ(one(formatEvent(e)).value, " Tue, ");
    ScriptEvent click = one("4 click a\\x20");
    EXPECT_EQ(one(formatEvent(click)).text, "a ");
}

// The script holds a\b/c. The backslash begins no escape here, unlike in \x20, so it is kept as it
// is.
TEST(ScriptFormat, AHandWrittenBackslashStandsForItself) { EXPECT_EQ(one("2 click a\\b/c").text, "a\\b/c"); }

// Reference points count y down from the top of a 540 by 960 screen, while screen points count y
// up from the bottom, so (0, 0) lands at (0, screen.y). 518 by 922 has slightly different
// proportions, and both corners must still be met: each axis is scaled on its own (518/540 and
// 922/960).
TEST(ReferenceScreen, MapsTheTopLeftOriginOntoAnyScreen) {
    for (Vec2 screen : {Vec2{540, 960}, Vec2{1080, 1920}, Vec2{518, 922}}) {
        EXPECT_EQ(referenceToScreen({0, 0}, screen), (Vec2{0, screen.y}));
        EXPECT_EQ(referenceToScreen({540, 960}, screen), (Vec2{screen.x, 0}));
        Vec2 back = screenToReference(referenceToScreen({135, 240}, screen), screen);
        EXPECT_NEAR(back.x, 135, 1e-3);
        EXPECT_NEAR(back.y, 240, 1e-3);
    }
}

// ---- Clicks -----------------------------------------------------------------------------

class Releases : public Behaviour {
public:
    // Must be set before a release can arrive, as the handler writes through it unchecked. It
    // points into the fixture, which a test can read.
    int* count = nullptr;
    void onPointerRelease() override { ++*count; }
};

// One scene with something to click and something to refuse for each reason. Button clicks and
// releases on the scene object are counted apart, so a test can tell which of the two was reached.
class ScriptClicks : public ::testing::Test {
protected:
    void SetUp() override {
        rt.load([&](Engine& e) {
            auto& panel = e.createObject("panel");
            panel.add<UiRect>(Anchor::Center, Vec2{300, 300});
            auto& b = e.createObject("play", &panel);
            b.add<UiRect>(Anchor::Center, Vec2{100, 50});
            b.add<Image>();
            b.add<Button>().addClickHandler([this] { ++clicks; });
            auto& hidden = e.createObject("hidden", &panel);
            hidden.add<UiRect>(Anchor::Center, Vec2{100, 50});
            auto& buy = e.createObject("buy", &hidden);
            buy.add<UiRect>(Anchor::Center, Vec2{100, 50});
            buy.add<Image>();
            buy.add<Button>().addClickHandler([this] { ++clicks; });
            // The button inside stays active itself; it is its parent being switched off that
            // makes it hidden.
            hidden.setActive(false);
            auto& away = e.createObject("away");
            // The offset of 900 moves it off the screen.
            away.add<UiRect>(Anchor::Center, Vec2{50, 50}, Vec2{900, 0});
            away.add<Button>();

            auto& camera = e.createObject("camera");
            // The camera sees the hero at z 0 from z -10. The object at z -20 is therefore behind
            // it.
            camera.setPosition({0, 0, -10});
            camera.add<Camera>();
            auto& hero = e.createObject("hero");
            hero.setPosition({2, -3, 0});  // clear of the interface in the middle
            hero.add<CircleCollider>();
            hero.add<Releases>().count = &releases;
            e.createObject("behind").setPosition({0, 0, -20});
        });
        rt.step();
    }

    // Gives back whether the event was accepted; error is filled in on a refusal. One event stands
    // for a whole press and release, and the one frame stepped here is enough for the handlers to
    // have run.
    bool click(const std::string& path, std::string& error) {
        ScriptEvent e;
        e.verb = Verb::Click;
        e.text = path;
        bool ok = applyEvent(rt.engine(), e, error);
        rt.step();
        return ok;
    }

    HeadlessRuntime rt;
    int clicks = 0;
    int releases = 0;
};

TEST_F(ScriptClicks, PressAButtonOrASceneObjectWhereItIsOnScreen) {
    std::string error;
    EXPECT_TRUE(click("panel/play", error));
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(click("hero", error));
    EXPECT_EQ(releases, 1);
    EXPECT_EQ(error, "");
}

struct Refused {
    const char* path;
    const char* message;
};

// Takes the scene and click() from ScriptClicks and adds the parameter, which is why it uses
// WithParamInterface and not TestWithParam.
class ScriptClickFaults : public ScriptClicks, public ::testing::WithParamInterface<Refused> {};

TEST_P(ScriptClickFaults, AreErrorsThatNameThePathAndPressNothing) {
    std::string error;
    EXPECT_FALSE(click(GetParam().path, error));
    EXPECT_EQ(error, GetParam().message);
    // A press that was merely late would show up in these extra frames.
    rt.step(3);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(releases, 0);
}

INSTANTIATE_TEST_SUITE_P(Each, ScriptClickFaults,
                         ::testing::Values(Refused{"panel/hidden/buy", "click panel/hidden/buy: is hidden"},
                                           Refused{"panel/nothing", "click panel/nothing: is not in the scene"},
                                           Refused{"away", "click away: is off the screen"},
                                           Refused{"behind", "click behind: is behind the camera"}),
                         [](const auto& test) { return "case" + std::to_string(test.index); });

// The ten frames without focus must leave the clock at 0, and must not be made up for afterwards:
// the next frame adds just its own 0.25 s. That value is exact as a float, so the clock can be
// compared for equality.
TEST(ScriptFocus, LostFocusStopsGameTimeUntilItComesBack) {
    HeadlessRuntime rt;
    rt.load([](Engine&) {});
    std::string error;
    ScriptEvent e;
    e.verb = Verb::FocusLost;
    applyEvent(rt.engine(), e, error);
    rt.step(10);
    EXPECT_EQ(rt->gameClock(), 0.0f);
    e.verb = Verb::FocusGained;
    applyEvent(rt.engine(), e, error);
    rt.step(1, 0.25f);
    EXPECT_EQ(rt->gameClock(), 0.25f);
}

}  // namespace

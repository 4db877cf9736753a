// The interface headless: layout, hit testing and the controls' behaviour
// under scripted pointer input.
#include <engine/testing.hpp>

#include <engine/headless.hpp>
#include <engine/state_dump.hpp>
#include <engine/text.hpp>
#include <engine/ui.hpp>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Fixture for the interface tests. The positions in them are screen pixels with y growing upwards;
// at the size the runtime starts with, 540 x 960, the centre is {270, 480}. Handlers push a word
// onto calls, so one comparison checks which handlers ran, how often and in what order.
class Ui : public ::testing::Test {
protected:
    // Loads an empty scene, so a test meets just the objects it creates itself. A derived fixture
    // has to call this before it creates anything of its own.
    void SetUp() override {
        rt.load([](Engine&) {});
    }

    // A control object: rect plus image, under an optional parent.
    SceneObject& box(const char* name, Anchor a, Vec2 size, Vec2 offset = {}, SceneObject* parent = nullptr) {
        // Later roots are drawn above earlier ones on the same layer, so the order of box() calls
        // in a test decides which control gets the press. The object is returned so that the
        // caller can add the control itself.
        auto& o = rt->createObject(name, parent);
        o.add<UiRect>(a, size, offset);
        o.add<Image>();
        return o;
    }
    // Press and release are both queued before the one step, so a whole click has to be recognised
    // within a single frame. Tests that look at the held state press and step by hand instead.
    void tap(Vec2 p) {
        rt.press(p);
        rt.release(p);
        rt.step();
    }

    HeadlessRuntime rt;
    std::vector<std::string> calls;
};

// The button spans x 170..370 and y 440..520 here, so the tap lands in its middle.
TEST_F(Ui, ButtonCallsItsHandlersInTheOrderAdded) {
    auto& b = box("Play", Anchor::Center, {200, 80}).add<Button>();
    b.addClickHandler([&] { calls.push_back("first"); });
    b.addClickHandler([&] { calls.push_back("second"); });
    b.addClickHandler([&] { calls.push_back("third"); });
    tap({270, 480});
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "third"}));
}

TEST_F(Ui, DisabledButtonClickCallsNothingYetTakesThePress) {
    auto& o = box("Buy", Anchor::Center, {200, 80});
    auto& b = o.add<Button>();
    b.addClickHandler([&] { calls.push_back("bought"); });
    b.interactable = false;
    tap({270, 480});
    // A click made from code has to respect interactable just as the pointer does; the tap alone
    // would not show that.
    b.click();
    EXPECT_TRUE(calls.empty());
    // The press still lands on the interface, not on the world behind it.
    ASSERT_NE(rt->module<UiModule>(), nullptr);
    EXPECT_EQ(rt->module<UiModule>()->hitTest({270, 480}), &o);
    EXPECT_EQ(b.tint(), b.disabledColor);

    b.interactable = true;  // fields are read at press time
    tap({270, 480});
    EXPECT_EQ(calls, std::vector<std::string>{"bought"});
}

// A click goes to one list of handlers or the other, depending on interactable at that moment:
// first the refused one, then, once enabled, the click one.
TEST_F(Ui, AClickOnADisabledButtonReachesOnlyItsRefusedHandlers) {
    auto& b = box("Buy", Anchor::Center, {200, 80}).add<Button>();
    b.addClickHandler([&] { calls.push_back("bought"); });
    b.addRefusedHandler([&] { calls.push_back("refused"); });
    b.interactable = false;
    tap({270, 480});
    EXPECT_EQ(calls, std::vector<std::string>{"refused"});
    b.interactable = true;
    tap({270, 480});
    EXPECT_EQ(calls, (std::vector<std::string>{"refused", "bought"}));
    b.removeAllHandlers();
    // Disabled again so that the tap would go to the refused handler: calls staying at two shows
    // that removeAllHandlers covers that list as well.
    b.interactable = false;
    tap({270, 480});
    EXPECT_EQ(calls.size(), 2u);
}

// A panel shown over the game takes every press that begins once it is on
// the screen, however soon (real time, so a pause at time scale 0 changes
// nothing), and never one that began before it was shown.
class GuardedPanel : public Ui {
protected:
    // Both buttons lie on the same spot, the panel's one a layer higher, so a single tap at the
    // centre tells which of them took it. The panel is hidden at the end and a frame passes, so
    // that each test does the showing itself.
    void SetUp() override {
        Ui::SetUp();
        under = &box("Under", Anchor::Center, {200, 80}).add<Button>();
        under->addClickHandler([&] { calls.push_back("under"); });
        panel = &box("Panel", Anchor::Center, {400, 400});
        panel->get<UiRect>()->layer = 1;
        // Seconds of real time after the panel is shown during which panelSettling() reports true.
        panel->get<UiRect>()->pressGuard = 0.5f;
        replay = &box("Replay", Anchor::Center, {200, 80}, {}, panel).add<Button>();
        replay->addClickHandler([&] { calls.push_back("replay"); });
        panel->setActive(false);
        rt.step();
    }
    // Set in SetUp, since the objects can be created only after the scene has loaded.
    Button* under = nullptr;
    Button* replay = nullptr;
    SceneObject* panel = nullptr;
};

// The times lie on both sides of the half second guard: at 0.45 the panel is still settling, at
// 0.55 no longer, and the tap must work in both. The last case repeats 0.1 with the game paused.
TEST_F(GuardedPanel, APressBegunAfterThePanelIsShownIsTakenAtOnce) {
    struct Case {
        float after;  // seconds since the panel was shown
        float timeScale;
    } cases[] = {{0, 1}, {0.1f, 1}, {0.45f, 1}, {0.55f, 1}, {0.1f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.after) + (c.timeScale == 0 ? " paused" : ""));
        calls.clear();
        panel->setActive(false);
        // A frame with the panel hidden makes the next setActive a fresh showing, so the settling
        // time starts from zero in each case.
        rt.step();
        rt->setTimeScale(c.timeScale);
        panel->setActive(true);
        rt.run(c.after);
        // Two separate questions: pressGuarded asks whether a press in progress is being refused,
        // and none is here; panelSettling asks just whether the guard time is still running.
        EXPECT_FALSE(pressGuarded(replay->object()));
        EXPECT_EQ(panelSettling(replay->object()), c.after < 0.5f);
        tap({270, 480});
        EXPECT_EQ(calls, std::vector<std::string>{"replay"});
        // All cases share one runtime, so the pause must not leak into the next.
        rt->setTimeScale(1);
    }
}

// Held down before the panel came: on what it covers, or on one of its own
// buttons when it is shown again; the release clicks nothing, and meanwhile
// the button the finger is on looks unpressable.
TEST_F(GuardedPanel, APressBegunBeforeThePanelIsShownIsNotTaken) {
    for (bool onItsOwnButton : {false, true}) {
        SCOPED_TRACE(onItsOwnButton ? "its own button" : "what it covers");
        calls.clear();
        panel->setActive(onItsOwnButton);
        // Longer than the 0.5 guard, so when the panel was already showing, that first showing has
        // settled. What refuses the press below is then the second showing alone.
        rt.run(0.6f);
        rt.press({270, 480});
        rt.step();
        // Off and on again without a frame between counts as a new showing. In the first round the
        // panel is hidden already and just the second call matters.
        panel->setActive(false);
        panel->setActive(true);
        rt.run(0.1f);
        EXPECT_TRUE(pressGuarded(replay->object()));
        // The raised panel is drawn after the layer 0 button and its child after the panel itself,
        // so the last item drawn is Replay's image.
        const Color drawn = rt->module<UiModule>()->drawList().back().color;
        EXPECT_EQ(drawn, replay->disabledColor);
        rt.release({270, 480});
        rt.step();
        EXPECT_TRUE(calls.empty());
        // The refusal belongs to that one press and ends with its release, although the panel has
        // been up for far less than 0.5 seconds.
        EXPECT_FALSE(pressGuarded(replay->object()));
    }
}

TEST_F(Ui, ReleaseOffTheButtonCancelsTheClick) {
    auto& b = box("Play", Anchor::Center, {200, 80}).add<Button>();
    b.addClickHandler([&] { calls.push_back("click"); });
    rt.press({270, 480});
    rt.step();
    EXPECT_TRUE(b.held());
    EXPECT_EQ(b.tint(), b.pressedColor);
    // The button ends at y 520, so 700 is well above it. The move and the release arrive in the
    // same frame, and the click must still be judged by where the finger lifted.
    rt.move({270, 700});
    rt.release({270, 700});
    rt.step();
    EXPECT_FALSE(b.held());
    EXPECT_TRUE(calls.empty());
}

TEST_F(Ui, TopmostControlTakesThePressAndInactivePanelsTakeNothing) {
    auto& panel = box("Panel", Anchor::Center, {400, 400});
    auto& under = box("Under", Anchor::Center, {200, 80}).add<Button>();
    auto& over = box("Over", Anchor::Center, {200, 80}, {}, &panel).add<Button>();
    under.addClickHandler([&] { calls.push_back("under"); });
    over.addClickHandler([&] { calls.push_back("over"); });
    // "Under" was created after the panel, so it is drawn above the panel's child.
    tap({270, 480});
    EXPECT_EQ(calls, std::vector<std::string>{"under"});

    panel.get<UiRect>()->layer = 1;  // raise the panel above every layer-0 root
    tap({270, 480});
    EXPECT_EQ(calls, (std::vector<std::string>{"under", "over"}));

    panel.setActive(false);
    // Hiding the panel takes its child Over out of reach too, but Under is a root of its own and
    // has to be hidden separately before the spot is empty.
    under.object().setActive(false);
    EXPECT_EQ(rt->module<UiModule>()->hitTest({270, 480}), nullptr);
}

// What the page lays its own buttons over (the settings panel) must be the
// panel the player sees on top, not one under another.
TEST_F(Ui, APanelIsUncoveredWhileNothingLiesOverItsCentre) {
    auto& panel = box("Panel", Anchor::Center, {400, 400});
    box("Inside", Anchor::Center, {200, 80}, {}, &panel);
    EXPECT_TRUE(uncovered(panel));  // its own child at the centre is the panel still
    auto& over = box("Over", Anchor::Center, {100, 100});
    // Over is a later root on the same layer, so it lies above the panel, and at 100 x 100 it
    // covers the centre point that uncovered() looks at.
    EXPECT_FALSE(uncovered(panel));
    EXPECT_TRUE(uncovered(over));
    over.setActive(false);
    EXPECT_TRUE(uncovered(panel));
    box("Beside", Anchor::TopLeft, {50, 50});  // over another part of the screen
    EXPECT_TRUE(uncovered(panel));
    // A hidden panel does not count as uncovered, even with nothing lying over it.
    panel.setActive(false);
    EXPECT_FALSE(uncovered(panel));
}

// The stretched caption is the topmost thing under the pointer but has no control of its own, so
// the press has to climb to the button that is its parent.
TEST_F(Ui, PressOnACaptionReachesItsButtonButALabelAloneIsNotATarget) {
    auto& o = box("Play", Anchor::Center, {200, 80});
    auto& b = o.add<Button>();
    b.addClickHandler([&] { calls.push_back("play"); });
    auto& caption = rt->createObject("Caption", &o);
    caption.add<UiRect>().stretch();
    caption.add<Image>();
    tap({270, 480});
    EXPECT_EQ(calls, std::vector<std::string>{"play"});

    auto& text = rt->createObject("Text");
    // Spans y 880..960, clear of the Play button, which ends at 520. A null result can therefore
    // come only from the label not being a target.
    text.add<UiRect>(Anchor::Top, Vec2{200, 80});
    text.add<TextLabel>("Level 3");
    EXPECT_EQ(rt->module<UiModule>()->hitTest(text.get<UiRect>()->screenRect().centre()), nullptr);
}

// One layout to check: size and offset are in reference units, expected is in screen pixels
// measured from the bottom left.
struct LayoutCase {
    const char* name;
    Vec2 screen;
    Anchor anchor;
    Vec2 size, offset;
    Rect expected;
};
// GoogleTest finds this by its name and argument type and uses it to print the parameter when a
// case fails.
void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.screen.x << "x" << c.screen.y << "_anchor" << static_cast<int>(c.anchor);
}

class UiLayout : public Ui, public ::testing::WithParamInterface<LayoutCase> {};

// One scale serves both axes, the smaller of width / 540 and height / 960, so a control keeps its
// shape on any screen. At 1080 x 1920 it is 2: 100 x 50 becomes 200 x 100, and the right edge at
// 1080 puts x at 880.
TEST_P(UiLayout, AnchorsToTheScreenScaledFromTheReference) {
    const LayoutCase& c = GetParam();
    rt->setScreenSize(c.screen);
    auto& o = rt->createObject("Rect");
    auto& r = o.add<UiRect>(c.anchor, c.size, c.offset);
    Rect got = r.screenRect();
    EXPECT_FLOAT_EQ(got.x, c.expected.x) << c.name;
    EXPECT_FLOAT_EQ(got.y, c.expected.y) << c.name;
    EXPECT_FLOAT_EQ(got.w, c.expected.w) << c.name;
    EXPECT_FLOAT_EQ(got.h, c.expected.h) << c.name;
}

// Offsets are added after anchoring: top left gives y = 960 - 50 - 20 = 890, and right on the tall
// window gives x = 540 - 100 - 10 = 430. Tests are named by index because GoogleTest does not
// accept the spaces in the case names.
INSTANTIATE_TEST_SUITE_P(
    Ui, UiLayout,
    ::testing::Values(
        LayoutCase{"centre", {540, 960}, Anchor::Center, {100, 50}, {}, {220, 455, 100, 50}},
        LayoutCase{"top left, moved in", {540, 960}, Anchor::TopLeft, {100, 50}, {10, -20}, {10, 890, 100, 50}},
        LayoutCase{"bottom right at double size", {1080, 1920}, Anchor::BottomRight, {100, 50}, {}, {880, 0, 200, 100}},
        LayoutCase{
            "top on a wide window scales by height", {1080, 960}, Anchor::Top, {540, 90}, {}, {270, 870, 540, 90}},
        LayoutCase{"right on a tall window scales by width",
                   {540, 1920},
                   Anchor::Right,
                   {100, 100},
                   {-10, 0},
                   {430, 910, 100, 100}}),
    [](const auto& test) { return std::to_string(test.index); });

// The panel lies at x 70..470, y 100..300. Stretching with a margin of 10 takes 20 off each
// dimension, giving 380 x 180 from {80, 110}; the corner starts at 470 - 20 = 450 and 300 - 20 =
// 280.
TEST_F(Ui, ChildRectsLayOutInTheirParentAndStretch) {
    auto& panel = rt->createObject("Panel");
    panel.add<UiRect>(Anchor::Bottom, Vec2{400, 200}, Vec2{0, 100});
    auto& fill = rt->createObject("Fill", &panel);
    fill.add<UiRect>().stretch(10);
    auto& corner = rt->createObject("Corner", &panel);
    corner.add<UiRect>(Anchor::TopRight, Vec2{20, 20});
    EXPECT_EQ(fill.get<UiRect>()->screenRect(), (Rect{80, 110, 380, 180}));
    EXPECT_EQ(corner.get<UiRect>()->screenRect(), (Rect{450, 280, 20, 20}));
    // A panel scaled to nothing (before its opening tween) has no area to hit.
    panel.setLocalScale({0, 0, 1});
    EXPECT_EQ(corner.get<UiRect>()->screenRect().w, 0.0f);
}

TEST_F(Ui, ToggleFlipsOnClickAndNotifiesOnlyOnChange) {
    auto& t = box("Mute", Anchor::Center, {60, 60}).add<Toggle>();
    std::vector<bool> seen;
    // Starts the toggle on, so setting it on again is no change and the two taps must report off,
    // then on.
    t.setIsOnWithoutNotify(true);
    t.addChangeHandler([&](bool on) { seen.push_back(on); });
    t.setIsOn(true);  // no change
    tap({270, 480});
    tap({270, 480});
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
    t.interactable = false;
    tap({270, 480});
    EXPECT_TRUE(t.isOn());
}

TEST_F(Ui, SliderFollowsThePointerWithinItsRange) {
    // 300 x 30 at the centre: x 120..420; the knob's centre travels 135..405.
    auto& o = rt->createObject("Music");
    o.add<UiRect>(Anchor::Center, Vec2{300, 30});
    auto& s = o.add<Slider>();
    s.minValue = -80;
    s.maxValue = 0;
    std::vector<float> seen;
    s.addChangeHandler([&](float v) { seen.push_back(v); });
    rt.press({130, 480});
    rt.step();
    // The press at 130 is left of where the knob's travel begins, so it is clamped to the minimum.
    // The middle of the travel, 270, then gives half the range, -40.
    EXPECT_FLOAT_EQ(s.value(), -80);
    rt.move({270, 480});
    rt.step();
    EXPECT_FLOAT_EQ(s.value(), -40);
    // The move and the release share a frame and must give one notification, not two.
    rt.move({500, 480});  // past the end: clamped
    rt.release({500, 480});
    rt.step();
    EXPECT_FLOAT_EQ(s.value(), 0);
    EXPECT_EQ(seen, (std::vector<float>{-80, -40, 0}));
    s.wholeNumbers = true;
    s.setValue(-12.4f);
    EXPECT_FLOAT_EQ(s.value(), -12);
}

TEST_F(Ui, DropdownValueSetBeforeAHandlerDoesNotReachIt) {
    auto& o = rt->createObject("Language");
    o.add<UiRect>(Anchor::Center, Vec2{200, 50});
    auto& d = o.add<Dropdown>();
    d.options = {"English", "Turkish", "German"};
    std::vector<std::string> seen;
    d.addChangeHandler([&](int v) { seen.push_back("early " + std::to_string(v)); });
    // Reaches just the early handler: one added later is not told of the value already set.
    d.setValue(2);
    d.addChangeHandler([&](int v) { seen.push_back("late " + std::to_string(v)); });
    d.setValue(2);  // same value: nothing
    d.setValue(1);
    // Changes the value but tells no handler, which is why seen ends with the two reports of 1.
    d.setValueWithoutNotify(0);
    EXPECT_EQ(seen, (std::vector<std::string>{"early 2", "early 1", "late 1"}));
    EXPECT_EQ(d.value(), 0);
    d.setValue(9);  // clamped to the last option
    EXPECT_EQ(d.value(), 2);
}

TEST_F(Ui, DropdownOpensOnClickAndAnOptionChoosesIt) {
    auto& o = rt->createObject("Language");
    auto& r = o.add<UiRect>(Anchor::Center, Vec2{200, 50});
    auto& d = o.add<Dropdown>();
    d.options = {"English", "Turkish", "German"};
    std::vector<int> seen;
    d.addChangeHandler([&](int v) { seen.push_back(v); });
    Rect box = r.screenRect();
    tap(box.centre());
    ASSERT_TRUE(d.isOpen());
    // Options hang below the box, one box high each: the third one's centre
    // lies three boxes below the box's centre.
    tap({box.centre().x, box.centre().y - 3 * box.h});
    EXPECT_FALSE(d.isOpen());
    EXPECT_EQ(seen, std::vector<int>{2});

    tap(box.centre());
    ASSERT_TRUE(d.isOpen());
    tap({10, 10});  // elsewhere: closes, chooses nothing
    EXPECT_FALSE(d.isOpen());
    EXPECT_EQ(seen, std::vector<int>{2});

    // A list left open when its panel closes does not swallow the next press.
    tap(box.centre());
    ASSERT_TRUE(d.isOpen());
    // Hidden while its list is still open. If that list went on catching presses, the tap below
    // would merely close it, as the one at {10, 10} did, and clicks would stay 0.
    o.setActive(false);
    auto& b = rt->createObject("Other");
    b.add<UiRect>(Anchor::BottomLeft, Vec2{100, 100});
    b.add<Image>();
    int clicks = 0;
    b.add<Button>().addClickHandler([&] { ++clicks; });
    tap({50, 50});
    EXPECT_EQ(clicks, 1);
}

}  // namespace

namespace {

class KeyFocus : public Ui {
protected:
    // Down and up are queued before one step, so each call is a single key stroke and focus() can
    // be read right after it.
    void key(Input::Key k) {
        rt->input().key(k, true);
        rt->input().key(k, false);
        rt.step();
    }
    std::string focus() {
        SceneObject* o = rt->module<KeyModule>()->focused();
        return o ? o->name() : "none";
    }
    // The handler keeps the name pointer, not a copy of the text, so pass a string literal or
    // something else that outlives the button.
    Button& button(const char* name, Anchor a, Vec2 offset, SceneObject* parent = nullptr) {
        auto& b = box(name, a, {100, 60}, offset, parent).add<Button>();
        b.addClickHandler([this, name] { calls.push_back(name); });
        return b;
    }
};

// Created in a different order from the one expected, so creation order cannot pass by chance.
// Left and right differ by 2 units in height and still count as one row; the disabled button is
// skipped.
TEST_F(KeyFocus, ReadsTheReachableControlsTopToBottomAndLeftToRight) {
    button("low", Anchor::Bottom, {0, 20});
    button("right", Anchor::Top, {150, -22});  // a little lower, the same row
    button("left", Anchor::Top, {-150, -20});
    button("off", Anchor::Center, {}).interactable = false;
    rt.step();
    // The first control has the focus before any key is pressed. Three strokes down then go
    // through the rest and wrap round to it.
    std::vector<std::string> order{focus()};
    for (int i = 0; i < 3; ++i) {
        key(Input::Key::Down);
        order.push_back(focus());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"left", "right", "low", "left"}));
    key(Input::Key::ShiftTab);
    EXPECT_EQ(focus(), "low");
    EXPECT_EQ(nlohmann::json::parse(stateDump(rt.engine()))["focus"], "low");
    key(Input::Key::Enter);
    EXPECT_EQ(calls, (std::vector<std::string>{"low"}));

    // A panel over them all: only its controls are in reach, its back control
    // takes the back key, and the game does not see that key.
    auto& panel = box("panel", Anchor::Center, {540, 960});
    panel.get<UiRect>()->layer = 5;
    button("stay", Anchor::Top, {0, -100}, &panel);
    button("close", Anchor::Bottom, {0, 100}, &panel).backControl = true;
    rt.step();
    EXPECT_EQ(focus(), "stay");
    // Two strokes go from stay to close and back, which shows that the covered buttons are no
    // longer part of the round.
    key(Input::Key::Down);
    key(Input::Key::Down);
    EXPECT_EQ(focus(), "stay");
    // The back control is clicked although the focus is on stay.
    key(Input::Key::Escape);
    EXPECT_EQ(calls, (std::vector<std::string>{"low", "close"}));
    EXPECT_FALSE(rt->input().backPressed());
    panel.setActive(false);
    key(Input::Key::Escape);
    EXPECT_TRUE(rt->input().backPressed());
    // The remaining root button is disabled, so with these three hidden nothing can hold the focus
    // and the dump gives null.
    for (const char* name : {"low", "right", "left"}) findByPath(rt.engine(), name)->setActive(false);
    EXPECT_TRUE(nlohmann::json::parse(stateDump(rt.engine()))["focus"].is_null());
}

TEST_F(KeyFocus, ASliderTakesLeftAndRightAndAnOpenDropdownUpDownAndEnter) {
    auto& slider = box("volume", Anchor::Top, {300, 40}, {0, -100}).add<Slider>();
    auto& list = box("language", Anchor::Bottom, {300, 60}, {0, 200}).add<Dropdown>();
    list.options = {"English", "Deutsch", "Türkçe"};
    rt.step();
    EXPECT_EQ(focus(), "volume");
    key(Input::Key::Right);
    key(Input::Key::Right);
    // Two strokes of about 0.1 each; the tolerance leaves room for rounding.
    EXPECT_NEAR(slider.value(), 0.2f, 0.02f);
    key(Input::Key::Left);
    EXPECT_NEAR(slider.value(), 0.1f, 0.02f);
    key(Input::Key::Down);
    EXPECT_EQ(focus(), "language");
    key(Input::Key::Enter);
    ASSERT_TRUE(list.isOpen());
    // While the list is open the down key walks its options instead of moving the focus: from
    // option 0 to 2, which Enter then chooses.
    key(Input::Key::Down);
    key(Input::Key::Down);
    key(Input::Key::Enter);
    EXPECT_FALSE(list.isOpen());
    EXPECT_EQ(list.value(), 2);
    // Enter opens the list again, and Escape closes it without touching the value.
    key(Input::Key::Enter);
    key(Input::Key::Escape);
    EXPECT_FALSE(list.isOpen());
    EXPECT_EQ(list.value(), 2);
}

TEST_F(KeyFocus, TheRingShowsOnceAKeyIsUsedAndGoesWhenTheMouseMoves) {
    button("a", Anchor::Top, {0, -100});
    auto& b = box("b", Anchor::Bottom, {200, 80}, {0, 100});
    b.add<Button>();
    rt.step();
    UiModule& ui = *rt->module<UiModule>();
    // The focus is already on a, but no ring is drawn until a key is used, so this is the count
    // without one. Tab then moves on to b.
    const std::size_t plain = ui.drawList().size();
    key(Input::Key::Tab);
    // A copy, in which the ring's eight pieces follow the ordinary items, so they start at index
    // plain.
    auto items = ui.drawList();
    ASSERT_EQ(items.size(), plain + 8);
    // Around b's rect, at least 3 pixels wide, touching it.
    const Rect r = b.get<UiRect>()->screenRect();
    float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f, thinnest = 1e9f;
    for (std::size_t i = plain; i < items.size(); ++i) {
        const Rect q = items[i].rect;
        left = std::min(left, q.x);
        right = std::max(right, q.x + q.w);
        bottom = std::min(bottom, q.y);
        top = std::max(top, q.y + q.h);
        // Thickness is measured on the first four pieces only, while the outer bounds take in all
        // eight.
        if (i < plain + 4) thinnest = std::min(thinnest, std::min(q.w, q.h));
    }
    EXPECT_GE(thinnest, 3.0f);
    EXPECT_LT(left, r.x);
    EXPECT_GT(right, r.x + r.w);
    EXPECT_LT(bottom, r.y);
    EXPECT_GT(top, r.y + r.h);
    // Keeps the ring close to the control: larger than its rect, but by less than 20 pixels.
    EXPECT_GT(left, r.x - 20);
    rt.move({10, 10});
    rt.step();
    EXPECT_EQ(ui.drawList().size(), plain);
}

}  // namespace

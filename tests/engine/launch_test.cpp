// The run's options from the command line and from a page's address (one
// table, one set of messages), and boot(): what it writes, what it refuses,
// where the store lives.
#include <engine/behaviour.hpp>
#include <engine/frame_loop.hpp>
#include <engine/headless.hpp>
#include <engine/launch.hpp>
#include <engine/state_dump.hpp>
#include <engine/store.hpp>

#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

using namespace engine;

namespace {

// The port is part of an origin, so addresses have to match it as well.
constexpr const char* kOrigin = "https://game.example:8080";

// Splits at white space and knows no quotes, so an argument with a space in it cannot be written
// this way.
std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// What a launch chose, for comparing the two ways of reading it.
std::string summary(const Launch& l) {
    std::ostringstream s;
    // Options that were not given print as "-", which keeps them apart from an empty or zero
    // value. fromPage is left out, as it differs between the two forms by design.
    s << "scene=" << l.scene << " seed=" << (l.seed ? std::to_string(*l.seed) : "-") << " autoplay=" << l.autoplay
      << " log=" << l.log << " ads=" << l.ads << " time=" << l.timeEndpoint.value_or("-") << " timeout=" << l.timeout
      << " frames=" << l.frames << " seconds=" << l.seconds << " frameTime=" << l.frameTime << " input=" << l.input
      << " replay=" << l.replay << " prefs=";
    // The stored values are printed in the order given, so a form that reordered them would not
    // compare equal.
    for (auto& [k, v] : l.prefInts) s << k << ":" << v << ",";
    for (auto& [k, v] : l.prefFloats) s << k << ":" << v << ",";
    for (auto& [k, v] : l.prefTexts) s << k << ":'" << v << "',";
    return s.str();
}

// A case that is refused has no check, since the test returns before calling it. A case that is
// taken must have one: calling an empty std::function throws.
struct Case {
    const char* argv;     // the command line's form
    const char* query;    // the page's form of the same
    const char* refused;  // a part of the message both give; null when both are taken
    std::function<void(const Launch&)> check = {};
};

class BothForms : public ::testing::TestWithParam<Case> {};

TEST_P(BothForms, ReadTheSameOrAreRefusedWithTheSameMessage) {
    const Case& c = GetParam();
    LaunchParse cli = parseCommandLine(words(c.argv));
    LaunchParse page = parsePageAddress(c.query, kOrigin);
    // Both forms have to fail with the same text and status, so a page names an option in the
    // command line's way, "--seed" for "seed".
    if (c.refused) {
        ASSERT_FALSE(cli.launch) << c.argv;
        ASSERT_FALSE(page.launch) << c.query;
        EXPECT_NE(cli.status, 0);
        EXPECT_NE(cli.message.find(c.refused), std::string::npos) << cli.message;
        EXPECT_EQ(page.message, cli.message);
        EXPECT_EQ(page.status, cli.status);
        return;
    }
    ASSERT_TRUE(cli.launch) << cli.message;
    ASSERT_TRUE(page.launch) << page.message;
    EXPECT_FALSE(cli.launch->fromPage);
    EXPECT_TRUE(page.launch->fromPage);
    EXPECT_EQ(summary(*page.launch), summary(*cli.launch));
    // The summaries are equal by now, so checking one launch covers both.
    c.check(*cli.launch);
}

// A page's parameters may come with or without the leading question mark. In "pref-int=level=48"
// the first equals sign ends the option's name and the second belongs to its value. A plus or an
// ampersand inside a value is written %2B or %26, as a bare ampersand would start the next
// parameter. "--time" is taken for --time-endpoint, which is the name the message uses.
INSTANTIATE_TEST_SUITE_P(
    Launch, BothForms,
    ::testing::Values(
        Case{"--scene Game --seed 7 --autoplay --ads finish", "?scene=Game&seed=7&autoplay&ads=finish", nullptr,
             [](const Launch& l) {
                 EXPECT_EQ(l.scene, "Game");
                 EXPECT_EQ(l.seed, 7u);
                 EXPECT_TRUE(l.autoplay);
                 EXPECT_EQ(l.ads, "finish");
             }},
        Case{"--pref-int level=48 --pref-int goldsave=-7 --pref-float rocketsave=2.5 --pref-text oldtime=a+b&c",
             "pref-int=level=48&pref-int=goldsave=-7&pref-float=rocketsave=2.5&pref-text=oldtime=a%2Bb%26c", nullptr,
             [](const Launch& l) {
                 // Checked with ASSERT because the next line indexes the list. The second entry is
                 // the second one given.
                 ASSERT_EQ(l.prefInts.size(), 2u);
                 EXPECT_EQ(l.prefInts[1].second, -7);
                 ASSERT_EQ(l.prefTexts.size(), 1u);
                 EXPECT_EQ(l.prefTexts[0].second, "a+b&c");
             }},
        Case{"--time https://clock.example/ --timeout 5 --log --frames 120",
             "?time=https://clock.example/&timeout=5&log&frames=120", nullptr,
             [](const Launch& l) {
                 EXPECT_EQ(l.timeEndpoint, "https://clock.example/");
                 EXPECT_EQ(l.timeout, 5.0f);
                 EXPECT_TRUE(l.log);
                 EXPECT_EQ(l.frames, 120);
             }},
        Case{"--replay /r.txt --frame-time 0.02", "?replay=/r.txt&frame-time=0.02", nullptr,
             [](const Launch& l) {
                 EXPECT_EQ(l.replay, "/r.txt");
                 EXPECT_FLOAT_EQ(l.frameTime, 0.02f);
             }},
        Case{"--seed abc", "?seed=abc", "--seed: "}, Case{"--seed=-1", "?seed=-1", "--seed: "},
        Case{"--ads sometimes", "?ads=sometimes", "--ads: "},
        Case{"--pref-int level", "?pref-int=level", "--pref-int: "},
        Case{"--pref-int level=1e3", "?pref-int=level=1e3", "--pref-int: "},
        Case{"--pref-float rocketsave=inf", "?pref-float=rocketsave=inf", "--pref-float: "},
        Case{"--timeout 0", "?timeout=0", "--timeout: "}, Case{"--frame-time 0", "?frame-time=0", "--frame-time: "},
        Case{"--frames 10 --seconds 2", "?frames=10&seconds=2", "excludes"},
        Case{"--scene 99999999999", "?scene=99999999999", "--scene: "}, Case{"--nonsense=1", "?nonsense=1", "nonsense"},
        Case{"--replay /r.txt --seed 3", "?replay=/r.txt&seed=3", "leave out --seed"},
        Case{"--replay /r.txt --time x", "?replay=/r.txt&time=x", "leave out --time-endpoint"}));

// What only the page's address is refused, and how.
TEST(PageAddress, RefusesWhatAPageCannotChooseAndOtherOriginsScripts) {
    // The first eight name things a page may not choose, such as files and the window. The rest
    // are scripts from elsewhere: "//host" takes over the page's scheme but not its host, and the
    // last address begins with the page's whole origin yet names another host, so comparing the
    // start of the text would not be enough.
    for (const char* query :
         {"?store=p.db", "?settings=s.toml", "?dump=-", "?screenshot=a.png", "?log-file=l.txt", "?window=800x600",
          "?headless", "?record=r.txt", "?input=https://elsewhere.example/s.txt", "?replay=//elsewhere.example/r.txt",
          "?replay=javascript:alert(1)", "?replay=https://game.example:8080.elsewhere.example/r.txt"}) {
        LaunchParse p = parsePageAddress(query, kOrigin);
        EXPECT_FALSE(p.launch) << query;
        EXPECT_EQ(p.status, 2) << query;
        // Takes the option's name out of the query: "?store=p.db" has its equals sign at 6, so
        // five characters from 1 give "store". "?headless" has neither sign, and the rest of the
        // text is taken.
        std::string name = std::string(query).substr(1, std::string(query).find_first_of("=&", 1) - 1);
        EXPECT_EQ(p.message.rfind("--" + name, 0), 0u) << query << ": " << p.message;
    }
    LaunchParse own = parsePageAddress("?replay=https://game.example:8080/r.txt&record", kOrigin);
    EXPECT_FALSE(own.launch);  // a replay records nothing
    // A relative address stays on the page's own origin and is accepted. The %20 in it is decoded
    // to a space.
    LaunchParse record = parsePageAddress("record&input=scripts/a%20b.txt", kOrigin);
    ASSERT_TRUE(record.launch) << record.message;
    EXPECT_TRUE(record.launch->record);
    EXPECT_EQ(record.launch->recordPath, "");  // kept in the page
    EXPECT_EQ(record.launch->input, "scripts/a b.txt");
    LaunchParse same = parsePageAddress("?input=https://game.example:8080/s.txt", kOrigin);
    ASSERT_TRUE(same.launch) << same.message;
    // An option without a value is refused, and takes no other parameter for one.
    for (const char* query : {"?scene&autoplay", "?scene=&autoplay", "?replay&input=javascript:alert(1)"}) {
        LaunchParse bare = parsePageAddress(query, kOrigin);
        EXPECT_FALSE(bare.launch) << query;
        EXPECT_NE(bare.message.find(": wants a value in a page's address"), std::string::npos) << bare.message;
    }
}

// Whatever address a player is sent, the page starts or says why: no exception
// gets out of the parse (the page's program catches only where the code does).
// The fuzzer's cases and a few that take each of the parser's refusals.
TEST(PageAddress, AnyAddressIsTakenOrRefusedWithAMessage) {
    // Fifteen cases: unknown and repeated options, broken percent signs, a zero byte, empty names
    // and very long texts. 18446744073709551616 is 2 to the power 64, one more than a 64-bit seed
    // can hold.
    std::vector<std::string> queries = {"?nosuch=1",
                                        "?seed=1&seed=2",
                                        "?frames=1e99",
                                        "?frames=-1",
                                        "?seed=18446744073709551616",
                                        "?%",
                                        "?%zz",
                                        "?seed=%00",
                                        "?=&=&&",
                                        "?scene=Game&scene",
                                        "?help",
                                        "?--seed=3",
                                        "?seed=3%26frames=x",
                                        "?" + std::string(5000, 'a'),
                                        "?replay=" + std::string(3000, '/')};
    const std::filesystem::path corpus = std::filesystem::path(BLADEFLING_SOURCE_DIR) / "fuzz/corpus/page_address";
    for (const auto& file : std::filesystem::directory_iterator(corpus)) {
        // Opened as binary so that the bytes reach the parser unchanged, line ends included.
        std::ifstream in(file.path(), std::ios::binary);
        queries.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // More than the fifteen above means that at least one file was read. An empty folder would
    // otherwise pass unnoticed.
    ASSERT_GT(queries.size(), 15u) << "the fuzzer's cases are missing";
    for (const std::string& query : queries) {
        LaunchParse p;
        EXPECT_NO_THROW(p = parsePageAddress(query, kOrigin)) << query;
        // Either outcome will do for an odd address; what is ruled out is a refusal that says
        // nothing.
        if (!p.launch) {
            EXPECT_FALSE(p.message.empty()) << query;
        }
    }
    // The refusals CLI11 throws and the parse catches, with the command line's words.
    EXPECT_NE(parsePageAddress("?nosuch=1", kOrigin).message.find("nosuch"), std::string::npos);
    EXPECT_EQ(parsePageAddress("?seed=1&seed=2", kOrigin).launch, std::nullopt);
}

TEST(CommandLine, SecondsBecomeFramesHeadlessAndHelpIsNoError) {
    LaunchParse p = parseCommandLine(words("--headless --seconds 2 --frame-time 0.05"));
    ASSERT_TRUE(p.launch) << p.message;
    // 2 s at 0.05 s a frame are 40 frames.
    EXPECT_EQ(p.launch->frames, 40);
    LaunchParse windowed = parseCommandLine(words("--seconds 2"));
    ASSERT_TRUE(windowed.launch);
    // -1 stands for no limit in frames: in a window the length of a frame is not known beforehand.
    EXPECT_EQ(windowed.launch->frames, -1);  // real time in the window
    LaunchParse help = parseCommandLine({"--help"});
    EXPECT_FALSE(help.launch);
    // Help gives no launch either, so a missing launch alone does not mean an error. The status
    // tells the two apart, and the message holds the help text.
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.message.find("--pref-int"), std::string::npos);
}

// Reads the store on creation, as the game's first scene does.
struct StoreReader : Behaviour {
    // Static because the scene builds the reader itself and a test has no handle on it. It keeps
    // its value from one test to the next, so a test sets it to 0 before a boot it wants to
    // observe.
    static inline int seen = 0;
    // Runs while the scene is being made, so a value written to the store after that would be
    // missed.
    void onCreate() override { seen = engine().store().getInt("level"); }
};

// The least a boot needs: a store path as the settings would give it, and two scenes, of which the
// one at index 0 holds the reader. The path is copied into the hook, which is called after this
// function has returned.
BootHooks oneScene(std::string storeInSettings = {}) {
    BootHooks hooks;
    hooks.readSettings = [storeInSettings](Engine&, const Launch&) {
        LaunchSettings where;
        where.storePath = storeInSettings;
        return where;
    };
    hooks.install = [](Engine& e, const LaunchSettings&) {
        e.registerScene(0, "Menu", [](Engine& en) { en.createObject("reader").add<StoreReader>(); });
        e.registerScene(1, "Game", [](Engine&) {});
    };
    return hooks;
}

TEST(Boot, WritesTheStoredValuesBeforeTheFirstSceneAndFindsItByName) {
    Launch l;
    l.headless = true;
    l.prefInts = {{"level", 12}};
    StoreReader::seen = 0;
    // No scene is named here, so the one at index 0 is started.
    BootResult menu = boot(l, oneScene());
    ASSERT_TRUE(menu.run) << menu.message;
    EXPECT_EQ(StoreReader::seen, 12);
    EXPECT_EQ(menu.run->engine().activeSceneIndex(), 0);

    l.scene = "Game";
    BootResult game = boot(l, oneScene());
    ASSERT_TRUE(game.run) << game.message;
    EXPECT_EQ(game.run->engine().activeSceneIndex(), 1);

    // A scene given as digits is looked up by its build index and anything else by name, and the
    // message says which of the two was tried.
    for (auto [scene, message] : {std::pair{"Nowhere", "--scene: no scene named Nowhere\n"},
                                  std::pair{"7", "--scene: no scene with build index 7\n"}}) {
        l.scene = scene;
        BootResult refused = boot(l, oneScene());
        EXPECT_FALSE(refused.run);
        EXPECT_EQ(refused.status, 2);
        EXPECT_EQ(refused.message, message);
    }
}

// A page's boot: each step waits for the page's next animation frame (here a
// queue run by hand), and the game it ends with is the one boot() gives.
TEST(Boot, InStepsFinishesOnlyAfterItsLastStepAndBootsTheSameGame) {
    Launch l;
    l.headless = true;
    l.seed = 5;
    l.prefInts = {{"level", 12}};
    std::vector<std::function<void()>> queued;
    BootHooks hooks = oneScene();
    // Only stores the step. Nothing runs until the loops below take it out, which plays the part
    // of the page's frames.
    hooks.later = [&queued](std::function<void()> step) { queued.push_back(std::move(step)); };
    // Work done ahead: a step each, in order, before the first scene.
    std::vector<std::string> ahead;
    auto note = [&ahead](std::string what) {
        // The reader leaves 0 behind as soon as the scene is made, so a value of 0 proves that the
        // work came before it. The text is copied, as the parameter is gone by the time the step
        // runs.
        return [&ahead, what] { ahead.push_back(what + (StoreReader::seen == 0 ? " before" : " after")); };
    };
    hooks.ahead = {note("sky"), note("sprites")};

    StoreReader::seen = 0;
    std::optional<BootResult> stepped;
    bootInSteps(l, hooks, [&stepped](BootResult r) { stepped = std::move(r); });
    int steps = 0;
    std::vector<std::size_t> aheadAtStep;
    while (!queued.empty()) {
        EXPECT_FALSE(stepped) << "told before its last step";
        EXPECT_EQ(StoreReader::seen, 0) << "the scene came before the last step";
        // Moved out and erased before it is called, because a step may queue the next one into
        // this same vector and so move its contents.
        auto step = std::move(queued.front());
        queued.erase(queued.begin());
        step();
        ++steps;
        // How much of the work ahead is done after each step: two equal numbers in a row mean that
        // a step did something else.
        aheadAtStep.push_back(ahead.size());
    }
    EXPECT_GT(steps, 5);
    EXPECT_EQ(ahead, (std::vector<std::string>{"sky before", "sprites before"}));
    // One a step, the last two steps before the scene's.
    ASSERT_GE(aheadAtStep.size(), 3u);
    // The last three steps leave 1, 2 and 2 behind: the sky, the sprites, then the scene, which
    // adds no work of its own to the list.
    EXPECT_EQ(std::vector<std::size_t>(aheadAtStep.end() - 3, aheadAtStep.end()), (std::vector<std::size_t>{1, 2, 2}));
    ASSERT_TRUE(stepped && stepped->run) << (stepped ? stepped->message : "never told");
    EXPECT_EQ(StoreReader::seen, 12);

    BootResult whole = boot(l, hooks);  // boot() never waits, whatever the hooks say
    ASSERT_TRUE(whole.run) << whole.message;
    EXPECT_TRUE(queued.empty());
    // Same seed, same stored values and same frame times, so after half a second of play the two
    // dumps have to be equal. A boot that did its steps in another way would show up here.
    for (int i = 0; i < 30; ++i) {
        stepped->run->engine().frame(1.0f / 60);
        whole.run->engine().frame(1.0f / 60);
    }
    EXPECT_EQ(stateDump(stepped->run->engine()), stateDump(whole.run->engine()));

    // A refusal ends the steps there and is told as boot() tells it.
    l.scene = "Nowhere";
    std::optional<BootResult> refused;
    bootInSteps(l, hooks, [&refused](BootResult r) { refused = std::move(r); });
    // Runs until the queue is empty. A refused boot queues nothing more, so the loop ends, and by
    // then the result must have been told.
    while (!queued.empty()) {
        auto step = std::move(queued.front());
        queued.erase(queued.begin());
        step();
    }
    ASSERT_TRUE(refused);
    EXPECT_FALSE(refused->run);
    EXPECT_EQ(refused->status, 2);
    EXPECT_EQ(refused->message, "--scene: no scene named Nowhere\n");
}

// The same launch is booted twice with the same path from the settings. A headless run leaves that
// path alone, and uses a file when the launch itself names one.
TEST(Boot, AHeadlessRunKeepsItsStoreInMemoryUnlessToldWhere) {
    testsupport::TempDir dir("launch-store");
    const std::string fromSettings = (dir / "settings.db").string();
    Launch l;
    l.headless = true;
    l.prefInts = {{"level", 3}};
    {
        // The result lives in this block alone, so the run has ended before the test looks for the
        // file.
        BootResult r = boot(l, oneScene(fromSettings));
        ASSERT_TRUE(r.run) << r.message;
    }
    EXPECT_FALSE(std::filesystem::exists(fromSettings));
    l.store = (dir / "given.db").string();
    {
        BootResult r = boot(l, oneScene(fromSettings));
        ASSERT_TRUE(r.run) << r.message;
    }
    EXPECT_TRUE(std::filesystem::exists(l.store));
}

TEST(Boot, AScriptThatCannotBeReadIsNamed) {
    Launch l;
    l.headless = true;
    l.input = "/nowhere/script.txt";
    BootResult r = boot(l, oneScene());
    EXPECT_FALSE(r.run);
    EXPECT_EQ(r.message, "--input /nowhere/script.txt: there is no such file\n");
    // Cleared so that the second message can only come from the replay's path.
    l.input.clear();
    l.replay = "/nowhere/r.txt";
    EXPECT_EQ(boot(l, oneScene()).message, "--replay /nowhere/r.txt: there is no such file\n");
}

}  // namespace

namespace {

// The one frame loop, headless: its limits, its hooks and a quit request.
TEST(FrameLoop, StopsAtItsLimitsItsHooksOrAQuit) {
    // The three frame numbers default to -1, which the count from 0 never meets, so a hook left at
    // that value has no effect. ran and clock are what the loop must report.
    struct LoopCase {
        const char* what;
        FrameLoopLength length;
        int stopBeforeAt = -1;  // beforeFrame says no at this frame (from 0)
        int stopAfterAt = -1;   // afterFrame says no after this frame
        int quitAt = -1;        // the game asks to quit in this frame
        long ran;
        double clock;
    };
    // Stopping before frame 2 leaves frames 0 and 1, so two have run; stopping after frame 1 gives
    // two as well. A quit asked for in frame 3 still lets that frame finish, which makes four and
    // a clock of 0.4. With untilQuit off the quit is passed over and all five frames run.
    const LoopCase cases[] = {
        {"three frames", {.frames = 3, .frameTime = 0.1f}, -1, -1, -1, 3, 0.3},
        {"none", {.frames = 0}, -1, -1, -1, 0, 0.0},
        {"a script that stops before the third", {.frames = 10, .frameTime = 0.1f}, 2, -1, -1, 2, 0.2},
        {"a recorder that stops after the second", {.frames = 10, .frameTime = 0.1f}, -1, 1, -1, 2, 0.2},
        {"a quit in the fourth", {.frameTime = 0.1f}, -1, -1, 3, 4, 0.4},
        {"a quit that the run outlasts", {.frames = 5, .frameTime = 0.1f, .untilQuit = false}, -1, -1, 1, 5, 0.5},
    };
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(c.what);
        HeadlessRuntime rt;
        Engine& e = rt.engine();
        int seen = 0;
        FrameLoopHooks hooks;
        hooks.beforeFrame = [&] {
            // Asked for before the frame is run, so that the frame itself has the request pending.
            if (seen == c.quitAt) e.requestQuit();
            return seen != c.stopBeforeAt;
        };
        // Compares the number of the frame just run and then counts on, so beforeFrame sees the
        // number of the coming frame.
        hooks.afterFrame = [&] { return seen++ != c.stopAfterAt; };
        // Starts at -1 so that an ended hook which was not called cannot pass for one told 0
        // frames, as in the case "none".
        long ended = -1;
        hooks.ended = [&](long frames) { ended = frames; };
        EXPECT_EQ(runFrameLoop(e, nullptr, c.length, hooks), c.ran);
        EXPECT_EQ(ended, c.ran);
        EXPECT_EQ(e.frameCount(), static_cast<std::uint64_t>(c.ran));
        // Frame times of 0.1 are not exact as floats, so their sum is compared with some room.
        EXPECT_NEAR(e.gameClock(), c.clock, 1e-4);
    }
}

// A recorded frame time wins over the loop's own.
TEST(FrameLoop, PlaysARecordedFrameTime) {
    HeadlessRuntime rt;
    FrameLoopHooks hooks;
    // Two frames of 0.25 s make 0.5; the loop's own 0.1 would make 0.2. The value is also under
    // the cap of a third of a second, so it reaches the clock whole.
    hooks.recordedFrameTime = [] { return std::optional<float>(0.25f); };
    EXPECT_EQ(runFrameLoop(rt.engine(), nullptr, {.frames = 2, .frameTime = 0.1f}, hooks), 2);
    EXPECT_NEAR(rt.engine().gameClock(), 0.5, 1e-5);
}

}  // namespace

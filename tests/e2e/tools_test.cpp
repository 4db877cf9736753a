// The program's tools from outside: scripted input pressing the interface
// headless, recordings that replay to the same state (headless, and from a
// window under the virtual display) and the refusals that keep replays safe.
#include "support/game_process.hpp"
#include "support/loopback_server.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <sstream>

namespace {

using testsupport::readText;
using testsupport::runGame;
using testsupport::writeText;

// The network clock's answer for the request every scene sends on start;
// with it the run touches no network.
const std::string kClock = "2 http https://example.com/ 200 Mon, 01 Jan 2024 05:30:00 GMT\n";
// The leading space lets it be joined straight onto the option before it. It names the same
// address that kClock's line answers for, so the two have to change together.
const std::string kQuiet = " --time-endpoint https://example.com/";

// Returns the first object with that path as a reference into the dump, so the dump must outlive
// the result. A missing path fails the test without stopping it and gives a null value; indexing
// that const null by key then throws.
const nlohmann::json& object(const nlohmann::json& dump, const std::string& path) {
    for (auto& o : dump["objects"])
        if (o["path"] == path) return o;
    // Static because the function returns a reference, which must stay valid after the call.
    static const nlohmann::json none;
    ADD_FAILURE() << "no object at " << path;
    return none;
}

class Tools : public ::testing::Test {
protected:
    // Writes one of the test's input files and returns its path, ready to join into an option
    // string. Callers add no quotes, so the name should hold no spaces.
    std::string file(const std::string& name, const std::string& text) {
        auto path = dir / name;
        writeText(path, text);
        return path.string();
    }
    // GoogleTest builds a new fixture for each test, so each one, and each parameter case, works
    // with its own TempDir.
    testsupport::TempDir dir{"bladefling-tools"};
};

// ---- Scripted input ---------------------------------------------------------------------

TEST_F(Tools, SoundSwitchedOffAndOnAgainInTheMenusSettingsIsOnAndStored) {
    // The switch's ON button turns sound off; the OFF mark over it turns it on.
    const std::string script = file("sound.txt", kClock +
                                                     "10 click menu/settingsButton\n"
                                                     "60 click settingsPanel/card/plate/soundRow/on\n"
                                                     "90 click settingsPanel/card/plate/soundRow/off\n");
    // Each stage is a run of its own that plays the same script from the start and is cut off
    // after that many frames. 70 ends between the clicks on frames 60 and 90, and 100 ends after
    // both.
    struct Stage {
        int frames;
        // The stored value is inverted: 1 means the sound is off, 0 that it is on.
        int soundValue;
        bool offMarkShown;
    };
    for (Stage s : {Stage{70, 1, true}, Stage{100, 0, false}}) {
        SCOPED_TRACE(s.frames);
        auto run = runGame("--headless" + kQuiet + " --input " + script + " --frames " + std::to_string(s.frames) +
                           " --dump -");
        ASSERT_EQ(run.status, 0) << run.err;
        auto d = run.dump();
        EXPECT_EQ(d["store"]["soundValue"], s.soundValue);
        EXPECT_EQ(object(d, "settingsPanel/card/plate/soundRow/off")["activeInHierarchy"], s.offMarkShown);
    }
}

TEST_F(Tools, AClickOnAHiddenButtonStopsTheRunAndNamesIt) {
    const std::string script = file("hidden.txt", kClock + "5 click settingsPanel/card/plate/soundRow/on\n");
    auto run = runGame("--headless" + kQuiet + " --input " + script + " --frames 60 --dump -");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("line 2: click settingsPanel/card/plate/soundRow/on: is hidden"), std::string::npos)
        << run.err;
    EXPECT_EQ(run.dump()["frames"], 4);  // stopped before the frame it was meant for
}

TEST_F(Tools, ABadScriptIsRefusedBeforeTheRun) {
    auto run = runGame("--headless --input " + file("bad.txt", "# fine\n3 press 600 10\n") + " --frames 5");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("line 2: press: x '600' is not a number from 0 to 540"), std::string::npos) << run.err;
}

TEST_F(Tools, TheLogFileKeepsEveryLineWithItsFrameAndGameTime) {
    // A full chest in the menu says so every frame.
    const std::string log = (dir / "log.txt").string();
    // The date is quoted because it holds spaces. It lies five and a half hours before the time in
    // kClock's answer.
    auto run = runGame("--headless" + kQuiet + " --pref-text \"oldtime=Mon, 01 Jan 2024 00:00:00 GMT\" --input " +
                       file("clock.txt", kClock) + " --frames 1500 --log-file " + log + " --dump -");
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> lines;
    std::istringstream in(readText(log));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // An assertion, because the lines are indexed below. More than 1000 also shows that the file
    // goes on past the number of lines the dump keeps.
    ASSERT_GT(lines.size(), 1000u);
    // A line is the frame, the game time in seconds, the level and the text. Frames last a
    // sixtieth of a second, so frame 1 is at 0.017, frame 3 at 0.050 and frame 1500 at 25.000.
    EXPECT_EQ(lines[0], "1 0.017 message first open");
    EXPECT_EQ(lines[3], "3 0.050 message cevap alındı.");
    EXPECT_EQ(lines.back(), "1500 25.000 message 1000 e geldi");
    // The dump keeps the last thousand of them.
    auto d = run.dump();
    ASSERT_EQ(d["log"].size(), 1000u);
    EXPECT_EQ(d["log"][999]["text"], "1000 e geldi");
}

// ---- Recordings -------------------------------------------------------------------------

// The hash at the end of a run, and the recording's own last line.
std::string hashOf(const testsupport::GameRun& run) {
    // Only an expectation: a failed run is reported and its hash is still read.
    EXPECT_EQ(run.status, 0) << run.err;
    return run.dump().value("hash", std::string("none"));
}
// Accepts the hash only as the closing line of the file, a frame number and 16 hex digits ended by
// a newline; otherwise it gives "none".
std::string recordedHash(const std::string& recording) {
    std::smatch m;
    // Kept in a named string because the match holds iterators into it.
    std::string text = readText(recording);
    return std::regex_search(text, m, std::regex("\\n\\d+ hash ([0-9a-f]{16})\\n$")) ? m[1].str() : "none";
}

TEST_F(Tools, AHeadlessRecordingReplaysToTheSameState) {
    testsupport::clearProxyEnv();
    testsupport::LoopbackServer clock(
        [](const std::string&) { return testsupport::LoopbackServer::ok("Date: Tue, 15 Nov 1994 08:12:31 GMT\r\n"); });
    // The menu asks the real (local) clock, and a script opens the chest.
    const std::string script = file("chest.txt", "20 click menu/chestButton\n80 click chestPanel/card/plate/close\n");
    const std::string recording = (dir / "menu.rec").string();
    auto recorded = runGame("--headless --seed 4 --time-endpoint " + clock.url("/") + " --input " + script +
                            " --seconds 300 --record " + recording + " --dump -");
    const std::string text = readText(recording);
    // The frame is matched as any number, since a real answer arrives at no fixed frame.
    EXPECT_TRUE(
        std::regex_search(text, std::regex("\\n\\d+ http " + clock.url("/") + " 200 Tue, 15 Nov 1994 08:12:31 GMT\\n")))
        << "the clock's answer is not in the recording";
    EXPECT_NE(text.find("\n20 click menu/chestButton\n"), std::string::npos);
    EXPECT_EQ(recordedHash(recording), hashOf(recorded));

    // Played again with no clock to ask.
    auto replayed = runGame("--headless --replay " + recording + " --dump -");
    // The replay is given no seed, script or length of its own; they come from the recording.
    EXPECT_EQ(hashOf(replayed), hashOf(recorded));
    EXPECT_EQ(replayed.dump()["store"]["oldtime"], "Tue, 15 Nov 1994 08:12:31 GMT");
}

TEST_F(Tools, AReplayThatEndsElsewhereThanItsRecordingSaysSo) {
    const std::string recording = (dir / "game.rec").string();
    auto recorded = runGame("--headless --scene Game --autoplay --seed 5 --seconds 20 --input " +
                            file("c.txt", kClock) + " --record " + recording + " --dump -");
    ASSERT_EQ(recorded.status, 0) << recorded.err;
    // One frame a little longer than it was.
    std::string text = readText(recording);
    // The match starts at the newline before frame 600, about halfway through 20 seconds at 60
    // frames each. The replacement puts that newline back and stops short of the one ending the
    // line, so the neighbouring lines and the recorded hash stay as they were. 0.05 is three usual
    // frames long and still under the 1/3 limit.
    auto at = text.find("\n600 dt ");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, text.find('\n', at + 1) - at, "\n600 dt 0.05");
    writeText(dir / "changed.rec", text);
    auto replayed = runGame("--headless --replay " + (dir / "changed.rec").string() + " --dump -");
    // 1 and not 2, because the replay was accepted and ran to its end. Its dump therefore exists
    // and supplies the first hash of the message.
    EXPECT_EQ(replayed.status, 1);
    EXPECT_NE(replayed.err.find("the replay ended in another state than the recording (hash " +
                                replayed.dump().value("hash", std::string()) + ", recorded " + hashOf(recorded) + ")"),
              std::string::npos)
        << replayed.err;
}

TEST_F(Tools, AGameRecordedInTheWindowReplaysHeadlessAndInTheWindowToTheSameState) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (scripts/test provides a virtual one)";
    const std::string recording = (dir / "window.rec").string();
    // Real frame times, the window's own screen size, a shaking camera.
    auto recorded = runGame("--scene Game --autoplay --seed 5 --frames 120 --store " + (dir / "p.db").string() +
                            " --input " + file("c.txt", kClock) + " --record " + recording + " --dump -");
    const std::string text = readText(recording);
    // Both lines belong to frame 0, before the first frame is played, with the screen size
    // directly ahead of the shake.
    EXPECT_TRUE(std::regex_search(text, std::regex("\\n0 screen \\d+ \\d+\\n0 shake\\n")));
    auto headless = runGame("--headless --replay " + recording + " --dump -");
    EXPECT_EQ(hashOf(headless), hashOf(recorded));
    auto window = runGame("--replay " + recording + " --dump -");
    EXPECT_EQ(hashOf(window), hashOf(recorded));
}

TEST_F(Tools, AReplayStartsFromTheRecordedStoreAndWritesNoStoreFile) {
    // Written by hand and without a closing hash line, so there is no end state to compare and the
    // run can still exit with 0.
    const std::string recording = file("store.rec",
                                       "0 option --scene Game\n"
                                       "0 option --pref-int level=12\n"
                                       "0 option --pref-int levelfirst=1\n"
                                       "1 dt 0.016666668\n");
    // Even where the settings name one.
    const auto store = dir / "progress.db";
    const std::string settings = file("settings.toml", "store_path = \"" + store.string() + "\"\n");
    auto run = runGame("--headless --settings " + settings + " --replay " + recording + " --dump -");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.dump()["levelManager"]["levelCont"], 12);
    EXPECT_FALSE(std::filesystem::exists(store));
}

// A case puts the fault either in the options beside --replay or in the recording itself, and
// leaves the other string empty.
struct Refusal {
    const char* args;    // given with --replay
    const char* header;  // a line the recording carries
    const char* message;
};

// Takes WithParamInterface because Tools already derives from testing::Test; TestWithParam would
// bring in a second copy of that base.
class ReplayRefusals : public Tools, public ::testing::WithParamInterface<Refusal> {};

TEST_P(ReplayRefusals, AreNamedAndEndTheRunAtOnce) {
    const std::string recording =
        file("r.rec", std::string("0 option --scene Game\n") + GetParam().header + "1 dt 0.016666668\n");
    auto run = runGame("--headless --replay " + recording + " " + GetParam().args);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Each, ReplayRefusals,
    ::testing::Values(
        Refusal{"--scene Menu", "", "--replay takes the game's options from the recording; leave out --scene"},
        Refusal{"--seed=3", "", "leave out --seed"}, Refusal{"--store x.db", "", "leave out --store"},
        Refusal{"", "0 option --store progress.db\n", "line 2: a recording cannot carry --store with a value"},
        Refusal{"", "0 option --dump out.json\n", "line 2: a recording cannot carry --dump with a value"},
        Refusal{"", "0 option --autoplay yes\n", "line 2: a recording cannot carry --autoplay with a value"},
        Refusal{"", "0 option --seed\n", "line 2: a recording cannot carry --seed"}),
    [](const auto& test) { return "case" + std::to_string(test.index); });

}  // namespace

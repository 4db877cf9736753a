// Files and values from outside, each handed to the game's program run as a
// separate process under a limit on its memory: every one gets its exit code
// and one line naming the file or option and what was wrong, and nothing is
// read past its limit (a device that never ends is refused by its type) and
// nothing is written.
#include "support/game_process.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

namespace {

// Address space for a headless run: far below what reading /dev/zero or
// a huge file took. The sanitizers reserve far more than any limit for
// their own shadow memory, so under them the run goes unlimited.
#if defined(__SANITIZE_ADDRESS__)
constexpr long kLimitKiB = 0;
#else
constexpr long kLimitKiB = 1024 * 1024;
#endif

testsupport::GameRun run(const std::string& args) { return testsupport::runGame("--headless " + args, kLimitKiB); }

class Hostile : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir / "folder");
        ::mkfifo((dir / "fifo").c_str(), 0600);
        std::filesystem::resize_file((testsupport::writeText(dir / "big.txt", ""), dir / "big.txt"), 17 << 20);
        testsupport::writeText(dir / "screen.rec", "0 option --seed 1\n0 screen 65535 65535\n1 dt 0.016666668\n");
        testsupport::writeText(dir / "slow.rec", "0 option --seed 1\n0 screen 540 960\n1 dt 1\n");
        testsupport::writeText(dir / "far.txt", "4294967296 back\n");
    }
    std::string at(const std::string& name) const { return (dir / name).string(); }

    testsupport::TempDir dir{"bladefling-hostile"};
};

struct Case {
    const char* args;  // {d} stands for the test's folder
    int status;
    const char* line;  // the first line on standard error
};

class HostileFiles : public Hostile, public ::testing::WithParamInterface<Case> {};

TEST_P(HostileFiles, GetTheirExitCodeAndOneLineAndWriteNothing) {
    std::string args = GetParam().args, expected = GetParam().line;
    for (std::string* s : {&args, &expected})
        for (std::size_t p; (p = s->find("{d}")) != std::string::npos;) s->replace(p, 3, dir.path().string());
    const std::string written = at("dump.json");
    auto r = run("--frames 2 --dump " + written + " " + args);
    EXPECT_EQ(r.status, GetParam().status) << r.err;
    if (GetParam().status != 0) {
        EXPECT_EQ(r.err, expected + "\n") << "one line";
        EXPECT_FALSE(std::filesystem::exists(written)) << "a refused run writes nothing";
    } else {
        EXPECT_NE(("\n" + r.err).find("\n" + expected + "\n"), std::string::npos) << r.err;
        EXPECT_TRUE(std::filesystem::exists(written)) << "the run went on with the defaults";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Each, HostileFiles,
    ::testing::Values(
        Case{"--input /dev/zero", 2, "--input /dev/zero: it is a device, not a regular file"},
        Case{"--replay /dev/zero", 2, "--replay /dev/zero: it is a device, not a regular file"},
        Case{"--input {d}/folder", 2, "--input {d}/folder: it is a directory, not a regular file"},
        Case{"--replay {d}/folder", 2, "--replay {d}/folder: it is a directory, not a regular file"},
        Case{"--input {d}/fifo", 2, "--input {d}/fifo: it is a pipe, not a regular file"},
        Case{"--input {d}/big.txt", 2, "--input {d}/big.txt: it is longer than the limit of 16 MiB"},
        Case{"--replay {d}/big.txt", 2, "--replay {d}/big.txt: it is longer than the limit of 16 MiB"},
        Case{"--input {d}/missing.txt", 2, "--input {d}/missing.txt: there is no such file"},
        Case{"--input {d}/far.txt", 2,
             "--input {d}/far.txt: line 1: the frame 4294967296 is past the last, 2147483647"},
        Case{"--replay {d}/screen.rec", 2,
             "--replay {d}/screen.rec: line 2: screen wants a width and a height in pixels, from 1 to 16384"},
        Case{"--replay {d}/slow.rec", 2,
             "--replay {d}/slow.rec: line 3: dt: '1' is not a number of seconds from 0 to 1/3"},
        // The settings file is optional: a bad one is one error and the defaults.
        Case{"--log --settings {d}/folder", 0,
             "[error] settings: cannot read {d}/folder: it is a directory, not a regular file; using the defaults"},
        Case{"--log --settings /dev/zero", 0,
             "[error] settings: cannot read /dev/zero: it is a device, not a regular file; using the defaults"},
        Case{"--log --settings {d}/big.txt", 0,
             "[error] settings: cannot read {d}/big.txt: it is longer than the limit of 64 KiB; using the defaults"}),
    [](const auto& test) { return "case" + std::to_string(test.index); });

struct Value {
    const char* args;
    const char* line;  // the first line on standard error; the exit code is CLI11's for a bad value
};

class HostileValues : public ::testing::TestWithParam<Value> {};

TEST_P(HostileValues, AreRefusedWithTheBoundAsTheReadmeWritesIt) {
    auto r = testsupport::runGame(GetParam().args, kLimitKiB);
    EXPECT_EQ(r.status, 105);
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(
    Each, HostileValues,
    ::testing::Values(
        Value{"--headless --frames 0x10", "--frames: wants a whole number from 0 to 2147483647, got '0x10'"},
        Value{"--headless --seconds nan", "--seconds: wants a number from 0 to 1e9, got 'nan'"},
        Value{"--headless --seconds 1e400", "--seconds: wants a number from 0 to 1e9, got '1e400'"},
        Value{"--headless --frame-time 0.5", "--frame-time: wants a number above 0 and up to 1/3, got '0.5'"},
        Value{"--campaign --level-minutes nan", "--level-minutes: wants a number above 0 and up to 1e6, got 'nan'"},
        Value{"--campaign --hours inf", "--hours: wants a number above 0 and up to 1e6, got 'inf'"},
        Value{"--campaign --hours 1e400", "--hours: wants a number above 0 and up to 1e6, got '1e400'"},
        Value{"--campaign --hours 0", "--hours: wants a number above 0 and up to 1e6, got '0'"},
        Value{"--campaign --seeds 0x10", "--seeds: wants a whole number from 1 to 1000, got '0x10'"},
        Value{"--campaign --seeds +3", "--seeds: wants a whole number from 1 to 1000, got '+3'"},
        Value{"--campaign --jobs 257", "--jobs: wants a whole number from 1 to 256, got '257'"},
        Value{"--campaign --last-level ' 5'", "--last-level: wants a whole number from 1 to 170, got ' 5'"}),
    [](const auto& test) { return "case" + std::to_string(test.index); });

// A script that taps a panel's switch at once after opening it: the tap
// waits for the panel's press guard and lands, where it used to vanish.
TEST_F(Hostile, AClickBehindAPanelsPressGuardWaitsAndLands) {
    testsupport::writeText(dir / "tap.txt",
                           "10 click menu/settingsButton\n12 click settingsPanel/card/plate/soundRow/on\n");
    auto r = run("--frames 80 --log --dump - --input " + at("tap.txt"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.dump()["store"]["soundValue"], 1) << "the sound was switched off";
    EXPECT_NE(r.err.find("[message] Script: line 2: click settingsPanel/card/plate/soundRow/on waits for its "
                         "panel's press guard\n"),
              std::string::npos)
        << r.err;
}

// The second copy of one template is named by its place among its namesakes.
TEST_F(Hostile, ASecondCopyIsNamedAndClickedAsEnemy2) {
    const std::string level = "--scene Game --seed 7 --pref-int levelfirst=1 --pref-int level=5 --frames 300 ";
    auto before = run(level + "--dump -");
    ASSERT_EQ(before.status, 0) << before.err;
    int named = 0;
    std::string enemies;
    const nlohmann::json dump = before.dump();
    for (const auto& o : dump["objects"])
        if (o["tag"] == "enamy") {
            named += o["path"] == "enemy" || o["path"] == "enemy#2";
            enemies += o["path"].get<std::string>() + " ";
        }
    EXPECT_EQ(named, 2) << enemies;

    testsupport::writeText(dir / "second.txt", "299 click enemy#2\n");
    EXPECT_EQ(run(level + "--input " + at("second.txt")).status, 0);
    testsupport::writeText(dir / "none.txt", "299 click enemy#99\n");
    auto none = run(level + "--input " + at("none.txt"));
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.err, "--input " + at("none.txt") + ": line 1: click enemy#99: is not in the scene\n");
}

}  // namespace

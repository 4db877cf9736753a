// Seeded headless runs of both scenes end in pinned states, and long runs of
// both log no error. Every run answers the network clock from its script, so
// nothing here depends on the machine, the network or the time of day.
#include "support/game_process.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

namespace {

using testsupport::readText;
using testsupport::runGame;
using testsupport::writeText;

const std::string kClock = "2 http https://example.com/ 200 Mon, 01 Jan 2024 05:30:00 GMT\n";

// The menu, every panel: the upgrades and a skin, the chest with its video,
// the settings' switches, a slider and the mute toggle, the studio's panel,
// the exit question, the language (which reloads the menu) and, last, Reset
// progress, answered yes when it asks.
const std::string kMenuTour = kClock +
                              "30 click menu/upgrades\n"
                              "62 click upgradePanel/card/plate/row0/buy\n"
                              "80 click upgradePanel/card/plate/row1/buy\n"
                              "100 click upgradePanel/card/plate/row2/buy\n"
                              "120 click upgradePanel/card/plate/row3/buy\n"
                              "140 click upgradePanel/card/plate/skin1/buy\n"
                              "160 click upgradePanel/card/plate/skin1/select\n"
                              "180 click upgradePanel/card/plate/close\n"
                              "210 click menu/chestButton\n"
                              "250 click chestPanel/card/plate/riveveButton\n"
                              "620 click menu/settingsButton\n"
                              "660 click settingsPanel/card/plate/soundRow/on\n"
                              "680 click settingsPanel/card/plate/soundRow/off\n"
                              "700 click settingsPanel/card/plate/vibrationRow/on\n"
                              "720 press 300 394\n"
                              "722 move 420 394\n"
                              "724 release 420 394\n"
                              "740 click settingsPanel/card/plate/muteRow/muteT\n"
                              "760 click settingsPanel/card/plate/close\n"
                              "790 click menu/info\n"
                              "820 click ZendalogoPanel/plate/close\n"
                              "860 back\n"
                              "890 click exitm/plate/no\n"
                              "920 click menu/settingsButton\n"
                              "960 click settingsPanel/card/plate/languageRow/dropdown\n"
                              "980 press 365 686\n"
                              "980 release 365 686\n"
                              "1010 click menu/settingsButton\n"
                              "1050 click settingsPanel/card/plate/resetProgress\n"
                              "1090 click resetPanel/plate/yes\n";

const std::string kMenuPrefs = " --pref-int goldsave=5000 --pref-text \"oldtime=Mon, 01 Jan 2024 00:00:00 GMT\"";
// Level 116 has every kind of enemy; in four minutes the bot loses, revives
// and wins it (it plays it from a fresh store, with no upgrades).
const std::string kGameArgs = " --scene Game --autoplay --pref-int level=116 --pref-int levelfirst=1";

class Determinism : public ::testing::Test {
protected:
    // A seeded headless run with its script; the log file is kept in `log`.
    testsupport::GameRun run(const std::string& args, const std::string& script) {
        writeText(dir / "script.txt", script);
        auto r = runGame("--headless --seed 3 --time-endpoint https://example.com/ --settings " +
                         (dir / "none.toml").string() + " --input " + (dir / "script.txt").string() + " --log-file " +
                         (dir / "log.txt").string() + " " + args + " --dump -");
        log = readText(dir / "log.txt");
        return r;
    }
    bool logged(const std::string& text) const { return log.find(" message " + text + "\n") != std::string::npos; }

    testsupport::TempDir dir{"bladefling-determinism"};
    std::string log;
};

// These hashes move only on purpose: when a change of the game's rules,
// content, bot or engine changes what these runs do, update them in the same
// change and say why there.
const std::string kMenuTourHash = "5c53ba9221960301";
// The bot's game moved when the bot came to plan its shots on a model of the
// field and to watch the reward video after a win, and when panels came to
// hold back presses in their first half second (the bot waits them out) and
// the play scene gained its feedback pieces, and when the play scene gained
// pieces that only explain it (the last panel's way back, the power-up cards,
// the hero's ring, the gold captions, the sounds of the core action: the
// game's own fields end the same). The menu tour moved when its audio manager
// gained the core action's sounds (one source each), and when Reset
// progress came to ask first. Both moved when the settings gained the export
// and import of the progress and a Display panel (new objects in the menu,
// where the bot shops), and when the piles' labels came to be one count;
// the bot's game when a second back key came to resume (the bot waits for
// the pause panel instead of pressing back again).
const std::string kGameBotHash = "fef87b3aa870b456";

TEST_F(Determinism, TheMenuTourEndsInItsPinnedState) {
    auto r = run("--frames 1120" + kMenuPrefs, kMenuTour);
    ASSERT_EQ(r.status, 0) << r.err;
    auto d = r.dump();
    EXPECT_EQ(d["hash"].get<std::string>(), kMenuTourHash) << "the menu tour now ends in " << d["hash"];
    // What the tour went through, so that the pinned state stays one worth pinning.
    for (const char* line : {"New Blade Damage1", "Add rocket:1", "Add laser:1", "lightning: 4000", "Add Gold:5500",
                             "language changed to Turkish"})
        EXPECT_TRUE(logged(line)) << line;
    EXPECT_EQ(d["store"], nlohmann::json::object());  // Reset progress
    EXPECT_EQ(d["vibrations"]["requests"], 1);
}

TEST_F(Determinism, TheBotsGameThroughALossARevivalAndAWinEndsInItsPinnedState) {
    auto r = run("--seconds 240" + kGameArgs, kClock);
    ASSERT_EQ(r.status, 0) << r.err;
    auto d = r.dump();
    EXPECT_EQ(d["hash"].get<std::string>(), kGameBotHash) << "the bot's game now ends in " << d["hash"];
    EXPECT_GE(d["sounds"].value("lose", 0), 1);
    EXPECT_GE(d["sounds"].value("reviveEffectSound", 0), 1);
    EXPECT_GE(d["sounds"].value("win", 0), 1);
    EXPECT_GE(d["store"]["level"], 117);
}

// Every line of the log file: "FRAME TIME LEVEL TEXT", frames never going back.
struct LogLines {
    std::size_t count = 0;
    std::size_t errors = 0;
    bool ordered = true;  // every line has the shape, and frames never go back
    std::string firstError;
};
LogLines read(const std::string& log) {
    LogLines out;
    std::istringstream in(log);
    std::string line;
    unsigned long long last = 0;
    const std::regex shape("(\\d+) (\\d+\\.\\d{3}) (message|warning|error) .*");
    std::smatch m;
    while (std::getline(in, line)) {
        ++out.count;
        if (!std::regex_match(line, m, shape)) {
            out.ordered = false;
            continue;
        }
        unsigned long long frame = std::stoull(m[1].str());
        out.ordered = out.ordered && frame >= last;
        last = frame;
        if (m[3] == "error" && out.errors++ == 0) out.firstError = line;
    }
    return out;
}

TEST_F(Determinism, LongRunsOfBothScenesLogNoError) {
    struct Long {
        const char* what;
        std::string args, script;
    };
    for (const Long& l :
         {Long{"menu", "--seconds 300" + kMenuPrefs, kMenuTour}, Long{"game", "--seconds 900" + kGameArgs, kClock}}) {
        SCOPED_TRACE(l.what);
        auto r = run(l.args, l.script);
        ASSERT_EQ(r.status, 0) << r.err;
        LogLines lines = read(log);
        EXPECT_EQ(lines.errors, 0u) << lines.firstError;
        EXPECT_TRUE(lines.ordered);
        EXPECT_GT(lines.count, 100u);
    }
}

}  // namespace

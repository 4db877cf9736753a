// The daily chest: the first run's stored claim time, the offline amount from
// the network clock's hour, minute and second parts, the in-scene filling, the
// display bands, claims and the claim-time refresh cycles they start.
#include "common/GameSettings.hpp"
#include "economy/DailyReworde.hpp"
#include "economy/inventory.hpp"

#include <engine/dates.hpp>
#include <engine/headless.hpp>
#include <engine/http.hpp>
#include <engine/log.hpp>

#include "support/loopback_server.hpp"
#include "support/wait.hpp"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A network clock on 127.0.0.1: answers every request with the date it is
// told to give, or without a "date" header when told none.
class ClockServer {
public:
    ClockServer()
        : server_([this](const std::string&) {
              std::lock_guard lock(mutex_);
              return testsupport::LoopbackServer::ok(date_.empty() ? "" : "Date: " + date_ + "\r\n");
          }) {
        EXPECT_TRUE(server_.listening());
    }
    std::string url() const { return server_.url(); }
    void setDate(std::string date) {
        std::lock_guard lock(mutex_);
        date_ = std::move(date);
    }
    int requests() const { return server_.requests(); }

private:
    std::mutex mutex_;
    std::string date_;
    testsupport::LoopbackServer server_;  // last: it stops first
};

const engine::DateTime kClaimed = *engine::DateTime::fromParts(2024, 3, 10, 10, 0, 0);

std::string at(std::int64_t secondsAfterClaim) {
    return engine::formatHttpDate(kClaimed + engine::TimeSpan(secondsAfterClaim));
}

class ChestTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 0.25f;

    void SetUp() override { testsupport::clearProxyEnv(); }  // the local clock, reached directly

    // A fresh program with the claim time `oldtime` stored (none when empty),
    // the clock giving `clock`, and the chest's scene loaded (not yet started).
    void open(const std::string& oldtime, const std::string& clock) {
        log.reset();
        rt = std::make_unique<engine::HeadlessRuntime>();
        log = std::make_unique<engine::LogCapture>(rt->engine().log());
        GameSettings settings;
        settings.timeEndpoint = server.url();
        GameSettings::install(rt->engine(), settings);
        if (!oldtime.empty()) rt->engine().store().setText("oldtime", oldtime);
        server.setDate(clock);
        rt->load([this](engine::Engine& e) {
            inv = &e.createObject("inventory").add<inventory>();
            chest = &e.createObject("chest").add<DailyReworde>();
            chest->gold = &e.createObject("chestGoldTXT").add<engine::TextLabel>();
            chest->chasetPanel = &e.createObject("chestPanel").add<engine::Animator>();
            chest->chasetAnimCTRL = &e.createObject("chestAnim").add<engine::Animator>();
            chest->liltleGolds = &e.createObject("liltleGolds");
            chest->FullGolds = &e.createObject("FullGolds");
        });
    }

    // Lets every question the chest has asked be answered before game time
    // moves on: frames of no game time run until each routine that sent a
    // request has resumed with its answer. However slow the server, the
    // answer comes as if at once, so the game-time course is always the same.
    void answerAll() {
        auto& http = *rt->engine().module<engine::Http>();
        const bool answered =
            testsupport::waitUntil([&] { return log->count("istek gönderildi.") <= log->count("cevap alındı."); },
                                   [&] {
                                       if (http.inFlight() == 0) rt->step(1, 0.0f);
                                   });
        ASSERT_TRUE(answered) << "the clock never answered";
    }
    // Runs `seconds` of game time in frames of kFrame, every answer in at once.
    void run(float seconds) {
        const int frames = static_cast<int>(std::lround(seconds / kFrame));
        for (int i = 0; i < frames; ++i) {
            rt->step(1, kFrame);
            answerAll();
        }
    }
    // Lines that begin with `prefix`.
    std::size_t starting(std::string_view prefix) const {
        std::size_t n = 0;
        for (const auto& line : log->lines()) n += line.text.starts_with(prefix) ? 1 : 0;
        return n;
    }
    std::vector<std::string> linesSince(std::size_t mark) const {
        std::vector<std::string> out;
        for (std::size_t i = mark; i < log->lines().size(); ++i) out.push_back(log->lines()[i].text);
        return out;
    }
    engine::KeyValueStore& store() { return rt->engine().store(); }
    bool flag(const char* name) const { return chest->chasetAnimCTRL->getBool(name); }

    ClockServer server;
    std::unique_ptr<engine::HeadlessRuntime> rt;
    std::unique_ptr<engine::LogCapture> log;  // the running program's log, from its start
    inventory* inv = nullptr;
    DailyReworde* chest = nullptr;
};

TEST_F(ChestTest, TheFirstRunStoresTheNetworkDateAndFillsFromZero) {
    open("", at(0));
    run(kFrame);
    EXPECT_EQ(store().getText("oldtime"), at(0));
    EXPECT_EQ(chest->netTime, at(0));
    EXPECT_TRUE(chest->timeState);
    EXPECT_EQ(chest->chestGold, 0);
    EXPECT_EQ(chest->gold->text, "0");
    EXPECT_EQ(log->texts(), (std::vector<std::string>{"istek gönderildi.", "cevap alındı.", "kaydedildi:  " + at(0)}));
    EXPECT_EQ(server.requests(), 1);

    run(10.0f - kFrame);
    EXPECT_EQ(chest->chestGold, 1);
    EXPECT_EQ(store().getInt("chestGold"), 1);
    run(kFrame);
    EXPECT_EQ(chest->gold->text, "1");
    run(9.5f);
    EXPECT_EQ(chest->chestGold, 1);
    run(0.5f);
    EXPECT_EQ(chest->chestGold, 2);
    EXPECT_EQ(starting("gecen zaman "), 0u);  // nothing offline to count on a first run
    EXPECT_EQ(server.requests(), 1);
}

TEST_F(ChestTest, AFailedFirstAnswerStoresNothing) {
    open("", "");
    run(kFrame);
    EXPECT_FALSE(store().has("oldtime"));
    EXPECT_TRUE(chest->timeState);  // still an answer
    EXPECT_EQ(chest->netTime, "");
    EXPECT_EQ(starting("kaydedildi:  "), 0u);
    EXPECT_EQ(log->texts(engine::LogLevel::Warning),
              (std::vector<std::string>{"DailyReworde: the time answer has no date header"}));
}

TEST_F(ChestTest, AFirstAnswerWhoseDateDoesNotParseStoresNothing) {
    // 10 March 2024 was a Sunday.
    for (const std::string date : {"banana", "Mon, 10 Mar 2024 10:00:00 GMT"}) {
        SCOPED_TRACE(date);
        open("", date);
        run(kFrame);
        EXPECT_FALSE(store().has("oldtime"));
        EXPECT_EQ(starting("kaydedildi:  "), 0u);
        EXPECT_EQ(log->texts(engine::LogLevel::Warning),
                  (std::vector<std::string>{"DailyReworde: the time answer's date '" + date + "' is not a date"}));
    }
}

TEST_F(ChestTest, AClaimPaysAndKeepsItsMomentInOneStep) {
    open(at(0), at(50 * 60));
    store().setInt("goldsave", 100);
    run(1.25f);
    ASSERT_EQ(chest->chestGold, 1000);
    run(4.0f);  // the chest stays open a while before the claim
    int steps = 0;
    store().afterEachCommit([&] { ++steps; });
    chest->Getgold();
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(store().getInt("goldsave"), 1100);
    // The current time came at 0.25 s of game time; the claim is 5 s later.
    EXPECT_EQ(store().getText("oldtime"), at(50 * 60 + 5));
}

// A claim whose moment would fall past the year 9999 keeps the last date
// the next start can read.
TEST_F(ChestTest, AClaimTimePastWhatTheNextStartReadsIsNotStored) {
    const std::string last = "Fri, 31 Dec 9999 23:59:58 GMT";
    open(at(0), last);
    run(1.25f);
    run(4.0f);
    chest->Getgold();
    EXPECT_EQ(store().getText("oldtime"), at(0));
    EXPECT_TRUE(engine::parseHttpDate(store().getText("oldtime")));
}

TEST_F(ChestTest, TheOfflineAmountCountsTheHoursMinutesAndSecondsSinceTheClaim) {
    enum Band { Closed, LittleOpen, Full };
    struct Case {
        std::int64_t elapsed;  // seconds from the claim to the clock's answer
        const char* logged;
        int chestGold;
        Band band;
    };
    const Case cases[] = {
        {47 * 60 + 40, "gecen zaman 0h 47m 40s", 980, LittleOpen},
        {48 * 60 + 40, "gecen zaman 0h 48m 40s", 1000, Full},
        {49 * 60, "gecen zaman 0h 49m 0s", 980, LittleOpen},
        {50 * 60, "gecen zaman 0h 50m 0s", 1000, Full},
        {59 * 60 + 59, "gecen zaman 0h 59m 59s", 1000, Full},
        {3600, "gecen zaman 1h 0m 0s", 400, LittleOpen},
        {2 * 3600 + 30, "gecen zaman 2h 0m 30s", 830, LittleOpen},
        {23 * 3600 + 59 * 60 + 59, "gecen zaman 23h 59m 59s", 1000, Full},
        {59, "gecen zaman 0h 0m 59s", 59, Closed},
        {60, "gecen zaman 0h 1m 0s", 20, Closed},
        {10, "gecen zaman 0h 0m 10s", 10, Closed},
        {0, "gecen zaman 0h 0m 0s", 0, Closed},
        {86400 + 5 * 60, "gecen zaman 0h 5m 0s", 100, Closed},  // whole days are not counted
        {-30, "gecen zaman 0h 0m -30s", 0, Closed},             // a clock behind the claim earns nothing
        {-(3600 + 5 * 60 + 30), "gecen zaman -1h -5m -30s", 0, Closed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        open(at(0), at(c.elapsed));
        run(kFrame);
        // The answer is in; the computation waits for its next one-second poll.
        EXPECT_EQ(chest->now, at(c.elapsed));
        EXPECT_EQ(chest->chestGold, 0);
        EXPECT_EQ(starting("gecen zaman "), 0u);
        run(1.25f);  // counted at one second, shown on the frame after
        EXPECT_EQ(log->count(c.logged), 1u);
        EXPECT_EQ(chest->chestGold, c.chestGold);
        EXPECT_EQ(chest->t0, kClaimed);
        EXPECT_EQ(chest->t1, kClaimed + engine::TimeSpan(c.elapsed));
        EXPECT_EQ(chest->gold->text, std::to_string(c.chestGold));
        EXPECT_EQ(flag("close"), c.band == Closed);
        EXPECT_EQ(flag("litleOpen"), c.band == LittleOpen);
        EXPECT_EQ(flag("open"), c.band == Full);
        EXPECT_EQ(chest->liltleGolds->activeSelf(), c.band == LittleOpen);
        EXPECT_EQ(chest->FullGolds->activeSelf(), c.band == Full);
        EXPECT_FALSE(store().has("chestGold"));
        EXPECT_EQ(store().getText("oldtime"), at(0));  // only a claim moves the claim time
        // Counted once: later answers fill nothing in.
        run(2.0f);
        EXPECT_EQ(starting("gecen zaman "), 1u);
        log->clear();
    }
}

TEST_F(ChestTest, TheChestFillsByOneEveryTenSecondsUpToAThousandFromAnyStart) {
    struct Case {
        std::int64_t elapsed;
        int offline;  // the amount counted at one second
        int after;    // ten seconds after the chest opened
        bool stored;  // whether that increase was stored
    };
    const Case cases[] = {
        {-30, 0, 1, true},
        {47 * 60 + 40, 980, 981, true},
        {49 * 60 + 19, 999, 1000, true},
        {50 * 60, 1000, 1000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elapsed);
        open(at(0), at(c.elapsed));
        run(kFrame);
        run(1.0f);
        EXPECT_EQ(chest->chestGold, c.offline);
        run(8.5f);  // 39 frames: the timer is just short of ten seconds
        EXPECT_EQ(chest->chestGold, c.offline);
        EXPECT_FALSE(store().has("chestGold"));
        run(kFrame);
        EXPECT_EQ(chest->chestGold, c.after);
        if (c.stored) {
            EXPECT_EQ(store().getInt("chestGold"), c.after);
        } else {
            EXPECT_FALSE(store().has("chestGold"));
        }
        run(100.0f);
        EXPECT_EQ(chest->chestGold, std::min(c.after + 10, DailyReworde::kCap));
    }
}

TEST_F(ChestTest, WithoutBothDatesTheChestKeepsWhatItHasAndAsksNoMore) {
    struct Case {
        const char* name;
        std::string oldtime;
        std::string clock;
    };
    const Case cases[] = {
        {"no date in the answer", at(0), ""},
        {"a stored claim time of another form", "2024-03-10 10:00:00", at(600)},
        {"a day name that does not match the date", "Mon, 10 Mar 2024 10:00:00 GMT", at(600)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.oldtime, c.clock);
        run(3.0f);
        EXPECT_EQ(chest->chestGold, 0);
        EXPECT_EQ(starting("gecen zaman "), 0u);
        EXPECT_EQ(log->count("DailyReworde: cannot read the dates '" + c.oldtime + "' and '" + c.clock + "'"), 1u);
        EXPECT_EQ(rt->engine().pendingScheduledCount(), 0u);  // Count is not asked again
        run(7.0f);
        EXPECT_EQ(chest->chestGold, 1);  // the chest still fills in the scene
        log->clear();
    }
}

TEST_F(ChestTest, EachBandSetsTheChestAndWritesItsLineEveryFrame) {
    open("", at(0));
    run(kFrame);
    struct Case {
        int chestGold;
        bool close, litleOpen, open, little, full;
        const char* line;  // written on every frame in the band
    };
    // In order, as the chest fills and is emptied: the little-open band leaves
    // "open" and the full pile as the full band set them.
    const Case cases[] = {
        {200, true, false, false, false, false, nullptr},        {201, false, true, false, true, false, "500 e geldi"},
        {998, false, true, false, true, false, "500 e geldi"},   {999, false, false, true, false, true, "1000 e geldi"},
        {1000, false, false, true, false, true, "1000 e geldi"}, {998, false, true, true, true, true, "500 e geldi"},
        {-5, true, false, false, false, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chestGold);
        chest->chestGold = c.chestGold;
        const std::size_t mark = log->lines().size();
        rt->step(3, kFrame);
        EXPECT_EQ(flag("close"), c.close);
        EXPECT_EQ(flag("litleOpen"), c.litleOpen);
        EXPECT_EQ(flag("open"), c.open);
        EXPECT_EQ(chest->liltleGolds->activeSelf(), c.little);
        EXPECT_EQ(chest->FullGolds->activeSelf(), c.full);
        EXPECT_EQ(linesSince(mark), c.line ? std::vector<std::string>(3, c.line) : std::vector<std::string>{});
    }
}

TEST_F(ChestTest, AClaimPaysTheChestClosesItAndRefreshesTheClaimTimeEveryTenSeconds) {
    open(at(0), at(50 * 60));
    store().setInt("goldsave", 100);
    run(1.25f);
    ASSERT_EQ(chest->chestGold, 1000);
    chest->cahestPanelOpen();
    EXPECT_TRUE(chest->chasetPanel->getBool("open"));

    const std::size_t mark = log->lines().size();
    chest->GetRewardedGold();
    EXPECT_EQ(store().getInt("goldsave"), 2100);
    EXPECT_EQ(chest->chestGold, 0);
    EXPECT_FALSE(flag("open"));
    EXPECT_TRUE(flag("close"));
    EXPECT_FALSE(chest->chasetPanel->getBool("open"));
    EXPECT_FALSE(chest->timeState);
    EXPECT_EQ(linesSince(mark), (std::vector<std::string>{"Add Gold:2100", "istek gönderildi.", "cevap bekleniyor."}));

    // The current time comes back; a second later it is stored as the claim time.
    server.setDate(at(50 * 60 + 2));
    answerAll();
    EXPECT_EQ(chest->now, at(50 * 60 + 2));
    run(1.0f);
    EXPECT_EQ(log->count("cevap geldi."), 1u);
    EXPECT_EQ(store().getText("oldtime"), at(50 * 60 + 2));
    EXPECT_EQ(log->count("kaydedildi:  " + at(50 * 60 + 2)), 1u);

    // Then every ten seconds, for as long as the chest lives.
    server.setDate(at(55 * 60));
    run(9.75f);
    EXPECT_EQ(log->count("cevap geldi."), 1u);
    run(kFrame);
    EXPECT_EQ(log->count("cevap geldi."), 2u);
    EXPECT_EQ(store().getText("oldtime"), at(55 * 60));
    run(20.0f);
    EXPECT_EQ(log->count("cevap geldi."), 4u);
    // Polled every second until an answer is in, then every ten: 2 + 3 checks.
    EXPECT_EQ(log->count("cevap bekleniyor."), 5u);

    // A plain claim pays the amount once; the chest filled by one meanwhile.
    EXPECT_EQ(chest->chestGold, 3);
    chest->Getgold();
    EXPECT_EQ(store().getInt("goldsave"), 2103);
}

TEST_F(ChestTest, EveryClaimStartsOneMoreRefreshCycle) {
    open(at(0), at(60));
    run(1.25f);
    ASSERT_EQ(chest->chestGold, 20);
    chest->Getgold();  // the first cycle: claim time refreshed at +1 s, +11 s, +21 s...
    answerAll();
    run(5.0f);
    const std::size_t before = log->count("cevap geldi.");
    EXPECT_EQ(before, 1u);
    const std::size_t requestsBefore = static_cast<std::size_t>(server.requests());

    // An empty chest: nothing is paid, but a second cycle runs beside the first.
    const int gold = store().getInt("goldsave");
    chest->Getgold();
    EXPECT_EQ(store().getInt("goldsave"), gold);
    answerAll();
    run(20.0f);
    // In these 20 s: the first cycle at +11 and +21, the second at +1 and +11 from its claim.
    EXPECT_EQ(log->count("cevap geldi.") - before, 4u);
    // Each refresh asks the clock once, and the claim itself once.
    EXPECT_EQ(static_cast<std::size_t>(server.requests()) - requestsBefore, 5u);
}

TEST_F(ChestTest, CyclesPollingTogetherTakeOneAnswerEach) {
    open(at(0), at(60));
    run(1.25f);
    chest->Getgold();
    chest->Getgold();  // two cycles started in the same moment
    answerAll();
    run(1.0f);
    // The first takes the answer and clears the flag; the second finds it
    // cleared and waits another second, for the answer the first asked for.
    EXPECT_EQ(log->count("cevap geldi."), 1u);
    run(1.0f);
    EXPECT_EQ(log->count("cevap geldi."), 2u);
    run(10.0f);
    EXPECT_EQ(log->count("cevap geldi."), 4u);
}

TEST_F(ChestTest, AClaimFromAFullChestFillsAgainOnTheNextFrame) {
    open(at(0), at(50 * 60));
    run(1.25f);
    run(15.0f);  // full: the timer runs on past ten seconds
    ASSERT_EQ(chest->chestGold, 1000);
    EXPECT_GT(chest->timer, 10.0f);
    chest->Getgold();
    EXPECT_EQ(chest->chestGold, 0);
    rt->step(1, kFrame);
    EXPECT_EQ(chest->chestGold, 1);
    EXPECT_EQ(store().getInt("chestGold"), 1);
    answerAll();
    run(9.75f);
    EXPECT_EQ(chest->chestGold, 1);
    run(kFrame);
    EXPECT_EQ(chest->chestGold, 2);
}

TEST_F(ChestTest, ClaimsWorkWithoutTheNetwork) {
    open(at(0), at(30 * 60));
    store().setInt("goldsave", 5);
    run(1.25f);
    ASSERT_EQ(chest->chestGold, 600);
    server.setDate("");  // the clock stops answering with a date
    chest->Getgold();
    EXPECT_EQ(store().getInt("goldsave"), 605);
    // The claim keeps its moment: the clock's last answer, a second of game time on.
    EXPECT_EQ(store().getText("oldtime"), at(30 * 60 + 1));
    answerAll();
    run(25.0f);
    EXPECT_EQ(log->count("cevap geldi."), 3u);  // the cycle goes on
    EXPECT_EQ(starting("kaydedildi:  "), 0u);
    EXPECT_EQ(store().getText("oldtime"), at(30 * 60 + 1));  // and stores nothing
    server.setDate(at(31 * 60));
    run(10.0f);
    EXPECT_EQ(store().getText("oldtime"), at(31 * 60));
}

}  // namespace

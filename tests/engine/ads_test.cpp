/*
 * Runs the local ad provider in a headless runtime, frame by frame, and checks when it becomes
 * ready, how a rewarded video ends in the different modes, and how the banner shows and hides. The
 * fixture builds a runtime in a chosen mode and keeps two records: `calls` for what a listener
 * hears and `results` for what a show callback is given, so the two routes can be told apart. A
 * test makes the provider, initialises it and lets the ready delay pass before a show can succeed.
 * Outcomes arrive on a later frame, not from inside the show call, so the runtime is stepped
 * before they are checked.
 */
#include <engine/headless.hpp>
#include <engine/local_ads.hpp>
#include <engine/log.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::AdMode;
using engine::AdResult;
using engine::LocalAdProvider;

// Ten frames make one second, so the 1 s ready delay is ten frames and a 5 s video is fifty. The
// frame counts in the tests rest on this.
constexpr float kFrame = 0.1f;

// A behaviour on the listener interface, writing down every call it gets.
class Watcher : public engine::Behaviour, public engine::AdListener {
public:
    // Not owned and not checked for null: it must be set before the provider can call this
    // listener.
    std::vector<std::string>* calls = nullptr;
    void adReady(const std::string& p) override { calls->push_back("ready " + p); }
    void adError(const std::string& m) override { calls->push_back("error " + m); }
    void adStarted(const std::string& p) override { calls->push_back("started " + p); }
    void adFinished(const std::string& p, AdResult r) override {
        calls->push_back("finished " + p + " " + engine::adResultName(r));
    }
};

class AdsTest : public ::testing::Test {
protected:
    // A provider in `mode`, ready 1 s after initialisation, with 5 s videos.
    LocalAdProvider& make(AdMode mode) {
        engine::PlatformOptions options;
        // These two names are the ones announced as ready, in this order.
        options.ads = {
            .mode = mode, .readySeconds = 1.0f, .videoSeconds = 5.0f, .placements = {"rewardedVideo", "Banner"}};
        // Replaces any earlier runtime and destroys it, so a provider reference or watcher from a
        // previous make() must not be used again.
        rt = std::make_unique<engine::HeadlessRuntime>(options);
        (*rt)->registerScene(1, "Next", [](engine::Engine& e) { e.createObject("next"); });
        rt->load([this](engine::Engine& e) {
            watcher = &e.createObject("watcher").add<Watcher>();
            watcher->calls = &calls;
        });
        auto* ads = (*rt)->module<LocalAdProvider>();
        // Looking the module up by either interface must find the same provider object.
        EXPECT_EQ((*rt)->module<engine::AdService>(), ads);
        EXPECT_EQ((*rt)->module<engine::AdPlacements>(), ads);
        return *ads;
    }
    void seconds(float s) { rt->run(s, kFrame); }
    // Initialises and waits until the provider is ready (unless it never is).
    void initialiseAndWait(LocalAdProvider& ads) {
        ads.initialise("1234567", false);
        // Registered before the delay has passed, so `calls` then holds the ready announcements;
        // tests that look at later calls clear it first.
        ads.addListener(*watcher);
        seconds(1.0f);
    }
    // The callback captures the fixture and not a scene object, so it stays callable after scene
    // objects are removed.
    std::function<void(AdResult)> record() {
        return [this](AdResult r) { results.push_back(r); };
    }

    std::unique_ptr<engine::HeadlessRuntime> rt;
    // Owned by the first scene, so it dangles once another scene is loaded.
    Watcher* watcher = nullptr;
    std::vector<std::string> calls;
    std::vector<AdResult> results;
};

TEST_F(AdsTest, BecomesReadyAfterTheDelayInRealTimeEvenWhileTheGameIsPaused) {
    auto& ads = make(AdMode::Ready);
    rt->step();
    EXPECT_FALSE(ads.isReady("rewardedVideo"));  // not initialised
    (*rt)->setTimeScale(0.0f);
    ads.initialise("1234567", false);
    ads.addListener(*watcher);
    // 0.9 s, one frame short of the delay; the next single frame completes it.
    rt->step(9, kFrame);
    EXPECT_FALSE(ads.isReady("rewardedVideo"));
    EXPECT_TRUE(calls.empty());
    rt->step(1, kFrame);
    EXPECT_TRUE(ads.isReady("rewardedVideo"));
    EXPECT_TRUE(ads.isReady("Banner"));
    // Readiness is not tied to the configured names, though only those names are announced.
    EXPECT_TRUE(ads.isReady("anything"));
    EXPECT_EQ(calls, (std::vector<std::string>{"ready rewardedVideo", "ready Banner"}));

    // A listener that comes later hears the announcements once too.
    std::vector<std::string> late;
    Watcher* second = nullptr;
    (*rt)->batch([&] { second = &(*rt)->createObject("late").add<Watcher>(); });
    second->calls = &late;
    ads.addListener(*second);
    ads.addListener(*second);  // registering twice is once
    // Extra frames, so that a repeated announcement would show up as well.
    rt->step(3, kFrame);
    EXPECT_EQ(late, (std::vector<std::string>{"ready rewardedVideo", "ready Banner"}));
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(AdsTest, RepeatedInitialisationWithTheSameIdentifierIsAccepted) {
    auto& ads = make(AdMode::Ready);
    engine::LogCapture log(rt->engine().log());
    ads.initialise("", false);
    EXPECT_FALSE(ads.initialised());
    ads.initialise("1234567", false);
    rt->step(6, kFrame);
    ads.initialise("1234567", false);  // the readiness clock is not restarted
    // 6 + 4 frames make the full second counted from the first call. Had the second call restarted
    // the clock, only 0.4 s would have passed.
    rt->step(4, kFrame);
    EXPECT_TRUE(ads.ready());
    ads.initialise("7654321", true);
    EXPECT_EQ(ads.gameId(), "1234567");
    // Two lines for four calls: repeating the same identifier is silent, while an empty or a
    // different one is logged and ignored.
    EXPECT_EQ(log.texts(), (std::vector<std::string>{"Ads: initialise needs a game identifier",
                                                     "Ads: already initialised with game identifier 1234567; "
                                                     "ignoring 7654321"}));
}

// How each mode ends a rewarded video, shown both ways. `skipAt` presses the
// Skip control that many seconds in (negative: never).
struct ModeCase {
    AdMode mode;
    float skipAt;
    AdResult result;
    float lasts;  // seconds the overlay stays; 0: fails at once
};

// GoogleTest finds this by argument-dependent lookup and uses it to print a failing case.
void PrintTo(const ModeCase& c, std::ostream* out) {
    *out << engine::adModeName(c.mode) << (c.skipAt >= 0 ? " with a Skip press" : "");
}

class AdsModes : public AdsTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(AdsModes, TheVideoEndsAsTheModeSays) {
    const ModeCase c = GetParam();
    for (bool viaListener : {true, false}) {
        SCOPED_TRACE(viaListener ? "listener interface" : "placement content");
        calls.clear();
        results.clear();
        // A fresh runtime for each route, so the second pass starts with a provider that has not
        // been initialised.
        auto& ads = make(c.mode);
        initialiseAndWait(ads);
        calls.clear();
        ASSERT_TRUE(ads.isReady("rewardedVideo"));
        const float clockBefore = (*rt)->gameClock();

        if (viaListener) {
            ads.show("rewardedVideo");
        } else {
            auto content = ads.content("rewardedVideo");
            ASSERT_NE(content, nullptr);
            EXPECT_TRUE(content->isReady());
            content->show(record(), watcher);
        }
        EXPECT_TRUE(calls.empty());  // nothing is called back from inside show
        EXPECT_TRUE(results.empty());
        rt->step(1, kFrame);
        // The frame just run already counts as playing time.
        float shown = kFrame;

        if (c.lasts > 0) {
            EXPECT_TRUE(ads.videoShowing());
            EXPECT_EQ(ads.videoPlacement(), "rewardedVideo");
            // 4.9 s remain after the first frame and read as 5; at 2.1 s, further down, 2.9 s read
            // as 3.
            EXPECT_EQ(ads.secondsLeft(), 5);
            EXPECT_EQ(ads.skipEnabled(), c.mode == AdMode::Ready);
            EXPECT_TRUE((*rt)->suspended());
            if (viaListener) {
                EXPECT_EQ(calls, std::vector<std::string>{"started rewardedVideo"});
            }
            // The 10 s limit keeps a video that never ends from hanging the test; the duration
            // check below then fails instead.
            while (ads.videoShowing() && shown < 10.0f) {
                // The small allowance covers rounding: twenty additions of 0.1f may land just
                // under 2.0. Where skipping is not allowed, the press is repeated on every later
                // frame and must change nothing.
                if (c.skipAt >= 0 && shown + 1e-4f >= c.skipAt) {
                    ads.skip();
                    if (!ads.videoShowing()) break;
                }
                rt->step(1, kFrame);
                shown += kFrame;
                if (shown > 2.05f && shown < 2.15f) {
                    EXPECT_EQ(ads.secondsLeft(), 3);
                }
            }
            // Without a skip, `shown` starts at 0.1 and 49 more frames bring it to 5.0. With a
            // skip at 2.0 the loop breaks before running another frame.
            EXPECT_NEAR(shown, c.lasts, 1e-3f);
            // Game time stood still the whole time.
            EXPECT_FLOAT_EQ((*rt)->gameClock(), clockBefore);
        }
        EXPECT_FALSE(ads.videoShowing());
        EXPECT_FALSE((*rt)->suspended());
        rt->step(1, kFrame);  // a skip press is answered at the end of its frame
        const std::string ended = std::string("finished rewardedVideo ") + engine::adResultName(c.result);
        if (viaListener) {
            ASSERT_FALSE(calls.empty());
            EXPECT_EQ(calls.back(), ended);
            // A played video gives "started" and "finished"; a failed one never started, so it
            // gives "finished" alone.
            EXPECT_EQ(calls.size(), c.lasts > 0 ? 2u : 1u);
        } else {
            EXPECT_EQ(results, std::vector<AdResult>{c.result});
            EXPECT_TRUE(calls.empty());  // content shows are not reported to listeners
        }
        // The extra frame above has moved the game clock on, which shows that the suspension was
        // lifted.
        EXPECT_GT((*rt)->gameClock(), clockBefore);
    }
}

// Finish gets a press at 1 s and still runs its 5 s. Skip also plays to the end, without a press,
// and then reports a skipped video.
INSTANTIATE_TEST_SUITE_P(Ads, AdsModes,
                         ::testing::Values(ModeCase{AdMode::Ready, -1, AdResult::Finished, 5.0f},
                                           ModeCase{AdMode::Ready, 2.0f, AdResult::Skipped, 2.0f},
                                           ModeCase{AdMode::Finish, 1.0f, AdResult::Finished, 5.0f},
                                           ModeCase{AdMode::Skip, -1, AdResult::Skipped, 5.0f},
                                           ModeCase{AdMode::Fail, -1, AdResult::Failed, 0.0f}),
                         [](const auto& test) {
                             // GoogleTest needs unique test names of plain letters and digits;
                             // Ready appears twice, so the suffix tells its two cases apart.
                             return std::string(engine::adModeName(test.param.mode)) +
                                    (test.param.skipAt >= 0 ? "WithSkipPress" : "");
                         });

TEST_F(AdsTest, NeverIsNeverReadyAndHasNoContent) {
    auto& ads = make(AdMode::Never);
    initialiseAndWait(ads);
    seconds(60.0f);
    EXPECT_FALSE(ads.isReady("rewardedVideo"));
    EXPECT_EQ(ads.content("rewardedVideo"), nullptr);
    EXPECT_TRUE(calls.empty());
    ads.show("rewardedVideo");
    rt->step();
    // A show that cannot happen is still answered, so the caller is not left waiting.
    EXPECT_EQ(calls, std::vector<std::string>{"finished rewardedVideo failed"});
    ads.showBanner("Banner");
    EXPECT_FALSE(ads.bannerVisible());
}

TEST_F(AdsTest, ShowingBeforeReadyOrDuringAnotherVideoFails) {
    auto& ads = make(AdMode::Ready);
    ads.initialise("1234567", false);
    auto early = ads.content("rewardedVideo");
    // Content exists before the provider is ready, unlike in Never mode where it is null; isReady
    // tells the difference.
    ASSERT_NE(early, nullptr);
    EXPECT_FALSE(early->isReady());
    early->show(record());
    rt->step();
    EXPECT_EQ(results, std::vector<AdResult>{AdResult::Failed});
    EXPECT_FALSE(ads.videoShowing());

    seconds(1.0f);
    results.clear();
    early->show(record());  // the same content object works once ready
    rt->step();
    ASSERT_TRUE(ads.videoShowing());
    // Both callbacks write to `results`, so their order shows the refusal first and the end of the
    // running video later.
    ads.content("rewardedVideo")->show([&](AdResult r) { results.push_back(r); });
    rt->step();
    EXPECT_EQ(results, std::vector<AdResult>{AdResult::Failed});
    EXPECT_TRUE(ads.videoShowing());  // the first one plays on
    // Neither the show before readiness nor the one refused here is counted.
    EXPECT_EQ(ads.videosShown(), 1);
    seconds(5.0f);
    EXPECT_EQ(results, (std::vector<AdResult>{AdResult::Failed, AdResult::Finished}));
}

TEST_F(AdsTest, CallbacksOfRemovedObjectsAreDropped) {
    auto& ads = make(AdMode::Finish);
    initialiseAndWait(ads);
    calls.clear();
    ads.show("rewardedVideo");
    ads.content("rewardedVideo");
    rt->step();
    ASSERT_TRUE(ads.videoShowing());
    // A scene load while the video runs takes the listener away.
    (*rt)->loadScene(1);
    rt->step();
    // Drops what was heard up to the scene change, so that a finish call to the removed listener
    // would stand out.
    calls.clear();
    seconds(5.0f);
    EXPECT_FALSE(ads.videoShowing());
    EXPECT_TRUE(calls.empty());

    // And the finish callback of a removed owner is not called.
    Watcher* owner = nullptr;
    (*rt)->batch([&] { owner = &(*rt)->createObject("owner").add<Watcher>(); });
    // The recording callback touches nothing of the owner's, so an empty `results` shows that
    // passing the owner ties the callback to that object's life.
    ads.content("rewardedVideo")->show(record(), owner);
    rt->step();
    (*rt)->remove(owner->object());
    seconds(5.0f);
    EXPECT_FALSE(ads.videoShowing());
    EXPECT_TRUE(results.empty());
}

TEST_F(AdsTest, TheBannerShowsAtTheBottomCentreOnceReadyAndHides) {
    auto& ads = make(AdMode::Ready);
    ads.initialise("1234567", false);
    ads.setBannerPosition(engine::BannerPosition::TopLeft);  // away from where it starts
    EXPECT_EQ(ads.bannerPosition(), engine::BannerPosition::TopLeft);
    ads.setBannerPosition(engine::BannerPosition::BottomCenter);
    ads.showBanner("Banner");
    rt->step();
    EXPECT_FALSE(ads.bannerVisible());  // nothing loaded yet
    seconds(1.0f);
    ads.showBanner("Banner");
    EXPECT_TRUE(ads.bannerVisible());
    EXPECT_EQ(ads.bannerPlacement(), "Banner");
    // A position set before the provider was ready still holds once the banner shows.
    EXPECT_EQ(ads.bannerPosition(), engine::BannerPosition::BottomCenter);
    ads.hideBanner();
    EXPECT_FALSE(ads.bannerVisible());
    ads.showBanner("Banner");
    EXPECT_TRUE(ads.bannerVisible());
}

TEST(AdModes, ParseTheirNames) {
    EXPECT_EQ(engine::parseAdMode("ready"), AdMode::Ready);
    EXPECT_EQ(engine::parseAdMode("never"), AdMode::Never);
    EXPECT_EQ(engine::parseAdMode("finish"), AdMode::Finish);
    EXPECT_EQ(engine::parseAdMode("skip"), AdMode::Skip);
    EXPECT_EQ(engine::parseAdMode("fail"), AdMode::Fail);
    // Names are matched exactly, case included, and an unknown or empty one gives no mode instead
    // of a default.
    EXPECT_EQ(engine::parseAdMode("Ready"), std::nullopt);
    EXPECT_EQ(engine::parseAdMode(""), std::nullopt);
}

}  // namespace

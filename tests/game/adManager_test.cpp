// The reward button on the ad service's listener interface: the button
// follows the video's readiness once a second, a click shows the video, and
// the listener operations log and pay the level reward.
#include "ads/adManager.hpp"
#include "economy/inventory.hpp"
#include "level/levelManager.hpp"

#include "support/logged.hpp"

#include <engine/headless.hpp>
#include <engine/local_ads.hpp>
#include <engine/log.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr float kFrame = 0.1f;

// The level manager (in two-times mode, as a level starts) with 30 gold
// earned in the level, and the controller on a button that content left
// interactable.
class RewardButton : public ::testing::Test {
protected:
    void start(engine::AdMode mode, float readySeconds = 1.0f) {
        engine::PlatformOptions options;
        options.ads = {.mode = mode,
                       .readySeconds = readySeconds,
                       .videoSeconds = 2.0f,
                       .placements = {"rewardedVideo", "Banner"}};
        rt = std::make_unique<engine::HeadlessRuntime>(options);
        (*rt)->store().setInt("levelfirst", 1);
        rt->load([this](engine::Engine& e) {
            inv = &e.createObject("inventory").add<inventory>();
            lm = &e.createObject("levelManager").add<levelManager>();
            button = &e.createObject("rewardedAdButton").add<engine::Button>();
            ads = &e.createObject("adManager").add<adManager>();
            ads->rewardedAdButton = button;
        });
        rt->step(1, kFrame);
        inv->levelGold = 30;
    }
    void seconds(float s) { rt->run(s, kFrame); }
    engine::LocalAdProvider& provider() { return *(*rt)->module<engine::LocalAdProvider>(); }

    std::unique_ptr<engine::HeadlessRuntime> rt;
    inventory* inv = nullptr;
    levelManager* lm = nullptr;
    engine::Button* button = nullptr;
    adManager* ads = nullptr;
};

TEST_F(RewardButton, StartFindsTheLevelManagerAndInitialisesTheService) {
    start(engine::AdMode::Ready);
    EXPECT_EQ(ads->lvlManager, lm);
    EXPECT_EQ(ads->androidStoreID.size(), 7u);
    EXPECT_TRUE(provider().initialised());
    EXPECT_EQ(provider().gameId(), ads->androidStoreID);
    EXPECT_EQ(button->handlerCount(), 1u);
}

TEST_F(RewardButton, ButtonIsInteractableWithinASecondOfTheVideoBeingReady) {
    start(engine::AdMode::Ready, 3.5f);
    seconds(1.0f);
    EXPECT_FALSE(button->interactable);
    seconds(2.5f);  // the service is ready now; the next check is due
    EXPECT_TRUE(provider().ready());
    EXPECT_FALSE(button->interactable);
    seconds(1.0f);
    EXPECT_TRUE(button->interactable);
    // The service announced both placements; each announcement finds the video ready.
    const auto lines = testsupport::logged(rt->engine().log());
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "rekklam hazir"), 2);
}

TEST_F(RewardButton, NoVideoForAMinuteKeepsTheButtonDisabled) {
    start(engine::AdMode::Never);
    for (int second = 1; second <= 60; ++second) {
        seconds(1.0f);
        ASSERT_FALSE(button->interactable) << "after " << second << " s";
    }
    button->click();
    seconds(1.0f);
    EXPECT_EQ(provider().videosShown(), 0);
    const auto lines = testsupport::logged(rt->engine().log());
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "rekklam hazir"), 0);
}

TEST_F(RewardButton, AClickShowsTheVideoAndOnlyAFinishedOnePays) {
    struct Case {
        engine::AdMode mode;
        std::vector<std::string> log;
        int gold;
    } cases[] = {
        {engine::AdMode::Finish, {"rekklam basladi:rewardedVideo", "Add Gold:30", "reklam bitti odul"}, 30},
        {engine::AdMode::Skip, {"rekklam basladi:rewardedVideo", "reklam erken kapandi"}, 0},
        {engine::AdMode::Fail, {"gosterim hatasirewardedVideo"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(engine::adModeName(c.mode));
        start(c.mode);
        seconds(3.0f);
        ASSERT_TRUE(button->interactable);
        engine::LogCapture log(rt->engine().log());
        button->click();
        seconds(4.0f);
        EXPECT_EQ(log.texts(), c.log);
        EXPECT_EQ(inv->gold, c.gold);
        EXPECT_EQ(inv->levelGold, c.gold ? 0 : 30);
    }
}

TEST_F(RewardButton, ListenerOperationsLogAndEveryFinishedVideoPays) {
    start(engine::AdMode::Ready, 5.0f);
    engine::LogCapture log(rt->engine().log());
    ads->adReady("rewardedVideo");  // the service is not ready yet
    ads->adError("no fill");
    ads->adStarted("video");
    ads->adFinished("video", engine::AdResult::Failed);
    ads->adFinished("video", engine::AdResult::Skipped);
    EXPECT_EQ(inv->gold, 0);
    // The placement plays no part in paying.
    ads->adFinished("video", engine::AdResult::Finished);
    EXPECT_EQ(inv->gold, 30);
    EXPECT_EQ(log.texts(), (std::vector<std::string>{"hatano fill", "rekklam basladi:video", "gosterim hatasivideo",
                                                     "reklam erken kapandi", "Add Gold:30", "reklam bitti odul"}));
}

}  // namespace

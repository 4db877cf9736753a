// The local ad provider on screen, headless: the rewarded-video overlay and
// the banner bar, pressed through the real input path.
#include <engine/testing.hpp>

#include <engine/headless.hpp>
#include <engine/local_ads.hpp>
#include <engine/localisation.hpp>
#include <engine/log.hpp>
#include <engine/random.hpp>
#include <engine/text.hpp>
#include <engine/ui.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr float kFrame = 0.1f;
// Not the reference screen: the overlay and the bar must follow the window.
constexpr Vec2 kScreen{1080, 1600};

// The world behind the interface: every press that the interface lets through
// picks the target object.
class World : public Module {
public:
    ObjectId target = 0;
    SceneObject* pick(Vec2) override { return engine_->findById(target); }
};

class Tapped : public Behaviour {
public:
    int* taps = nullptr;
    void onPointerRelease() override { ++*taps; }
};

class AdPresentationTest : public ::testing::Test {
protected:
    // A ready provider in `mode` with 5 s videos, over a scene with a game
    // button across the top half of the screen and the world below it.
    void make(AdMode mode) {
        PlatformOptions options;
        options.ads = {.mode = mode, .readySeconds = 1.0f, .videoSeconds = 5.0f, .placements = {}};
        rt = std::make_unique<HeadlessRuntime>(options);
        (*rt)->setScreenSize(kScreen);
        world = &(*rt)->addModule(std::make_unique<World>());
        (*rt)->registerScene(1, "Next", [this](Engine& e) { scene(e); });
        rt->load([this](Engine& e) { scene(e); });
        ads = (*rt)->module<LocalAdProvider>();
        shown = (*rt)->module<AdPresentation>();
        ASSERT_NE(shown, nullptr);
        ads->initialise("1234567", false);
        rt->run(1.0f, kFrame);
        ASSERT_TRUE(ads->ready());
    }
    void scene(Engine& e) {
        auto& panel = e.createObject("PlayButton");
        auto& rect = panel.add<UiRect>();
        rect.anchorMin = {0, 0.5f};
        rect.anchorMax = {1, 1};
        rect.size = {};
        rect.layer = 1000;  // a high game panel
        panel.add<Image>();
        panel.add<Button>().addClickHandler([this] { ++clicks; });
        auto& target = e.createObject("Target");
        target.add<Tapped>().taps = &taps;
        world->target = target.id();
    }
    void showVideo() {
        auto content = ads->content("rewardedVideo");
        ASSERT_NE(content, nullptr);
        content->show([this](AdResult r) { results.push_back(r); });
        rt->step(1, kFrame);
        ASSERT_TRUE(ads->videoShowing());
    }
    void tap(Vec2 p) {
        rt->press(p);
        rt->release(p);
        rt->step(1, kFrame);
    }
    SceneObject* part(const char* name) const {
        return shown->overlay() ? shown->overlay()->findInTree(name) : nullptr;
    }
    bool overlayShowing() const { return shown->overlay() && shown->overlay()->activeInHierarchy(); }
    bool bannerShowing() const { return shown->banner() && shown->banner()->activeInHierarchy(); }
    std::string countdown() const { return part("AdOverlay.Countdown")->getInChildren<TextLabel>()->text; }
    float progress() const { return part("AdOverlay.Progress")->get<Image>()->fillAmount; }
    Vec2 logoAt() const { return part("AdOverlay.Logo")->get<UiRect>()->screenRect().centre(); }
    Vec2 sceneryAt() const { return part("AdOverlay.Video")->get<Image>()->sprite->uvMin; }

    std::unique_ptr<HeadlessRuntime> rt;
    World* world = nullptr;
    LocalAdProvider* ads = nullptr;
    AdPresentation* shown = nullptr;
    int clicks = 0, taps = 0;
    std::vector<AdResult> results;
};

TEST_F(AdPresentationTest, OverlayCoversTheScreenWhileTheVideoPlaysAndGoesWithIt) {
    make(AdMode::Ready);
    LogCapture log(rt->engine().log());
    (*rt)->random().seed(7);
    EXPECT_EQ(shown->overlay(), nullptr);  // made only when first needed

    showVideo();
    ASSERT_TRUE(overlayShowing());
    const Rect screen{0, 0, kScreen.x, kScreen.y};
    EXPECT_EQ(shown->overlay()->get<UiRect>()->screenRect(), screen);
    EXPECT_EQ((*rt)->findWithTag(AdPresentation::kOverlayTag), std::vector<SceneObject*>{shown->overlay()});
    // It lies over every panel of the game: the topmost thing at any point.
    auto* ui = (*rt)->module<UiModule>();
    for (Vec2 p : {Vec2{1, 1}, Vec2{540, 1200}, Vec2{1079, 1599}}) {
        ASSERT_NE(ui->hitTest(p), nullptr);
        EXPECT_EQ(&ui->hitTest(p)->root(), shown->overlay());
    }
    // Shown between frames, so one frame of it has run.
    EXPECT_EQ(countdown(), "5");
    EXPECT_NEAR(progress(), 0.02f, 1e-4f);
    EXPECT_NE(part("AdOverlay.Title")->get<TextLabel>()->text.find("Rewarded video"), std::string::npos);

    // It plays: the countdown, the bar and the picture follow the provider.
    Vec2 logo = logoAt(), scenery = sceneryAt();
    rt->step(20, kFrame);
    EXPECT_EQ(countdown(), "3");
    EXPECT_NEAR(progress(), 0.42f, 1e-4f);
    EXPECT_NE(logoAt(), logo);
    EXPECT_NE(sceneryAt(), scenery);
    EXPECT_TRUE(ads->videoShowing());

    rt->step(30, kFrame);
    EXPECT_FALSE(ads->videoShowing());
    EXPECT_FALSE(overlayShowing());
    EXPECT_TRUE((*rt)->findWithTag(AdPresentation::kOverlayTag).empty());
    rt->step(1, kFrame);
    EXPECT_EQ(results, std::vector<AdResult>{AdResult::Finished});
    // The game's log and its random sequence are untouched.
    EXPECT_TRUE(log.texts().empty());
    const float next = (*rt)->random().range(0.0f, 1.0f);
    (*rt)->random().seed(7);
    EXPECT_EQ((*rt)->random().range(0.0f, 1.0f), next);
}

TEST_F(AdPresentationTest, APressAnywhereWhileTheVideoPlaysReachesNothingBehindIt) {
    make(AdMode::Ready);
    const Vec2 onButton{540, 1200}, onWorld{300, 200};
    // Without the overlay both are reached.
    tap(onButton);
    tap(onWorld);
    ASSERT_EQ(clicks, 1);
    ASSERT_EQ(taps, 1);

    showVideo();
    const Rect skip = shown->skipButton()->get<UiRect>()->screenRect();
    const Rect video = part("AdOverlay.Video")->get<UiRect>()->screenRect();
    for (Vec2 p : {onButton, onWorld, Vec2{0, 0}, Vec2{1079, 1599}, video.centre(), Vec2{skip.x - 4, skip.y - 4}}) {
        SCOPED_TRACE(std::to_string(p.x) + ", " + std::to_string(p.y));
        tap(p);
        rt->press(p);
        rt->move({p.x + 30, p.y + 30});
        rt->release({p.x + 30, p.y + 30});
        rt->step(1, kFrame);
        EXPECT_EQ(clicks, 1);
        EXPECT_EQ(taps, 1);
        EXPECT_TRUE(ads->videoShowing());  // only Skip ends it early
    }
    rt->run(5.0f, kFrame);
    tap(onButton);
    tap(onWorld);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(taps, 2);
}

// Pressing Skip in each mode: only a person watching (ready) may skip.
struct SkipCase {
    AdMode mode;
    bool usable;
    AdResult result;
};

void PrintTo(const SkipCase& c, std::ostream* out) { *out << adModeName(c.mode); }

class AdSkip : public AdPresentationTest, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(AdSkip, PressingSkipEndsTheVideoOnlyWhenTheProviderAllowsIt) {
    const SkipCase c = GetParam();
    make(c.mode);
    showVideo();
    rt->step(10, kFrame);
    SceneObject* skip = shown->skipButton();
    ASSERT_NE(skip, nullptr);
    EXPECT_EQ(skip->activeInHierarchy(), c.usable);
    tap(skip->get<UiRect>()->screenRect().centre());
    if (c.usable) {
        EXPECT_FALSE(ads->videoShowing());
        EXPECT_FALSE(overlayShowing());
        rt->step(1, kFrame);
    } else {
        EXPECT_TRUE(ads->videoShowing());
        EXPECT_TRUE(overlayShowing());
        EXPECT_TRUE(results.empty());
        rt->run(4.0f, kFrame);
        EXPECT_FALSE(overlayShowing());
    }
    EXPECT_EQ(results, std::vector<AdResult>{c.result});
    // Nothing behind the overlay saw any of it.
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(taps, 0);
}

INSTANTIATE_TEST_SUITE_P(AdPresentation, AdSkip,
                         ::testing::Values(SkipCase{AdMode::Ready, true, AdResult::Skipped},
                                           SkipCase{AdMode::Finish, false, AdResult::Finished},
                                           SkipCase{AdMode::Skip, false, AdResult::Skipped}),
                         [](const auto& test) { return std::string(adModeName(test.param.mode)); });

// The overlay and the banner speak the player's language, and follow a
// change of it while they show.
TEST_F(AdPresentationTest, OverlayAndBannerTextsAreInThePlayersLanguage) {
    make(AdMode::Ready);
    auto* texts = (*rt)->module<Localisation>();
    ASSERT_NE(texts, nullptr);
    ASSERT_TRUE(texts->load("Turkish"));
    ads->showBanner("Banner");
    showVideo();
    auto said = [](SceneObject* root, const char* name) { return root->findInTree(name)->get<TextLabel>()->text; };
    EXPECT_EQ(said(shown->overlay(), "AdOverlay.Title"), "\u00D6d\u00FCll\u00FC video");
    EXPECT_EQ(said(shown->overlay(), "AdOverlay.SkipText"), "Ge\u00E7 \u203A");
    EXPECT_EQ(said(shown->banner(), "AdBanner.Text"), "Reklam\u0131n\u0131z burada");
    ASSERT_TRUE(texts->load("English"));
    rt->step(1, kFrame);
    EXPECT_EQ(said(shown->overlay(), "AdOverlay.Title"), "Rewarded video");
    EXPECT_EQ(said(shown->banner(), "AdBanner.Text"), "Your ad here");
}

TEST_F(AdPresentationTest, BannerSitsAtItsPositionTakesOnlyItsOwnPressesAndHides) {
    make(AdMode::Ready);
    // A game button over the whole screen, under the banner.
    auto& all = (*rt)->createObject("Everything");
    all.add<UiRect>().stretch();
    all.add<Image>();
    all.add<Button>().addClickHandler([this] { ++clicks; });

    ads->setBannerPosition(BannerPosition::BottomCenter);
    ads->showBanner("Banner");
    rt->step(1, kFrame);
    ASSERT_TRUE(bannerShowing());
    // 320 x 50 reference pixels at the bottom centre, scaled as the interface is.
    const float s = UiRect::scale(kScreen);
    const Rect bar = shown->banner()->get<UiRect>()->screenRect();
    EXPECT_FLOAT_EQ(bar.w, 320 * s);
    EXPECT_FLOAT_EQ(bar.h, 50 * s);
    EXPECT_FLOAT_EQ(bar.centre().x, kScreen.x / 2);
    EXPECT_FLOAT_EQ(bar.y, 0);
    EXPECT_NE(shown->banner()->findInTree("AdBanner.Text"), nullptr);

    tap(bar.centre());
    tap({bar.x + 2, bar.y + 2});
    EXPECT_EQ(clicks, 0);
    tap({bar.centre().x, bar.y + bar.h + 4});  // just above it
    tap({bar.x - 4, bar.y + 2});               // beside it
    EXPECT_EQ(clicks, 2);

    // Elsewhere when the provider is told so.
    ads->setBannerPosition(BannerPosition::TopRight);
    rt->step(1, kFrame);
    const Rect top = shown->banner()->get<UiRect>()->screenRect();
    EXPECT_FLOAT_EQ(top.x + top.w, kScreen.x);
    EXPECT_FLOAT_EQ(top.y + top.h, kScreen.y);

    ads->hideBanner();
    rt->step(1, kFrame);
    EXPECT_FALSE(bannerShowing());
    tap(top.centre());
    EXPECT_EQ(clicks, 3);
    ads->showBanner("Banner");
    rt->step(1, kFrame);
    EXPECT_TRUE(bannerShowing());
}

TEST_F(AdPresentationTest, OverlayAndBannerSurviveASceneLoadWhileTheVideoPlays) {
    make(AdMode::Ready);
    ads->showBanner("Banner");
    showVideo();
    const ObjectId overlay = shown->overlay()->id(), banner = shown->banner()->id();
    rt->step(10, kFrame);

    (*rt)->loadScene(1);
    rt->step(1, kFrame);
    ASSERT_NE(shown->overlay(), nullptr);
    EXPECT_EQ(shown->overlay()->id(), overlay);
    EXPECT_TRUE(overlayShowing());
    EXPECT_EQ(shown->banner()->id(), banner);
    EXPECT_EQ(countdown(), "4");
    // Still on top of the new scene's panel, and Skip still works.
    tap({540, 1200});
    EXPECT_EQ(clicks, 0);
    tap(shown->skipButton()->get<UiRect>()->screenRect().centre());
    EXPECT_FALSE(overlayShowing());
    rt->step(1, kFrame);
    EXPECT_EQ(results, std::vector<AdResult>{AdResult::Skipped});
    EXPECT_TRUE(bannerShowing());

    // The next video brings the same overlay back, from the start.
    showVideo();
    EXPECT_EQ(shown->overlay()->id(), overlay);
    EXPECT_EQ(countdown(), "5");
    EXPECT_NEAR(progress(), 0.02f, 1e-4f);
}

}  // namespace

// The local ad provider's overlay and banner as the window draws them, over a
// small game scene. Set BLADEFLING_SCREENSHOT_DIR to keep the frames as PNGs.
#include <engine/testing.hpp>
#include "gl/gl_fixture.hpp"

#include <engine/local_ads.hpp>
#include <engine/material.hpp>
#include <engine/mesh.hpp>
#include <engine/renderer.hpp>
#include <engine/text.hpp>
#include <engine/ui.hpp>

#include <cstdlib>
#include <filesystem>
#include <string>

using namespace engine;

namespace {

class AdScreen : public GlFixture {
protected:
    // A sky, a cube, a top bar and a big button at the bottom: what the ads cover.
    void gameScene() {
        addCamera(Color::rgb(0x7cc8f5));
        auto& cube = engine.createObject("Cube");
        cube.setLocalScale({2, 2, 2});
        cube.add<MeshRenderer>(meshes::cube(), Material::create({.color = Color::rgb(0xe0483c)}));
        auto& bar = engine.createObject("TopBar");
        bar.add<UiRect>(Anchor::Top, Vec2{540, 90}).layer = 10;
        bar.add<Image>(Color::rgb(0x2e9e5b));
        auto& play = engine.createObject("Play");
        play.add<UiRect>(Anchor::Bottom, Vec2{400, 120}, Vec2{0, 20}).layer = 10;
        play.add<Image>(Color::rgb(0xf4b400)).cornerRadius = 24;
        play.add<Button>();
        play.add<TextLabel>("PLAY", 48).bold = true;

        ads = engine.module<LocalAdProvider>();
        presentation = engine.module<AdPresentation>();
        ads->initialise("1234567", false);
        for (int i = 0; i < 4; ++i) window->step(1.0f / 3.0f);  // ready after a second
        ASSERT_TRUE(ads->ready());
    }
    void keep(const char* name) {
        if (const char* dir = std::getenv("BLADEFLING_SCREENSHOT_DIR")) {
            EXPECT_TRUE(window->saveScreenshot((std::filesystem::path(dir) / name).string()));
        }
    }
    int brightness(int x, int y) const {
        const std::uint8_t* p = GlFixture::at(x, y);
        return (p[0] + p[1] + p[2]) / 3;
    }
    using GlFixture::at;
    const std::uint8_t* at(Vec2 p) const { return at(static_cast<int>(p.x), static_cast<int>(p.y)); }
    Rect rectOf(SceneObject& root, const char* name) const {
        return root.findInTree(name)->get<UiRect>()->screenRect();
    }

    LocalAdProvider* ads = nullptr;
    AdPresentation* presentation = nullptr;
};

TEST_F(AdScreen, VideoOverlayCoversTheGameAndPlays) {
    gameScene();
    ads->showBanner("Banner");
    ads->show("rewardedVideo");
    for (int i = 0; i < 90; ++i) window->step(1.0f / 60.0f);  // 1.5 s in
    renderFrame();
    keep("ad_overlay.png");
    SceneObject& overlay = *presentation->overlay();

    // The sky, the top bar and the button are gone under a dark backdrop.
    for (auto [x, y] : {std::pair{2, 2}, {width - 3, height - 3}, {width / 2, height - 40}, {width / 2, 60}})
        EXPECT_LT(brightness(x, y), 30) << x << ", " << y;
    // The bar has filled a little under a third of the way, in the accent colour.
    Rect track = rectOf(overlay, "AdOverlay.Track");
    const std::uint8_t* filled = at({track.x + track.w * 0.2f, track.centre().y});
    EXPECT_GT(filled[0], 200);
    EXPECT_GT(filled[1], 150);
    EXPECT_LT(filled[2], 120);
    EXPECT_LT(brightness(static_cast<int>(track.x + track.w * 0.6f), static_cast<int>(track.centre().y)), 80);
    // The Skip pill stands out from the backdrop.
    Rect skip = rectOf(overlay, "AdOverlay.Skip");
    EXPECT_GT(brightness(static_cast<int>(skip.x + skip.h * 0.35f), static_cast<int>(skip.centre().y)), 40);

    // The picture moves: a third of a second later much of it has changed.
    Rect video = rectOf(overlay, "AdOverlay.Video");
    std::vector<std::uint8_t> before = pixels;
    for (int i = 0; i < 20; ++i) window->step(1.0f / 60.0f);
    renderFrame();
    int changed = 0, total = 0;
    for (int y = static_cast<int>(video.y) + 20; y < static_cast<int>(video.y + video.h) - 20; y += 8)
        for (int x = static_cast<int>(video.x) + 20; x < static_cast<int>(video.x + video.w) - 20; x += 8) {
            ++total;
            if (differs(before.data() + offset(x, y), at(x, y))) ++changed;
        }
    EXPECT_GT(changed, total / 3) << changed << " of " << total;
}

TEST_F(AdScreen, BannerSitsOverTheBottomCentreOfTheGame) {
    gameScene();
    ads->setBannerPosition(BannerPosition::BottomCenter);
    ads->showBanner("Banner");
    renderFrame();
    keep("ad_banner.png");
    Rect bar = presentation->banner()->get<UiRect>()->screenRect();
    EXPECT_FLOAT_EQ(bar.centre().x, width / 2.0f);
    // White face (right of the text), over the yellow button it covers.
    const std::uint8_t* face = at({bar.x + bar.w - 12, bar.centre().y});
    EXPECT_GT(face[0], 240);
    EXPECT_GT(face[1], 240);
    EXPECT_GT(face[2], 240);
    // Just above it the game's button shows again.
    const std::uint8_t* button = at({bar.centre().x, bar.y + bar.h + 10});
    EXPECT_GT(button[0], 200);
    EXPECT_LT(button[2], 60);

    ads->hideBanner();
    renderFrame();
    const std::uint8_t* under = at({bar.x + bar.w - 12, bar.centre().y});
    EXPECT_LT(under[2], 60);  // the button's yellow
}

}  // namespace

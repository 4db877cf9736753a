// Whole frames of the game as its window draws them (540 x 960, 4x
// multisampling), compared byte for byte with the pictures in
// tests/gl/reference/. A change to the renderer that should leave the picture
// alone must pass these untouched. A change meant to alter the picture writes
// new pictures with BLADEFLING_WRITE_REFERENCES=1 set, to be looked at and
// committed with it.
#include "crowd.hpp"
#include "scenes.hpp"

#include <engine/engine.hpp>
#include <engine/http.hpp>
#include <engine/platform.hpp>
#include <engine/window.hpp>

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 540, kHeight = 960;
constexpr float kFrame = 1.0f / 60.0f;

class ReferenceFrame : public ::testing::Test {
protected:
    void SetUp() override {
        engine::PlatformOptions o;
        o.headless = false;
        o.windowVisible = false;
        o.vsync = false;
        o.samples = 4;  // as the game opens its window
        o.windowWidth = kWidth;
        o.windowHeight = kHeight;
        engine::installModules(engine, o);
        window = engine::Window::of(engine);
        ASSERT_NE(window, nullptr) << "GL tests need a display (run them under xvfb-run)";
        // Game time alone moves the picture: no suspension when the display's
        // focus changes, and no answer from the network clock ever comes.
        window->setFocusSuspends(false);
        if (auto* http = engine.module<engine::Http>())
            http->setStandIn([](const std::string&) { return std::optional<engine::HttpResponse>{}; });
    }

    // Compares the last frame with reference/<name>.png (or writes it there
    // when asked to). A mismatch leaves the frame drawn next to the test's
    // output, to be compared by eye.
    void expectReference(const std::string& name) {
        int w = 0, h = 0;
        std::vector<std::uint8_t> frame = window->lastFrame(w, h);
        ASSERT_EQ(w, kWidth);
        ASSERT_EQ(h, kHeight);
        const std::filesystem::path ref =
            std::filesystem::path(BLADEFLING_SOURCE_DIR) / "tests/gl/reference" / (name + ".png");
        if (std::getenv("BLADEFLING_WRITE_REFERENCES")) {
            std::filesystem::create_directories(ref.parent_path());
            ASSERT_TRUE(window->saveScreenshot(ref.string()));
            GTEST_SKIP() << "wrote " << ref;
        }
        int rw = 0, rh = 0, n = 0;
        unsigned char* img = stbi_load(ref.string().c_str(), &rw, &rh, &n, 4);
        ASSERT_NE(img, nullptr) << "no reference picture " << ref;
        std::vector<std::uint8_t> expected(img, img + static_cast<std::size_t>(rw) * static_cast<std::size_t>(rh) * 4);
        stbi_image_free(img);
        ASSERT_EQ(rw, w);
        ASSERT_EQ(rh, h);
        std::size_t differing = 0, first = expected.size();
        for (std::size_t i = 0; i < expected.size(); i += 4)
            if (!std::equal(expected.begin() + static_cast<std::ptrdiff_t>(i),
                            expected.begin() + static_cast<std::ptrdiff_t>(i + 4),
                            frame.begin() + static_cast<std::ptrdiff_t>(i))) {
                if (differing++ == 0) first = i / 4;
            }
        if (differing == 0) return;
        const std::string drawn = name + "_drawn.png";
        window->saveScreenshot(drawn);
        ADD_FAILURE() << differing << " pixels differ from " << ref << ", the first at x "
                      << first % static_cast<std::size_t>(w) << ", row " << first / static_cast<std::size_t>(w)
                      << " from the top; the frame drawn is in " << std::filesystem::absolute(drawn);
    }

    void steps(int frames) {
        for (int i = 0; i < frames; ++i) window->step(kFrame);
    }

    engine::Engine engine;
    engine::Window* window = nullptr;
};

// The main menu two seconds after it opens on a fresh store: its panels,
// buttons, texts, images and the scenery behind them.
TEST_F(ReferenceFrame, MainMenuAfterTwoSeconds) {
    engine.random().seed(7);
    content::registerScenes(engine);
    engine.loadScene("Menu");
    steps(120);
    expectReference("menu");
}

// Level 116 with a hundred enemies and ten bombs piled on the attack line:
// lit meshes in batches, a pile of hit-point labels faded behind the nearest,
// and the play interface on top.
TEST_F(ReferenceFrame, CrowdedLevel116) {
    bench::Crowd crowd(engine, 100);
    ASSERT_EQ(crowd.error(), "");
    for (int i = 0; i < 3; ++i) {
        crowd.hold();
        window->step(bench::Crowd::kFrame);
    }
    ASSERT_TRUE(crowd.unchanged());
    expectReference("crowd116");
}

}  // namespace

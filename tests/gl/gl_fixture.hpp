// A real window (hidden) with the GL renderer, for pixel tests under Xvfb.
#pragma once

#include <engine/camera.hpp>
#include <engine/engine.hpp>
#include <engine/platform.hpp>
#include <engine/ui.hpp>
#include <engine/window.hpp>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

class GlFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::PlatformOptions o;
        o.headless = false;
        o.windowVisible = false;
        o.vsync = false;
        o.samples = 0;  // exact pixels at the edges the tests look at
        installModules(engine, o);
        window = engine::Window::of(engine);
        ASSERT_NE(window, nullptr) << "GL tests need a display (run them under xvfb-run)";
    }

    // A camera at (0, 0, -10) looking along +z at the origin.
    engine::Camera& addCamera(engine::Color background = engine::Color::rgb(0x000000)) {
        auto& o = engine.createObject("Camera");
        o.setPosition({0, 0, -10});
        auto& c = o.add<engine::Camera>();
        c.background = background;
        return c;
    }

    // Runs one frame and reads it back (RGBA, top row first).
    void renderFrame() {
        window->step(1.0f / 60.0f);
        pixels = window->lastFrame(width, height);
        ASSERT_FALSE(pixels.empty());
    }

    // Where the pixel at (x, y), counted from the bottom left as the engine
    // counts, starts in a frame read back from this window.
    std::size_t offset(int x, int y) const {
        int row = height - 1 - y;
        return (static_cast<std::size_t>(row) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    }
    // The pixel at (x, y) of the last frame.
    const std::uint8_t* at(int x, int y) const { return pixels.data() + offset(x, y); }

    // Whether two pixels differ by more than a faint trace (red, green and blue together).
    static bool differs(const std::uint8_t* a, const std::uint8_t* b) {
        return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 12;
    }

    // The last frame's pixels that differ from the background `bg`, inside and outside `r`.
    struct Coverage {
        int inside = 0, outside = 0;
    };
    Coverage coverage(engine::Rect r, const std::uint8_t* bg) const {
        Coverage c;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                if (!differs(at(x, y), bg)) continue;
                bool in = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
                (in ? c.inside : c.outside)++;
            }
        return c;
    }

    engine::Engine engine;
    engine::Window* window = nullptr;
    std::vector<std::uint8_t> pixels;
    int width = 0, height = 0;
};

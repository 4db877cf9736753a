// A real window (hidden) with the GL renderer, for pixel tests under Xvfb.
#pragma once

#include <engine/camera.hpp>
#include <engine/engine.hpp>
#include <engine/platform.hpp>
#include <engine/window.hpp>

#include <gtest/gtest.h>

#include <cstdint>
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

    // The pixel at (x, y) counted from the bottom left, as the engine counts.
    const std::uint8_t* at(int x, int y) const {
        int row = height - 1 - y;
        return pixels.data() + (static_cast<std::size_t>(row) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    }

    engine::Engine engine;
    engine::Window* window = nullptr;
    std::vector<std::uint8_t> pixels;
    int width = 0, height = 0;
};

// A headless runtime for tests: an engine with every module in its headless
// form and an in-memory store; build a scene, step frames at a chosen frame
// time, and inject pointer and key input. Or a game booted headless from a
// Launch with the game's hooks (launch.hpp), as the desktop starts it.
#pragma once

#include <engine/engine.hpp>
#include <engine/launch.hpp>
#include <engine/platform.hpp>

#include <functional>
#include <memory>

namespace engine {

class HeadlessRuntime {
public:
    explicit HeadlessRuntime(PlatformOptions options = {});
    // Boots `launch` headless; its first scene is loaded, no frame has run.
    HeadlessRuntime(Launch launch, const BootHooks& hooks);

    Engine& engine() { return *engine_; }
    Engine* operator->() { return engine_; }

    // Registers `build` as scene 0 and loads it.
    void load(const std::function<void(Engine&)>& build);
    // Runs `frames` frames of `frameTime` seconds each.
    void step(int frames = 1, float frameTime = 1.0f / 60.0f);
    // Runs frames until `seconds` of game time have passed.
    void run(float seconds, float frameTime = 1.0f / 60.0f);

    // Pointer and key input, taking effect in the next frame.
    void press(Vec2 screen) { engine_->input().press(screen); }
    void move(Vec2 screen) { engine_->input().move(screen); }
    void release(Vec2 screen) { engine_->input().release(screen); }
    void back() { engine_->input().back(); }

private:
    std::unique_ptr<Engine> own_;
    std::unique_ptr<Run> run_;
    Engine* engine_ = nullptr;
};

}  // namespace engine

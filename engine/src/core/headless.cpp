#include <engine/frame_loop.hpp>
#include <engine/headless.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace engine {

HeadlessRuntime::HeadlessRuntime(PlatformOptions options) : own_(std::make_unique<Engine>()), engine_(own_.get()) {
    options.headless = true;
    installModules(*engine_, options);
}

HeadlessRuntime::HeadlessRuntime(Launch launch, const BootHooks& hooks) {
    launch.headless = true;
    BootResult booted = boot(launch, hooks);
    if (!booted.run) {
        // A test's own launch is the programmer's to get right.
        std::fprintf(stderr, "HeadlessRuntime: the launch did not boot: %s", booted.message.c_str());
        std::abort();
    }
    run_ = std::move(booted.run);
    engine_ = &run_->engine();
}

void HeadlessRuntime::load(const std::function<void(Engine&)>& build) {
    engine_->registerScene(0, "Test", build);
    engine_->loadScene(0);
}

void HeadlessRuntime::step(int frames, float frameTime) {
    // A test steps on past a quit request, to see what follows it.
    runFrameLoop(*engine_, nullptr, {.frames = frames, .frameTime = frameTime, .untilQuit = false});
}

void HeadlessRuntime::run(float seconds, float frameTime) {
    // A quotient a hair above 25 still gives 25 frames; 25.5 gives 26.
    int frames = static_cast<int>(std::ceil(seconds / frameTime - 1e-4));
    step(frames, frameTime);
}

}  // namespace engine

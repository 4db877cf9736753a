#include <engine/frame_loop.hpp>
#include <engine/headless.hpp>

#include <cmath>

namespace engine {

HeadlessRuntime::HeadlessRuntime(PlatformOptions options) {
    options.headless = true;
    installModules(engine_, options);
}

void HeadlessRuntime::load(const std::function<void(Engine&)>& build) {
    engine_.registerScene(0, "Test", build);
    engine_.loadScene(0);
}

void HeadlessRuntime::step(int frames, float frameTime) {
    // A test steps on past a quit request, to see what follows it.
    runFrameLoop(engine_, nullptr, {.frames = frames, .frameTime = frameTime, .untilQuit = false});
}

void HeadlessRuntime::run(float seconds, float frameTime) {
    int frames = static_cast<int>(std::ceil(seconds / frameTime - 1e-4));
    step(frames, frameTime);
}

}  // namespace engine

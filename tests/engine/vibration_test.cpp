/*
 * Checks how vibration requests are counted, how long they run and what they move: the main
 * camera, a phone's vibrator or nothing. The first test uses the headless runtime; the others
 * build an engine by hand to choose the options, with the module in place before the scene is
 * loaded. Requests go in through vibrate(), and frames then use up the time. The counters record
 * what was asked for, whether or not anything shook.
 */
#include <engine/camera.hpp>
#include <engine/engine.hpp>
#include <engine/headless.hpp>
#include <engine/platform.hpp>
#include <engine/vibration.hpp>

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::Vibration;

TEST(VibrationTest, HeadlessRequestsAreCountedAndLeaveTheCameraAlone) {
    engine::HeadlessRuntime rt;
    engine::Camera* camera = nullptr;
    rt.load([&](engine::Engine& e) { camera = &e.createObject("camera").add<engine::Camera>(); });
    auto* vibration = rt->module<Vibration>();
    ASSERT_NE(vibration, nullptr);
    vibration->vibrate(60);
    vibration->vibrate(60);
    // Counts as a request but adds no time, hence 3 requests and 60 + 60 = 120 milliseconds.
    vibration->vibrate(0);  // asked for, but nothing to do
    EXPECT_EQ(vibration->requests(), 3);
    EXPECT_EQ(vibration->totalMilliseconds(), 120);
    rt.step(2);
    EXPECT_EQ(camera->shake, engine::Vec3{});
    rt.step(3);
    // The time runs out even though no camera shows it.
    EXPECT_EQ(vibration->remaining(), 0.0f);
}

TEST(VibrationTest, HeldStillTheCameraDoesNotShakeButRequestsStillCount) {
    engine::Engine e;
    auto& vibration = e.addModule(std::make_unique<Vibration>(engine::VibrationOptions{.shakeCamera = true}));
    e.registerScene(0, "Test", [](engine::Engine& en) { en.createObject("camera").add<engine::Camera>(); });
    e.loadScene(0);
    auto* camera = engine::Camera::main(e);
    vibration.vibrate(200);
    e.frame(0.02f);
    ASSERT_NE(camera->shake, engine::Vec3{});  // shaking, until held still
    vibration.holdStill(true);
    EXPECT_EQ(camera->shake, engine::Vec3{});  // put back at once
    vibration.vibrate(200);
    // Five frames take 100 ms, less than the 200 just asked for, so there is still shaking left to
    // see when the hold ends.
    for (int i = 0; i < 5; ++i) {
        e.frame(0.02f);
        EXPECT_EQ(camera->shake, engine::Vec3{});
    }
    EXPECT_EQ(vibration.requests(), 2);
    vibration.holdStill(false);
    e.frame(0.02f);
    EXPECT_NE(camera->shake, engine::Vec3{});
}

TEST(VibrationTest, TheWindowShakesTheMainCameraForAsLongAsAskedInRealTime) {
    engine::Engine e;
    auto& vibration = e.addModule(std::make_unique<Vibration>(engine::VibrationOptions{.shakeCamera = true}));
    e.registerScene(0, "Test", [](engine::Engine& en) { en.createObject("camera").add<engine::Camera>(); });
    e.loadScene(0);
    auto* camera = engine::Camera::main(e);
    e.setTimeScale(0.0f);  // a paused game still buzzes
    vibration.vibrate(60);
    vibration.vibrate(30);  // shorter than what runs: changes nothing
    e.frame(0.02f);
    EXPECT_NE(camera->shake, engine::Vec3{});
    EXPECT_LT(camera->shake.length(), 0.1f);
    e.frame(0.02f);
    EXPECT_NE(camera->shake, engine::Vec3{});
    e.frame(0.02f);  // 60 ms
    EXPECT_EQ(camera->shake, engine::Vec3{});
    EXPECT_EQ(vibration.requests(), 2);
    // The sum of what was asked, 60 + 30, although the shorter request did not lengthen the shake.
    EXPECT_EQ(vibration.totalMilliseconds(), 90);

    // A camera removed mid-shake is simply let go of; the next one is shaken.
    vibration.vibrate(100);
    e.frame(0.02f);
    // The old camera pointer must not be used from here on. About 80 ms remain, enough for the
    // next camera to be seen shaking before the 0.1 second frame ends it.
    e.remove(camera->object());
    auto* next = &e.createObject("camera 2").add<engine::Camera>();
    e.frame(0.02f);
    EXPECT_NE(next->shake, engine::Vec3{});
    e.frame(0.1f);
    EXPECT_EQ(next->shake, engine::Vec3{});
}

TEST(VibrationTest, APhonesVibratorIsToldEveryRequestForSomeTimeAndTheCameraStaysStill) {
    // As the page on a phone installs it: the phone buzzes, nothing shakes.
    engine::Engine e;
    std::vector<int> buzzed;
    engine::PlatformOptions options;
    options.shakeCamera = false;
    // Called from within vibrate() itself, which is why buzzed can be checked before any frame has
    // run.
    options.vibrationDevice = [&](int milliseconds) { buzzed.push_back(milliseconds); };
    engine::installModules(e, options);
    e.registerScene(0, "Test", [](engine::Engine& en) { en.createObject("camera").add<engine::Camera>(); });
    e.loadScene(0);
    auto& vibration = *e.module<Vibration>();
    vibration.vibrate(150);
    vibration.vibrate(0);   // nothing to buzz for
    vibration.vibrate(60);  // while the first runs: the phone is told anyway
    EXPECT_EQ(buzzed, (std::vector<int>{150, 60}));
    e.frame(0.02f);
    EXPECT_EQ(engine::Camera::main(e)->shake, engine::Vec3{});
    EXPECT_EQ(vibration.requests(), 3);
    EXPECT_EQ(vibration.totalMilliseconds(), 210);
}

}  // namespace

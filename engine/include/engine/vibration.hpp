// For the game and content.
// Device vibration. A phone buzzes; the desktop window shakes the main camera
// slightly for as long as asked, and puts it back afterwards. Every request is
// counted so that tests and the state dump can see what the game asked for.
// A front end on a phone hands the requests to the phone's own vibrator.
#pragma once

#include <engine/module.hpp>

#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

struct VibrationOptions {
    // Shake the main camera (the window); off headless, where requests are only counted.
    bool shakeCamera = false;
    // How far the camera moves, in world units.
    float amplitude = 0.06f;
    // The device's vibrator, where there is one: told every request that asks
    // for some time, at once.
    std::function<void(int milliseconds)> device{};
};

class Vibration : public Module {
public:
    explicit Vibration(VibrationOptions options = {}) : options_(std::move(options)) {}

    // Vibrates for `milliseconds` (real time); a request while one runs
    // extends it to whichever ends later.
    void vibrate(int milliseconds);

    // Keeps the picture still (the player asked for less motion): requests are
    // still counted and reach the device, but the camera does not shake.
    void holdStill(bool still);
    bool holdingStill() const { return still_; }

    int requests() const { return requests_; }
    std::int64_t totalMilliseconds() const { return totalMs_; }
    // Real seconds of vibration left.
    float remaining() const { return remaining_; }

    void update() override;

private:
    void settle();

    VibrationOptions options_;
    int requests_ = 0;
    std::int64_t totalMs_ = 0;
    float remaining_ = 0;
    float elapsed_ = 0;
    bool still_ = false;
    std::uint64_t shakenCamera_ = 0;  // object id of the camera we moved, 0 for none
};

}  // namespace engine

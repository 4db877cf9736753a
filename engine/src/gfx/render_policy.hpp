// How finely the window draws: the drawing scale (target pixels over screen
// pixels) and the multisampling, picked from what the device can afford. The
// target never holds more than twice the pixels of the game's 540 x 960
// reference shape (more does not look sharper on a phone, and costs every
// frame); when frames keep running late (the median interval over a second
// above 20 ms) it steps down one level of scale or multisampling, and after
// several seconds of frames well on time it steps back up. The engine's
// screen, and so every game position and the pointer's mapping, stays the
// screen's: only the picture is drawn smaller and stretched. The window core
// owns one and feeds it each pass's real interval; the renderer draws at what
// it says.
#pragma once

#include <cstddef>
#include <vector>

namespace engine::gfx {

class RenderPolicy {
public:
    static constexpr double kReferencePixels = 540.0 * 960.0;
    static constexpr double kMaxReferenceShare = 2.0;  // the target's pixels at most, in references
    static constexpr double kLateSeconds = 0.020;      // a median interval above this steps down
    static constexpr double kOnTimeSeconds = 0.0175;   // below this (60 a second) counts towards a step up
    static constexpr double kUpAfterSeconds = 5.0;     // of frames on time before a step up
    static constexpr double kMaxUpAfterSeconds = 80.0;

    // `samples`: the multisampling asked for, the most it will use.
    // `adaptive` off: the cap alone, never a step (tests, replays, screenshots).
    explicit RenderPolicy(int samples = 4, bool adaptive = false);

    // The screen in pixels; sets the cap.
    void setScreen(int width, int height);
    // One pass's real interval, in seconds. True when the level changed.
    bool frameInterval(double seconds);

    float scale() const;
    int samples() const;
    int level() const { return level_; }
    int levels() const { return static_cast<int>(ladder_.size()); }
    // The target for the screen set: the screen scaled, at least a pixel.
    int targetWidth() const;
    int targetHeight() const;

private:
    struct Step {
        float scale;
        int samples;
    };
    bool decide();

    std::vector<Step> ladder_;
    bool adaptive_;
    int level_ = 0;
    int width_ = 0, height_ = 0;
    float cap_ = 1.0f;  // the scale that keeps the target under its pixel budget
    // The intervals of the current second.
    std::vector<double> second_;
    double secondLength_ = 0;
    double onTime_ = 0;  // seconds of whole seconds on time in a row
    double upAfter_ = kUpAfterSeconds;
    double sinceUp_ = -1;  // seconds since the last step up; negative: none yet
};

}  // namespace engine::gfx

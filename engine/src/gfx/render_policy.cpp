// The drawing scale and multisampling (see render_policy.hpp).
#include "gfx/render_policy.hpp"

#include <algorithm>
#include <cmath>

namespace engine::gfx {

RenderPolicy::RenderPolicy(int samples, bool adaptive) : adaptive_(adaptive) {
    samples = std::max(samples, 0);
    // Multisampling goes first (it costs the most per pixel and is missed the
    // least), then the scale, a fifth at a time.
    ladder_.push_back({1.0f, samples});
    if (samples > 2) ladder_.push_back({1.0f, 2});
    if (samples > 0) ladder_.push_back({1.0f, 0});
    ladder_.push_back({0.8f, 0});
    ladder_.push_back({0.6f, 0});
}

void RenderPolicy::setScreen(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    const double pixels = static_cast<double>(width_) * static_cast<double>(height_);
    const double budget = kReferencePixels * kMaxReferenceShare;
    cap_ = pixels > budget ? static_cast<float>(std::sqrt(budget / pixels)) : 1.0f;
}

float RenderPolicy::scale() const { return cap_ * ladder_[static_cast<std::size_t>(level_)].scale; }
int RenderPolicy::samples() const { return ladder_[static_cast<std::size_t>(level_)].samples; }

int RenderPolicy::targetWidth() const {
    return width_ > 0 ? std::max(1, static_cast<int>(std::lround(width_ * scale()))) : 0;
}
int RenderPolicy::targetHeight() const {
    return height_ > 0 ? std::max(1, static_cast<int>(std::lround(height_ * scale()))) : 0;
}

bool RenderPolicy::frameInterval(double seconds) {
    if (!adaptive_) return false;
    // A pause (a hidden page, a suspended game, a window being dragged) says
    // nothing of what drawing costs.
    if (!(seconds > 0) || seconds > 0.25) return false;
    second_.push_back(seconds);
    secondLength_ += seconds;
    if (sinceUp_ >= 0) sinceUp_ += seconds;
    if (secondLength_ < 1.0) return false;
    return decide();
}

bool RenderPolicy::decide() {
    std::vector<double> s = std::move(second_);
    const double length = secondLength_;
    second_.clear();
    secondLength_ = 0;
    auto mid = s.begin() + static_cast<std::ptrdiff_t>(s.size() / 2);
    std::nth_element(s.begin(), mid, s.end());
    const double median = *mid;
    if (median > kLateSeconds) {
        onTime_ = 0;
        if (level_ + 1 >= levels()) return false;
        // Stepped up into a level that is too slow: wait longer before trying it again.
        if (sinceUp_ >= 0 && sinceUp_ < 2 * kUpAfterSeconds) upAfter_ = std::min(upAfter_ * 2, kMaxUpAfterSeconds);
        sinceUp_ = -1;
        ++level_;
        return true;
    }
    if (median >= kOnTimeSeconds) {
        onTime_ = 0;
        return false;
    }
    onTime_ += length;
    if (level_ == 0 || onTime_ < upAfter_) return false;
    onTime_ = 0;
    sinceUp_ = 0;
    --level_;
    return true;
}

}  // namespace engine::gfx

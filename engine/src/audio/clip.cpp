/*
 * Holds 16-bit mono or stereo samples, either given at construction or made later by a recipe. A
 * deferred clip has its rate and frame count from the start; its samples appear at the first
 * samples() call, or in slices through makeSome(), which ends in that same call. The recipe then
 * runs once and is dropped.
 */
#include <engine/audio.hpp>

#include <algorithm>
#include <cassert>
#include <cmath>

namespace engine {

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<std::int16_t> samples)
    : name_(std::move(name)), sampleRate_(sampleRate), channels_(channels), samples_(std::move(samples)) {
    assert(sampleRate > 0 && "AudioClip: the sample rate must be positive");
    assert((channels == 1 || channels == 2) && "AudioClip: clips are mono or stereo");
    // Integer division drops a trailing half frame: five stereo values give 2 frames and keep four
    // values.
    frames_ = samples_.size() / static_cast<std::size_t>(channels_);
    // A stereo clip holds whole frames only.
    samples_.resize(frames_ * static_cast<std::size_t>(channels_));
}

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::size_t frames, Recipe recipe,
                     Progress progress)
    : name_(std::move(name)),
      sampleRate_(sampleRate),
      channels_(channels),
      frames_(frames),
      recipe_(std::move(recipe)),
      progress_(std::move(progress)) {
    assert(sampleRate > 0 && "AudioClip: the sample rate must be positive");
    assert((channels == 1 || channels == 2) && "AudioClip: clips are mono or stereo");
    assert(recipe_ && "AudioClip: a clip made later needs its recipe");
    made_.store(false, std::memory_order_relaxed);
}

const std::vector<std::int16_t>& AudioClip::samples() const {
    if (!made()) {
        std::call_once(making_, [this] {
            samples_ = recipe_();
            recipe_ = nullptr;
            progress_ = nullptr;
            // Exactly the length it was announced with.
            samples_.resize(frames_ * static_cast<std::size_t>(channels_), 0);
            // Stored last, with release order, so that an acquiring reader of the flag finds
            // samples_ finished.
            made_.store(true, std::memory_order_release);
        });
    }
    return samples_;
}

bool AudioClip::makeSome(std::size_t budget) const {
    if (made()) return true;
    // Without a progress function the clip is made whole here, whatever the budget.
    if (progress_ && !progress_(budget)) return false;
    samples();
    return true;
}

std::int16_t AudioClip::toPcm(float s) {
    // NaN would pass through clamp, and lround has no defined result for it. In range, 0.5 gives
    // 16383.5, rounded to 16384.
    if (!std::isfinite(s)) s = 0;
    return static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
}

std::vector<std::int16_t> AudioClip::toPcm(const std::vector<float>& samples) {
    std::vector<std::int16_t> pcm(samples.size());
    std::transform(samples.begin(), samples.end(), pcm.begin(), [](float s) { return toPcm(s); });
    return pcm;
}

std::shared_ptr<const AudioClip> AudioClip::fromFloats(std::string name, int sampleRate, int channels,
                                                       const std::vector<float>& samples) {
    return std::make_shared<const AudioClip>(std::move(name), sampleRate, channels, toPcm(samples));
}

}  // namespace engine

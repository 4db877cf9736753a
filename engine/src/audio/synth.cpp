/*
 * Builds mono sounds from tones, other sounds and level changes, and turns them into clips. The
 * building calls only record steps and extend length_; nothing is computed until samples() or a
 * clip needs it. Rendering then plays the steps in order into samples_, either whole or in
 * budgeted slices, with rendered_ and toneState_ marking where to resume. Step order matters,
 * since a gain or normalise step scales only what earlier steps have rendered.
 */
#include <engine/synth.hpp>

#include <algorithm>
#include <cassert>
#include <cmath>

namespace engine::synth {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Envelope level at time t of a tone lasting `length` seconds.
float envelopeAt(const Envelope& e, float t, float length) {
    // Stages that do not fit are shrunk in proportion: attack 0.1, decay 0.1 and release 0.2 in a
    // tone of 0.2 s are halved to 0.05, 0.05 and 0.1.
    float a = std::max(e.attack, 0.0f), d = std::max(e.decay, 0.0f), r = std::max(e.release, 0.0f);
    float total = a + d + r;
    if (total > length && total > 0) {
        float k = length / total;
        a *= k;
        d *= k;
        r *= k;
    }
    const float s = std::clamp(e.sustain, 0.0f, 1.0f);
    // A stage of zero length is never entered, as its comparison fails, so neither division can be
    // by zero.
    auto rising = [&](float at) {
        if (at < a) return at / a;
        if (at < a + d) return 1.0f + (s - 1.0f) * ((at - a) / d);
        return s;
    };
    const float releaseStart = length - r;
    // The release falls from wherever the envelope stood when it began.
    float level = r > 0 && t >= releaseStart ? rising(releaseStart) * (1.0f - (t - releaseStart) / r) : rising(t);
    return std::clamp(level, 0.0f, 1.0f);
}

}  // namespace

Sound::Sound(int sampleRate) : sampleRate_(sampleRate) {
    assert(sampleRate > 0 && "synth::Sound: the sample rate must be positive");
}

// Only grows, and fills with zeros, so steps can add their output to whatever is already there.
void Sound::ensure(std::size_t size) const {
    if (samples_.size() < size) samples_.resize(size, 0.0f);
}

Sound& Sound::tone(const Tone& tone, float at) {
    // Written as negated comparisons so that NaN is refused as well; a refused tone leaves the
    // sound unchanged.
    if (!(tone.duration > 0) || !(at >= 0)) return *this;
    const double rate = sampleRate_;
    const auto first = static_cast<std::size_t>(std::lround(at * rate));
    const auto count = static_cast<std::size_t>(std::lround(tone.duration * rate));
    length_ = std::max(length_, first + count);
    steps_.push_back({Step::Kind::Tone, tone, first, nullptr, 1.0f});
    return *this;
}

// Renders samples state.next up to `to` of one tone and saves where it stopped. Phase, sweep,
// noise level and filter all carry over, so a tone cut into slices comes out the same as one
// rendered whole.
void Sound::renderTone(const Tone& tone, std::size_t first, ToneState& state, std::size_t to) const {
    const double rate = sampleRate_;
    const auto count = static_cast<std::size_t>(std::lround(tone.duration * rate));
    ensure(first + count);
    to = std::min(to, count);

    const double f0 = std::max(tone.frequency, 0.0f);
    // An end frequency of 0 or less means no sweep: the pitch stays at f0.
    const double f1 = tone.endFrequency > 0 ? tone.endFrequency : f0;
    const bool sweep = f1 != f0;
    const float volume = std::clamp(tone.volume, 0.0f, 1.0f);
    const float duty = std::clamp(tone.duty, 0.01f, 0.99f);
    // Coefficient of a one-pole low-pass filter; at 1 the filter passes each sample through
    // unchanged.
    const float lowpass =
        tone.lowpassHz > 0 ? static_cast<float>(1.0 - std::exp(-kTwoPi * tone.lowpassHz / rate)) : 1.0f;

    // An exponential sweep multiplies the frequency by the same step each sample
    // (a linear one, from or to 0 Hz, adds the same amount).
    const bool exponential = sweep && f0 > 0 && f1 > 0;
    const double last = count > 1 ? static_cast<double>(count - 1) : 1.0;
    // The end pitch falls on the last sample: 100 to 400 Hz over 3 samples gives a factor of 2, so
    // 100, 200, 400.
    const double factor = exponential ? std::pow(f1 / f0, 1.0 / last) : 1.0;
    const double increment = sweep && !exponential ? (f1 - f0) / last : 0.0;

    if (state.next == 0) state.swept = f0;
    double phase = state.phase;
    double swept = state.swept;
    float held = state.held, filtered = state.filtered;
    std::size_t i = state.next;
    for (; i < to; ++i) {
        const double t = static_cast<double>(i) / rate;
        double f = swept;
        swept = exponential ? swept * factor : swept + increment;
        // Depth is in semitones: 12 swings the pitch between half and double. Only f is bent, not
        // swept, so the vibrato never builds up in the sweep.
        if (tone.vibratoHz > 0 && tone.vibratoDepth != 0)
            f *= std::pow(2.0, tone.vibratoDepth / 12.0 * std::sin(kTwoPi * tone.vibratoHz * t));
        const double before = phase;
        // Phase counts whole periods, so its fraction is the position in the wave and a change of
        // its floor marks a new period. Adding it up keeps the wave continuous while the pitch
        // moves.
        phase += f / rate;
        const double p = phase - std::floor(phase);

        float s = 0;
        switch (tone.wave) {
            case Wave::Sine: s = static_cast<float>(std::sin(kTwoPi * p)); break;
            case Wave::Square: s = p < duty ? 1.0f : -1.0f; break;
            case Wave::Saw: s = static_cast<float>(2.0 * p - 1.0); break;
            case Wave::Triangle: s = static_cast<float>(p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p); break;
            case Wave::Noise:
                // A new level each period (every sample for white noise).
                if (f <= 0 || f >= rate || std::floor(phase) != std::floor(before) || i == 0) {
                    // noise_ is not part of the tone's state, so a later noise tone continues the
                    // sequence instead of repeating it.
                    noise_ = noise_ * 1664525u + 1013904223u;
                    held = static_cast<float>(noise_ >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f;
                }
                s = held;
                break;
        }
        filtered += (s - filtered) * lowpass;
        samples_[first + i] += filtered * volume * envelopeAt(tone.envelope, static_cast<float>(t), tone.duration);
    }
    state = {i, phase, swept, held, filtered};
}

Sound& Sound::then(const Tone& tone, float gap) { return this->tone(tone, duration() + std::max(gap, 0.0f)); }

Sound& Sound::mix(const Sound& other, float at) {
    if (!(at >= 0) || other.length_ == 0) return *this;
    const auto first = static_cast<std::size_t>(std::lround(at * sampleRate_));
    // Source samples per output sample: a 22050 Hz sound mixed into a 44100 Hz one has ratio 0.5,
    // so 100 samples fill 200.
    const double ratio = static_cast<double>(other.sampleRate_) / sampleRate_;
    const auto count = static_cast<std::size_t>(std::floor(static_cast<double>(other.length_) / ratio));
    length_ = std::max(length_, first + count);
    // The step keeps its own copy, so later changes to the other sound do not reach it, and a
    // sound can be mixed into itself.
    steps_.push_back({Step::Kind::Mix, {}, first, std::make_shared<const Sound>(other), 1.0f});
    return *this;
}

void Sound::renderMix(const Sound& other, std::size_t first) const {
    const std::vector<float>& theirs = other.samples();
    const double ratio = static_cast<double>(other.sampleRate_) / sampleRate_;
    const auto count = static_cast<std::size_t>(std::floor(static_cast<double>(theirs.size()) / ratio));
    ensure(first + count);
    for (std::size_t i = 0; i < count; ++i) {
        // Takes the source sample at or before the position, without interpolation; the min guards
        // against rounding past the end. The size is not 0 here, since mix() refuses empty sounds.
        auto j = std::min(theirs.size() - 1, static_cast<std::size_t>(static_cast<double>(i) * ratio));
        samples_[first + i] += theirs[j];
    }
}

Sound& Sound::append(const Sound& other, float gap) { return mix(other, duration() + std::max(gap, 0.0f)); }

Sound& Sound::silence(float seconds) {
    // Only the length moves, so the next then() or append() starts after the pause; renderSome()
    // fills in the zeros.
    if (seconds > 0) length_ += static_cast<std::size_t>(std::lround(seconds * sampleRate_));
    return *this;
}

Sound& Sound::gain(float factor) {
    steps_.push_back({Step::Kind::Gain, {}, 0, nullptr, factor});
    return *this;
}

Sound& Sound::normalise(float target) {
    steps_.push_back({Step::Kind::Normalise, {}, 0, nullptr, target});
    return *this;
}

bool Sound::renderStep(const Step& step, std::size_t budget) const {
    switch (step.kind) {
        case Step::Kind::Tone: {
            const auto count = static_cast<std::size_t>(std::lround(step.tone.duration * sampleRate_));
            // Compares the budget with what is left instead of adding first, because render()
            // passes the largest size_t and the sum would wrap.
            const std::size_t to = budget >= count - toneState_.next ? count : toneState_.next + budget;
            renderTone(step.tone, step.first, toneState_, to);
            if (toneState_.next < count) return false;
            // Clears the state so that the next tone starts at its own first sample and frequency.
            toneState_ = {};
            return true;
        }
        case Step::Kind::Mix: renderMix(*step.other, step.first); return true;
        case Step::Kind::Gain:
            for (float& s : samples_) s *= step.factor;
            return true;
        case Step::Kind::Normalise: {
            float p = 0;
            for (float s : samples_) p = std::max(p, std::fabs(s));
            // A silent sound has no peak to divide by and stays as it is.
            if (p > 0)
                for (float& s : samples_) s *= step.factor / p;
            return true;
        }
    }
    return true;
}

bool Sound::renderSome(std::size_t budget) const {
    // A budget of 0 would never advance a tone, and callers that loop until true would hang.
    budget = std::max<std::size_t>(budget, 1);
    while (rendered_ < steps_.size()) {
        const Step& step = steps_[rendered_];
        // What this step costs, in samples: a tone what is left of it, the others their length.
        std::size_t cost =
            step.kind == Step::Kind::Tone
                ? static_cast<std::size_t>(std::lround(step.tone.duration * sampleRate_)) - toneState_.next
            : step.kind == Step::Kind::Mix ? step.other->length_
                                           : samples_.size();
        // Only tones are split; a mix, gain or normalise runs whole even when it exceeds the
        // budget. The cost is taken beforehand because rendering moves toneState_.next.
        const bool done = renderStep(step, budget);
        if (done) ++rendered_;
        // With a budget of 1000 and tones of 600 and 900 samples, the first call renders 600 and
        // 400 and returns false; the second renders the last 500 and returns true.
        if (cost >= budget) return false;
        budget -= cost;
    }
    ensure(length_);  // silence at the end
    return true;
}

void Sound::render() const {
    while (!renderSome(static_cast<std::size_t>(-1))) {
    }
}

// The reference is to the sound's own buffer, which grows or is rescaled when steps added later
// are rendered.
const std::vector<float>& Sound::samples() const {
    render();
    return samples_;
}

float Sound::peak() const {
    float p = 0;
    for (float s : samples()) p = std::max(p, std::fabs(s));
    return p;
}

ClipPtr Sound::clip(std::string name) const {
    // The samples, then their 16-bit form, either made whole by the recipe
    // (on a worker) or a slice at a time by its progress (on the main thread).
    struct Making {
        Sound sound;
        std::vector<std::int16_t> pcm;
    };
    // Works on a copy, so later changes to this sound do not alter the clip. Both functions share
    // it, so the recipe can hand over what the progress has made.
    auto making = std::make_shared<Making>(Making{*this, {}});
    // The size of pcm marks where the last slice stopped. The progress function gets here only
    // after renderSome() returns true; for the recipe, samples() does the rendering first.
    auto convert = [](Making& m, std::size_t budget) {
        const std::vector<float>& samples = m.sound.samples();
        const std::size_t to = std::min(samples.size(), m.pcm.size() + budget);
        m.pcm.reserve(samples.size());
        for (std::size_t i = m.pcm.size(); i < to; ++i) m.pcm.push_back(AudioClip::toPcm(samples[i]));
        return m.pcm.size() == samples.size();
    };
    return std::make_shared<const AudioClip>(
        std::move(name), sampleRate_, 1, length_,
        [making, convert] {
            convert(*making, static_cast<std::size_t>(-1));
            return std::move(making->pcm);
        },
        [making, convert](std::size_t budget) { return making->sound.renderSome(budget) && convert(*making, budget); });
}

}  // namespace engine::synth

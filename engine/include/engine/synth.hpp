// For the game and content.
// A small synthesiser, so that content makes every sound of the game in code
// instead of shipping audio files: tones of four wave shapes and noise, with
// pitch sweeps, vibrato, a low-pass filter and an attack-decay-sustain-release
// envelope, mixed at chosen times or strung one after another.
//
//   using namespace engine::synth;
//   ClipPtr win = Sound()
//       .then({.wave = Wave::Triangle, .frequency = 523, .duration = 0.12f})
//       .then({.wave = Wave::Triangle, .frequency = 659, .duration = 0.12f})
//       .then({.wave = Wave::Triangle, .frequency = 784, .duration = 0.3f})
//       .clip("win");
//   ClipPtr boom = Sound().tone({.wave = Wave::Noise, .frequency = 900, .endFrequency = 60,
//                                .duration = 0.5f, .volume = 0.8f, .lowpassHz = 1200}).clip("enemyDeath");
#pragma once

#include <engine/audio.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine::synth {

enum class Wave { Sine, Square, Saw, Triangle, Noise };

// Seconds, except `sustain`, the level held between decay and release (0 to 1).
// Stages longer than the tone are shortened in proportion.
struct Envelope {
    float attack = 0.005f;
    float decay = 0.0f;
    float sustain = 1.0f;
    float release = 0.03f;
};

struct Tone {
    Wave wave = Wave::Sine;
    // Hz at the start. For noise: how often a new random level is drawn (low
    // values rumble, 0 is white noise).
    float frequency = 440.0f;
    // Hz at the end, reached along an exponential sweep; 0 keeps `frequency`.
    float endFrequency = 0.0f;
    float duration = 0.2f;  // seconds, release included
    float volume = 0.5f;    // peak level, 0 to 1
    Envelope envelope{};
    float duty = 0.5f;          // square: the part of each period spent high
    float vibratoHz = 0.0f;     // vibrato rate
    float vibratoDepth = 0.0f;  // vibrato width in semitones
    float lowpassHz = 0.0f;     // 0: unfiltered
};

// Mono samples being put together; clip() freezes them into a clip. The
// samples are worked out only when something reads them (samples(), peak(), or
// a clip's samples when a device is to play it): a headless run, which hears
// nothing, never pays for them, while lengths are known at once.
class Sound {
public:
    explicit Sound(int sampleRate = 44100);

    // Mixes a tone in, starting `at` seconds from the beginning.
    Sound& tone(const Tone& tone, float at = 0.0f);
    // Mixes a tone in after everything so far (and `gap` seconds of silence).
    Sound& then(const Tone& tone, float gap = 0.0f);
    // Mixes another sound in at `at` seconds (resampled by nearest sample if its rate differs).
    Sound& mix(const Sound& other, float at = 0.0f);
    // Mixes another sound in after everything so far.
    Sound& append(const Sound& other, float gap = 0.0f);
    // Silence at the end.
    Sound& silence(float seconds);
    Sound& gain(float factor);
    // Scales so that the loudest sample is `peak`.
    Sound& normalise(float peak = 0.9f);

    int sampleRate() const { return sampleRate_; }
    float duration() const { return static_cast<float>(length_) / static_cast<float>(sampleRate_); }
    const std::vector<float>& samples() const;
    float peak() const;
    // Works out about `budget` more samples (at least one tone's worth of
    // progress); true once every sample is made. The same samples come out
    // however the work is cut, so a page can spread a long sound over many
    // short slices of its frames.
    bool renderSome(std::size_t budget) const;

    // A clip of the sound as it stands; its samples are made when first read.
    ClipPtr clip(std::string name) const;

private:
    // What the sound is made of, in order; the samples are these played back.
    struct Step {
        enum class Kind { Tone, Mix, Gain, Normalise } kind;
        Tone tone{};
        std::size_t first = 0;               // Tone, Mix: where it starts, in samples
        std::shared_ptr<const Sound> other;  // Mix
        float factor = 1.0f;                 // Gain: the factor; Normalise: the peak
    };
    void render() const;
    // Renders samples [from, to) of a tone, carrying on from `state`.
    struct ToneState {
        std::size_t next = 0;  // the tone's next sample
        double phase = 0;      // in periods
        double swept = 0;
        float held = 0, filtered = 0;
    };
    void renderTone(const Tone& tone, std::size_t first, ToneState& state, std::size_t to) const;
    // One step, or part of a tone step (a Mix step renders its sound whole); true once the step is done.
    bool renderStep(const Step& step, std::size_t budget) const;
    void renderMix(const Sound& other, std::size_t first) const;
    void ensure(std::size_t size) const;

    int sampleRate_;
    std::size_t length_ = 0;
    std::vector<Step> steps_;
    // The samples of the first `rendered_` steps.
    mutable std::vector<float> samples_;
    mutable std::size_t rendered_ = 0;
    mutable ToneState toneState_;                // of the step being rendered, when it is a tone
    mutable std::uint32_t noise_ = 0x9E3779B9u;  // noise is the same on every run
};

}  // namespace engine::synth

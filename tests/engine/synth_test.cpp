#include <engine/synth.hpp>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace engine::synth;

// Upward zero crossings between two times: a tone's frequency, counted.
int crossings(const Sound& s, float from, float to) {
    const auto& x = s.samples();
    auto a = static_cast<std::size_t>(from * s.sampleRate()), b = static_cast<std::size_t>(to * s.sampleRate());
    int n = 0;
    // Starting no earlier than 1 keeps x[i - 1] inside the array, and an end past the sound is cut
    // to its size. A tone that begins at zero or above has no crossing at its start, so a count
    // can fall one short of the frequency; the tolerances allow for it.
    for (std::size_t i = std::max<std::size_t>(a, 1); i < std::min(b, x.size()); ++i)
        if (x[i - 1] < 0 && x[i] >= 0) ++n;
    return n;
}

float peakBetween(const Sound& s, float from, float to) {
    const auto& x = s.samples();
    // Starting from 0 makes an empty window, or one past the end, read as silence.
    float p = 0;
    for (auto i = static_cast<std::size_t>(from * s.sampleRate());
         i < std::min(x.size(), static_cast<std::size_t>(to * s.sampleRate())); ++i)
        p = std::max(p, std::fabs(x[i]));
    return p;
}

TEST(Synth, EveryWaveShapeHasItsPitchAndLevel) {
    for (Wave w : {Wave::Sine, Wave::Square, Wave::Saw, Wave::Triangle}) {
        SCOPED_TRACE(static_cast<int>(w));
        Sound s;
        s.tone(
            {.wave = w, .frequency = 440, .duration = 1.0f, .volume = 0.5f, .envelope = {.attack = 0, .release = 0}});
        EXPECT_NEAR(s.duration(), 1.0f, 1e-4f);
        EXPECT_NEAR(crossings(s, 0, 1), 440, 2);
        EXPECT_NEAR(s.peak(), 0.5f, 0.01f);
    }
}

TEST(Synth, ASweepGlidesFromItsStartToItsEndFrequency) {
    Sound s;
    // The expected count is the frequency at the middle of the window times its length. Three
    // octaves pass in 1 s, so a tenth covers 0.3 octave and its middle lies 0.15 octave in: 1600 *
    // 2^-0.15 is about 1442 Hz, or 144 crossings; in the last tenth 200 * 2^0.15 is about 222 Hz,
    // or 22.
    s.tone({.frequency = 1600, .endFrequency = 200, .duration = 1.0f});
    // Exponential: one octave every third of the way.
    EXPECT_NEAR(crossings(s, 0.0f, 0.1f), 1600 * 0.1 * std::pow(2.0, -0.15), 12);
    EXPECT_NEAR(crossings(s, 0.9f, 1.0f), 200 * 0.1 * std::pow(2.0, 0.15), 4);
}

TEST(Synth, TheEnvelopeShapesTheLevel) {
    Sound s;
    s.tone({.wave = Wave::Square,
            .frequency = 100,
            .duration = 1.0f,
            .volume = 1.0f,
            .envelope = {.attack = 0.1f, .decay = 0.1f, .sustain = 0.5f, .release = 0.2f}});
    EXPECT_LT(peakBetween(s, 0.0f, 0.01f), 0.11f);           // rising from silence
    EXPECT_NEAR(peakBetween(s, 0.09f, 0.11f), 1.0f, 0.02f);  // the attack's peak
    EXPECT_NEAR(peakBetween(s, 0.3f, 0.7f), 0.5f, 0.01f);    // sustain
    EXPECT_LT(peakBetween(s, 0.98f, 1.0f), 0.06f);           // released
    // Stages longer than the tone are shortened, not cut off.
    Sound shortOne;
    shortOne.tone({.wave = Wave::Square,
                   .frequency = 100,
                   .duration = 0.1f,
                   .volume = 1.0f,
                   .envelope = {.attack = 0.2f, .release = 0.2f}});
    EXPECT_NEAR(shortOne.peak(), 1.0f, 0.02f);
    EXPECT_LT(peakBetween(shortOne, 0.099f, 0.1f), 0.05f);
}

TEST(Synth, NoiseIsTheSameEveryTimeAndLowNoiseRumbles) {
    Tone hiss{.wave = Wave::Noise, .frequency = 0, .duration = 0.5f};
    Sound a, b;
    a.tone(hiss);
    b.tone(hiss);
    // Exact equality: no random state may carry over from one sound to the next.
    EXPECT_EQ(a.samples(), b.samples());
    EXPECT_GT(a.peak(), 0.3f);
    EXPECT_GT(crossings(a, 0, 0.5f), 2000);  // white noise crosses all the time
    Sound rumble;
    rumble.tone({.wave = Wave::Noise, .frequency = 100, .duration = 0.5f});
    EXPECT_LT(crossings(rumble, 0, 0.5f), 60);
    Sound filtered;
    filtered.tone({.wave = Wave::Noise, .frequency = 0, .duration = 0.5f, .lowpassHz = 200});
    EXPECT_LT(filtered.peak(), a.peak());
}

TEST(Synth, TonesStringTogetherAndMix) {
    Sound s;
    s.then({.frequency = 523, .duration = 0.1f}).then({.frequency = 659, .duration = 0.1f}, 0.05f);
    EXPECT_NEAR(s.duration(), 0.25f, 1e-3f);
    EXPECT_EQ(peakBetween(s, 0.1005f, 0.1495f), 0.0f);  // the gap
    EXPECT_NEAR(crossings(s, 0.15f, 0.25f), 66, 2);

    Sound chord;
    chord.tone({.frequency = 440, .duration = 0.2f, .volume = 0.4f})
        .tone({.frequency = 660, .duration = 0.2f, .volume = 0.4f});
    EXPECT_GT(chord.peak(), 0.5f);  // the two add up
    chord.normalise(0.8f);
    EXPECT_NEAR(chord.peak(), 0.8f, 1e-5f);

    Sound both;
    both.append(s).append(chord, 0.1f).silence(0.05f);
    EXPECT_NEAR(both.duration(), 0.25f + 0.1f + 0.2f + 0.05f, 1e-3f);
    Sound slower(22050);
    slower.then({.frequency = 440, .duration = 0.2f});
    both.mix(slower, 0.0f);  // another rate is resampled
    EXPECT_NEAR(both.duration(), 0.6f, 1e-3f);
}

TEST(Synth, AClipHoldsTheSamplesAs16BitPcm) {
    Sound s;
    s.tone({.wave = Wave::Square,
            .frequency = 50,
            .duration = 0.1f,
            .volume = 1.0f,
            .envelope = {.attack = 0, .release = 0}});
    s.gain(3.0f);  // past full scale: clamped in the clip
    auto clip = s.clip("loud");
    EXPECT_EQ(clip->name(), "loud");
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->sampleRate(), 44100);
    EXPECT_EQ(clip->frames(), s.samples().size());
    EXPECT_NEAR(clip->duration(), 0.1f, 1e-4f);
    EXPECT_EQ(clip->samples().front(), 32767);
    EXPECT_EQ(*std::min_element(clip->samples().begin(), clip->samples().end()), -32767);
}

// The samples are made when first read: reading part way, or only at the
// end, gives the same samples, and lengths are known before any is made.
TEST(Synth, SamplesMadeLateAreTheSamplesOfTheSoundAsItGrew) {
    auto grow = [](Sound& s, bool peek) {
        s.tone({.wave = Wave::Saw,
                .frequency = 330,
                .endFrequency = 660,
                .duration = 0.2f,
                .vibratoHz = 5,
                .vibratoDepth = 0.5f});
        if (peek) {
            EXPECT_EQ(s.samples().size(), 8820u);
        }
        s.tone({.wave = Wave::Noise, .frequency = 2000, .duration = 0.15f, .lowpassHz = 1500}, 0.1f);
        Sound other;
        other.then({.wave = Wave::Noise, .frequency = 0, .duration = 0.05f})
            .then({.wave = Wave::Square, .duration = 0.1f});
        if (peek) {
            EXPECT_GT(other.peak(), 0.0f);
        }
        s.gain(0.7f).mix(other, 0.12f).silence(0.05f);
        if (peek) {
            EXPECT_GT(s.peak(), 0.0f);
        }
        s.append(other).normalise(0.8f);
    };
    Sound peeked, untouched;
    grow(peeked, true);
    grow(untouched, false);
    EXPECT_NEAR(untouched.duration(), 0.12f + 0.15f + 0.05f + 0.15f, 1e-3f);
    EXPECT_EQ(untouched.samples(), peeked.samples());
    EXPECT_NEAR(untouched.peak(), 0.8f, 1e-5f);
}

TEST(Synth, AClipMakesItsSamplesWhenTheyAreFirstRead) {
    Sound s;
    s.tone({.wave = Wave::Triangle, .frequency = 220, .duration = 0.3f}).normalise(0.5f);
    auto clip = s.clip("later");
    EXPECT_FALSE(clip->made());
    EXPECT_EQ(clip->frames(), 13230u);
    EXPECT_NEAR(clip->duration(), 0.3f, 1e-4f);
    // Asking for frames and duration must not have made the samples; the next line does.
    EXPECT_FALSE(clip->made());
    EXPECT_EQ(clip->samples(), engine::AudioClip::toPcm(s.samples()));
    EXPECT_TRUE(clip->made());
    EXPECT_EQ(clip->samples().size(), clip->frames());
}

}  // namespace

namespace {

using namespace engine::synth;

// Every kind of step: swept and filtered tones, vibrato, noise, a sound mixed
// in, a gain and a normalisation at the end.
Sound everyStep() {
    Sound inner;
    inner.tone({.wave = Wave::Saw, .frequency = 330, .duration = 0.05f, .lowpassHz = 900});
    Sound s;
    s.tone({.wave = Wave::Sine,
            .frequency = 440,
            .endFrequency = 110,
            .duration = 0.1f,
            .vibratoHz = 6,
            .vibratoDepth = 0.5f})
        .tone({.wave = Wave::Noise, .frequency = 2000, .endFrequency = 300, .duration = 0.08f, .lowpassHz = 3000},
              0.02f)
        .mix(inner, 0.04f)
        .gain(0.7f)
        .then({.wave = Wave::Square, .frequency = 880, .duration = 0.03f, .duty = 0.3f})
        .normalise(0.8f);
    return s;
}

TEST(Synth, ASoundMadeInSlicesHasTheSamplesOfOneMadeWhole) {
    const std::vector<float> whole = everyStep().samples();
    for (std::size_t budget : {std::size_t{1}, std::size_t{97}, std::size_t{2048}, std::size_t{100000}}) {
        Sound s = everyStep();
        int slices = 0;
        while (!s.renderSome(budget)) ASSERT_LT(++slices, 100000) << "budget " << budget;
        EXPECT_EQ(s.samples(), whole) << "budget " << budget;
        // Many slices when they are small, one when the budget covers everything.
        if (budget <= 2048) {
            EXPECT_GT(slices, static_cast<int>(whole.size() / budget / 2)) << "budget " << budget;
        } else {
            EXPECT_EQ(slices, 0);
        }
    }
}

TEST(Synth, AClipMadeInSlicesIsMadeOnlyOnceItsLastSliceIsDone) {
    auto clip = everyStep().clip("sliced");
    int slices = 0;
    while (!clip->makeSome(512)) {
        EXPECT_FALSE(clip->made());
        ++slices;
    }
    EXPECT_GT(slices, 10);
    EXPECT_TRUE(clip->made());
    EXPECT_EQ(clip->samples(), engine::AudioClip::toPcm(everyStep().samples()));
    EXPECT_TRUE(clip->makeSome(512));

    // A clip that cannot make part of itself is made whole by the first slice.
    auto whole = std::make_shared<const engine::AudioClip>("whole", 8000, 1, 4, [] {
        return std::vector<std::int16_t>{1, 2, 3, 4};
    });
    EXPECT_TRUE(whole->makeSome(1));
    EXPECT_TRUE(whole->made());
    EXPECT_EQ(whole->samples(), (std::vector<std::int16_t>{1, 2, 3, 4}));
}

}  // namespace

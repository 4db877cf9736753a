/*
 * Tests sound playback on two levels. With the null backend nothing is heard, but voices still
 * start, age with each frame and end, so the state tests count frames of a known length against
 * the length of a clip. The device tests let OpenAL Soft write a wave file in real time, then read
 * it back and measure how loud it is and for how long. Those tests share one folder and one output
 * file, and the file is read only after the engine that wrote it is gone, because closing the
 * device completes it.
 */
#include <engine/testing.hpp>

#include <engine/audio.hpp>
#include <engine/headless.hpp>
#include <engine/log.hpp>
#include <engine/synth.hpp>

#include "support/temp_dir.hpp"
#include "support/wait.hpp"

#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

namespace {

namespace fs = std::filesystem;
using engine::AudioListener;
using engine::AudioMixer;
using engine::AudioSource;
using engine::AudioSystem;
using engine::ClipPtr;
namespace synth = engine::synth;

// Thirty of these frames make 0.5 s, the length of the fixture's clip, which the step counts below
// rely on.
constexpr float kFrame = 1.0f / 60.0f;

// A square wave keeps its full level for the whole tone, so the device tests can measure its
// length by counting loud samples.
ClipPtr beep(float seconds) {
    return synth::Sound().tone({.wave = synth::Wave::Square, .frequency = 440, .duration = seconds}).clip("beep");
}

// A scene with a listener and one source; the null backend keeps the states.
class AudioStateTest : public ::testing::Test {
protected:
    // The step after loading runs one frame, so a test starts with the scene already live. The
    // pointers are borrowed: the objects belong to the scene in rt.
    void SetUp() override {
        rt.load([this](engine::Engine& e) {
            listener = &e.createObject("camera").add<AudioListener>();
            speaker = &e.createObject("speaker");
            source = &speaker->add<AudioSource>();
            source->clip = beep(0.5f);
        });
        rt.step();
    }

    engine::HeadlessRuntime rt;
    AudioListener* listener = nullptr;
    engine::SceneObject* speaker = nullptr;
    AudioSource* source = nullptr;
};

// Voices age by frame time multiplied by pitch, and a loop never runs out by itself.
TEST_F(AudioStateTest, APlayedClipEndsAfterItsLengthAndALoopDoesNot) {
    auto* audio = rt->module<AudioSystem>();
    ASSERT_NE(audio, nullptr);
    EXPECT_FALSE(audio->hasDevice());
    source->play();
    EXPECT_TRUE(source->isPlaying());
    rt.step(29, kFrame);  // 0.483 s
    EXPECT_TRUE(source->isPlaying());
    // The 30th frame brings the voice to 30/60 = 0.5 s, exactly the clip's length, and that
    // already counts as ended.
    rt.step(1, kFrame);
    EXPECT_FALSE(source->isPlaying());

    source->pitch = 2.0f;  // twice as fast
    source->play();
    // 15 frames are 0.25 s, which at pitch 2 use up 0.5 s of clip.
    rt.step(15, kFrame);
    EXPECT_FALSE(source->isPlaying());

    source->pitch = 1.0f;
    source->loop = true;
    source->play();
    // 120 frames are 2 s, four times the clip's length.
    rt.step(120, kFrame);
    EXPECT_TRUE(source->isPlaying());
    source->stop();
    EXPECT_FALSE(source->isPlaying());
    // Counts the calls to play(), not the rounds of the loop.
    EXPECT_EQ(source->plays(), 3);
}

TEST_F(AudioStateTest, PlayRestartsWhileOneShotsOverlap) {
    auto* audio = rt->module<AudioSystem>();
    source->play();
    rt.step(20, kFrame);
    source->play();  // restarts: still one voice, with the whole clip ahead
    EXPECT_EQ(audio->voiceCount(), 1);
    // 40 frames since the first play() exceed the clip's 30, so the source can only still be
    // playing because the second call began again from the start.
    rt.step(20, kFrame);
    EXPECT_TRUE(source->isPlaying());

    source->playOneShot();
    source->playOneShot();
    EXPECT_EQ(source->oneShotsPlaying(), 2);
    EXPECT_EQ(audio->voiceCount(), 3);
    source->play();  // a restart leaves the one-shots alone
    EXPECT_EQ(source->oneShotsPlaying(), 2);
    source->playOneShot(beep(0.1f), 0.5f);
    EXPECT_EQ(source->oneShotsPlaying(), 3);
    // 7 frames are 0.117 s: past the 0.1 s clip, but well within the two one-shots of 0.5 s.
    rt.step(7, kFrame);
    EXPECT_EQ(source->oneShotsPlaying(), 2);  // the short one is over

    source->stop();  // everything on the source
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->oneShotsPlaying(), 0);
    EXPECT_EQ(audio->voiceCount(), 0);
    // stop() leaves the totals alone. Three play() calls and three one-shots were made, whether
    // they ended, were restarted or were cut off.
    EXPECT_EQ(source->plays(), 3);
    EXPECT_EQ(source->oneShots(), 3);

    // Without a clip both calls do nothing: no voice starts and the play count stays.
    source->clip = nullptr;
    source->play();
    source->playOneShot();
    EXPECT_EQ(audio->voiceCount(), 0);
    EXPECT_EQ(source->plays(), 3);
}

TEST_F(AudioStateTest, PlayOnAwakeStartsWhenTheSourceGoesLiveAndDeactivationStopsIt) {
    engine::LogCapture log(rt->log());
    AudioSource* awake = nullptr;
    // Objects made inside a batch go live when it ends, so the clip and flags can be set before
    // the source wakes. Outside a batch the source would wake on being added, as the late one
    // below does.
    rt->batch([&] {
        awake = &rt->createObject("music").add<AudioSource>();
        awake->clip = beep(1.0f);
        awake->loop = true;
        awake->playOnAwake = true;
        EXPECT_FALSE(awake->isPlaying());  // not live inside the batch
    });
    EXPECT_TRUE(awake->isPlaying());
    awake->object().setActive(false);
    EXPECT_FALSE(awake->isPlaying());
    // On an inactive object play() starts nothing and logs a warning. It is the only warning
    // expected, so deactivating must not log one of its own.
    awake->play();
    EXPECT_FALSE(awake->isPlaying());
    EXPECT_EQ(log.texts(engine::LogLevel::Warning),
              std::vector<std::string>{"AudioSource: cannot play on 'music', which is inactive"});
    awake->object().setActive(true);  // awake again
    EXPECT_TRUE(awake->isPlaying());
    // Disabling the component alone silences it too, with its object still active.
    awake->setEnabled(false);
    EXPECT_FALSE(awake->isPlaying());

    // A source added to a live object with the flag set later has already woken.
    auto& late = rt->createObject("late").add<AudioSource>();
    late.clip = beep(1.0f);
    late.playOnAwake = true;
    EXPECT_FALSE(late.isPlaying());

    rt->remove(awake->object());
    rt.step();
    EXPECT_EQ(rt->module<AudioSystem>()->voiceCount(), 0);
}

TEST_F(AudioStateTest, SoundsHoldStillWhileTheGameIsSuspendedButNotWhenItIsPaused) {
    source->play();
    rt.step(10, kFrame);
    // The clip has used 10 of its 30 frames here. The 240 frames stepped while suspended must not
    // add to that.
    rt->setSuspended(engine::Engine::Suspension::Overlay, true);
    rt.step(120, kFrame);
    EXPECT_TRUE(source->isPlaying());
    source->playOneShot();  // asked for during the video: waits for its end
    rt.step(120, kFrame);
    EXPECT_EQ(source->oneShotsPlaying(), 1);
    rt->setSuspended(engine::Engine::Suspension::Overlay, false);
    rt.step(19, kFrame);  // 10 + 19 frames of the clip's 30
    EXPECT_TRUE(source->isPlaying());
    rt.step(1, kFrame);
    EXPECT_FALSE(source->isPlaying());
    // The one-shot began to age only when the suspension ended: 19 + 1 + 10 = 30 frames, its full
    // length.
    rt.step(10, kFrame);
    EXPECT_EQ(source->oneShotsPlaying(), 0);

    // A paused game (time scale 0) still hears its sounds end.
    rt->setTimeScale(0.0f);
    // Voices age by unscaled time, so 30 frames end the clip even though game time stands still.
    source->play();
    rt.step(30, kFrame);
    EXPECT_FALSE(source->isPlaying());
}

// The gain heard is the global volume while a listener is live, and zero otherwise. The volume is
// kept apart from the listener, which is why 0.25 returns when it is enabled again.
TEST_F(AudioStateTest, OnlyALiveListenerHearsAtTheGlobalVolume) {
    auto* audio = rt->module<AudioSystem>();
    EXPECT_FLOAT_EQ(audio->listenerGain(), 1.0f);
    AudioListener::setVolume(rt.engine(), 0.25f);
    EXPECT_FLOAT_EQ(audio->listenerGain(), 0.25f);
    listener->setEnabled(false);
    EXPECT_FLOAT_EQ(audio->listenerGain(), 0.0f);
    listener->setEnabled(true);
    EXPECT_FLOAT_EQ(audio->listenerGain(), 0.25f);
    // The volume is clamped to the range 0 to 1 when set: 7 becomes 1 and -1 becomes 0.
    AudioListener::setVolume(rt.engine(), 7.0f);
    EXPECT_FLOAT_EQ(AudioListener::volume(rt.engine()), 1.0f);
    AudioListener::setVolume(rt.engine(), -1.0f);
    EXPECT_FLOAT_EQ(AudioListener::volume(rt.engine()), 0.0f);
    // Back to full volume first, so that the zero checked at the end can only come from the
    // missing listener.
    AudioListener::setVolume(rt.engine(), 1.0f);
    rt->remove(listener->object());
    rt.step();
    EXPECT_FLOAT_EQ(audio->listenerGain(), 0.0f);
}

TEST(AudioMixerTest, ExposedParametersDriveTheirGroupsThroughContentsMapping) {
    engine::Log log;
    auto mixer = std::make_shared<AudioMixer>();
    auto sfx = mixer->addGroup("SFX");
    auto music = mixer->addGroup("Music");
    // Placed under Music, so its sound passes through three gains. A group added without a parent
    // hangs under the master.
    auto quiet = mixer->addGroup("Quiet", music);
    mixer->exposeParameter("SFXVolume", sfx, AudioMixer::decibels(), 0.0f);
    mixer->exposeParameter("MusicVolume", music, AudioMixer::linear(), 1.0f);
    EXPECT_EQ(mixer->group("SFX"), sfx);
    EXPECT_EQ(mixer->group("nothing"), nullptr);
    EXPECT_EQ(sfx->parent(), mixer->master());

    // Decibels map to 10^(dB/20): -20 gives 0.1 and +6 gives about 1.995, so boosting is allowed.
    // At -80 the formula would leave 0.0001, but the mapping makes it exact silence.
    EXPECT_TRUE(mixer->setFloat("SFXVolume", -20.0f, log));
    EXPECT_NEAR(sfx->gain(), 0.1f, 1e-6f);
    EXPECT_EQ(mixer->getFloat("SFXVolume"), -20.0f);  // the value is kept as given
    mixer->setFloat("SFXVolume", -80.0f, log);
    EXPECT_EQ(sfx->gain(), 0.0f);
    mixer->setFloat("SFXVolume", 6.0f, log);
    EXPECT_NEAR(sfx->gain(), 1.9953f, 1e-3f);

    mixer->setFloat("MusicVolume", 0.5f, log);
    quiet->setGain(0.5f);
    mixer->master()->setGain(0.5f);
    // Its own 0.5 times Music's 0.5 times the master's 0.5.
    EXPECT_FLOAT_EQ(quiet->effectiveGain(), 0.125f);
    mixer->setFloat("MusicVolume", -3.0f, log);  // a linear gain below zero is silence
    EXPECT_EQ(music->gain(), 0.0f);

    engine::LogCapture capture(log);
    // Names are matched with their case. An unknown one changes nothing: setting it returns false
    // and logs, reading it gives no value.
    EXPECT_FALSE(mixer->setFloat("sfxvolume", 0.0f, log));
    EXPECT_EQ(capture.texts(), std::vector<std::string>{"AudioMixer: no exposed parameter named 'sfxvolume'"});
    EXPECT_EQ(mixer->getFloat("sfxvolume"), std::nullopt);
}

// ---- Through a real device: OpenAL Soft's wave-file output -----------------------

struct WaveFile {
    // Stays 0 when the bytes are not a RIFF file, which record() would report as a wrong channel
    // count.
    int channels = 0;
    std::vector<float> samples;  // interleaved
};

// Reads what the wave output wrote: 16-bit integer or 32-bit float PCM.
WaveFile readWave(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    WaveFile out;
    // Copied with memcpy because a value may lie at an address not aligned for its type. The file
    // is little-endian, so this expects a host of the same order.
    auto u16 = [&](std::size_t at) {
        std::uint16_t v;
        std::memcpy(&v, &bytes[at], 2);
        return v;
    };
    auto u32 = [&](std::size_t at) {
        std::uint32_t v;
        std::memcpy(&v, &bytes[at], 4);
        return v;
    };
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0) return out;
    int bits = 0;
    bool isFloat = false;
    // After the 12-byte RIFF header come chunks, each with a 4-letter id, a 4-byte size and then
    // its body. Unknown chunks are stepped over.
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        std::string id(&bytes[at], 4);
        std::size_t size = u32(at + 4);
        std::size_t body = at + 8;
        // This chunk has to come before the data, since the sample width read here sets the step
        // through the samples.
        if (id == "fmt ") {
            std::uint16_t tag = u16(body);
            out.channels = u16(body + 2);
            bits = u16(body + 14);
            if (tag == 0xFFFE) tag = u16(body + 24);  // the extensible form names its sub-format
            // Tag 3 is IEEE float; otherwise the samples are taken as integers.
            isFloat = tag == 3;
        } else if (id == "data") {
            // The size is written at close; take what is there in any case.
            std::size_t end = std::min(bytes.size(), size ? body + size : bytes.size());
            // Stops before a sample that would be cut off at the end. Formats other than the two
            // below add no samples.
            for (std::size_t p = body; p + bits / 8 <= end; p += bits / 8) {
                if (isFloat && bits == 32) {
                    float f;
                    std::memcpy(&f, &bytes[p], 4);
                    out.samples.push_back(f);
                } else if (!isFloat && bits == 16) {
                    // Scales to -1 up to just under 1: 16384 becomes 0.5 and -32768 becomes -1.
                    out.samples.push_back(static_cast<std::int16_t>(u16(p)) / 32768.0f);
                }
            }
            break;
        }
        // Chunks start at even offsets, so an odd size has a padding byte after it: a body of 5
        // bytes moves on by 8 + 5 + 1 = 14.
        at = body + size + (size & 1);
    }
    return out;
}

// Gives 0 for an empty list as well, so silence proves something only once the number of samples
// is known; record() checks that.
float peak(const std::vector<float>& samples) {
    float p = 0;
    for (float s : samples) p = std::max(p, std::fabs(s));
    return p;
}

class AudioDeviceTest : public ::testing::Test {
protected:
    // Runs once for the suite, before any device opens. All its tests then use the same output
    // path, because a later change to the settings would not be read.
    static void SetUpTestSuite() {
        dir().emplace("bladefling-audio");
        // A known output format, so that the file's growth tells the time played.
        std::ofstream(folder() / "alsoft.conf") << "[general]\ndrivers=wave\ndither=false\nchannels=stereo\nsample-"
                                                   "type=int16\nfrequency=44100\n[wave]\nfile="
                                                << (folder() / "out.wav").string() << "\n";
        // OpenAL Soft reads these once, when the first device opens.
        ::setenv("ALSOFT_CONF", (folder() / "alsoft.conf").c_str(), 1);
        ::setenv("ALSOFT_DRIVERS", "wave", 1);
    }
    static void TearDownTestSuite() { dir().reset(); }
    // Static because each test gets a fixture object of its own while the folder must outlast them
    // all. It is empty outside the span between suite set-up and tear-down, when folder() must not
    // be called.
    static std::optional<testsupport::TempDir>& dir() {
        static std::optional<testsupport::TempDir> d;
        return d;
    }
    static const fs::path& folder() { return dir()->path(); }

    // The defaults give an audible sound, so a test names just the one thing it changes.
    struct Setup {
        bool mute = false;
        bool listenerEnabled = true;
        float globalVolume = 1.0f;
        float sfxDecibels = 0.0f;
        float duration = 0.3f;  // of the clip; long clips are made on a worker
    };

    // Plays a synthesised clip through the wave output; returns what was
    // written (0.3 s past the clip's end).
    std::vector<float> record(const Setup& setup) {
        const fs::path wave = folder() / "out.wav";
        std::uintmax_t playedAt = 0;
        // Rate times two channels times two bytes per sample, matching the output format set for
        // the suite: 176400.
        const std::uintmax_t bytesPerSecond = 44100 * 2 * 2;
        {
            engine::PlatformOptions options;
            // Without this a headless runtime takes the null backend and no file is written.
            options.audioDeviceWhenHeadless = true;
            engine::HeadlessRuntime rt(options);
            EXPECT_TRUE(rt->module<AudioSystem>()->hasDevice());
            AudioListener::setVolume(rt.engine(), setup.globalVolume);
            auto mixer = std::make_shared<AudioMixer>();
            mixer->exposeParameter("SFXVolume", mixer->addGroup("SFX"), AudioMixer::decibels(), 0.0f);
            mixer->setFloat("SFXVolume", setup.sfxDecibels, rt->log());
            AudioSource* source = nullptr;
            rt.load([&](engine::Engine& e) {
                e.createObject("camera").add<AudioListener>().setEnabled(setup.listenerEnabled);
                source = &e.createObject("speaker").add<AudioSource>();
                source->clip = synth::Sound()
                                   .tone({.wave = synth::Wave::Square,
                                          .frequency = 330,
                                          .endFrequency = 660,
                                          .duration = setup.duration,
                                          .volume = 0.6f})
                                   .clip("laser");
                source->mute = setup.mute;
                source->outputGroup = mixer->group("SFX");
            });
            rt.step();  // the listener's gain is in place before the play
            // The device has been writing since it opened, so the file already has some length.
            // The target is counted from here: a 0.3 s clip adds 0.6 s, or 105840 bytes.
            playedAt = fs::file_size(wave);
            source->play();
            // The device writes in real time: wait until the clip and 0.3 s more are there.
            const auto until = playedAt + static_cast<std::uintmax_t>(bytesPerSecond * (setup.duration + 0.3f));
            testsupport::waitUntil([&] { return fs::file_size(wave) >= until; }, [&] { rt.step(); },
                                   std::chrono::milliseconds(5));
            EXPECT_GE(fs::file_size(wave), until) << "the wave output stalled";
        }  // closing the device completes the file
        WaveFile all = readWave(wave);
        EXPECT_EQ(all.channels, 2);
        // Bytes halved give 16-bit samples. A file cut short would otherwise pass as silence in
        // the tests that expect none to be heard.
        EXPECT_GE(all.samples.size(),
                  (playedAt + static_cast<std::uintmax_t>(bytesPerSecond * (setup.duration + 0.3f))) / 2);
        return all.samples;
    }

    // A one-second clip that began 0.4 s before the device opened: its last
    // 0.6 s and half a second more are written.
    static void waitForTheRest(engine::Engine& e, const fs::path& wave) {
        // 1.1 s of output, 194040 bytes. The frames run meanwhile have a length of 0, so they add
        // nothing to the engine's time while the device plays on.
        const std::uintmax_t until = 44100 * 2 * 2 * 11 / 10;
        testsupport::waitUntil([&] { return fs::file_size(wave) >= until; }, [&] { e.frame(0.0f); },
                               std::chrono::milliseconds(5));
        EXPECT_GE(fs::file_size(wave), until) << "the wave output stalled";
    }
    // Joined where its clock had got to: the 0.6 s left of it are heard, not the whole second.
    static void expectJoinedWhereItsClockWas(const fs::path& wave) {
        auto samples = readWave(wave).samples;
        // Counts samples of both channels, hence the factor 2 in the bounds. 0.6 s gives 52920,
        // between 44100 and 61740; a clip played from its start would give 88200.
        auto loud = std::count_if(samples.begin(), samples.end(), [](float s) { return std::fabs(s) > 0.02f; });
        EXPECT_GT(loud, 2 * 44100 * 50 / 100);
        EXPECT_LT(loud, 2 * 44100 * 70 / 100);
    }
};

TEST_F(AudioDeviceTest, ASynthesisedClipIsHeard) {
    auto samples = record({});
    EXPECT_GT(peak(samples), 0.05f);
    // A square wave is loud all the way through: the loud stretch is the clip's 0.3 s.
    auto loud = std::count_if(samples.begin(), samples.end(), [](float s) { return std::fabs(s) > 0.02f; });
    // 0.3 s in two channels is 26460 samples, and the bounds of 0.25 s and 0.35 s are 22050 and
    // 30870.
    EXPECT_GT(loud, 2 * 44100 * 25 / 100);
    EXPECT_LT(loud, 2 * 44100 * 35 / 100);
}

TEST_F(AudioDeviceTest, ALongClipMadeOnAWorkerIsHeardToItsEnd) {
    // Joined late by the time its samples took, from where its clock had got to.
    auto samples = record({.duration = 2.0f});
    auto loud = std::count_if(samples.begin(), samples.end(), [](float s) { return std::fabs(s) > 0.02f; });
    // Up to half a second may be missing at the start, but the upper bound hardly exceeds the 2 s,
    // so the clip must not be heard twice.
    EXPECT_GT(loud, 2 * 44100 * 150 / 100);
    EXPECT_LT(loud, 2 * 44100 * 205 / 100);
}

TEST_F(AudioDeviceTest, AWindowsDeviceOpensOnceTheFirstFrameIsShownAndASoundUnderWayJoinsIt) {
    const fs::path wave = folder() / "out.wav";
    // An earlier test may have left its output, and the checks below take the file's existence as
    // the sign that a device was opened.
    fs::remove(wave);
    {
        engine::Engine e;
        auto& audio = e.addModule(
            std::make_unique<AudioSystem>(engine::AudioOptions{.openDevice = true, .openAfterFirstFrame = true}));
        e.createObject("camera").add<AudioListener>();
        auto& source = e.createObject("speaker").add<AudioSource>();
        source.clip = beep(1.0f);
        source.play();
        // Moves the voice to 0.4 s with no device there, leaving the 0.6 s that the device must
        // play.
        e.frame(0.4f);
        EXPECT_FALSE(fs::exists(wave)) << "the device was opened before the first frame was shown";
        EXPECT_TRUE(source.isPlaying());
        EXPECT_TRUE(audio.hasDevice());  // waits for the worker
        EXPECT_TRUE(fs::exists(wave));
        waitForTheRest(e, wave);
    }
    expectJoinedWhereItsClockWas(wave);
}

TEST_F(AudioDeviceTest, APagesDeviceOpensAtThePlayersFirstGestureAndASoundUnderWayJoinsIt) {
    const fs::path wave = folder() / "out.wav";
    fs::remove(wave);
    {
        engine::Engine e;
        auto& audio = e.addModule(std::make_unique<AudioSystem>(
            engine::AudioOptions{.openDevice = true, .openAfterFirstFrame = true, .openAtGesture = true}));
        e.createObject("camera").add<AudioListener>();
        auto& source = e.createObject("speaker").add<AudioSource>();
        source.clip = beep(1.0f);
        source.play();
        // Four frames of 0.1 s take the voice to 0.4 s. None of them may open the device, though
        // the first frame has long been shown.
        for (int i = 0; i < 4; ++i) e.frame(0.1f);
        EXPECT_FALSE(audio.hasDevice()) << "nothing to wait for before the gesture";
        EXPECT_FALSE(fs::exists(wave)) << "the device was opened before the player's gesture";
        EXPECT_TRUE(source.isPlaying());
        // Opens the device before it returns, unlike the opening on a worker in the test above, so
        // the file can be checked at once.
        audio.gesture();
        EXPECT_TRUE(fs::exists(wave)) << "the device was not opened within the gesture";
        EXPECT_TRUE(audio.hasDevice());
        audio.gesture();  // a later gesture opens nothing more
        waitForTheRest(e, wave);
    }
    expectJoinedWhereItsClockWas(wave);
}

TEST_F(AudioDeviceTest, WhatIsNotHeardIsSilent) {
    struct Case {
        const char* what;
        Setup setup;
    };
    const Case cases[] = {
        {"muted source", {.mute = true}},
        {"listener disabled", {.listenerEnabled = false}},
        {"global volume 0", {.globalVolume = 0.0f}},
        {"group at -80 dB", {.sfxDecibels = -80.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto samples = record(c.setup);
        // Exact zero can be asked for because dithering is off in the settings; it would add faint
        // noise to silence.
        EXPECT_EQ(peak(samples), 0.0f);
    }
}

#if GTEST_HAS_DEATH_TEST  // it runs in a process of its own
TEST(AudioNoDevice, RunsSilentWithOneWarning) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: OpenAL reads its settings once
    // The child can report only through its exit code, so the checks are gathered in ok. The
    // runtime lives in an inner block because std::exit does not destroy local objects.
    EXPECT_EXIT(
        {
            ::setenv("ALSOFT_DRIVERS", "no-such-backend", 1);
            bool ok;
            {
                engine::PlatformOptions options;
                options.audioDeviceWhenHeadless = true;
                engine::HeadlessRuntime rt(options);
                AudioSource* source = nullptr;
                rt.load([&](engine::Engine& e) {
                    source = &e.createObject("speaker").add<AudioSource>();
                    source->clip = beep(0.5f);
                });
                source->play();
                rt.step();
                // Told once the system joined its engine, before any scene.
                const auto lines = rt->log().recent();
                ok = !rt->module<AudioSystem>()->hasDevice() && source->isPlaying() && lines.size() == 1 &&
                     lines[0].text == "Audio: no audio device could be opened; the game runs without sound";
            }
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
#endif

}  // namespace

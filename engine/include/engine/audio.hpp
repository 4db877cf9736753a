// For the game and content.
// Sound: clips of PCM samples, sources that play them, a mixer whose exposed
// parameters set the loudness of output groups, and the listener that hears
// them. The audio system (a module) plays through OpenAL Soft; without a
// device (headless, or none could be opened) it runs silent but keeps every
// source's state (playing, stopped, one-shot counts) on the same clock, so
// tests and the dump see what a player would hear. While the game is
// suspended (a full-screen video, a minimised window) every sound holds still
// and goes on when the game resumes. Sounds play in real time: the game's time
// scale does not slow them.
//
//   auto clip = engine::synth::Sound().tone({.wave = engine::synth::Wave::Square,
//                                            .frequency = 880, .endFrequency = 220,
//                                            .duration = 0.25f}).clip("laser");
//   auto& source = object.add<engine::AudioSource>();
//   source.clip = clip;
//   source.outputGroup = mixer->group("SFX");
//   source.play();            // restarts
//   source.playOneShot();     // overlaps what already plays
#pragma once

#include <engine/component.hpp>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Log;

// Shared, immutable sample data: mono or stereo, 16-bit, interleaved. A clip
// may be made of a recipe: its length is known at once and its samples are
// made when first read (when a device is to play it), once, by whichever
// thread reads them first (the audio system makes long ones on a worker); a
// silent system only needs the length.
class AudioClip {
public:
    AudioClip(std::string name, int sampleRate, int channels, std::vector<std::int16_t> samples);
    using Recipe = std::function<std::vector<std::int16_t>()>;
    // Does about `budget` samples' more of a recipe's work; true once the
    // recipe itself would return at once.
    using Progress = std::function<bool(std::size_t budget)>;
    AudioClip(std::string name, int sampleRate, int channels, std::size_t frames, Recipe recipe,
              Progress progress = {});
    // From floats in [-1, 1] (clamped).
    static std::shared_ptr<const AudioClip> fromFloats(std::string name, int sampleRate, int channels,
                                                       const std::vector<float>& samples);
    static std::vector<std::int16_t> toPcm(const std::vector<float>& samples);
    static std::int16_t toPcm(float sample);

    const std::string& name() const { return name_; }
    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    std::size_t frames() const { return frames_; }
    float duration() const { return static_cast<float>(frames()) / static_cast<float>(sampleRate_); }
    const std::vector<std::int16_t>& samples() const;
    // The samples have been made (always so for a clip made of samples).
    bool made() const { return made_.load(std::memory_order_acquire); }
    // Makes part of the samples, about `budget` of them, so that a long clip
    // can be made in short slices; true once made. A clip without a way to
    // make part of itself is made whole. Never while another thread makes it.
    bool makeSome(std::size_t budget) const;

private:
    std::string name_;
    int sampleRate_;
    int channels_;
    std::size_t frames_;
    mutable Recipe recipe_;
    mutable Progress progress_;
    mutable std::vector<std::int16_t> samples_;
    mutable std::once_flag making_;
    mutable std::atomic<bool> made_{true};
};

using ClipPtr = std::shared_ptr<const AudioClip>;

// An output group of a mixer. Its loudness is its own gain times its parent's.
class AudioMixerGroup {
public:
    AudioMixerGroup(std::string name, std::shared_ptr<AudioMixerGroup> parent);
    const std::string& name() const { return name_; }
    const std::shared_ptr<AudioMixerGroup>& parent() const { return parent_; }
    float gain() const { return gain_; }
    void setGain(float linear);  // negative or not a number: silent
    float effectiveGain() const;

private:
    std::string name_;
    std::shared_ptr<AudioMixerGroup> parent_;
    float gain_ = 1.0f;
};

// A mixer: a master group, groups under it, and named float parameters that
// content exposes. The game passes values through unchanged; each parameter's
// mapping (content's choice) turns a value into its group's gain.
class AudioMixer {
public:
    using Mapping = std::function<float(float value)>;
    // Decibels: gain = 10^(value / 20); -80 dB and below is silence.
    static Mapping decibels();
    // The value is the gain itself.
    static Mapping linear();

    explicit AudioMixer(std::string masterName = "Master");

    const std::shared_ptr<AudioMixerGroup>& master() const { return groups_.front(); }
    // A new group under `parent` (the master when null).
    std::shared_ptr<AudioMixerGroup> addGroup(std::string name, std::shared_ptr<AudioMixerGroup> parent = nullptr);
    std::shared_ptr<AudioMixerGroup> group(std::string_view name) const;

    // Exposes `name`, driving `group`'s gain through `mapping`, at `initial`.
    void exposeParameter(std::string name, std::shared_ptr<AudioMixerGroup> group, Mapping mapping, float initial);
    // An unknown name is an error in `log` (the caller's engine's: a mixer is
    // an asset, shared by whoever holds it); false then.
    bool setFloat(std::string_view name, float value, Log& log);
    std::optional<float> getFloat(std::string_view name) const;

private:
    struct Parameter {
        std::string name;
        std::shared_ptr<AudioMixerGroup> group;
        Mapping mapping;
        float value;
    };
    std::vector<std::shared_ptr<AudioMixerGroup>> groups_;
    std::vector<Parameter> parameters_;
};

class AudioSystem;

// Plays one clip at a time (play restarts it) plus any number of overlapping
// one-shots. Fields may change while it plays; they apply from the audio
// module's update, late in the frame.
class AudioSource : public Component {
public:
    ClipPtr clip;
    float volume = 1.0f;  // 0 to 1
    float pitch = 1.0f;   // playback rate: 2 is an octave up and twice as fast
    bool loop = false;
    bool mute = false;                             // plays on, silently
    bool playOnAwake = false;                      // starts when it goes live (its object active, itself enabled)
    std::shared_ptr<AudioMixerGroup> outputGroup;  // none: straight to the listener

    // Starts `clip` from the beginning, cutting the previous play (not the one-shots).
    void play();
    // Plays a clip (this source's when null) once over whatever plays, at
    // volume x volumeScale; never loops.
    void playOneShot(ClipPtr oneShot = nullptr, float volumeScale = 1.0f);
    // Stops the clip and every one-shot.
    void stop();

    bool isPlaying() const;  // the clip started by play()
    int oneShotsPlaying() const;
    int plays() const { return plays_; }        // play() calls that started the clip
    int oneShots() const { return oneShots_; }  // one-shots started

protected:
    void onAttach() override;
    void onDetach() override;
    void onLiveChanged(bool live) override;

private:
    AudioSystem* system_ = nullptr;
    int plays_ = 0;
    int oneShots_ = 0;
};

// Hears the sources. While no listener is live (none in the scene, or the one
// there disabled), nothing is heard. The global volume scales everything; it
// belongs to the engine's audio system, not to a scene, and survives scene
// loads. Without an audio system there is nothing to hear: setting it does
// nothing and it reads as 1.
class AudioListener : public Component {
public:
    static void setVolume(Engine& engine, float volume);  // 0 to 1
    static float volume(const Engine& engine);

protected:
    void onAttach() override;
    void onDetach() override;
    void onLiveChanged(bool live) override;

private:
    AudioSystem* system_ = nullptr;
    bool counted_ = false;
};

}  // namespace engine

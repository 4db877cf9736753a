// The audio system on OpenAL Soft. Every sound is a voice: the clip a source
// plays, or one of its one-shots. A voice always keeps its own clock (advanced
// by the real frame time), so sources report the same states with or without
// a device; with one, each voice also holds an OpenAL source from a small pool
// and the device's own state decides when it has ended. A long clip not made
// yet (the music) is made on a worker, or, in a page without workers, a slice
// of a few milliseconds a frame: its voice runs on its own clock meanwhile and
// joins the device where that clock has got to, so that no frame waits for it.
// In a window the device itself is opened on a worker once the first frame is
// shown, for the same reason: until it is open every voice runs on its own
// clock, and then joins it where that clock has got to. A page opens it at
// the player's first gesture instead (its audio could not play before one),
// and the voices join it the same way.
#include "audio/audio_system.hpp"

#include <engine/audio.hpp>
#include <engine/engine.hpp>
#include <engine/log.hpp>

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <system_error>
#include <thread>

namespace engine {

namespace {
// More would rarely be heard apart; OpenAL Soft's default limit is 256.
constexpr std::size_t kMaxAlSources = 64;
// Shorter clips are made on the spot, when first played: a few milliseconds
// at most, and a short sound heard late would be heard wrong.
constexpr float kMakeInlineSeconds = 1.0f;
// A browser build without threads makes every clip on the spot.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kWorkers = false;
#else
constexpr bool kWorkers = true;
#endif
// A page's audio belongs to its main thread.
#if defined(__EMSCRIPTEN__)
constexpr bool kDeviceOnWorker = false;
#else
constexpr bool kDeviceOnWorker = true;
#endif
// Without workers a long clip is made on the main thread, a slice a frame:
// short enough that a slow phone's frame stays well under the 50 ms a page
// may block before the browser counts it against the page's responsiveness.
constexpr auto kSliceTime = std::chrono::microseconds(3000);
constexpr std::size_t kSliceSamples = 2048;  // how often the slice's time is checked
}  // namespace

struct AudioSystem::Impl {
    struct Voice {
        AudioSource* source;
        ClipPtr clip;
        bool oneShot;
        float volumeScale;
        double position = 0;  // seconds of the clip played (at pitch 1)
        ALuint al = 0;
        bool waiting = false;  // for its clip's samples, made on a worker
    };
    struct Buffer {
        const AudioClip* key;
        std::weak_ptr<const AudioClip> clip;
        ALuint buffer;
    };

    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    std::vector<Voice> voices;
    std::vector<Buffer> buffers;
    std::vector<ALuint> freeSources;
    // Clips being made on workers (or a slice a frame, without workers). A
    // worker holds its clip and touches nothing else, so it is left to finish
    // (or to end with the process) on its own: a game closed at once does not
    // wait for its music.
    std::vector<ClipPtr> making;
    std::size_t sourcesMade = 0;
    float globalVolume = 1.0f;  // the listener's volume: the program's, not a scene's
    bool deviceFailed = false;
    bool warnedNoSources = false;
    int liveListeners = 0;
    bool held = false;  // the game is suspended: every voice holds still
    std::map<std::string, int, std::less<>> playCounts;
    std::uint64_t frames = 0;

    // Opening the device: at once, on a worker once the first frame is
    // shown, or at the player's first gesture (see AudioOptions). What the
    // worker got is read once `opened` is set; nothing else touches OpenAL
    // until then.
    enum class Opening { Done, Later, OnWorker, AtGesture };
    Opening opening = Opening::Done;
    int updatesBeforeOpening = 0;
    std::thread opener;
    std::atomic<bool> opened{false};
    ALCdevice* openedDevice = nullptr;
    ALCcontext* openedContext = nullptr;

    explicit Impl(const AudioOptions& options) {
        if (!options.openDevice) return;
        if (options.openAtGesture) {
            opening = Opening::AtGesture;
            return;
        }
        if (kDeviceOnWorker && options.openAfterFirstFrame) {
            opening = Opening::Later;
            return;
        }
        openDevice(openedDevice, openedContext);
        takeDevice();  // told once the system has its engine's log
    }

    static void openDevice(ALCdevice*& device, ALCcontext*& context) {
        device = alcOpenDevice(nullptr);
        if (device && !(context = alcCreateContext(device, nullptr))) {
            alcCloseDevice(device);
            device = nullptr;
        }
    }

    void startOpening() {
        opening = Opening::OnWorker;
        try {
            opener = std::thread([this] {
                openDevice(openedDevice, openedContext);
                opened.store(true, std::memory_order_release);
            });
        } catch (const std::system_error&) {
            opened.store(true, std::memory_order_release);  // no worker: no device either
        }
    }

    // The device opened on the worker, once it is done (waited for when
    // `wait`): true when the attempt has ended, device or not.
    bool deviceOpened(bool wait) {
        if (!wait && !opened.load(std::memory_order_acquire)) return false;
        if (opener.joinable()) opener.join();
        opening = Opening::Done;
        takeDevice();
        return true;
    }

    // The player's gesture: the device opens here, in its event.
    void openAtGesture(Log& log) {
        if (opening != Opening::AtGesture) return;
        opening = Opening::Done;
        openDevice(openedDevice, openedContext);
        takeDevice();
        deviceTaken(log);
    }

    void takeDevice() {
        if (openedContext && alcMakeContextCurrent(openedContext)) {
            device = openedDevice;
            context = openedContext;
            alListenerf(AL_GAIN, 0.0f);
            return;
        }
        if (openedContext) alcDestroyContext(openedContext);
        if (openedDevice) alcCloseDevice(openedDevice);
        deviceFailed = true;
    }

    ~Impl() {
        if (opening == Opening::OnWorker) deviceOpened(true);
        voices.clear();
        if (!context) return;
        for (ALuint s : freeSources) alDeleteSources(1, &s);
        for (auto& b : buffers) alDeleteBuffers(1, &b.buffer);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
        alcCloseDevice(device);
    }

    ALuint bufferFor(const ClipPtr& clip) {
        for (auto& b : buffers) {
            if (b.key != clip.get()) continue;
            if (b.clip.lock() == clip) return b.buffer;
            // A new clip at the address of one that is gone.
            alDeleteBuffers(1, &b.buffer);
            b = buffers.back();
            buffers.pop_back();
            break;
        }
        ALuint buffer = 0;
        alGetError();
        alGenBuffers(1, &buffer);
        if (alGetError() != AL_NO_ERROR) return 0;
        ALenum format = clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
        const auto& pcm = clip->samples();
        alBufferData(buffer, format, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(std::int16_t)),
                     clip->sampleRate());
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &buffer);
            return 0;
        }
        buffers.push_back({clip.get(), clip, buffer});
        return buffer;
    }

    // Buffers of clips nobody holds any more (no voice either: voices hold their clip).
    void sweepBuffers() {
        std::erase_if(buffers, [](Buffer& b) {
            if (!b.clip.expired()) return false;
            alDeleteBuffers(1, &b.buffer);
            return true;
        });
    }

    ALuint takeSource(Log& log) {
        if (!freeSources.empty()) {
            ALuint s = freeSources.back();
            freeSources.pop_back();
            return s;
        }
        if (sourcesMade < kMaxAlSources) {
            ALuint s = 0;
            alGetError();
            alGenSources(1, &s);
            if (alGetError() == AL_NO_ERROR) {
                ++sourcesMade;
                // Sounds play at the listener: the game has no positional audio.
                alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
                alSource3f(s, AL_POSITION, 0, 0, 0);
                return s;
            }
        }
        if (!warnedNoSources) {
            warnedNoSources = true;
            log.warning("Audio: too many sounds at once; the newest ones are not heard");
        }
        return 0;
    }

    void release(Voice& v) {
        if (!v.al) return;
        alSourceStop(v.al);
        alSourcei(v.al, AL_BUFFER, 0);
        freeSources.push_back(v.al);
        v.al = 0;
    }

    static float gainOf(const Voice& v) {
        const AudioSource& s = *v.source;
        if (s.mute) return 0.0f;
        float g = std::clamp(s.volume, 0.0f, 1.0f) * std::max(v.volumeScale, 0.0f);
        if (s.outputGroup) g *= s.outputGroup->effectiveGain();
        return std::isfinite(g) ? g : 0.0f;
    }
    static float pitchOf(const Voice& v) {
        float p = v.source->pitch;
        return std::isfinite(p) ? std::clamp(p, 0.0f, 8.0f) : 1.0f;
    }
    static bool loops(const Voice& v) { return !v.oneShot && v.source->loop; }

    void apply(const Voice& v) {
        alSourcef(v.al, AL_GAIN, gainOf(v));
        alSourcef(v.al, AL_PITCH, std::max(pitchOf(v), 0.01f));
        alSourcei(v.al, AL_LOOPING, loops(v) ? AL_TRUE : AL_FALSE);
    }

    void start(AudioSource& source, ClipPtr clip, bool oneShot, float volumeScale) {
        ++playCounts[clip->name()];
        Voice v{&source, std::move(clip), oneShot, volumeScale};
        if (context) join(v, source.engine().log());
        voices.push_back(std::move(v));
    }

    // A voice joins the device: at once, or once its clip is made (on a worker,
    // or a slice a frame).
    void join(Voice& v, Log& log) {
        if (!v.clip->made() && v.clip->duration() > kMakeInlineSeconds && makeLater(v.clip)) {
            v.waiting = true;
        } else {
            attach(v, log);
        }
    }

    // False when no worker can be started: the clip is then made on the spot.
    bool makeLater(const ClipPtr& clip) {
        if (std::find(making.begin(), making.end(), clip) != making.end()) return true;
        if (!kWorkers) {
            making.push_back(clip);  // made by makeSlice()
            return true;
        }
        try {
            std::thread([clip] { clip->samples(); }).detach();
        } catch (const std::system_error&) {
            return false;
        }
        making.push_back(clip);
        return true;
    }

    // Gives the voice a device source playing its clip from where its clock is.
    void attach(Voice& v, Log& log) {
        ALuint buffer = bufferFor(v.clip);
        if (!buffer) return;
        v.al = takeSource(log);
        if (!v.al) return;
        alSourcei(v.al, AL_BUFFER, static_cast<ALint>(buffer));
        apply(v);
        if (v.position > 0) {
            double length = std::max(static_cast<double>(v.clip->duration()), 1e-6);
            alSourcef(v.al, AL_SEC_OFFSET, static_cast<float>(loops(v) ? std::fmod(v.position, length) : v.position));
        }
        if (!held) alSourcePlay(v.al);  // else it starts when the game resumes
    }

    // Without workers: a slice of the clips waiting to be made, in the order
    // they were first played.
    void makeSlice() {
        const auto until = std::chrono::steady_clock::now() + kSliceTime;
        for (const ClipPtr& clip : making) {
            while (!clip->makeSome(kSliceSamples))
                if (std::chrono::steady_clock::now() >= until) return;
            if (std::chrono::steady_clock::now() >= until) return;
        }
    }

    // Voices whose clips the workers have made join the device.
    void attachMade(Log& log) {
        std::erase_if(making, [](const ClipPtr& c) { return c->made(); });
        for (auto& v : voices) {
            if (!v.waiting || !v.clip->made()) continue;
            v.waiting = false;
            attach(v, log);
        }
    }

    void stop(const AudioSource& source, bool oneShotsToo) {
        std::erase_if(voices, [&](Voice& v) {
            if (v.source != &source || (v.oneShot && !oneShotsToo)) return false;
            release(v);
            return true;
        });
    }

    void hold(bool on) {
        if (on == held) return;
        held = on;
        for (auto& v : voices) {
            if (!v.al) continue;
            if (on) {
                alSourcePause(v.al);
            } else {
                alSourcePlay(v.al);  // a paused source resumes, one started while held begins
            }
        }
    }

    // The device is open (or will not be): the voices sounding so far join
    // it where their clocks have got to, or the game is told it is silent.
    void deviceTaken(Log& log) {
        if (deviceFailed) {
            log.warning("Audio: no audio device could be opened; the game runs without sound");
            return;
        }
        for (auto& v : voices)
            if (loops(v) || v.position < v.clip->duration()) join(v, log);  // the rest end on their clocks
        alListenerf(AL_GAIN, listenerGain());
    }

    // Silent without a live listener.
    float listenerGain() const { return liveListeners > 0 ? globalVolume : 0.0f; }

    void update(float dt, bool suspended, Log& log) {
        // The first frame is drawn and shown before the device is opened.
        if (opening == Opening::Later && ++updatesBeforeOpening > 1) startOpening();
        if (opening == Opening::OnWorker && deviceOpened(false)) deviceTaken(log);
        hold(suspended);
        if (held) dt = 0;
        std::erase_if(voices, [&](Voice& v) {
            bool ended;
            if (v.al) {
                apply(v);
                ALint state = AL_STOPPED;
                alGetSourcei(v.al, AL_SOURCE_STATE, &state);
                ended = state == AL_STOPPED;  // paused and not yet started are not ended
            } else {
                v.position += static_cast<double>(dt) * pitchOf(v);
                ended = !loops(v) && v.position >= v.clip->duration();
            }
            if (ended) release(v);
            return ended;
        });
        if (context) {
            // Not in the first frame: it is drawn as soon as it can be.
            if (!kWorkers && !making.empty() && frames > 0) makeSlice();
            if (!making.empty()) attachMade(log);
            alListenerf(AL_GAIN, listenerGain());
            if (++frames % 120 == 0) sweepBuffers();
        }
    }
};

AudioSystem::AudioSystem(AudioOptions options) : impl_(std::make_unique<Impl>(options)) {}
AudioSystem::~AudioSystem() = default;

bool AudioSystem::hasDevice() const {
    // Asked before the device is open, the answer waits for it (a gesture
    // cannot be waited for: no device yet).
    if (impl_->opening == Impl::Opening::Later) impl_->startOpening();
    if (impl_->opening == Impl::Opening::OnWorker && impl_->deviceOpened(true) && engine_)
        impl_->deviceTaken(engine_->log());
    return impl_->context != nullptr;
}
int AudioSystem::voiceCount() const { return static_cast<int>(impl_->voices.size()); }
float AudioSystem::listenerGain() const { return impl_->listenerGain(); }
const std::map<std::string, int, std::less<>>& AudioSystem::playCounts() const { return impl_->playCounts; }
// The player's first gesture opens a page's device, inside its event.
void AudioSystem::gesture() {
    if (engine_) impl_->openAtGesture(engine_->log());
}
// A full-screen video or a minimised window suspends the game; its sounds wait
// for it, as they would on a phone.
void AudioSystem::installed() {
    if (impl_->deviceFailed)
        engine_->log().warning("Audio: no audio device could be opened; the game runs without sound");
}

void AudioSystem::update() { impl_->update(engine_->unscaledFrameTime(), engine_->suspended(), engine_->log()); }

// ---- AudioSource ------------------------------------------------------------------

void AudioSource::onAttach() { system_ = engine().module<AudioSystem>(); }

void AudioSource::onDetach() { stop(); }

void AudioSource::onLiveChanged(bool live) {
    if (!live) {
        stop();
        return;
    }
    if (playOnAwake && clip) play();
}

void AudioSource::play() {
    if (!isActiveAndEnabled()) {
        engine().log().warning("AudioSource: cannot play on '" + object().name() + "', which is inactive");
        return;
    }
    if (!clip) return;
    ++plays_;
    if (!system_) return;
    system_->impl_->stop(*this, false);
    system_->impl_->start(*this, clip, false, 1.0f);
}

void AudioSource::playOneShot(ClipPtr oneShot, float volumeScale) {
    if (!isActiveAndEnabled()) {
        engine().log().warning("AudioSource: cannot play on '" + object().name() + "', which is inactive");
        return;
    }
    ClipPtr c = oneShot ? std::move(oneShot) : clip;
    if (!c) return;
    ++oneShots_;
    if (system_) system_->impl_->start(*this, std::move(c), true, volumeScale);
}

void AudioSource::stop() {
    if (system_) system_->impl_->stop(*this, true);
}

bool AudioSource::isPlaying() const {
    if (!system_) return false;
    auto& voices = system_->impl_->voices;
    return std::any_of(voices.begin(), voices.end(), [&](auto& v) { return v.source == this && !v.oneShot; });
}

int AudioSource::oneShotsPlaying() const {
    if (!system_) return 0;
    auto& voices = system_->impl_->voices;
    return static_cast<int>(
        std::count_if(voices.begin(), voices.end(), [&](auto& v) { return v.source == this && v.oneShot; }));
}

// ---- AudioListener ------------------------------------------------------------------

void AudioListener::setVolume(Engine& engine, float volume) {
    if (auto* system = engine.module<AudioSystem>())
        system->impl_->globalVolume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
}
float AudioListener::volume(const Engine& engine) {
    auto* system = engine.module<AudioSystem>();
    return system ? system->impl_->globalVolume : 1.0f;
}

void AudioListener::onAttach() { system_ = engine().module<AudioSystem>(); }

void AudioListener::onDetach() { onLiveChanged(false); }

void AudioListener::onLiveChanged(bool live) {
    if (!system_ || live == counted_) return;
    counted_ = live;
    system_->impl_->liveListeners += live ? 1 : -1;
}

}  // namespace engine

// The audio system: the module that plays every live source through OpenAL
// Soft, or silently without a device, keeping the same state on the same clock.
// The platform's set-up installs it and the state dump reads its counts; the
// game plays through sources and the listener (audio.hpp) and never sees it.
#pragma once

#include <engine/audio.hpp>
#include <engine/module.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace engine {

struct AudioOptions {
    // Off: no device is opened (headless); sources still keep their state.
    bool openDevice = true;
    // The device is opened on a worker once the first frame has been shown
    // (a window's start does not wait for it), instead of at once; sounds
    // played meanwhile keep their clocks and join it when it is open.
    bool openAfterFirstFrame = false;
    // The device is opened at the player's first gesture (gesture()), on the
    // thread that hears it: a page's audio may only run once the player has
    // touched the page, and some browsers let it run only when it is made in
    // the gesture's own event. Until then sounds keep their clocks, as above.
    bool openAtGesture = false;
};

class AudioSystem : public Module {
public:
    explicit AudioSystem(AudioOptions options = {});
    ~AudioSystem() override;

    // A device is open and sound is heard.
    bool hasDevice() const;
    // Voices sounding now (plays and one-shots), over every source.
    int voiceCount() const;
    // The gain the listener applies now: 0 while no listener is live.
    float listenerGain() const;
    // How many times each clip was started (plays and one-shots), by clip
    // name, since the system began: the state dump's count of sounds played.
    const std::map<std::string, int, std::less<>>& playCounts() const;
    // The player touched, clicked or pressed a key: a device waiting for that
    // (AudioOptions::openAtGesture) is opened now, within the event.
    void gesture();

    void installed() override;
    void update() override;

private:
    friend class AudioSource;
    friend class AudioListener;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine

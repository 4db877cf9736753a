// The audio manager: every sound effect is played by name. Each scene holds
// one, with a list of named entries; on start every entry gets an audio source
// of its own on a child object. Requests honour the player's sound switch; a
// name no entry carries is ignored, and the first matching entry wins.
#pragma once

#include <engine/audio.hpp>
#include <engine/behaviour.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class inventory;

// One named entry of the audio manager, set in the scene.
struct Sound {
    std::shared_ptr<engine::AudioMixerGroup> audioMixerGroup;
    engine::AudioSource* source = nullptr;  // made on start
    std::string clipName;
    engine::ClipPtr clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = false;
};

class AudioManager : public engine::Behaviour {
public:
    std::shared_ptr<engine::AudioMixer> audioMixer;
    static AudioManager* instance;
    std::vector<Sound> sound;
    inventory* myInventory = nullptr;
    bool soundPermision = false;

    void PlaySound(std::string_view name);
    void PlaySoundOne(std::string_view name);
    void StopSound(std::string_view name);
    void StopSoundInTime(std::string_view name, float time);
    void SetSFXVolume(float sfxLvl);
    void SetMusicVolume(float musicLvl);

    void onCreate() override;
    void onStart() override;
    void frameStep() override;
    void onRemove() override;
    void fields(engine::FieldVisitor& v) const override;

private:
    Sound* find(std::string_view name);
};

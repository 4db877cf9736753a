/*
 * Gives every sound entry its own audio source on start, then serves play and stop requests by
 * looking the name up through find. frameStep copies the inventory's sound switch into
 * soundPermision, which starts false, so requests made before the first frame step or without an
 * inventory do nothing. The two volume setters go straight to the mixer and do not depend on that
 * switch.
 */
#include "menus/AudioManager.hpp"

#include "economy/inventory.hpp"

#include <engine/engine.hpp>

AudioManager* AudioManager::instance = nullptr;

void AudioManager::onCreate() { instance = this; }

// Another manager may already have taken over instance, so it is cleared only while it still
// points here.
void AudioManager::onRemove() {
    if (instance == this) instance = nullptr;
}

void AudioManager::onStart() {
    myInventory = engine().findFirst<inventory>();
    for (std::size_t i = 0; i < sound.size(); ++i) {
        Sound& s = sound[i];
        auto& child = engine().createObject("Sound_" + std::to_string(i) + "_" + s.clipName, &object());
        auto& source = child.add<engine::AudioSource>();
        s.source = &source;
        source.clip = s.clip;
        source.pitch = s.pitch;
        source.volume = s.volume;
        source.playOnAwake = s.playOnAwake;
        source.loop = s.loop;
        source.mute = s.mute;
        source.outputGroup = s.audioMixerGroup;
    }
}

// The stored switch is inverted: soundValue 0 permits sound, any other value blocks it.
void AudioManager::frameStep() { soundPermision = myInventory && myInventory->soundValue == 0; }

// Callers may use the returned entry's source unchecked: an entry without one yields null.
Sound* AudioManager::find(std::string_view name) {
    if (!soundPermision) return nullptr;
    for (Sound& s : sound)
        if (s.clipName == name) return s.source ? &s : nullptr;
    return nullptr;
}

void AudioManager::PlaySound(std::string_view name) {
    if (Sound* s = find(name)) s->source->play();
}

void AudioManager::PlaySoundOne(std::string_view name) {
    if (Sound* s = find(name)) s->source->playOneShot(s->clip);
}

void AudioManager::StopSound(std::string_view name) {
    if (Sound* s = find(name)) s->source->stop();
}

void AudioManager::StopSoundInTime(std::string_view name, float) { StopSound(name); }

void AudioManager::SetSFXVolume(float sfxLvl) {
    if (audioMixer) audioMixer->setFloat("SFXVolume", sfxLvl, engine().log());
}

void AudioManager::SetMusicVolume(float musicLvl) {
    if (audioMixer) audioMixer->setFloat("MusicVolume", musicLvl, engine().log());
}

void AudioManager::fields(engine::FieldVisitor& v) const { v.field("soundPermision", soundPermision); }

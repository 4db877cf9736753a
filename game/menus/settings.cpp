/*
 * Links the audio panel's controls to the stored levels and mute switch. Showing the stored values
 * in onStart fires the same change events as the player does, so the setters here both apply and
 * store them.
 */
#include "menus/settings.hpp"

#include "economy/storedKeys.hpp"
#include "menus/AudioManager.hpp"

#include <engine/audio.hpp>
#include <engine/engine.hpp>

settings* settings::instance = nullptr;

void settings::onStart() {
    // Must come before the sliders are set: their events reach the mixer only through this
    // pointer.
    audioManager = engine().findFirst<AudioManager>();
    auto& store = engine().store();
    if (sfx) sfx->setValue(store.getFloat(keys::sfxlvl, 0.0f));
    if (music) music->setValue(store.getFloat(keys::musiclvl, 0.0f));
    if (muteT) muteT->setIsOn(store.getInt(keys::mute) == 1);
}

// The level is stored even when there is no audio manager to apply it.
void settings::SetSFXVolume(float sfxLvl) {
    if (audioManager) audioManager->SetSFXVolume(sfxLvl);
    engine().store().setFloat(keys::sfxlvl, sfxLvl);
}

void settings::SetMusicVolume(float musicLvl) {
    if (audioManager) audioManager->SetMusicVolume(musicLvl);
    engine().store().setFloat(keys::musiclvl, musicLvl);
}

// Reads the toggle's present state instead of flipping a flag; a missing toggle counts as not
// muted.
void settings::mute() {
    if (muteT && muteT->isOn()) {
        engine().store().setInt(keys::mute, 1);
        engine::AudioListener::setVolume(engine(), 0.0f);
        if (backgruound) backgruound->setActive(false);
    } else {
        engine().store().setInt(keys::mute, 0);
        engine::AudioListener::setVolume(engine(), 1.0f);
        if (backgruound) backgruound->setActive(true);
    }
}

void settings::fields(engine::FieldVisitor& v) const {
    v.field("muteT", muteT);
    v.field("backgruound", backgruound);
    v.field("sfx", sfx);
    v.field("music", music);
}

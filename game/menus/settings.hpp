// The audio sliders panel: the sound-effect and music levels (passed to the
// audio manager's mixer and stored) and the mute switch (the program's global
// listener volume, and the panel's background). The sliders' change events
// call SetSFXVolume and SetMusicVolume, the toggle's change event calls mute;
// on start the panel shows the stored levels and switch through those events.
#pragma once

#include <engine/behaviour.hpp>
#include <engine/ui.hpp>

class AudioManager;

class settings : public engine::Behaviour {
public:
    static settings* instance;
    AudioManager* audioManager = nullptr;
    engine::Toggle* muteT = nullptr;
    engine::SceneObject* backgruound = nullptr;
    engine::Slider* sfx = nullptr;
    engine::Slider* music = nullptr;

    void SetSFXVolume(float sfxLvl);
    void SetMusicVolume(float musicLvl);
    void mute();

    void onStart() override;
    void fields(engine::FieldVisitor& v) const override;
};

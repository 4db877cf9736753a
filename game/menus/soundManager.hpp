// A handful of fixed clips played through one source, driven by buttons and
// animation events in the scenes.
#pragma once

#include <engine/audio.hpp>
#include <engine/behaviour.hpp>

class soundManager : public engine::Behaviour {
public:
    engine::ClipPtr rewardGoldSound;
    engine::ClipPtr winSound;
    engine::ClipPtr levelSound;
    bool levelSoundPlay = false;
    engine::ClipPtr loseSound;
    engine::ClipPtr collectSound;
    engine::ClipPtr enamyDieSound;
    engine::ClipPtr lightning;
    engine::AudioSource* source = nullptr;

    void rewardGoldSoundPlay();
    void WinSonudPlay();
    void loseSonudPlay();
    void collectSonudPlay();
    void enamyDieSoundPlay();
    void lightningSoundPlay();

    void onStart() override;
    const engine::MethodTable& methods() const override;
};

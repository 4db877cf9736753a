// The in-play settings panel: the sound and vibration switches with their off
// marks. Switching sound here switches the scene's audio listener at once.
// Its operations are bound to the panel's buttons.
#pragma once

#include <engine/audio.hpp>
#include <engine/behaviour.hpp>

class inventory;

class settings2 : public engine::Behaviour {
public:
    static settings2* instance;
    engine::SceneObject* vibraButtonClosed = nullptr;
    engine::SceneObject* valumeButtonClosed = nullptr;
    engine::AudioListener* audioListener = nullptr;
    int VibraCount = 0;
    int ValumeCount = 0;
    inventory* myInventory = nullptr;

    void vibreFalse();
    void vibreTrue();
    void volumeFalse();
    void valumeTrue();

    void onStart() override;
    void frameStep() override;
    void fields(engine::FieldVisitor& v) const override;
};

// The main menu's settings panel: the sound and vibration switches with their
// off marks, the scene's audio listener (off while sound is off), the menu's
// vibration gate on the Quit controller, the panel's and the cross-promotion
// panel's animators, and the link to the studio's other game. Its operations
// are bound to the panel's buttons.
#pragma once

#include <engine/animator.hpp>
#include <engine/audio.hpp>
#include <engine/behaviour.hpp>

class Quit;
class inventory;

class settings1 : public engine::Behaviour {
public:
    static settings1* instance;
    engine::Animator* settingsAnim = nullptr;
    engine::Animator* Quessapanel = nullptr;
    engine::SceneObject* vibraButtonClosed = nullptr;
    engine::SceneObject* valumeButtonClosed = nullptr;
    engine::AudioListener* audioListener = nullptr;
    int VibraCount = 0;
    int ValumeCount = 0;
    Quit* quitScrpt = nullptr;
    inventory* myInventory = nullptr;

    void vibreFalse();
    void vibreTrue();
    void volumeFalse();
    void valumeTrue();
    void SettinsgPanelOpen();
    void SettinsgPanelClose();
    void QuessaPanelOpen();
    void QuessaPanelClose();
    void QuessaButton();

    void onStart() override;
    void frameStep() override;
    void fields(engine::FieldVisitor& v) const override;
};

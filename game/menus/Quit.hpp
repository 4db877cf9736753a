// The main menu's controller: the back key (first press opens the exit
// confirmation, a press at least 0.2 s later closes it, and with the upgrade
// panel open it closes that panel instead), the exit confirmation's buttons,
// the upgrade panel, the link to the studio's other game, wiping the stored
// progress, scene loads by name and the button click sound. Its operations
// are bound to the menu's buttons.
#pragma once

#include <engine/animator.hpp>
#include <engine/behaviour.hpp>

#include <string_view>

class AudioManager;

class Quit : public engine::Behaviour {
public:
    engine::SceneObject* exitm = nullptr;
    bool secontClick = false;
    bool upPnaleOpened = false;
    engine::Animator* upgradePanelAnim = nullptr;
    bool vibre = false;
    AudioManager* Amanager = nullptr;

    void No();
    void Yes();
    void upgradePanel();
    void upgradePanelClose();
    void QuessaButton();
    void DeleteAllPrefs();
    void LoadScene(std::string_view sceneName);
    void buttonSound();
    void secon();

    void onStart() override;
    void frameStep() override;
    const engine::MethodTable& methods() const override;
    void fields(engine::FieldVisitor& v) const override;
};

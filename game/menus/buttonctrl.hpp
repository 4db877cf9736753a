// The play scene's controller: the back key pauses the game under the pause
// panel (time scale 0), and the panel's buttons close it, replay the level or
// leave for another scene, discarding the gold collected in the level. Its
// operations are bound to the panel's buttons.
#pragma once

#include <engine/behaviour.hpp>

#include <string_view>

class inventory;

class buttonctrl : public engine::Behaviour {
public:
    engine::SceneObject* pausePanel = nullptr;
    inventory* myInventroy = nullptr;

    void Close();
    void LoadScene(std::string_view sceneName);
    void LoadSceneMenu(std::string_view sceneName);
    void replay();
    void DeleteKeyPrefs();

    void onStart() override;
    void frameStep() override;
    void fields(engine::FieldVisitor& v) const override;
};

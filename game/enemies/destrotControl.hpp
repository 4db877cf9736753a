// The life area block: a destructible block that heals every enemy standing
// in its field. It counts as one of the level's enemies and takes its hit
// points from the level; the blade wears it down through either of its two
// trigger volumes.
#pragma once

#include <engine/behaviour.hpp>
#include <engine/template.hpp>
#include <engine/text.hpp>

class inventory;
class AudioManager;
class gameControl;
class levelManager;

class destrotControl : public engine::Behaviour {
public:
    engine::SceneObject* destroyedOBJ = nullptr;
    int healt = 100;
    engine::TextLabel* healthText = nullptr;
    engine::Template deadEffect;
    engine::Template deadEffect2;
    engine::Template gold;
    engine::Template slacedEffect;
    engine::SceneObject* boxone = nullptr;
    inventory* myInventory = nullptr;
    AudioManager* theManager = nullptr;
    gameControl* gameCTRL = nullptr;
    bool vibrate = false;
    levelManager* lvlManager = nullptr;

    void cash();
    void fontReset();
    void vibreControl();

    void onStart() override;
    void frameStep() override;
    void onTriggerEnter(const engine::Contact& contact) override;
    const engine::MethodTable& methods() const override;
    void fields(engine::FieldVisitor& v) const override;

private:
    void hit(engine::SceneObject* at);
};

// The menu hero: it moves under the menu's physics alone; its touches make the
// four menu walls glow on and off.
#pragma once

#include <engine/behaviour.hpp>
#include <engine/material.hpp>

class slayerMenu : public engine::Behaviour {
public:
    engine::MaterialRef topBlockShader;
    engine::MaterialRef leftBlockShader;
    engine::MaterialRef rightBlockShader;
    engine::MaterialRef downBlockShader;
    float tT = 0, tR = 0, tL = 0, tD = 0;
    bool top = false, right = false, left = false, down = false;
    bool colControl1 = false, colControl2 = false, colControl3 = false, colControl4 = false;

    void sahderSystem();
    void colCTRL1();
    void colCTRLL1();
    void colCTRL2();
    void colCTRLL2();
    void colCTRL3();
    void colCTRLL3();
    void colCTRL4();
    void colCTRLL4();

    void onStart() override;
    void frameStep() override;
    void onCollision(const engine::Contact& contact) override;
    const engine::MethodTable& methods() const override;
    void fields(engine::FieldVisitor& v) const override;
};

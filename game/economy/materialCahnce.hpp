// Dresses the hero in the skin colour selected in the shop: on start it turns
// the inventory's colour id into three materials (circle, base holder, blades)
// and assigns them to the hero's parts. A control may call colorCahnce again
// to recolour a hero that has already started.
#pragma once

#include <engine/behaviour.hpp>
#include <engine/material.hpp>

#include <vector>

class inventory;

class materialCahnce : public engine::Behaviour {
public:
    static constexpr int kBladeCount = 15;

    engine::SceneObject* slayerCircle = nullptr;
    engine::SceneObject* slayerCircleBack = nullptr;
    std::vector<engine::SceneObject*> slayerBlade;  // the hero's 15 blades
    engine::SceneObject* Base = nullptr;
    engine::MaterialRef BaseHolderMat;
    engine::MaterialRef BaseHolderMatBlue;
    engine::MaterialRef BaseHolderMatGreen;
    engine::MaterialRef BaseHolderMatRed;
    engine::MaterialRef BaseHolderMatYellow;
    engine::MaterialRef BaseHolderMatPurple;
    engine::MaterialRef BaseHolderMatMetal;
    int mateialNumber = 0;
    engine::MaterialRef MatBase;
    engine::MaterialRef MatBlade;
    engine::MaterialRef blueMatBase;
    engine::MaterialRef blueMatBlade;
    engine::MaterialRef redMatBase;
    engine::MaterialRef redMatBlade;
    engine::MaterialRef yellowMatBase;
    engine::MaterialRef yellowMatBlade;
    engine::MaterialRef greenMatBase;
    engine::MaterialRef greenMatBlade;
    engine::MaterialRef purpleMatBase;
    engine::MaterialRef purpleMatBlade;
    engine::MaterialRef metalicMatBase;
    engine::MaterialRef metalicMatBlade;
    inventory* myInventory = nullptr;

    void colorCahnce();

    void onStart() override;
    void fields(engine::FieldVisitor& v) const override;
};

// A flight controller that places every coin of the scene on the straight path
// from a start marker to the collector, at the fraction of the way that its
// clock and speed give.
#pragma once

#include <engine/behaviour.hpp>

#include <vector>

class coins : public engine::Behaviour {
public:
    std::vector<engine::SceneObject*> coin;
    engine::SceneObject* coinTarget = nullptr;
    float speed = 0;
    float journeyLength = 0;
    engine::SceneObject* startMarker = nullptr;
    float startTime = 0;
    float fracJourney = 0;

    void onStart() override;
    void frameStep() override;
    void fields(engine::FieldVisitor& v) const override;
};

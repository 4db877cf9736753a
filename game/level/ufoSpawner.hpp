// Releases flying saucers around itself at random places and intervals for as
// long as its scene lives. Independent of the level flow.
#pragma once

#include <engine/behaviour.hpp>
#include <engine/template.hpp>

#include <vector>

class ufoSpawner : public engine::Behaviour {
public:
    std::vector<engine::Template> ufo;
    engine::Vec3 spawnValues{};
    float spawnWait = 0;
    float spawnMostWait = 0;
    float spawnLeansWait = 0;
    int starWait = 0;
    bool stop = false;
    int randUfo = 0;

    void onStart() override;
    void frameStep() override;
    void fields(engine::FieldVisitor& v) const override;

private:
    engine::Routine releases();
};

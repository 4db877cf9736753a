// The play field of the game scene: the walls the hero bounces off (their
// materials glow on a hit), the side volumes, the attack line, the spawn
// points, the coin collector, the obstacles, the revive barrier, and the world
// parts of the rocket launcher and the two power-ups. buildGameScene hands
// what it returns to the managers and the hero.
#pragma once

#include <engine/engine.hpp>
#include <engine/material.hpp>

#include <vector>

namespace content {

struct Field {
    engine::MaterialRef topWall, leftWall, rightWall;
    engine::SceneObject* laser = nullptr;
    engine::SceneObject* lightning = nullptr;
    std::vector<engine::SceneObject*> spawnPoints, shieldedPoints;
    engine::SceneObject* lifePoint = nullptr;
    engine::SceneObject* breakOne = nullptr;
    engine::SceneObject* breakTwo = nullptr;
    engine::SceneObject* revBlock = nullptr;
    engine::SceneObject* revEffect = nullptr;
    engine::SceneObject* luancher = nullptr;
};

Field buildField(engine::Engine& e);

}  // namespace content

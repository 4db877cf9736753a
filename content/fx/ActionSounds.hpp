// The sounds of the core action, beside the game's own: the hero's launch and
// its bounces off the walls, a blade hit on an enemy and the kill of an
// ordinary enemy. They watch the game and change none of it, and play through
// the scene's audio manager by name, so that the sound switch, the effects
// volume and the mixer hold for them as for every other sound.
#pragma once

#include <engine/behaviour.hpp>

#include <functional>

class playerContoller;

namespace content {

// On the hero, beside its controller.
class HeroSounds : public engine::Behaviour {
public:
    // Bounces closer together than this sound once: a hero sliding along a
    // wall touches it on many steps.
    float bounceSpacing = 0.12f;

    void onStart() override;
    void frameStep() override;
    void onCollision(const engine::Contact& contact) override;

private:
    playerContoller* hero_ = nullptr;
    bool couldShoot_ = false;
    float sinceBounce_ = 1e9f;
};

// On an enemy: the blade's touch, and its death.
class EnemySounds : public engine::Behaviour {
public:
    std::function<bool()> dead;  // whether the enemy has just been beaten

    void frameStep() override;
    void onTriggerEnter(const engine::Contact& contact) override;

private:
    bool killed_ = false;
};

}  // namespace content

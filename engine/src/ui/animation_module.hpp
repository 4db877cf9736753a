// Advances every live animator once a frame, after the frame's end-of-frame
// step, so that flags set anywhere in the frame are seen together. Installed
// in every mode, headless too. Animators tell it when they go live and when
// they stop, so a frame touches only them.
#pragma once

#include <engine/module.hpp>

#include <vector>

namespace engine {

class Animator;

class AnimationModule : public Module {
public:
    void frameEnded() override;
    void animatorLive(Animator& animator, bool live);

private:
    std::vector<Animator*> live_;  // creation order
};

}  // namespace engine

// Advances every live animator once a frame, in the modules' update after the
// scheduled calls, so that flags set anywhere earlier in the frame are seen
// together, and what an animation event removes is gone at the frame's end.
// Installed in every mode, headless too. Animators tell it when they go live
// and when they stop, so a frame touches only them.
#pragma once

#include <engine/module.hpp>

#include <vector>

namespace engine {

class Animator;

class AnimationModule : public Module {
public:
    void update() override;
    void animatorLive(Animator& animator, bool live);

private:
    std::vector<Animator*> live_;  // creation order
};

}  // namespace engine

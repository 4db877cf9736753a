// Advances every live animator once a frame, after the frame's end-of-frame
// step, so that flags set anywhere in the frame are seen together. Installed
// in every mode, headless too.
#pragma once

#include <engine/module.hpp>

namespace engine {

class AnimationModule : public Module {
public:
    void frameEnded() override;
};

}  // namespace engine

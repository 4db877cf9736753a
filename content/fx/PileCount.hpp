// How many enemies are piled on the attack line, at a glance: enemies pinned
// at the line close together are counted as one pile, and a badge "x5" sits
// under each pile of two or more. Only a look; nothing of the game changes.
#pragma once

#include <engine/behaviour.hpp>
#include <engine/text.hpp>

#include <vector>

namespace content {

class PileCount : public engine::Behaviour {
public:
    std::vector<engine::TextLabel*> badges;  // world labels, one per pile shown
    float reach = 0.7f;                      // enemies this close (x) pile together

    // The piles found in the last frame, largest first: their sizes.
    const std::vector<int>& piles() const { return sizes_; }

    void frameStep() override;

private:
    std::vector<int> sizes_;
};

}  // namespace content

/*
 * Copies the inventory's gold into the label every frame and swells the object when the amount has
 * risen. bump only refills a timer; frameStep runs it down and turns what is left into a scale,
 * from 1.25 back to 1.
 */
#include "fx/GoldCounter.hpp"

#include "economy/inventory.hpp"

#include <engine/engine.hpp>
#include <engine/numbers.hpp>

#include <algorithm>

namespace content {

namespace {
constexpr float kSwell = 0.22f;
}

void GoldCounter::bump() { swell_ = kSwell; }

void GoldCounter::onStart() { inventory_ = engine().findFirst<inventory>(); }

void GoldCounter::frameStep() {
    if (!inventory_) inventory_ = engine().findFirst<inventory>();
    if (inventory_ && label) {
        // The first reading is exempt, or any total above 0 would swell the counter as the scene
        // opens.
        if (!first_ && inventory_->gold > shown_) bump();
        first_ = false;
        shown_ = inventory_->gold;
        label->text = engine::toText(shown_);
    }
    // Real time: the pause panel stops the game, not the interface.
    swell_ = std::max(0.0f, swell_ - engine().unscaledFrameTime());
    float s = 1.0f + 0.25f * (swell_ / kSwell);
    object().setLocalScale({s, s, 1});
}

}  // namespace content

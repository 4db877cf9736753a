/*
 * Polls the grant flags on every frame and acts on a change from off to on: if the power-up's
 * store key is still 0, its card is activated, the key is set to 1 at once and a countdown hides
 * the card. onStart has to record the flags first, so a grant already in force at the start counts
 * as old.
 */
#include "fx/PowerUpCards.hpp"

#include "powerups/gameControl.hpp"

#include <engine/engine.hpp>
#include <engine/store.hpp>

namespace content {

engine::SceneObject* PowerUpCards::showing() const {
    return showing_ >= 0 ? cards[static_cast<std::size_t>(showing_)] : nullptr;
}

void PowerUpCards::onStart() {
    control_ = engine().findFirst<gameControl>();
    for (int k = 0; k < 3; ++k) wasGranted_[static_cast<std::size_t>(k)] = granted(static_cast<Kind>(k));
}

bool PowerUpCards::granted(Kind kind) const {
    if (!control_) return false;
    switch (kind) {
        case Laser: return control_->laserOneShot;
        case Lightning: return control_->lightOneShot;
        case SlowTime: return control_->SlowTimeOneShot;
    }
    return false;
}

void PowerUpCards::frameStep() {
    if (showing_ >= 0) {
        left_ -= frameTime();
        if (left_ <= 0) {
            if (auto* card = showing()) card->setActive(false);
            showing_ = -1;
        }
    }
    for (int k = 0; k < 3; ++k) {
        const auto i = static_cast<std::size_t>(k);
        const bool now = granted(static_cast<Kind>(k));
        if (now && !wasGranted_[i] && engine().store().getInt(kSeenKeys[i], 0) == 0) show(static_cast<Kind>(k));
        wasGranted_[i] = now;
    }
}

void PowerUpCards::show(Kind kind) {
    if (auto* card = showing()) card->setActive(false);
    const auto i = static_cast<std::size_t>(kind);
    // A slot with no card leaves before the key is written, so the store never claims that a
    // missing card was shown.
    if (!cards[i]) return;
    cards[i]->setActive(true);
    showing_ = kind;
    left_ = kShownSeconds;
    engine().store().setInt(kSeenKeys[i], 1);
}

}  // namespace content

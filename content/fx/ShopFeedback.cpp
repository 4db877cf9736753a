/*
 * Answers a refused press and runs the answer down over the next frames. onStart hooks refused to
 * each button; refused starts or refills the timers, and frameStep moves the shaking buttons,
 * hides the message and sets the worn mark again on every frame.
 */
#include "fx/ShopFeedback.hpp"

#include "economy/inventory.hpp"
#include "sounds.hpp"

#include "menus/AudioManager.hpp"

#include <engine/det_math.hpp>
#include <engine/engine.hpp>

#include <algorithm>
#include <cmath>

namespace content {

namespace {
constexpr float kShake = 0.35f;  // seconds
constexpr float kToast = 1.6f;
}  // namespace

void ShopFeedback::onStart() {
    inventory_ = engine().findFirst<inventory>();
    audio_ = engine().findFirst<AudioManager>();
    for (engine::Button* b : buttons)
        if (b) b->addRefusedHandler([this, b] { refused(*b); });
    if (toast) toast->setActive(false);
}

void ShopFeedback::refused(engine::Button& button) {
    ++refusals_;
    auto* rect = button.object().get<engine::UiRect>();
    if (rect) {
        // A press during a shake only refills its time. The button is off its place then, and
        // saving its offset again as the rest position would leave it shifted for good.
        auto it = std::find_if(shakes_.begin(), shakes_.end(), [rect](const Shake& s) { return s.rect == rect; });
        if (it == shakes_.end())
            shakes_.push_back({rect, rect->offset, kShake});
        else
            it->left = kShake;
    }
    if (audio_) audio_->PlaySoundOne(kRefuseSound);
    if (toast) {
        toast->setActive(true);
        toastLeft_ = kToast;
    }
}

void ShopFeedback::frameStep() {
    const float dt = engine().unscaledFrameTime();
    for (auto it = shakes_.begin(); it != shakes_.end();) {
        it->left = std::max(0.0f, it->left - dt);
        // t runs from 0 to 1 over three full swings. At t = 1/12 the sine is 1 and the shift is 9
        // * 11/12 = 8.25.
        const float t = 1.0f - it->left / kShake;
        // Side to side, dying away.
        it->rect->offset = {it->rest.x + 9.0f * engine::det::sin(t * 6.0f * 3.14159265f) * (1.0f - t), it->rest.y};
        if (it->left <= 0) {
            it->rect->offset = it->rest;
            it = shakes_.erase(it);
        } else {
            ++it;
        }
    }
    if (toast && toastLeft_ > 0) {
        toastLeft_ = std::max(0.0f, toastLeft_ - dt);
        if (toastLeft_ <= 0) toast->setActive(false);
    }
    const int worn = inventory_ ? inventory_->matColorInvventoryValu : -1;
    for (std::size_t i = 0; i < wornMarks.size(); ++i)
        if (wornMarks[i]) wornMarks[i]->setActive(static_cast<int>(i) == worn);
}

}  // namespace content

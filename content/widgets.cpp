#include "widgets.hpp"

#include "menus/AudioManager.hpp"

namespace content {

using namespace engine;

AnimatorDefRef pulseAnimation(const std::string& target, float from, float to, float period) {
    auto def = std::make_shared<AnimatorDef>();
    AnimationClip clip{.length = period, .loop = true};
    clip.tweens.push_back(Tween::scale(target, {from, from, 1}, {to, to, 1}, 0, period / 2, Ease::InOutQuad));
    clip.tweens.push_back(Tween::scale(target, {to, to, 1}, {from, from, 1}, period / 2, period / 2, Ease::InOutQuad));
    def->states.push_back({"pulse", std::move(clip)});
    return def;
}

void clickSound(Button& button) {
    button.addClickHandler([] {
        if (AudioManager::instance) AudioManager::instance->PlaySoundOne("button");
    });
}

}  // namespace content

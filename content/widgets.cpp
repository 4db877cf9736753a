/*
 * Builds interface pieces from the engine's images, labels, buttons and animators. Movement is
 * described as tween clips in an AnimatorDef, while the click sound and the language are attached
 * to a finished control as a handler or a component. The decorating functions hand back the
 * control they were given, so the switch row can nest them around a button it has just built.
 */
#include "widgets.hpp"

#include "kit.hpp"

#include "common/sounds.hpp"
#include "menus/AudioManager.hpp"
#include "menus/TextTranslator.hpp"

namespace content {

using namespace engine;

// Two tweens of half the period each: with a period of 2, `from` to `to` over 0 to 1 s, then back
// over 1 to 2 s. The clip ends at the scale it began with, so the loop has no jump.
AnimatorDefRef pulseAnimation(const std::string& target, float from, float to, float period) {
    auto def = std::make_shared<AnimatorDef>();
    AnimationClip clip{.length = period, .loop = true};
    clip.tweens.push_back(Tween::scale(target, {from, from, 1}, {to, to, 1}, 0, period / 2, Ease::InOutQuad));
    clip.tweens.push_back(Tween::scale(target, {to, to, 1}, {from, from, 1}, period / 2, period / 2, Ease::InOutQuad));
    def->states.push_back({"pulse", std::move(clip)});
    return def;
}

void addEntrance(SceneObject& panel, std::initializer_list<const char*> parts) {
    AnimationClip in{.length = 0.3f};
    if (auto* backdrop = panel.get<Image>()) {
        // Read once, while the panel is built: each entrance fades to this colour, replacing one
        // given to the image later.
        const Color c = backdrop->color;
        in.tweens.push_back(Tween::color("", Color{c.r, c.g, c.b, 0}, c, 0, 0.2f, Ease::OutQuad));
    }
    for (const char* part : parts)
        in.tweens.push_back(Tween::scale(part, {0.8f, 0.8f, 1}, {1, 1, 1}, 0, 0.3f, Ease::OutBack));
    auto def = std::make_shared<AnimatorDef>();
    def->states = {{"enter", std::move(in)}};
    panel.add<Animator>(def).unscaledTime = true;
}

Button& clickable(Button& button) {
    // Looked up at the click: the audio manager is the one of the scene the
    // button is in, which a recipe building the button cannot know yet.
    button.addClickHandler([&button] {
        if (auto* audio = button.engine().findFirst<AudioManager>()) audio->PlaySoundOne(sounds::button);
    });
    return button;
}

TextLabel& translated(TextLabel& label, const char* key) {
    label.object().add<TextTranslator>().key = key;
    return label;
}

Button& translated(Button& button, const char* key) {
    // A button without a "label" child is returned unchanged.
    if (auto* label = button.object().child("label")) label->add<TextTranslator>().key = key;
    return button;
}

SwitchRow switchRow(Engine& e, SceneObject& parent, const std::string& name, const std::string& caption,
                    const char* key, float y, const SwitchRowSize& size) {
    auto& row = uiObject(e, name, &parent, Anchor::Top, size.row, {0, y});
    translated(uiLabel(e, "caption", &row, caption, size.captionFont, Anchor::Left, {size.captionWidth, size.row.y},
                       {0, 0}, palette::white, true),
               key)
        .alignment = TextAlign::Left;
    // Both buttons have the same anchor, size and offset, so "off" covers "on" exactly when shown.
    auto& on = uiButton(e, "on", &row, "On", Anchor::Right, size.button, {0, 0}, palette::green, palette::ink,
                        size.buttonFont);
    translated(clickable(on), "on");
    auto& off = uiButton(e, "off", &row, "Off", Anchor::Right, size.button, {0, 0}, Color::rgb(0x59607f),
                         palette::white, size.buttonFont);
    translated(clickable(off), "off");
    off.object().setActive(false);
    return {&on, &off};
}

}  // namespace content

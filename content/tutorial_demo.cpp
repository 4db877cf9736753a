#include "tutorial_demo.hpp"

#include "kit.hpp"

#include <engine/animator.hpp>
#include <engine/engine.hpp>

#include <string>

namespace content {

using namespace engine;

SceneObject& buildDragDemo(Engine& e, SceneObject& parent, Vec2 size, Vec2 offset) {
    auto& field = uiImage(e, "dragDemo", &parent, Anchor::Center, size, offset, Color{0.06f, 0.08f, 0.2f, 1}, 18);
    field.raycastTarget = false;
    SceneObject& root = field.object();
    const float bottom = -size.y * 0.5f;
    const Vec3 rest{0, bottom + 84, 0};            // the hero at its rest point
    const Vec3 pulled{-22, bottom + 44, 0};        // dragged back, down and left
    const Vec3 target{52, size.y * 0.5f - 34, 0};  // where it flies: up and right, the other way

    // The line the enemies must not cross, and one enemy to hit.
    uiImage(e, "line", &root, Anchor::Center, {size.x - 24, 3}, {0, bottom + 126}, Color{1, 0.3f, 0.35f, 0.8f})
        .raycastTarget = false;
    auto& enemy = uiImage(e, "enemy", &root, Anchor::Center, {40, 40}, {target.x, target.y}, palette::green, 6);
    enemy.raycastTarget = false;
    // Room for the number at any text size; it stays centred on the enemy.
    uiLabel(e, "points", &enemy.object(), "1", 22, Anchor::Center, {80, 40}, {}, palette::ink, true);

    // The aim, as in play: dots from the hero the way it will fly, away from
    // the pull, and the arrow at their end.
    constexpr int kDots = 4;
    const Vec3 way = (target - rest).normalized();
    for (int i = 1; i <= kDots; ++i) {
        const float along = 26.0f + 17.0f * static_cast<float>(i - 1);
        Vec2 at{rest.x + way.x * along, rest.y + way.y * along};
        auto& dot =
            uiImage(e, "dot" + std::to_string(i), &root, Anchor::Center, {9, 9}, at, Color{1, 0.9f, 0.5f, 0.9f}, 4.5f);
        dot.raycastTarget = false;
        dot.object().setActive(false);
    }
    const float tipAlong = 26.0f + 17.0f * kDots + 4.0f;
    auto& arrow = uiLabel(e, "arrow", &root, "\xe2\x96\xb2", 26, Anchor::Center, {40, 40},
                          {rest.x + way.x * tipAlong, rest.y + way.y * tipAlong}, Color{1, 0.85f, 0.3f, 1}, true);
    arrow.object().setActive(false);

    auto& hero = uiImage(e, "hero", &root, Anchor::Center, {44, 44}, {rest.x, rest.y}, palette::cyan);
    hero.sprite = ringSprite();
    hero.raycastTarget = false;
    auto& hand = uiImage(e, "hand", &root, Anchor::Center, {58, 58}, {rest.x + 40, rest.y - 60}, palette::white);
    hand.sprite = handSprite();
    hand.raycastTarget = false;
    // The hand's fingertip is its top middle: lay the hand so that it touches
    // the point it is placed at.
    auto tip = [](Vec3 p) { return Vec3{p.x + 7, p.y - 25, 0}; };

    AnimationClip loop{.length = 3.2f, .loop = true};
    auto& t = loop.tweens;
    // In, press, drag back, hold, let go.
    t.push_back(Tween::position("hand", tip(rest) + Vec3{50, -40, 0}, tip(rest), 0.0f, 0.45f, Ease::OutQuad));
    t.push_back(Tween::scale("hand", {1, 1, 1}, {0.85f, 0.85f, 1}, 0.45f, 0.1f));
    t.push_back(Tween::position("hand", tip(rest), tip(pulled), 0.6f, 0.7f, Ease::InOutQuad));
    t.push_back(Tween::position("hero", rest, pulled * 0.35f + rest * 0.65f, 0.6f, 0.7f, Ease::InOutQuad));
    for (int i = 1; i <= kDots; ++i)
        t.push_back(
            Tween::activation("dot" + std::to_string(i), true, 0.6f + 0.7f * static_cast<float>(i) / (kDots + 1)));
    t.push_back(Tween::activation("arrow", true, 0.9f));
    t.push_back(Tween::scale("hand", {0.85f, 0.85f, 1}, {1, 1, 1}, 1.6f, 0.1f));
    for (int i = 1; i <= kDots; ++i) t.push_back(Tween::activation("dot" + std::to_string(i), false, 1.6f));
    t.push_back(Tween::activation("arrow", false, 1.6f));
    // Off it goes, the other way, and the enemy is cut.
    t.push_back(Tween::position("hero", pulled * 0.35f + rest * 0.65f, target, 1.6f, 0.45f, Ease::OutQuad));
    t.push_back(Tween::scale("enemy", {1, 1, 1}, {1.3f, 1.3f, 1}, 2.0f, 0.08f));
    t.push_back(Tween::activation("enemy", false, 2.1f));
    t.push_back(Tween::position("hand", tip(pulled), tip(pulled) + Vec3{60, 6, 0}, 1.7f, 0.4f, Ease::OutQuad));
    // Back to the start for the next time round.
    t.push_back(Tween::position("hero", target, rest, 2.5f, 0.5f, Ease::InOutQuad));
    t.push_back(Tween::scale("enemy", {1, 1, 1}, {1, 1, 1}, 2.6f, 0.01f));
    t.push_back(Tween::activation("enemy", true, 2.7f));
    auto def = std::make_shared<AnimatorDef>();
    def->states = {{"demo", std::move(loop)}};
    root.add<Animator>(def);
    return root;
}

}  // namespace content

// Layout of UiRects and the state changes of the controls. Pointer handling is
// in ui_module.cpp; nothing here needs a window.
#include "ui/ui_module.hpp"

#include <engine/engine.hpp>
#include <engine/ui.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
Vec2 anchorPoint(Anchor a) {
    switch (a) {
        case Anchor::TopLeft: return {0, 1};
        case Anchor::Top: return {0.5f, 1};
        case Anchor::TopRight: return {1, 1};
        case Anchor::Left: return {0, 0.5f};
        case Anchor::Center: return {0.5f, 0.5f};
        case Anchor::Right: return {1, 0.5f};
        case Anchor::BottomLeft: return {0, 0};
        case Anchor::Bottom: return {0.5f, 0};
        case Anchor::BottomRight: return {1, 0};
    }
    return {0.5f, 0.5f};
}

// The rect and the accumulated scale of parents, which shrinks or grows
// everything below a scaled panel (a panel popping open).
struct Placed {
    Rect rect;
    float scaleX, scaleY;
};

Placed place(const SceneObject& o, const UiRect& r, Vec2 screen) {
    Placed parent{{0, 0, screen.x, screen.y}, 1, 1};
    for (SceneObject* p = o.parent(); p; p = p->parent())
        if (auto* pr = p->get<UiRect>()) {
            parent = place(*p, *pr, screen);
            break;
        }
    const float s = UiRect::scale(screen);
    const float kx = parent.scaleX * s, ky = parent.scaleY * s;
    const Rect& P = parent.rect;
    float ax0 = P.x + r.anchorMin.x * P.w, ax1 = P.x + r.anchorMax.x * P.w;
    float ay0 = P.y + r.anchorMin.y * P.h, ay1 = P.y + r.anchorMax.y * P.h;
    float w = (ax1 - ax0) + r.size.x * kx;
    float h = (ay1 - ay0) + r.size.y * ky;
    float px = ax0 + (ax1 - ax0) * r.pivot.x + r.offset.x * kx;
    float py = ay0 + (ay1 - ay0) * r.pivot.y + r.offset.y * ky;
    Vec3 ls = o.localScale();
    w *= ls.x;
    h *= ls.y;
    return {{px - r.pivot.x * w, py - r.pivot.y * h, w, h}, parent.scaleX * ls.x, parent.scaleY * ls.y};
}
}  // namespace

float UiRect::scale(Vec2 screen) {
    return std::max(0.0f, std::min(screen.x / kReferenceWidth, screen.y / kReferenceHeight));
}

void UiRect::anchor(Anchor a, Vec2 sz, Vec2 off) {
    anchorMin = anchorMax = pivot = anchorPoint(a);
    size = sz;
    offset = off;
}

void UiRect::stretch(float inset) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    offset = {};
    size = {-2 * inset, -2 * inset};
}

Rect UiRect::screenRect() const { return place(object(), *this, engine().screenSize()).rect; }

void UiRect::onAttach() { madeInFrame_ = engine().frameCount(); }

void UiRect::onLiveChanged(bool live) {
    // Shown in the frame it was made in is the scene starting (or a panel
    // built and opened at once), not a panel shown over another: only a
    // showing in a later frame holds presses back.
    if (!live || pressGuard <= 0 || engine().frameCount() == madeInFrame_) return;
    if (auto* ui = engine().module<UiModule>()) {
        shownAt_ = ui->clock();
        shownInOrder_ = ui->nextInOrder();
    }
}

SpriteRef makeSprite(TextureRef texture) { return std::make_shared<Sprite>(Sprite{std::move(texture)}); }

// ---- Button -----------------------------------------------------------------------

void Button::click() {
    if (!interactable) {
        refused_.call();
        return;
    }
    handlers_.call();
}

Color Button::tint() const {
    if (!interactable) return disabledColor;
    return held_ ? pressedColor : normalColor;
}

// ---- Toggle -----------------------------------------------------------------------

void Toggle::setIsOn(bool on) {
    if (on_ == on) return;
    on_ = on;
    handlers_.call(on);
}

// ---- Slider -----------------------------------------------------------------------

float Slider::clampValue(float v) const {
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (std::isnan(v)) v = lo;
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::setValue(float v) {
    v = clampValue(v);
    if (v == value_) return;
    value_ = v;
    handlers_.call(v);
}

void Slider::setValueWithoutNotify(float v) { value_ = clampValue(v); }

float Slider::normalized() const {
    float range = maxValue - minValue;
    return range != 0.0f ? clamp01((value_ - minValue) / range) : 0.0f;
}

// ---- Dropdown ---------------------------------------------------------------------

int Dropdown::clampValue(int v) const {
    if (options.empty()) return 0;
    return std::clamp(v, 0, static_cast<int>(options.size()) - 1);
}

void Dropdown::setValue(int v) {
    v = clampValue(v);
    if (v == value_) return;
    value_ = v;
    handlers_.call(v);
}

void Dropdown::setValueWithoutNotify(int v) { value_ = clampValue(v); }

}  // namespace engine

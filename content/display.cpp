#include "display.hpp"

#include "contrast.hpp"

#include <engine/camera.hpp>
#include <engine/engine.hpp>
#include <engine/module.hpp>
#include <engine/store.hpp>
#include <engine/text.hpp>
#include <engine/ui.hpp>
#include <engine/vibration.hpp>

#include <algorithm>
#include <memory>
#include <vector>

namespace content::display {

using namespace engine;

float Settings::textScale() const {
    constexpr float kScales[kTextSteps] = {1.0f, 1.2f, 1.4f};
    return kScales[std::clamp(textSize, 0, kTextSteps - 1)];
}

Settings read(const KeyValueStore& store) {
    Settings s;
    s.textSize = std::clamp(static_cast<int>(store.getInt(kTextSize)), 0, kTextSteps - 1);
    s.highContrast = store.getInt(kHighContrast) != 0;
    s.reducedMotion = store.getInt(kReducedMotion) != 0;
    return s;
}

Settings read(const Engine& e) { return read(e.store()); }

namespace {

// What the scene's labels and buttons were built with, so that a setting
// turned back off gives them back. Kept beside the scene, not in it: the
// scene's own state stays what the game made it.
class BuiltLooks : public Module {
public:
    struct Label {
        ObjectId id;
        float size;
        Color color;
    };
    struct Press {
        ObjectId id;
        Color disabled;
    };
    struct Plate {
        ObjectId id;
        Color color;
    };
    std::vector<Label> labels;
    std::vector<Press> buttons;
    std::vector<Plate> plates;  // images with a label on them
};

BuiltLooks& looks(Engine& e) {
    if (auto* m = e.module<BuiltLooks>()) return *m;
    return e.addModule(std::make_unique<BuiltLooks>());
}

// The colour under a label: the screen's background with every plain image of
// its ancestors (and its own) over it, a button's as tinted when it takes
// presses or (`pressable` false) not.
Color under(const SceneObject& o, bool pressable, Color screen) {
    std::vector<const SceneObject*> chain;
    for (const SceneObject* p = &o; p; p = p->parent()) chain.push_back(p);
    Color c = screen;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        auto* image = (*it)->get<Image>();
        if (!image || image->sprite || !image->enabled()) continue;
        Color fill = image->color;
        if (auto* button = (*it)->get<Button>()) {
            Color t = pressable ? button->normalColor : button->disabledColor;
            fill = {fill.r * t.r, fill.g * t.g, fill.b * t.b, fill.a * t.a};
        }
        c = contrast::over(fill, c);
    }
    return c;
}

}  // namespace

void apply(Engine& e, bool built) {
    const Settings s = read(e);
    BuiltLooks& base = looks(e);
    if (built) {
        base.labels.clear();
        base.buttons.clear();
        base.plates.clear();
        for (const auto& o : e.objects()) {
            if (auto* label = o->get<TextLabel>(); label && o->get<UiRect>()) {
                base.labels.push_back({o->id(), label->fontSize, label->color});
                if (SceneObject* p = o->parent())
                    if (auto* image = p->get<Image>(); image && !image->sprite) {
                        bool known = std::any_of(base.plates.begin(), base.plates.end(),
                                                 [&](const BuiltLooks::Plate& pl) { return pl.id == p->id(); });
                        if (!known) base.plates.push_back({p->id(), image->color});
                    }
            }
            if (auto* button = o->get<Button>()) base.buttons.push_back({o->id(), button->disabledColor});
        }
    }
    // The backdrop every panel lies over.
    const Camera* camera = Camera::main(e);
    const Color screen = camera ? camera->background : Color::rgb(0x141a33);
    auto captionOf = [&](const SceneObject& o) -> const BuiltLooks::Label* {
        for (const SceneObject* c : o.children())
            for (const auto& l : base.labels)
                if (l.id == c->id()) return &l;
        return nullptr;
    };
    // A plate no caption could reach high contrast on is made darker (or lighter) first.
    for (const auto& p : base.plates) {
        SceneObject* o = e.findById(p.id);
        auto* image = o ? o->get<Image>() : nullptr;
        if (!image) continue;
        image->color = p.color;
        const auto* caption = captionOf(*o);
        if (s.highContrast && caption && p.color.a > 0.9f)
            image->color = contrast::backing(p.color, caption->color, contrast::kHigh + 0.1);
    }
    for (const auto& b : base.buttons) {
        SceneObject* o = e.findById(b.id);
        auto* button = o ? o->get<Button>() : nullptr;
        if (!button) continue;
        button->disabledColor = b.disabled;
        const auto* caption = captionOf(*o);
        if (auto* image = o->get<Image>(); s.highContrast && caption && image)
            button->disabledColor = contrast::disabledTint(image->color, caption->color, contrast::kHigh + 0.1);
    }
    for (const auto& l : base.labels) {
        SceneObject* o = e.findById(l.id);
        auto* label = o ? o->get<TextLabel>() : nullptr;
        if (!label) continue;
        // Text already large (a countdown, a headline) stays as it is.
        label->fontSize = l.size < kLargeText ? l.size * s.textScale() : l.size;
        label->color = l.color;
        if (!s.highContrast) continue;
        for (bool pressable : {true, false})
            label->color = contrast::readable(label->color, under(*o, pressable, screen), contrast::kHigh + 0.1);
    }
    if (auto* vibration = e.module<Vibration>()) vibration->holdStill(s.reducedMotion);
}

}  // namespace content::display

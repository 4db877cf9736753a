/*
 * Flattens the scene into one bottom-first list of interface objects, which picking reads from the
 * back and drawing from the front, so a press reaches what is seen on top. A press stores the id
 * of its control, moves drag a slider by that id, and the release acts if it lands on the same
 * control. An open dropdown list takes presses ahead of this and is drawn over the rest. Ids are
 * kept between calls instead of pointers and looked up again each time, since the object may be
 * gone or inactive by then. Presses also take a number from a counter shared with the showing of
 * panels, which lets a release be refused on a panel that appeared after its press.
 */
#include "ui/ui_module.hpp"

#include "ui/key_module.hpp"

#include <engine/log.hpp>

#include <algorithm>

namespace engine {

namespace {
// Being interactable is not asked here: a disabled control still counts, so it takes the press and
// shields what lies under it.
bool isControl(const SceneObject& o) {
    return o.getLive<Button>() || o.getLive<Toggle>() || o.getLive<Slider>() || o.getLive<Dropdown>();
}

// The control a press on `o` belongs to: the object itself or the nearest
// parent with a control (a button's caption or icon passes presses up).
SceneObject* controlOf(SceneObject* o) {
    // Null is accepted and gives null, so the result of a hit test can be passed straight in.
    for (; o; o = o->parent())
        if (isControl(*o)) return o;
    return nullptr;
}

// A parent goes in before its children, so children draw over it and are hit first. An inactive
// object cuts off its whole subtree, while one that merely lacks a rect is left out and its
// children are still visited.
void walk(SceneObject& o, std::vector<SceneObject*>& out) {
    if (!o.activeSelf() || o.removalRequested()) return;
    if (o.getLive<UiRect>()) out.push_back(&o);
    for (auto* c : o.children()) walk(*c, out);
}

Color mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

UiDrawItem quad(Rect r, Color c, float radius, const Sprite* sprite = nullptr, float fill = 1.0f) {
    UiDrawItem q;
    q.kind = UiDrawItem::Kind::Quad;
    q.rect = r;
    q.color = c;
    q.radius = radius;
    q.sprite = sprite;
    q.fill = fill;
    return q;
}

UiDrawItem text(Rect r, std::string s, float px, Color c, TextAlign align) {
    UiDrawItem t;
    t.kind = UiDrawItem::Kind::Text;
    t.rect = r;
    t.text = std::move(s);
    t.pixelSize = px;
    t.color = c;
    t.align = align;
    return t;
}
}  // namespace

// Layers are compared between roots alone: a layer set on a child's rect changes nothing here, and
// a root without a rect counts as layer 0. The list is built anew on each call.
std::vector<SceneObject*> UiModule::drawOrder() const {
    std::vector<SceneObject*> roots;
    for (auto& o : engine_->objects())
        if (!o->parent()) roots.push_back(o.get());
    // Stable: equal layers keep creation order.
    std::stable_sort(roots.begin(), roots.end(), [](SceneObject* a, SceneObject* b) {
        auto* ra = a->get<UiRect>();
        auto* rb = b->get<UiRect>();
        return (ra ? ra->layer : 0) < (rb ? rb->layer : 0);
    });
    std::vector<SceneObject*> out;
    for (auto* r : roots) walk(*r, out);
    return out;
}

// Worked out from the scene on each call, so the rects follow a box that moves. When the dropdown
// is gone, inactive or closed, the result is empty with id 0, which callers take to mean that no
// list is showing.
UiModule::OpenList UiModule::openList() const {
    OpenList list;
    SceneObject* o = engine_->findById(openDropdown_);
    if (!o || !o->activeInHierarchy()) return list;
    auto* d = o->getLive<Dropdown>();
    auto* r = o->getLive<UiRect>();
    if (!d || !r || !d->isOpen()) return list;
    list.dropdown = openDropdown_;
    Rect box = r->screenRect();
    // With y counting up, box.y is the lower edge. A box at y 100, 40 high, with 3 options needs
    // 120: below would end at -20, so the list goes above if 100 + 40 + 120 = 260 fits the screen
    // height. If neither side has room it stays below.
    float total = box.h * static_cast<float>(d->options.size());
    // Below the box, unless it would run off the bottom of the screen.
    bool below = box.y - total >= 0 || box.y + box.h + total > engine_->screenSize().y;
    // Option 0 is next to the box either way. For that box the options lie at 60, 20, -20 going
    // down or at 140, 180, 220 going up.
    for (std::size_t i = 0; i < d->options.size(); ++i) {
        float fi = static_cast<float>(i);
        float y = below ? box.y - box.h * (fi + 1) : box.y + box.h * (fi + 1);
        list.items.push_back({box.x, y, box.w, box.h});
    }
    return list;
}

// The engine:: prefix reaches the helper above; without it the name would find this member and
// call itself for ever.
bool UiModule::isControl(const SceneObject& o) { return engine::isControl(o); }
SceneObject* UiModule::controlOf(SceneObject* o) { return engine::controlOf(o); }

SceneObject* UiModule::hitTest(Vec2 p) const { return hitTest(p, drawOrder()); }

// Needs a list from drawOrder(), since each entry's rect is used without a null check. The first
// target found from the top wins even when it is a plain image, which is how a panel covers the
// controls behind it. Objects with neither a control nor a raycast image let the press through.
SceneObject* UiModule::hitTest(Vec2 p, const std::vector<SceneObject*>& order) const {
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        SceneObject& o = **it;
        bool target = isControl(o);
        if (!target)
            if (auto* img = o.getLive<Image>()) target = img->raycastTarget;
        if (target && o.getLive<UiRect>()->screenRect().contains(p)) return &o;
    }
    return nullptr;
}

// Returns true when the interface has taken the press, even if nothing comes of it, and false when
// nothing was hit.
bool UiModule::pointerPressed(Vec2 p) {
    // Numbered before anything else, even for a press that hits nothing, so that a rect shown from
    // now on gets a higher number than this press.
    pressOrder_ = nextInOrder();
    pressed_ = 0;
    pressedItem_ = -1;
    // Without this, the leftover id would make the press below count as closing a list nobody can
    // see, and it would be swallowed.
    if (openDropdown_ && openList().items.empty()) {
        // Its panel was closed while the list was open.
        if (auto* o = engine_->findById(openDropdown_))
            if (auto* d = o->get<Dropdown>()) d->open_ = false;
        openDropdown_ = 0;
    }
    if (openDropdown_) {
        OpenList list = openList();
        for (std::size_t i = 0; i < list.items.size(); ++i)
            if (list.items[i].contains(p)) {
                // The option is just remembered here; the value changes on release, if that is
                // over the same option.
                pressed_ = list.dropdown;
                pressedItem_ = static_cast<int>(i);
                return true;
            }
        // A press anywhere else closes the list and goes no further.
        if (auto* o = engine_->findById(openDropdown_))
            if (auto* d = o->get<Dropdown>()) d->open_ = false;
        // pressed_ is still 0, so the coming release does nothing. That is why pressing the
        // dropdown's own box closes its list without opening it again.
        openDropdown_ = 0;
        return true;
    }
    SceneObject* hit = hitTest(p);
    if (!hit) return false;
    SceneObject* control = controlOf(hit);
    if (!control) return true;  // an image: the interface takes it, nothing happens
    // A press that begins now is taken, however lately its panel was shown.
    pressed_ = control->id();
    if (auto* b = control->getLive<Button>(); b && b->interactable) b->held_ = true;
    // The knob jumps to the press at once, before any movement.
    if (auto* s = control->getLive<Slider>(); s && s->interactable)
        if (auto* r = control->getLive<UiRect>()) sliderTo(*s, r->screenRect(), p);
    return true;
}

void UiModule::sliderTo(Slider& s, const Rect& rect, Vec2 p) {
    // The knob's centre travels between half a knob in from either end.
    float knob = rect.h;
    // With a rect at x 100, 220 wide and 20 high, the span is 200. A press at x 160 gives (160 -
    // 100 - 10) / 200 = 0.25, so a range of 0 to 8 is set to 2. A rect no wider than it is high
    // has no span and yields minValue instead of dividing by zero.
    float span = rect.w - knob;
    float t = span > 0 ? clamp01((p.x - rect.x - knob * 0.5f) / span) : 0.0f;
    s.setValue(s.minValue + (s.maxValue - s.minValue) * t);
}

// The pointer may leave the slider's rect during a drag: the value keeps following its x and stops
// at either end.
void UiModule::pointerMoved(Vec2 p) {
    SceneObject* o = engine_->findById(pressed_);
    if (!o || !o->activeInHierarchy() || pressedItem_ >= 0) return;
    if (auto* s = o->getLive<Slider>(); s && s->interactable)
        if (auto* r = o->getLive<UiRect>()) sliderTo(*s, r->screenRect(), p);
}

void UiModule::pointerReleased(Vec2 p) {
    // Both fields are cleared as they are read, so none of the early returns below can leave a
    // press behind.
    SceneObject* o = engine_->findById(std::exchange(pressed_, 0));
    int item = std::exchange(pressedItem_, -1);
    const std::uint64_t began = pressOrder_;
    if (!o) return;
    // Done ahead of the checks that may cancel the press, otherwise a button released elsewhere
    // would stay held.
    if (auto* b = o->get<Button>()) b->held_ = false;
    if (!o->activeInHierarchy()) return;
    auto* r = o->getLive<UiRect>();
    if (item >= 0) {
        OpenList list = openList();
        auto* d = o->getLive<Dropdown>();
        // The list is computed afresh and may have fewer options than when the press began, hence
        // the range check. A release off the pressed option leaves the list open and the value
        // alone.
        if (d && item < static_cast<int>(list.items.size()) && list.items[static_cast<std::size_t>(item)].contains(p)) {
            d->open_ = false;
            openDropdown_ = 0;
            d->setValue(item);
        }
        return;
    }
    // A release off the control cancels the press, as on a phone; so does one
    // on a panel that came over it while it was held, and one on a control
    // whose panel was shown since the press began.
    if (!r || !r->screenRect().contains(p)) return;
    // Going through controlOf lets a release over the control's own caption or icon count as one
    // on the control.
    if (controlOf(hitTest(p)) != o || refuses(*o, began)) return;
    if (auto* b = o->getLive<Button>()) b->click();
    if (auto* t = o->getLive<Toggle>(); t && t->interactable) t->setIsOn(!t->isOn());
    // A dropdown without options does not open: pointerPressed treats a list with no items as one
    // that has gone.
    if (auto* d = o->getLive<Dropdown>(); d && d->interactable && !d->options.empty()) {
        d->open_ = true;
        openDropdown_ = o->id();
    }
}

void UiModule::update() { clock_ += engine_->unscaledFrameTime(); }

// One guarded rect among the control and its parents is enough. With a guard of 0.5 s shown at
// clock 2.0, a control is settling at 2.25 and no longer at 2.5.
bool UiModule::settling(const SceneObject& control) const {
    for (const SceneObject* o = &control; o; o = o->parent())
        // A hair of tolerance: exactly the guard's time later (so many whole
        // frames) it has settled whatever the rounding of the frame times.
        if (auto* r = o->get<UiRect>(); r && r->pressGuard > 0 && clock_ - r->shownAt_ < r->pressGuard - 1e-4)
            return true;
    return false;
}

// Compares order and not elapsed time. If the press was number 7 and the panel was shown as 8, the
// release is refused however long it was held; a new press, number 9, is accepted.
bool UiModule::refuses(const SceneObject& control, std::uint64_t pressOrder) const {
    for (const SceneObject* o = &control; o; o = o->parent())
        if (auto* r = o->get<UiRect>(); r && r->pressGuard > 0 && r->shownInOrder_ > pressOrder) return true;
    return false;
}

// pressOrder_ keeps its value after a release, so the pointer must be checked as held for that
// number to mean a current press.
bool UiModule::guarded(const SceneObject& control) const {
    return engine_->input().pointerHeld() && settling(control) && refuses(control, pressOrder_);
}

bool pressGuarded(const SceneObject& control) {
    auto* ui = control.engine().module<UiModule>();
    return ui && ui->guarded(control);
}

bool panelSettling(const SceneObject& control) {
    auto* ui = control.engine().module<UiModule>();
    return ui && ui->settling(control);
}

// Judged at the panel's centre alone: the topmost target there must be the panel or something
// inside it. A panel with no control or raycast image at that point therefore counts as covered.
bool uncovered(const SceneObject& panel) {
    auto* ui = panel.engine().module<UiModule>();
    auto* rect = panel.getLive<UiRect>();
    if (!ui || !rect || !panel.activeInHierarchy()) return false;
    for (const SceneObject* o = ui->hitTest(rect->screenRect().centre()); o; o = o->parent())
        if (o == &panel) return true;
    return false;
}

// Forgetting the ids makes a later move or release find no control. pressedItem_ can stay, as it
// is not acted on without pressed_ and the next press resets it.
void UiModule::objectRemoved(SceneObject& o) {
    if (o.id() == pressed_) pressed_ = 0;
    if (o.id() == openDropdown_) openDropdown_ = 0;
}

std::vector<UiDrawItem> UiModule::drawList() const {
    std::vector<UiDrawItem> out;
    const float s = UiRect::scale(engine_->screenSize());
    for (SceneObject* o : drawOrder()) {
        auto* r = o->getLive<UiRect>();
        Rect rect = r->screenRect();
        Vec3 ls = o->localScale();
        // k scales corner radii and font sizes, while rects come already scaled from screenRect().
        // The smaller axis is used so that uneven scaling does not make them too big: with s 2, a
        // local scale of 0.5 by 1 and a parent at 0.5, k is 0.5 and a 24 point label is drawn at
        // 12 pixels.
        float k = s * std::min(std::abs(ls.x), std::abs(ls.y));
        for (SceneObject* p = o->parent(); p; p = p->parent()) {
            Vec3 ps = p->localScale();
            if (p->get<UiRect>()) k *= std::min(std::abs(ps.x), std::abs(ps.y));
        }
        auto* button = o->getLive<Button>();
        if (auto* img = o->getLive<Image>()) {
            // A button that would not take the press now held looks it.
            Color c = button ? mul(img->color, guarded(*o) ? button->disabledColor : button->tint()) : img->color;
            // The item borrows the sprite by raw pointer, so the list must be used while the image
            // still holds it.
            out.push_back(quad(rect, c, img->cornerRadius * k, img->sprite.get(), clamp01(img->fillAmount)));
        }
        if (auto* t = o->getLive<Toggle>(); t && t->isOn()) {
            // On a 50 by 50 box the inset is 10, which leaves a 30 by 30 mark.
            float inset = std::min(rect.w, rect.h) * 0.2f;
            Rect in{rect.x + inset, rect.y + inset, rect.w - 2 * inset, rect.h - 2 * inset};
            Color c = t->checkColor;
            if (!t->interactable) c.a *= 0.5f;
            auto* img = o->getLive<Image>();
            out.push_back(quad(in, c, img ? std::max(0.0f, img->cornerRadius * k - inset * 0.5f) : 0.0f));
        }
        if (auto* sl = o->getLive<Slider>()) {
            float knob = rect.h;
            float th = rect.h * 0.32f;
            Rect track{rect.x + knob * 0.25f, rect.y + (rect.h - th) * 0.5f, rect.w - knob * 0.5f, th};
            // Must mirror the arithmetic in sliderTo, or the knob would not sit under the pointer.
            // For the rect at x 100, 220 by 20, a value of 0.25 puts the centre at 100 + 10 + 200
            // * 0.25 = 160.
            float cx = rect.x + knob * 0.5f + (rect.w - knob) * sl->normalized();
            out.push_back(quad(track, sl->trackColor, th * 0.5f));
            Rect fill{track.x, track.y, cx - track.x, th};
            out.push_back(quad(fill, sl->fillColor, th * 0.5f));
            Color kc = sl->knobColor;
            if (!sl->interactable) kc.a *= 0.5f;
            // A translucent disc of the full knob size goes first and the knob is drawn 8% smaller
            // on each side, so the disc shows as a rim: 4 pixels on a 50 pixel knob.
            out.push_back(quad({cx - knob * 0.5f, rect.y, knob, knob}, Color{0, 0, 0, 0.25f * kc.a}, knob * 0.5f));
            float ki = knob * 0.08f;
            out.push_back(
                quad({cx - knob * 0.5f + ki, rect.y + ki, knob - 2 * ki, knob - 2 * ki}, kc, knob * 0.5f - ki));
        }
        if (auto* d = o->getLive<Dropdown>()) {
            // An Image on the same object has already been drawn as the box, and a second one
            // would hide it.
            if (!o->getLive<Image>()) out.push_back(quad(rect, d->boxColor, d->cornerRadius * k));
            float pad = rect.h * 0.3f;
            std::string caption = d->options.empty() ? std::string() : d->options[static_cast<std::size_t>(d->value())];
            Color tc = d->textColor;
            if (!d->interactable) tc.a *= 0.5f;
            // Stops where the arrow begins. In a 200 by 40 box the padding is 12, so the caption
            // runs from 12 to 168 and the arrow takes the next 20.
            out.push_back(text({rect.x + pad, rect.y, rect.w - 2 * pad - rect.h * 0.5f, rect.h}, caption,
                               d->fontSize * k, tc, TextAlign::Left));
            out.push_back(text({rect.x + rect.w - pad - rect.h * 0.5f, rect.y, rect.h * 0.5f, rect.h},
                               d->isOpen() ? "\u25B4" : "\u25BE", d->fontSize * k, tc, TextAlign::Center));
        }
        if (auto* label = o->getLive<TextLabel>()) {
            UiDrawItem t = text(rect, label->text, label->fontSize * k, label->color, label->alignment);
            t.rich = label->richText;
            t.bold = label->bold;
            t.italic = label->italic;
            t.wrap = label->wrap;
            t.fit = label->fit;
            t.shadow = label->shadow;
            t.outline = label->outline;
            out.push_back(std::move(t));
        }
    }
    // The keys' focus ring, over the control: a light band inside a dark one,
    // so it shows on any colour.
    if (auto* keys = engine_->module<KeyModule>())
        if (auto ring = keys->ring()) {
            // The minimums keep the ring visible on small screens: at a scale of 0.5 the bands are
            // 3 and 2 pixels, not 2 and 1.
            const float t = std::max(3.0f, 4.0f * s), d = std::max(2.0f, 2.0f * s);
            // Four strips outside r. The horizontal ones include the corners and the vertical ones
            // span just r.h, so no two overlap.
            auto frame = [&](Rect r, float w, Color c) {
                out.push_back(quad({r.x - w, r.y - w, r.w + 2 * w, w}, c, 0));
                out.push_back(quad({r.x - w, r.y + r.h, r.w + 2 * w, w}, c, 0));
                out.push_back(quad({r.x - w, r.y, w, r.h}, c, 0));
                out.push_back(quad({r.x + r.w, r.y, w, r.h}, c, 0));
            };
            Rect r = *ring;
            frame(r, t, Color{1, 1, 1, 1});
            frame({r.x - t, r.y - t, r.w + 2 * t, r.h + 2 * t}, d, Color{0.05f, 0.05f, 0.1f, 1});
        }
    // The open list of a dropdown lies over everything else.
    OpenList list = openList();
    if (!list.items.empty()) {
        SceneObject* o = engine_->findById(list.dropdown);
        auto* d = o->get<Dropdown>();
        float k = s;
        // The list can run either way from its box, so the lowest y is searched for: options at
        // 140, 180 and 220, each 40 high, give a backing from 140 that is 120 high.
        Rect all = list.items.front();
        for (auto& it : list.items) {
            all.y = std::min(all.y, it.y);
        }
        all.h = list.items.front().h * static_cast<float>(list.items.size());
        out.push_back(
            quad({all.x - 2, all.y - 4, all.w + 4, all.h + 6}, Color{0, 0, 0, 0.3f}, d->cornerRadius * k + 2));
        out.push_back(quad(all, d->boxColor, d->cornerRadius * k));
        for (std::size_t i = 0; i < list.items.size(); ++i) {
            Rect ir = list.items[i];
            bool chosen = static_cast<int>(i) == d->value();
            if (chosen)
                out.push_back(
                    quad({ir.x + 3, ir.y + 3, ir.w - 6, ir.h - 6}, d->highlightColor, d->cornerRadius * k * 0.7f));
            float pad = ir.h * 0.3f;
            Color tc = chosen ? Color{1, 1, 1, 1} : d->textColor;
            out.push_back(
                text({ir.x + pad, ir.y, ir.w - 2 * pad, ir.h}, d->options[i], d->fontSize * k, tc, TextAlign::Left));
        }
    }
    return out;
}

}  // namespace engine

#include "ui/key_module.hpp"

#include "ui/ui_module.hpp"

#include <engine/camera.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
bool interactable(const SceneObject& o) {
    if (auto* b = o.getLive<Button>()) return b->interactable;
    if (auto* t = o.getLive<Toggle>()) return t->interactable;
    if (auto* s = o.getLive<Slider>()) return s->interactable;
    if (auto* d = o.getLive<Dropdown>()) return d->interactable;
    return false;
}

bool onScreen(Vec2 p, Vec2 screen) { return p.x >= 0 && p.x < screen.x && p.y >= 0 && p.y < screen.y; }

using Key = Input::Key;
}  // namespace

UiModule* KeyModule::ui() const { return engine_->module<UiModule>(); }

std::vector<SceneObject*> KeyModule::reachable() const {
    UiModule* u = ui();
    if (!u) return {};
    const auto order = u->drawOrder();
    const Vec2 screen = engine_->screenSize();
    struct Found {
        SceneObject* object;
        Rect rect;
    };
    std::vector<Found> found;
    for (SceneObject* o : order) {
        if (!UiModule::isControl(*o) || !interactable(*o)) continue;
        Rect r = o->getLive<UiRect>()->screenRect();
        if (r.w <= 0 || r.h <= 0 || !onScreen(r.centre(), screen)) continue;
        // Covered by a panel above it, a press would not reach it.
        if (UiModule::controlOf(u->hitTest(r.centre(), order)) != o) continue;
        found.push_back({o, r});
    }
    // Reading order: rows from the top (the screen counts up from the
    // bottom), and left to right in a row; controls whose centres lie within
    // half a height of a row's first are in that row.
    std::stable_sort(found.begin(), found.end(),
                     [](const Found& a, const Found& b) { return a.rect.centre().y > b.rect.centre().y; });
    std::vector<SceneObject*> out;
    for (std::size_t first = 0; first < found.size();) {
        std::size_t end = first + 1;
        const Rect& lead = found[first].rect;
        while (end < found.size() &&
               lead.centre().y - found[end].rect.centre().y <= std::min(lead.h, found[end].rect.h) * 0.5f)
            ++end;
        std::stable_sort(found.begin() + static_cast<long>(first), found.begin() + static_cast<long>(end),
                         [](const Found& a, const Found& b) { return a.rect.centre().x < b.rect.centre().x; });
        for (std::size_t i = first; i < end; ++i) out.push_back(found[i].object);
        first = end;
    }
    return out;
}

SceneObject* KeyModule::focused() const {
    const auto list = reachable();
    for (SceneObject* o : list)
        if (o->id() == focused_) return o;
    for (SceneObject* o : list)
        if (auto* r = o->getLive<UiRect>(); r && r->focusFirst) return o;
    return list.empty() ? nullptr : list.front();
}

std::optional<Rect> KeyModule::ring() const {
    if (!ringShown_ || aiming_) return std::nullopt;
    if (UiModule* u = ui(); u && u->openDropdown()) {
        auto items = u->openListItems();
        if (listItem_ >= 0 && listItem_ < static_cast<int>(items.size()))
            return items[static_cast<std::size_t>(listItem_)];
    }
    if (SceneObject* o = focused()) return o->getLive<UiRect>()->screenRect();
    return std::nullopt;
}

void KeyModule::moveFocus(int step) {
    const auto list = reachable();
    if (list.empty()) return;
    SceneObject* current = focused();
    auto it = std::find(list.begin(), list.end(), current);
    const long n = static_cast<long>(list.size());
    long at = it == list.end() ? 0 : (it - list.begin() + step + n) % n;
    focused_ = list[static_cast<std::size_t>(at)]->id();
}

void KeyModule::pressAt(Vec2 at) {
    Input& in = engine_->input();
    // Handled next, so the press comes first.
    in.handleNext({Input::EventKind::Release, at, Key::Enter, false, true});
    in.handleNext({Input::EventKind::Press, at, Key::Enter, false, true});
}

void KeyModule::stepSlider(SceneObject& o, int step) {
    auto* s = o.getLive<Slider>();
    Rect r = o.getLive<UiRect>()->screenRect();
    // A drag of the knob by a tenth of the track, as a finger would.
    const float knob = r.h, span = r.w - knob;
    const Vec2 from{r.x + knob * 0.5f + span * s->normalized(), r.centre().y};
    const Vec2 to{std::clamp(from.x + span * 0.1f * static_cast<float>(step), r.x, r.x + r.w - 1), from.y};
    Input& in = engine_->input();
    in.handleNext({Input::EventKind::Release, to, Key::Enter, false, true});
    in.handleNext({Input::EventKind::Move, to, Key::Enter, false, true});
    in.handleNext({Input::EventKind::Press, from, Key::Enter, false, true});
}

void KeyModule::pressFocused() {
    if (UiModule* u = ui(); u && u->openDropdown()) {
        auto items = u->openListItems();
        if (listItem_ >= 0 && listItem_ < static_cast<int>(items.size()))
            pressAt(items[static_cast<std::size_t>(listItem_)].centre());
        listItem_ = -1;
        return;
    }
    SceneObject* o = focused();
    if (!o || o->getLive<Slider>()) return;
    focused_ = o->id();
    if (o->getLive<Dropdown>()) listItem_ = o->getLive<Dropdown>()->value();
    pressAt(o->getLive<UiRect>()->screenRect().centre());
}

bool KeyModule::pressShortcut(int number) {
    for (SceneObject* o : reachable())
        if (auto* b = o->getLive<Button>(); b && b->shortcut == number) {
            pressAt(o->getLive<UiRect>()->screenRect().centre());
            return true;
        }
    return false;
}

bool KeyModule::startAim() {
    SceneObject* aim = engine_->findById(engine_->input().aimObject());
    Camera* camera = Camera::main(*engine_);
    UiModule* u = ui();
    if (!aim || !aim->activeInHierarchy() || !camera || !u) return false;
    Vec3 p = camera->worldToScreen(aim->position());
    const Vec2 at{p.x, p.y};
    // Only where a finger would take hold of it: not under a panel.
    if (p.z <= 0 || !onScreen(at, engine_->screenSize()) || u->hitTest(at)) return false;
    aiming_ = true;
    aimAt_ = at;
    engine_->input().handleNext({Input::EventKind::Press, at, Key::Space, false, true});
    return true;
}

void KeyModule::aimMotion(float seconds) {
    const Input& in = engine_->input();
    auto held = [&](Key a, Key b) { return in.keyHeld(a) || in.keyHeld(b) ? 1.0f : 0.0f; };
    // Down pulls back (the shot goes up); Left and Right turn the shot to
    // their side, so the pull goes the other way. The stick likewise.
    Vec2 d{held(Key::Right, Key::PadRight) * -1.0f + held(Key::Left, Key::PadLeft),
           held(Key::Up, Key::PadUp) - held(Key::Down, Key::PadDown)};
    const Vec2 tilt = in.stickTilt();
    d.x -= tilt.x;
    d.y += tilt.y;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    if (length <= 0.0f) return;
    if (length > 1.0f) d = {d.x / length, d.y / length};
    const Vec2 screen = engine_->screenSize();
    const float step = kAimSpeed * UiRect::scale(screen) * seconds;
    aimAt_ = {std::clamp(aimAt_.x + d.x * step, 0.0f, std::max(0.0f, screen.x - 1)),
              std::clamp(aimAt_.y + d.y * step, 0.0f, std::max(0.0f, screen.y - 1))};
    engine_->input().handleNext({Input::EventKind::Move, aimAt_, Key::Space, false, true});
}

void KeyModule::inputStarted() {
    if (aiming_) aimMotion(engine_->unscaledFrameTime());
}

void KeyModule::stickMoved(Vec2) { ringShown_ = true; }

void KeyModule::pointerMoved(Vec2) {
    // The mouse is in use again: the ring goes until the next key.
    if (!aiming_) ringShown_ = false;
}

void KeyModule::keyChanged(Key key, bool down) {
    if (!down) {
        if ((key == Key::Space || key == Key::PadA) && aiming_) {
            aiming_ = false;
            engine_->input().handleNext({Input::EventKind::Release, aimAt_, key, false, true});
        }
        return;
    }
    ringShown_ = true;
    UiModule* u = ui();
    const bool listOpen = u && u->openDropdown();
    auto focusStep = [&](int step) {
        if (aiming_) return;  // the held aim takes the arrows
        if (listOpen) {
            const int n = static_cast<int>(u->openListItems().size());
            listItem_ = n > 0 ? ((listItem_ < 0 ? 0 : listItem_ + step) % n + n) % n : -1;
            return;
        }
        moveFocus(step);
    };
    switch (key) {
        case Key::Space:
        case Key::PadA:
            // Held over the hero it aims; anywhere else it presses, as Enter does.
            if (!aiming_ && (listOpen || !startAim())) pressFocused();
            break;
        case Key::Enter: pressFocused(); break;
        case Key::Up:
        case Key::PadUp: focusStep(-1); break;
        case Key::Down:
        case Key::PadDown: focusStep(1); break;
        case Key::Left:
        case Key::PadLeft:
        case Key::Right:
        case Key::PadRight: {
            const int step = key == Key::Left || key == Key::PadLeft ? -1 : 1;
            SceneObject* o = aiming_ || listOpen ? nullptr : focused();
            if (o && o->getLive<Slider>())
                stepSlider(*o, step);
            else
                focusStep(step);
            break;
        }
        case Key::Tab: focusStep(1); break;
        case Key::ShiftTab: focusStep(-1); break;
        case Key::Digit1:
        case Key::PadLB: pressShortcut(1); break;
        case Key::Digit2:
        case Key::PadRB: pressShortcut(2); break;
        case Key::Digit3:
        case Key::PadY: pressShortcut(3); break;
        default: break;
    }
}

bool KeyModule::backKey() {
    UiModule* u = ui();
    if (u && u->openDropdown()) {
        // A press off the list closes it, and goes no further.
        pressAt({-1, -1});
        listItem_ = -1;
        return true;
    }
    for (SceneObject* o : reachable())
        if (auto* b = o->getLive<Button>(); b && b->backControl) {
            pressAt(o->getLive<UiRect>()->screenRect().centre());
            return true;
        }
    return false;
}

void KeyModule::focusLost() {
    // A key let go while away never says so: the engine lets go of every
    // held key first, which releases a held aim.
    aiming_ = false;
}

}  // namespace engine

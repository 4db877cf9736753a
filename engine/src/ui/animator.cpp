// The animator's state machine and the tweens of its clips.
#include "ui/animation_module.hpp"

#include <engine/animator.hpp>
#include <engine/behaviour.hpp>
#include <engine/engine.hpp>
#include <engine/log.hpp>
#include <engine/renderer.hpp>
#include <engine/scene_object.hpp>
#include <engine/text.hpp>
#include <engine/ui.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
float ease(Ease e, float t) {
    t = clamp01(t);
    switch (e) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2 - t);
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
        case Ease::OutBack: {
            const float c1 = 1.70158f, c3 = c1 + 1;
            float u = t - 1;
            return 1 + c3 * u * u * u + c1 * u * u;
        }
    }
    return t;
}

Vec3 mix(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }  // unclamped: OutBack overshoots

Color mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

void setColor(SceneObject& o, Color c) {
    if (auto* img = o.get<Image>()) img->color = c;
    if (auto* label = o.get<TextLabel>()) label->color = c;
    if (auto* r = o.get<MeshRenderer>()) r->material().color = c;
}
}  // namespace

struct Animator::Internals {
    // Where each tween's path led, and the objects along it (this one first)
    // with their children's versions then: it holds while they are the same.
    struct Resolved {
        SceneObject* target = nullptr;
        std::array<const SceneObject*, 4> along{};
        std::array<std::uint64_t, 4> versions{};
        std::size_t steps = 0;
        bool known = false;
    };
    AnimatorDefRef resolvedDef_;
    const AnimationClip* resolvedFor_ = nullptr;
    std::vector<Resolved> resolved_;

    std::map<std::string, bool, std::less<>> flags_;
    std::uint64_t flagsVersion_ = 0;  // counts every change of a flag, and every clear
    // What the transitions were last looked at with, when none could be
    // taken: until the state, the flags or the clip's end change, none can.
    struct Settled {
        AnimatorDefRef def;  // held, so that no other definition can come to its address; null until looked at
        const AnimatorState* state = nullptr;
        std::uint64_t flags = 0;
        bool finished = false;
    } settled_;
    bool wasLive_ = false;
    std::string state_;
    const AnimatorState* current_ = nullptr;
    const AnimatorDef* currentDef_ = nullptr;
    float time_ = 0.0f;
    bool finished_ = false;  // a non-looping clip has played through
};

Animator::Animator() : in_(std::make_unique<Internals>()) {}
Animator::Animator(AnimatorDefRef definition) : def(std::move(definition)), in_(std::make_unique<Internals>()) {}
Animator::~Animator() = default;

void Animator::setBool(const std::string& flag, bool value) {
    auto [it, added] = in_->flags_.try_emplace(flag, value);
    if (added || it->second != value) {
        it->second = value;
        ++in_->flagsVersion_;
    }
}
const std::map<std::string, bool, std::less<>>& Animator::flags() const { return in_->flags_; }
const std::string& Animator::state() const { return in_->state_; }
float Animator::stateTime() const { return in_->time_; }

Tween Tween::position(std::string target, Vec3 from, Vec3 to, float start, float duration, Ease e) {
    Tween t;
    t.kind = Kind::Position;
    t.target = std::move(target);
    t.from = from;
    t.to = to;
    t.start = start;
    t.duration = duration;
    t.ease = e;
    return t;
}

Tween Tween::scale(std::string target, Vec3 from, Vec3 to, float start, float duration, Ease e) {
    Tween t = position(std::move(target), from, to, start, duration, e);
    t.kind = Kind::Scale;
    return t;
}

Tween Tween::color(std::string target, Color from, Color to, float start, float duration, Ease e) {
    Tween t;
    t.kind = Kind::Color;
    t.target = std::move(target);
    t.fromColor = from;
    t.toColor = to;
    t.start = start;
    t.duration = duration;
    t.ease = e;
    return t;
}

Tween Tween::activation(std::string target, bool active, float at) {
    Tween t;
    t.kind = Kind::Active;
    t.target = std::move(target);
    t.active = active;
    t.start = at;
    return t;
}

void Animator::onLiveChanged(bool live) {
    if (auto* module = engine().module<AnimationModule>()) module->animatorLive(*this, live);
    // Starting over happens when it comes back, so that flags set while it was
    // switched off (a death's "reset" on an object just hidden) are dropped too.
    if (!live) {
        in_->wasLive_ = true;
        return;
    }
    if (!in_->wasLive_) return;
    in_->flags_.clear();
    ++in_->flagsVersion_;
    in_->state_.clear();
    in_->current_ = nullptr;
    in_->currentDef_ = nullptr;
    in_->time_ = 0;
    in_->finished_ = false;
}

bool Animator::getBool(const std::string& flag) const {
    auto it = in_->flags_.find(flag);
    return it != in_->flags_.end() && it->second;
}

const AnimatorState* Animator::find(const std::string& name) const {
    if (!def) return nullptr;
    for (auto& s : def->states)
        if (s.name == name) return &s;
    return nullptr;
}

float Animator::clipLength(const AnimationClip& clip) const {
    if (clip.length > 0) return clip.length;
    float end = 0;
    for (auto& t : clip.tweens) end = std::max(end, t.start + t.duration);
    for (auto& e : clip.events) end = std::max(end, e.time);
    return end;
}

void Animator::play(const std::string& stateName) {
    const AnimatorState* s = find(stateName);
    if (!s) {
        engine().log().error("Animator: no state '" + stateName + "'");
        return;
    }
    enter(*s);
}

void Animator::enter(const AnimatorState& s) {
    in_->current_ = &s;
    in_->currentDef_ = def.get();
    in_->state_ = s.name;
    in_->time_ = 0;
    in_->finished_ = false;
    // The clip's first pose is shown at once, and events at time 0 fire.
    apply(s.clip, -1.0f, 0.0f);
}

bool Animator::conditionsHold(const AnimatorTransition& t) const {
    for (auto& c : t.when)
        if (getBool(c.flag) != c.value) return false;
    return true;
}

SceneObject* Animator::targetOf(const AnimationClip& clip, std::size_t tween) {
    // Looping clips pose their targets every frame: the path of names is
    // walked again only when the children along it change.
    if (in_->resolvedFor_ != &clip || in_->resolvedDef_ != def) {
        in_->resolvedDef_ = def;  // held, so that no other clip can come to this address
        in_->resolvedFor_ = &clip;
        in_->resolved_.assign(clip.tweens.size(), Internals::Resolved{});
    }
    Internals::Resolved& r = in_->resolved_[tween];
    if (r.known) {
        bool same = true;
        for (std::size_t i = 0; i < r.steps && same; ++i) same = r.along[i]->childrenVersion() == r.versions[i];
        if (same) return r.target;
    }
    const std::string& path = clip.tweens[tween].target;
    SceneObject* o = &object();
    r = Internals::Resolved{};
    std::size_t start = 0;
    while (o && start < path.size()) {
        std::size_t slash = path.find('/', start);
        std::string_view part(path.data() + start, (slash == std::string::npos ? path.size() : slash) - start);
        if (r.steps < r.along.size()) {
            r.along[r.steps] = o;
            r.versions[r.steps] = o->childrenVersion();
        }
        ++r.steps;
        o = o->child(part);
        start = slash == std::string::npos ? path.size() : slash + 1;
    }
    r.target = o;
    r.known = r.steps <= r.along.size();  // deeper paths are walked every time
    return o;
}

void Animator::apply(const AnimationClip& clip, float from, float to) {
    for (std::size_t i = 0; i < clip.tweens.size(); ++i) {
        const Tween& tw = clip.tweens[i];
        if (tw.kind == Tween::Kind::Active) {
            // Switched as the clip time passes the tween's start.
            if (!(tw.start > from && tw.start <= to)) continue;
            if (SceneObject* target = targetOf(clip, i)) target->setActive(tw.active);
            continue;
        }
        if (to < tw.start) continue;  // not begun: tweens that start later leave the pose alone
        SceneObject* target = targetOf(clip, i);
        if (!target) continue;
        float u = tw.duration > 0 ? (to - tw.start) / tw.duration : (to >= tw.start ? 1.0f : 0.0f);
        float e = ease(tw.ease, u);
        switch (tw.kind) {
            case Tween::Kind::Position: {
                Vec3 p = mix(tw.from, tw.to, e);
                if (auto* r = target->get<UiRect>())
                    r->offset = {p.x, p.y};
                else
                    target->setLocalPosition(p);
                break;
            }
            case Tween::Kind::Scale: target->setLocalScale(mix(tw.from, tw.to, e)); break;
            case Tween::Kind::Color: setColor(*target, mix(tw.fromColor, tw.toColor, e)); break;
            case Tween::Kind::Active: break;
        }
    }
    // Events whose time lies in (from, to], earliest first.
    SceneObject& self = object();
    std::vector<const ClipEvent*> due;
    for (auto& ev : clip.events)
        if (ev.time > from && ev.time <= to) due.push_back(&ev);
    std::stable_sort(due.begin(), due.end(), [](const ClipEvent* a, const ClipEvent* b) { return a->time < b->time; });
    for (const ClipEvent* ev : due) {
        bool called = false;
        // Behaviours of the object, in the order they were added.
        std::vector<Behaviour*> targets;
        for (auto& c : self.components())
            if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->isActiveAndEnabled()) targets.push_back(b);
        for (Behaviour* b : targets)
            if (auto* call = b->methods().find(ev->method)) {
                (*call)(*b);
                called = true;
            }
        if (!called)
            engine().log().error("Animator: no behaviour on '" + self.name() + "' has the method '" + ev->method + "'");
    }
}

void Animator::advance(float dt) {
    if (!def) return;
    if (in_->currentDef_ != def.get()) in_->current_ = nullptr;  // the content swapped the definition
    if (!in_->current_) {
        const AnimatorState* first =
            def->initial.empty() ? (def->states.empty() ? nullptr : &def->states.front()) : find(def->initial);
        if (!first) return;
        enter(*first);
    }
    // Nothing a transition reads has changed since none could be taken (`def`
    // is set here, so a in_->settled_ never filled in, with none, cannot match).
    auto settledNow = [&] { return Internals::Settled{def, in_->current_, in_->flagsVersion_, in_->finished_}; };
    const bool unchanged = in_->settled_.def == def && in_->settled_.state == in_->current_ &&
                           in_->settled_.flags == in_->flagsVersion_ && in_->settled_.finished == in_->finished_;
    // At most a few transitions per advance, so that a cycle of flags cannot hang the frame.
    for (int hops = 0; hops < 8 && !unchanged; ++hops) {
        const AnimatorTransition* taken = nullptr;
        for (auto& t : def->transitions) {
            if (!t.from.empty() && t.from != in_->state_) continue;
            if (t.from.empty() && t.to == in_->state_) continue;
            if (t.afterClipEnd && !in_->finished_) continue;
            if (!conditionsHold(t)) continue;
            taken = &t;
            break;
        }
        if (!taken) {
            in_->settled_ = settledNow();
            break;
        }
        const AnimatorState* next = find(taken->to);
        if (!next) {
            engine().log().error("Animator: no state '" + taken->to + "'");
            break;
        }
        enter(*next);
    }
    dt *= speed;
    if (dt <= 0 || !in_->current_) return;
    const AnimationClip& clip = in_->current_->clip;
    float length = clipLength(clip);
    if (in_->finished_) return;
    float from = in_->time_, to = in_->time_ + dt;
    if (length <= 0) {
        in_->finished_ = true;
        return;
    }
    if (to >= length) {
        if (clip.loop) {
            // Each pass through the end fires the clip's events once.
            while (to >= length) {
                apply(clip, from, length);
                to -= length;
                from = -1e-6f;
            }
            apply(clip, from, to);
            in_->time_ = to;
        } else {
            apply(clip, from, length);
            in_->time_ = length;
            in_->finished_ = true;
        }
    } else {
        apply(clip, from, to);
        in_->time_ = to;
    }
}

}  // namespace engine

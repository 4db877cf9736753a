// For the game and content.
// Animator: a small state machine driven by bool flags. Content describes the
// states (each plays a clip of tweens), the transitions between them (taken when
// every flag condition holds) and events that call a behaviour's method by name
// at a time in a clip. The game only sets and reads flags.
//
//   auto def = std::make_shared<engine::AnimatorDef>();
//   def->states = {{"closed", {}}, {"open", {.length = 0.3f, .tweens = {
//       engine::Tween::scale("", {0, 0, 1}, {1, 1, 1}, 0, 0.3f)},
//       .events = {{0.3f, "opened"}}}}};
//   def->transitions = {{"closed", "open", {{"open", true}}},
//                       {"open", "closed", {{"open", false}}}};
//   panel.add<engine::Animator>(def);  ...  anim->setBool("open", true);
//
// Animators advance late in the frame, after the scheduled calls and before the
// end-of-frame step, by game time (or real time when `unscaledTime` is on, for
// menus shown while the game is paused).
// An event fires once each time the clip passes its time; a looping clip fires
// it once per loop. Deactivating the object (or disabling the animator) resets
// it: when it is live again it starts over from its initial state with every
// flag cleared (flags set while it was off included), so a panel opened a
// second time animates again.
#pragma once

#include <engine/component.hpp>
#include <engine/math.hpp>
#include <engine/scene_object.hpp>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, OutBack };

// One property of one object changing over [start, start + duration] of the
// clip. `target` is a path of child names below the animator's object
// ("" = the object itself, "Panel/Title" = a grandchild).
struct Tween {
    enum class Kind { Position, Scale, Color, Active };
    Kind kind = Kind::Position;
    std::string target{};
    float start = 0.0f;
    float duration = 0.0f;
    Vec3 from{}, to{};             // local position or local scale
    Color fromColor{}, toColor{};  // the target's Image, TextLabel or renderer's own material
    bool active = true;            // Active: set at `start`
    Ease ease = Ease::Linear;

    static Tween position(std::string target, Vec3 from, Vec3 to, float start, float duration, Ease e = Ease::Linear);
    static Tween scale(std::string target, Vec3 from, Vec3 to, float start, float duration, Ease e = Ease::Linear);
    static Tween color(std::string target, Color from, Color to, float start, float duration, Ease e = Ease::Linear);
    static Tween activation(std::string target, bool active, float at = 0.0f);
};

struct ClipEvent {
    float time = 0.0f;
    std::string method{};  // called on every behaviour of the animator's object that lists it
};

struct AnimationClip {
    float length = 0.0f;  // seconds; 0 = as long as its last tween or event
    bool loop = false;
    std::vector<Tween> tweens{};
    std::vector<ClipEvent> events{};
};

struct AnimatorState {
    std::string name{};
    AnimationClip clip{};
};

struct FlagCondition {
    std::string flag{};
    bool value = true;
};

struct AnimatorTransition {
    std::string from{};  // "" = from any state (never into the state already playing)
    std::string to{};
    std::vector<FlagCondition> when{};  // all must hold; empty = always
    bool afterClipEnd = false;          // only once the current clip has played through
};

struct AnimatorDef {
    std::vector<AnimatorState> states{};
    std::vector<AnimatorTransition> transitions{};
    std::string initial{};  // "" = the first state
};
using AnimatorDefRef = std::shared_ptr<const AnimatorDef>;

class Animator : public Component {
public:
    Animator();
    explicit Animator(AnimatorDefRef definition);
    ~Animator() override;

    AnimatorDefRef def;
    bool unscaledTime = false;
    float speed = 1.0f;

    void setBool(const std::string& flag, bool value);
    bool getBool(const std::string& flag) const;
    // Every flag set since the animator last went live, by name.
    const std::map<std::string, bool, std::less<>>& flags() const;
    // The state playing ("" before the first advance) and its clip time.
    const std::string& state() const;
    float stateTime() const;
    // Jumps to a state now, from the start of its clip. Unknown names are logged.
    void play(const std::string& stateName);

    // Advances by `dt` seconds (the animation module calls this once a frame).
    void advance(float dt);

protected:
    void onLiveChanged(bool live) override;

private:
    const AnimatorState* find(const std::string& name) const;
    void enter(const AnimatorState& s);
    void apply(const AnimationClip& clip, float from, float to);
    bool conditionsHold(const AnimatorTransition& t) const;
    float clipLength(const AnimationClip& clip) const;
    // The object a tween of `clip` moves: its path of child names below this
    // object ("" = the object itself; inactive children are found too).
    SceneObject* targetOf(const AnimationClip& clip, std::size_t tween);

    // What it plays and where, and what it found out about its clips' targets:
    // the engine's own (ui/animator.cpp).
    struct Internals;
    std::unique_ptr<Internals> in_;
};

}  // namespace engine

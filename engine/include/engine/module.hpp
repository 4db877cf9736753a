// For the engine's parts and the game's and content's own modules (the bot is one).
// Engine modules: the subsystems that plug into the frame (physics, the user
// interface and input, rendering, audio, services). The core calls them at
// fixed points of the frame; each module implements what it takes part in.
#pragma once

#include <engine/input.hpp>
#include <engine/math.hpp>

namespace engine {

namespace detail {
struct EngineState;
}

class Engine;
class SceneObject;

class Module {
public:
    virtual ~Module() = default;

    // Once, when the module joins its engine (Engine::addModule): set-up that
    // needs the engine, such as telling its log what the constructor found.
    virtual void installed() {}

    // Frame step 2: step the world by `dt` and deliver its contact notifications.
    virtual void physicsStep(float /*dt*/) {}
    // Frame step 3: a pointer press at a screen position (pixels, origin bottom
    // left). Return true when the module takes it (the interface over the world).
    virtual bool pointerPressed(Vec2 /*screen*/) { return false; }
    virtual void pointerMoved(Vec2 /*screen*/) {}
    virtual void pointerReleased(Vec2 /*screen*/) {}
    // The scene object whose collider lies under a screen position, if any (for
    // a collider that moves with a body, the body's object).
    virtual SceneObject* pick(Vec2 /*screen*/) { return nullptr; }
    // Frame step 3 too: before the frame's events (a held key's motion), a
    // key or a pad's button going down or up, a stick's tilt, the back key
    // (return true when the module answered it, so the game does not see it)
    // and the loss of the focus.
    virtual void inputStarted() {}
    virtual void keyChanged(Input::Key /*key*/, bool /*down*/) {}
    virtual void stickMoved(Vec2 /*tilt*/) {}
    virtual bool backKey() { return false; }
    virtual void focusLost() {}
    // Frame step 5, after the scheduled calls and routines: the module's own
    // work for the frame. Game code may run here (animation events, the ad
    // service's callbacks); what it removes or loads takes effect at the end of
    // this frame, as anywhere else in it.
    virtual void update() {}
    // Called once per rendered frame, after the frame function.
    virtual void render() {}
    // Objects are about to be deleted (removal or scene unload).
    virtual void objectRemoved(SceneObject& /*object*/) {}

protected:
    friend class Engine;
    friend struct detail::EngineState;
    Engine* engine_ = nullptr;
};

}  // namespace engine

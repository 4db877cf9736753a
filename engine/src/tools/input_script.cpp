// The hand-over of a script's input events to the engine's input queue: a
// click finds its object by path and presses where it is on screen.
#include <engine/input_script.hpp>

#include <engine/camera.hpp>
#include <engine/engine.hpp>
#include <engine/state_dump.hpp>
#include <engine/ui.hpp>

namespace engine {

namespace {

// Where a click on `o` lands, in screen pixels; empty with `why` when it cannot.
bool centreOf(Engine& engine, const SceneObject& o, Vec2& at, std::string& why) {
    // Tested first, since a hidden object may still have a position that falls on the screen.
    if (!o.activeInHierarchy()) {
        why = "is hidden";
        return false;
    }
    Vec2 screen = engine.screenSize();
    if (auto* rect = o.get<UiRect>()) {
        // The object can be active while its rect alone is switched off, which the hierarchy test
        // above does not see.
        if (!rect->isActiveAndEnabled()) {
            why = "is hidden";
            return false;
        }
        Rect r = rect->screenRect();
        if (r.w <= 0 || r.h <= 0) {
            why = "has no size on the screen";
            return false;
        }
        at = r.centre();
    } else {
        Camera* camera = Camera::main(engine);
        if (!camera) {
            why = "is a scene object and the scene has no camera";
            return false;
        }
        Vec3 p = camera->worldToScreen(o.position());
        // Depth is tested before x and y are used: a point on or behind the camera's plane has no
        // place in the picture.
        if (p.z <= 0) {
            why = "is behind the camera";
            return false;
        }
        at = {p.x, p.y};
    }
    // Written as a negated whole so that a NaN coordinate is refused as well. The far edges lie
    // outside: on a screen 540 wide, x 539.5 passes and 540 does not.
    if (!(at.x >= 0 && at.x < screen.x && at.y >= 0 && at.y < screen.y)) {
        why = "is off the screen";
        return false;
    }
    return true;
}

}  // namespace

// Only a click can fail, and error is written only then. Verbs that are not input, such as dt or
// http, fall to the default and count as applied.
bool applyEvent(Engine& engine, const ScriptEvent& e, std::string& error) {
    using Verb = ScriptEvent::Verb;
    Input& in = engine.input();
    switch (e.verb) {
        case Verb::Press: in.press(referenceToScreen(e.point, engine.screenSize())); return true;
        case Verb::Move: in.move(referenceToScreen(e.point, engine.screenSize())); return true;
        case Verb::Release: in.release(referenceToScreen(e.point, engine.screenSize())); return true;
        case Verb::Back: in.back(); return true;
        case Verb::Key:
        case Verb::Pad:
            // A stroke that is neither Down nor Up is a tap: it passes both tests, so the key goes
            // down and up within this call.
            if (e.stroke != ScriptEvent::Stroke::Up) in.key(e.key, true);
            if (e.stroke != ScriptEvent::Stroke::Down) in.key(e.key, false);
            return true;
        case Verb::Stick: in.stick(e.tilt); return true;
        case Verb::FocusLost: engine.setSuspended(Engine::Suspension::Window, true); return true;
        case Verb::FocusGained: engine.setSuspended(Engine::Suspension::Window, false); return true;
        case Verb::Click: {
            SceneObject* o = findByPath(engine, e.text);
            // This reason stands when the path finds nothing; otherwise centreOf puts its own in
            // its place.
            std::string why = "is not in the scene";
            Vec2 at;
            if (!o || !centreOf(engine, *o, at, why)) {
                error = "click " + e.text + ": " + why;
                return false;
            }
            in.press(at);
            in.release(at);
            return true;
        }
        default: return true;
    }
}

}  // namespace engine

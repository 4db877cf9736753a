/*
 * Moves a drop through timed phases held in flags: grav switches the fall on, topln switches the
 * flight on, and frameStep acts on both. The flight clears gravityB, so the fall ends once it
 * begins.
 */
#include "player/gravity.hpp"

#include <engine/engine.hpp>

const engine::MethodTable& gravity::methods() const {
    return engine::methodTable<gravity>({
        {"grav", &gravity::grav},
        {"topln", &gravity::topln},
        {"gravit", &gravity::gravit},
    });
}

void gravity::onStart() {
    rb = object().get<engine::RigidBody>();
    startTime = gameClock();
    enamyPos = object().localPosition();
    schedule("grav", 0.5f);
    if (upPremision) schedule("topln", 1.5f);
    if (coinTarget) coinTarget->setPosition({-0.34f, 4.6f, -1.87f});
}

void gravity::grav() { gravityB = true; }
void gravity::topln() { goUpB = true; }

// goUp comes before gravit so that a flying drop gets no downward push in the same frame.
void gravity::frameStep() {
    goBack();
    goUp();
    gravit();
}

// Adds delayed pushes to those from frameStep. gravit tests gravityB when it runs, so calls still
// pending when the flight starts do nothing.
void gravity::physicsStep() { schedule("gravit", gravitTime); }

void gravity::goBack() {
    if (reset) object().setPosition(enamyPos);
}

void gravity::goUp() {
    if (!goUpB) return;
    if (startMarker && coinTarget) {
        // With speed 5, a path of 10 and 1.5 s on the clock, f is 0.75, so the flight starts three
        // quarters along.
        journeyLength = engine::distance(startMarker->position(), coinTarget->position());
        // The clock counts from the drop's start, so the flight begins part-way along.
        float f = (gameClock() - startTime) * speed / journeyLength;
        if (!(f == f)) f = 0;  // a zero-length path with no speed: stay at the start
        object().setPosition(engine::lerp(startMarker->position(), coinTarget->position(), f));
    }
    gravityB = false;
}

void gravity::gravit() {
    // With the defaults each call adds a downward acceleration of 10 * 10 = 100.
    if (gravityB && rb) rb->addAcceleration(engine::Vec3{0, -1, 0} * globalGravity * gravityScale);
}

void gravity::fields(engine::FieldVisitor& v) const {
    v.field("speed", speed);
    v.field("journeyLength", journeyLength);
    v.field("startTime", startTime);
    v.field("globalGravity", globalGravity);
    v.field("gravityScale", gravityScale);
    v.field("gravitTime", gravitTime);
    v.field("reset", reset);
    v.field("goUpB", goUpB);
    v.field("gravityB", gravityB);
    v.field("upPremision", upPremision);
    v.field("enamyPos", enamyPos);
}

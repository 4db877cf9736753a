/*
 * Puts all tagged coins at one shared point each frame, computed from the time since onStart.
 */
#include "enemies/coins.hpp"

#include "common/tags.hpp"

#include <engine/engine.hpp>

void coins::onStart() { startTime = gameClock(); }

void coins::frameStep() {
    if (!startMarker || !coinTarget) return;
    // The same law as a drop's own flight: clock since start times speed over the path.
    const float length = engine::distance(startMarker->position(), coinTarget->position());
    // With a length of 10 and a speed of 2, three seconds give 0.6. Markers at the same place give
    // 1, which avoids dividing by zero.
    fracJourney = length > 0 ? (gameClock() - startTime) * speed / length : 1.0f;
    // Fetched anew each frame, so a coin that appears late joins at the current fraction.
    coin = engine().findWithTag(tags::coin);
    for (engine::SceneObject* c : coin) {
        c->setPosition(engine::lerp(startMarker->position(), coinTarget->position(), fracJourney));
        journeyLength = engine::distance(startMarker->position(), coinTarget->position());
    }
}

void coins::fields(engine::FieldVisitor& v) const {
    v.field("speed", speed);
    v.field("journeyLength", journeyLength);
    v.field("startTime", startTime);
    v.field("fracJourney", fracJourney);
}

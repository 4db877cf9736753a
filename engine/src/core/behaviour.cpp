// Behaviour's own members: its (empty) method table, and the calls it makes
// on its engine for scheduling and time.
#include <engine/behaviour.hpp>
#include <engine/engine.hpp>

namespace engine {

const MethodTable& Behaviour::methods() const {
    static const MethodTable none;
    return none;
}

void Behaviour::schedule(std::string_view method, float delay) { engine().schedule(*this, method, delay); }
void Behaviour::scheduleRepeating(std::string_view method, float delay, float interval) {
    engine().schedule(*this, method, delay, interval);
}
void Behaviour::startRoutine(Routine routine) { engine().startRoutine(*this, std::move(routine)); }
float Behaviour::frameTime() const { return engine().frameTime(); }
float Behaviour::gameClock() const { return engine().gameClock(); }

}  // namespace engine

/*
 * Runs one coroutine from start: after an initial wait of starWait seconds it releases a copy of a
 * randomly drawn template, sleeps, and repeats until stop is set. frameStep redraws the sleep
 * length every frame, and the coroutine uses whichever value is current when it goes to sleep.
 */
#include "level/ufoSpawner.hpp"

#include <engine/engine.hpp>
#include <engine/random.hpp>

void ufoSpawner::onStart() { startRoutine(releases()); }

void ufoSpawner::frameStep() { spawnWait = engine().random().range(spawnLeansWait, spawnMostWait); }

engine::Routine ufoSpawner::releases() {
    co_await engine::waitSeconds(static_cast<float>(starWait));
    while (!stop) {
        randUfo = engine().random().range(0, 2);
        float x = engine().random().range(-spawnValues.x, spawnValues.x);
        float z = engine().random().range(-spawnValues.z, spawnValues.z);
        // The offset is in world axes, always one above the spawner.
        engine::Vec3 at = object().transformPoint({}) + engine::Vec3{x, 1, z};
        // An index with no template behind it releases nothing this round, but the wait below
        // still runs.
        if (randUfo < static_cast<int>(ufo.size()))
            engine().copy(ufo[static_cast<std::size_t>(randUfo)], at, object().rotation());
        co_await engine::waitSeconds(spawnWait);
    }
}

void ufoSpawner::fields(engine::FieldVisitor& v) const {
    v.field("spawnValues", spawnValues);
    v.field("spawnWait", spawnWait);
    v.field("spawnMostWait", spawnMostWait);
    v.field("spawnLeansWait", spawnLeansWait);
    v.field("starWait", starWait);
    v.field("stop", stop);
    v.field("randUfo", randUfo);
}

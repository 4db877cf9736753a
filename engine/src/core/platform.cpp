#include <engine/engine.hpp>
#include <engine/physics_world.hpp>
#include <engine/platform.hpp>

namespace engine {

void installModules(Engine& engine, const PlatformOptions& options) {
    engine.setStore(options.storePath.empty() ? KeyValueStore::inMemory() : KeyValueStore::openFile(options.storePath));
    engine.addModule(std::make_unique<PhysicsWorld>());
}

}  // namespace engine

#include <engine/engine.hpp>
#include <engine/platform.hpp>

namespace engine {

void installModules(Engine& engine, const PlatformOptions& options) {
    engine.setStore(options.storePath.empty() ? KeyValueStore::inMemory() : KeyValueStore::openFile(options.storePath));
}

}  // namespace engine

// Behind engine::KeyValueStore: the values in memory (sorted by key), the
// changes still on their way to disk, open transactions, and the backend that
// takes changes to disk (SQLite, or none for a store in memory). Backends and
// the store's own source include this; the game sees only store.hpp.
#pragma once

#include <engine/store.hpp>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::detail {

// One change on its way to disk: a value put, a key removed (no value), or
// every key removed (`all`).
struct StoreChange {
    std::string key;
    std::optional<KeyValueStore::Value> value;
    bool all = false;
};

enum class Committed { Yes, NotNow };

class StoreBackend {
public:
    virtual ~StoreBackend() = default;
    // The one place where a durable step happens: every change, in order, is
    // kept or none is. NotNow leaves the disk as it was; the same changes
    // (perhaps with more after them) come again later.
    virtual Committed commit(const std::vector<StoreChange>& changes) = 0;
    // The store is going: a last try at what is still unsaved.
    virtual void closing() {}
};

struct StoreEntry {
    std::string key;
    KeyValueStore::Value value;
};

struct StoreState {
    // A store over this state; the backend is set before it is handed out.
    static std::unique_ptr<KeyValueStore> wrap(std::unique_ptr<StoreState> state) {
        return std::unique_ptr<KeyValueStore>(new KeyValueStore(std::move(state)));
    }

    // Where the key's entry is, or where it would go.
    std::size_t slotOf(std::string_view key) const;
    const KeyValueStore::Value* find(std::string_view key) const;
    void put(std::string_view key, KeyValueStore::Value value);
    void record(StoreChange change);
    void flush();

    std::vector<StoreEntry> entries;   // sorted by key
    std::vector<StoreChange> unsaved;  // at most one `all`, first, then one change per key
    int depth = 0;                     // open transactions
    std::function<void()> afterCommit;
    std::unique_ptr<StoreBackend> backend;
};

}  // namespace engine::detail

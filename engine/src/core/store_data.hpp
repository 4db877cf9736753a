// Behind engine::KeyValueStore: the values in memory (sorted by key), the
// changes still on their way to disk, open transactions, where the progress
// goes (its StoreState, the last error), and the backend that takes changes
// to disk (SQLite, or none for a store in memory). Backends and the store's
// own source include this; the game sees only store.hpp.
#pragma once

#include <engine/store.hpp>

#include <cstddef>
#include <cstdint>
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
    // A backend that keeps no list of changes but owes the disk the whole
    // state (it could not write at all) says so, and catches up when asked.
    virtual bool behind() const { return false; }
    virtual void catchUp() {}
    // A backend holding its file back (KeyValueStore::openFileWhenWritten)
    // makes it now.
    virtual void makeHeldFile() {}
    // The folder its file lives in; empty in memory.
    virtual std::string folder() const { return {}; }
};

struct StoreEntry {
    std::string key;
    KeyValueStore::Value value;
};

struct StoreData {
    // A store over this data; the backend is set before it is handed out.
    static std::unique_ptr<KeyValueStore> wrap(std::unique_ptr<StoreData> data) {
        return std::unique_ptr<KeyValueStore>(new KeyValueStore(std::move(data)));
    }

    // Where the key's entry is, or where it would go.
    std::size_t slotOf(std::string_view key) const;
    const KeyValueStore::Value* find(std::string_view key) const;
    void put(std::string_view key, KeyValueStore::Value value);
    void record(StoreChange change);
    void flush();
    void setState(StoreState to, std::string why = {}, bool fileWanted = true);
    void runAfterCommit() {
        if (afterCommit) afterCommit();
    }

    std::vector<StoreEntry> entries;   // sorted by key
    std::vector<StoreChange> unsaved;  // at most one `all`, first, then one change per key
    int depth = 0;                     // open transactions
    std::function<void()> afterCommit;
    StoreState state = StoreState::Memory;
    bool platformSpoke = false;  // a platform gave its word on the state (setPlatformState)
    std::string error;
    bool wantsFile = false;
    std::int64_t nextTryMs = 0;  // steady clock, for retryWhenDue()
    std::unique_ptr<StoreBackend> backend;
};

}  // namespace engine::detail

// The key-value store: integer, float and text values under text keys; the
// game's persistent progress and settings. Reads come from memory; every write
// goes through to disk at once, so a process killed right after a write loses
// nothing. A key read as another type than it was written gives the default.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

class Log;

class KeyValueStore {
public:
    using Value = std::variant<std::int32_t, float, std::string>;

    virtual ~KeyValueStore() = default;

    std::int32_t getInt(std::string_view key, std::int32_t fallback = 0) const;
    float getFloat(std::string_view key, float fallback = 0.0f) const;
    std::string getText(std::string_view key, std::string_view fallback = "") const;
    bool has(std::string_view key) const;

    void setInt(std::string_view key, std::int32_t value);
    void setFloat(std::string_view key, float value);
    void setText(std::string_view key, std::string_view value);
    void remove(std::string_view key);
    void removeAll();

    // Every key and its value, sorted by key (the state dump).
    std::vector<std::pair<std::string, Value>> entries() const;

    // A store that lives in memory only (tests).
    static std::unique_ptr<KeyValueStore> inMemory();
    // A store in an SQLite file, created when absent. A file that cannot be read
    // or is corrupt is moved aside (never deleted), an error is logged, and the
    // store starts empty. Failed writes are logged too: `log` must outlive the store.
    static std::unique_ptr<KeyValueStore> openFile(const std::string& path, Log& log);

protected:
    virtual void persist(std::string_view key, const Value* value) = 0;  // null: deleted
    virtual void persistClear() = 0;

    struct Entry {
        std::string key;
        Value value;
    };
    std::vector<Entry> entries_;  // sorted by key

private:
    // Where the key's entry is, or where it would go.
    std::size_t slotOf(std::string_view key) const;
    const Value* find(std::string_view key) const;
    void put(std::string_view key, Value value);
};

}  // namespace engine

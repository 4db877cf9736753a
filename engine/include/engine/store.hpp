// For the game and content.
// The key-value store: integer, float and text values under text keys; the
// game's persistent progress and settings. Reads come from memory; every write
// goes through to disk at once, so a process killed right after a write loses
// nothing. A key read as another type than it was written gives the default.
//
// Writes made while a Transaction is open reach the disk together, as one
// step, when the outermost transaction ends: a purchase that changes the gold,
// the upgrade and the price is kept whole or not at all. When the disk cannot
// take a step now (another program holds the file locked) the store keeps it
// in memory and tries again on the next frame, never waiting inside a frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

class Log;

namespace detail {
struct StoreState;
}

class KeyValueStore {
public:
    using Value = std::variant<std::int32_t, float, std::string>;

    // Groups the writes made while it lives into one durable step. Nested
    // transactions join the outermost one. It must end before its store goes.
    class Transaction {
    public:
        Transaction() = default;
        explicit Transaction(KeyValueStore& store);
        Transaction(Transaction&& other) noexcept;
        Transaction& operator=(Transaction&& other) noexcept;
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        ~Transaction() { commit(); }
        // Ends it now (the destructor does the same).
        void commit();
        bool open() const { return store_ != nullptr; }

    private:
        KeyValueStore* store_ = nullptr;
    };

    virtual ~KeyValueStore();

    std::int32_t getInt(std::string_view key, std::int32_t fallback = 0) const;
    float getFloat(std::string_view key, float fallback = 0.0f) const;
    std::string getText(std::string_view key, std::string_view fallback = "") const;
    bool has(std::string_view key) const;

    void setInt(std::string_view key, std::int32_t value);
    void setFloat(std::string_view key, float value);
    void setText(std::string_view key, std::string_view value);
    void remove(std::string_view key);
    void removeAll();

    Transaction transaction() { return Transaction(*this); }

    // Changes held in memory because the disk did not take them yet; the
    // engine calls retryUnsaved() once a frame. Neither waits.
    std::size_t unsavedChanges() const;
    void retryUnsaved();

    // Called after every step the backend has taken, for a platform that must
    // sync its storage after each durable write.
    void afterEachCommit(std::function<void()> hook);

    // Every key and its value, sorted by key (the state dump).
    std::vector<std::pair<std::string, Value>> entries() const;

    // A store that lives in memory only (tests).
    static std::unique_ptr<KeyValueStore> inMemory();
    // A store in an SQLite file, created when absent. A file that is corrupt is
    // moved aside (never deleted), an error is logged, and the store starts
    // empty. A file that can be read but not written is loaded, with one
    // warning that progress will not be kept. Rows the game did not write are
    // skipped with one warning; a number beyond what the game's 32-bit values
    // hold reads as the nearest one they hold. What goes wrong is written to
    // `log`, which must outlive the store.
    static std::unique_ptr<KeyValueStore> openFile(const std::string& path, Log& log);

private:
    friend struct detail::StoreState;
    // What a store holds in memory, what is still on its way to disk, and the
    // backend that takes it there: the engine's own (core/store_state.hpp).
    explicit KeyValueStore(std::unique_ptr<detail::StoreState> state);
    std::unique_ptr<detail::StoreState> state_;
};

}  // namespace engine

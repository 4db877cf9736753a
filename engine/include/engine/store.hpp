// For the game and content.
// The key-value store: integer, float and text values under text keys; the
// game's persistent progress and settings. Reads come from memory; every write
// goes through to disk at once, so a process killed right after a write loses
// nothing. A key read as another type than it was written gives the default.
//
// Writes made while a Transaction is open reach the disk together, as one
// step, when the outermost transaction ends: a purchase that changes the gold,
// the upgrade and the price is kept whole or not at all. When the disk cannot
// take a step now (a full disk, a lock, an I/O error) the store keeps it in
// memory and tries again at the next step and every few seconds, never
// waiting inside a frame.
//
// The store says where the progress goes (state()): "saved" to its file,
// "memory" (no file: this session only), "elsewhere" (another game writes the
// file; this one only reads it) or "failing" (writes fail now, with the last
// error's text). The player is told of anything but "saved" when a file was
// asked for (wantsFile()).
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
struct StoreData;
}

enum class StoreState { Saved, Memory, Elsewhere, Failing };
// "saved", "memory", "elsewhere", "failing".
const char* storeStateName(StoreState state);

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

    // Changes held in memory because the disk did not take them yet.
    // retryUnsaved() tries the disk now; retryWhenDue(), which the engine
    // calls once a frame, does the same at most every few seconds while
    // something waits. Neither waits for the disk.
    std::size_t unsavedChanges() const;
    void retryUnsaved();
    void retryWhenDue();

    StoreState state() const;
    // The last error met writing (empty when none).
    const std::string& lastError() const;
    // A file was asked for: anything but "saved" is news for the player.
    bool wantsFile() const;
    // The folder its file lives in (where backups go); empty in memory.
    std::string folder() const;
    // The backend's own word on its file.
    void setState(StoreState state, std::string error = {}, bool wantsFile = true);
    // For a platform that knows better (the browser's own lock and storage,
    // under a file that lives in the page's memory): from the first call on,
    // its word is the state, whatever the file below says.
    void setPlatformState(StoreState state, std::string error = {});

    // Called after every step the backend has taken, for a platform that must
    // sync its storage after each durable write.
    void afterEachCommit(std::function<void()> hook);

    // Every key and its value, sorted by key (the state dump).
    std::vector<std::pair<std::string, Value>> entries() const;

    // A store that lives in memory only (tests).
    static std::unique_ptr<KeyValueStore> inMemory();
    // A store in an SQLite file, created when absent. Only a file SQLite calls
    // corrupt or not a database is moved aside (never deleted), with an
    // error logged, and the store starts empty. A file that can be read but
    // not written now (full disk, permission, lock, I/O error) is loaded, with
    // one warning, and written whole once it can be ("failing" until then).
    // One game writes a store: a lock file beside it ("<path>.lock", held
    // while the store lives, gone with its process) tells a second game,
    // which loads the progress and never writes ("elsewhere", one warning).
    // Rows the game did not write are
    // skipped with one warning; a number beyond what the game's 32-bit values
    // hold reads as the nearest one they hold. What goes wrong is written to
    // `log`, which must outlive the store.
    static std::unique_ptr<KeyValueStore> openFile(const std::string& path, Log& log);
    // The same, for a start that should not wait for SQLite: when the file
    // does not exist yet (nothing in it to read), it is made only when
    // makeHeldFile() is called, holding whatever memory holds by then; until
    // then the store plays from memory and says "saved". A file that exists
    // is opened at once, as openFile does.
    static std::unique_ptr<KeyValueStore> openFileWhenWritten(const std::string& path, Log& log);
    // Makes the file a store from openFileWhenWritten holds back (nothing
    // when there is none, or it is made already).
    void makeHeldFile();

private:
    friend struct detail::StoreData;
    // What a store holds in memory, what is still on its way to disk, its
    // state, and the backend that takes it there: the engine's own
    // (core/store_data.hpp).
    explicit KeyValueStore(std::unique_ptr<detail::StoreData> data);
    std::unique_ptr<detail::StoreData> data_;
};

}  // namespace engine

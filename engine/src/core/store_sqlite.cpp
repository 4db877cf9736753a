// The key-value store on SQLite. One table, one row per key. Each step of
// changes is one transaction with full synchronisation, so it is on disk
// before the call returns; a step the disk does not take (locked by another
// program, full, failing) is not waited for but kept and tried again later.
// A file that could only be opened for reading is written whole, in one
// transaction, once it can be. Reads are served from the in-memory copy
// loaded at open. A lock file beside the store makes one game its writer.
#include "core/store_data.hpp"
#include "core/store_rows.hpp"

#include <engine/log.hpp>
#include <engine/store.hpp>

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>
#ifndef __EMSCRIPTEN__
#include <sys/file.h>
#endif
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>

namespace engine {

namespace {

constexpr const char* kModule = "store: ";
// Opening may wait a little for another program's lock: it is not a frame.
constexpr int kOpenWaitMs = 2000;
// So may the last save at exit.
constexpr int kExitWaitMs = 2000;

constexpr const char* kSetup =
    "PRAGMA journal_mode=WAL;"
    "PRAGMA synchronous=FULL;"
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " kind INTEGER NOT NULL,"
    " ivalue INTEGER, fvalue REAL, tvalue TEXT);";

// Why a file could not be opened, which decides what is done with it: only
// what SQLite calls damage is damage. A full disk, a lock, a permission or an
// I/O error says nothing about the file, which must be kept as it is.
enum class OpenFailure { None, Corrupt, Unwritable };

OpenFailure classify(int code) {
    switch (code & 0xff) {
        case SQLITE_OK: return OpenFailure::None;
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB: return OpenFailure::Corrupt;
        default: return OpenFailure::Unwritable;
    }
}

using detail::Committed;
using Change = detail::StoreChange;
using Value = KeyValueStore::Value;

class SqliteStore final : public detail::StoreBackend {
public:
    SqliteStore(detail::StoreData& store, std::string path, Log& log)
        : store_(store), path_(std::move(path)), log_(log) {}
    ~SqliteStore() override {
        close();
        if (lockFd_ >= 0) ::close(lockFd_);  // the lock goes with it
    }

    void closing() override {
        held_ = false;  // what was played goes down now, file or not
        if (db_ && !detached_ && !store_.unsaved.empty()) {
            sqlite3_busy_timeout(db_, kExitWaitMs);
            store_.flush();
            if (!store_.unsaved.empty())
                log_.error(std::string(kModule) + std::to_string(store_.unsaved.size()) + " changes to " + path_ +
                           " could not be saved");
        } else if (behind()) {
            catchUp();  // a last try at writing what this run played
        }
    }

    void setState(StoreState state, std::string error = {}) { store_.setState(state, std::move(error)); }

    // Takes the store's writer lock, or learns that another game holds it.
    // A lock file that cannot be made (a read-only folder) locks nothing:
    // such a store is not written anyway.
    bool takeLock() {
#ifdef __EMSCRIPTEN__
        // A page's storage is shared by its tabs, not by processes: the page
        // keeps its own lock and sets the store's state from it.
        return true;
#else
        std::string lockPath = path_ + ".lock";
        lockFd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (lockFd_ < 0) return true;
        if (::flock(lockFd_, LOCK_EX | LOCK_NB) == 0) return true;
        const bool held = errno == EWOULDBLOCK;
        ::close(lockFd_);
        lockFd_ = -1;
        return !held;
#endif
    }

    // What a store does not write: another game's, or one it could not read.
    void neverWrite() {
        detached_ = true;
        neverWrite_ = true;
    }
    // A store opened for reading that writes its whole state once it can.
    void writeWhenPossible() { detached_ = true; }
    // A store whose file does not exist yet: made, holding the whole state,
    // by makeHeldFile(), not before.
    void holdFile() {
        detached_ = true;
        held_ = true;
        made_ = true;
    }
    void makeHeldFile() override {
        if (!held_) return;
        held_ = false;
        catchUp();
    }

    // Opens the file for reading and writing and loads it.
    OpenFailure open(std::string& why) {
        int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) return fail(rc, why);
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_busy_timeout(db_, kOpenWaitMs);
        if ((rc = exec(kSetup, why)) != SQLITE_OK) return fail(rc, why);
        // A file the system let us open only for reading.
        if (sqlite3_db_readonly(db_, "main") == 1) return fail(SQLITE_READONLY, why = "read-only");
        if ((rc = checkIntegrity(why)) != SQLITE_OK || (rc = load(why)) != SQLITE_OK ||
            (rc = prepare(why)) != SQLITE_OK)
            return fail(rc, why);
        // From here on a locked file is never waited for inside a frame.
        sqlite3_busy_timeout(db_, 0);
        return OpenFailure::None;
    }

    // Opens a file that cannot be written, to show the progress it holds.
    OpenFailure openReadOnly(std::string& why) {
        detached_ = true;
        // Plain read-only first: it sees a write-ahead log left by a killed
        // run. A folder that cannot hold the log's index needs the file taken
        // as unchanging.
        std::string uri = "file:" + uriPath(path_);
        for (const std::string& name : {uri + "?mode=ro", uri + "?immutable=1"}) {
            close();
            int rc = sqlite3_open_v2(name.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
            if (rc == SQLITE_OK) {
                sqlite3_extended_result_codes(db_, 1);
                sqlite3_busy_timeout(db_, kOpenWaitMs);
                rc = checkIntegrity(why);
                if (rc == SQLITE_OK) rc = load(why);
            } else {
                why = db_ ? sqlite3_errmsg(db_) : "cannot open";
            }
            if (rc == SQLITE_OK) return OpenFailure::None;
            store_.entries.clear();
            skipped_ = clamped_ = 0;
            if (classify(rc) == OpenFailure::Corrupt) return fail(rc, why);
        }
        close();
        return OpenFailure::Unwritable;
    }

    // The load's one warning about rows it could not take as they were.
    void warnAboutRows() const {
        if (skipped_ > 0)
            log_.warning(std::string(kModule) + "skipped " + std::to_string(skipped_) + " rows of " + path_ +
                         " that the game did not write");
        if (clamped_ > 0)
            log_.warning(std::string(kModule) + "read " + std::to_string(clamped_) + " numbers of " + path_ +
                         " beyond the game's range as the nearest it holds");
    }

    Committed commit(const std::vector<Change>& changes) override {
        // The whole state in memory holds these changes; it goes down whole.
        if (detached_) {
            if (!neverWrite_ && !held_) catchUp();
            return Committed::Yes;
        }
        std::string why;
        int rc = exec("BEGIN IMMEDIATE;", why);
        if (rc == SQLITE_OK) {
            for (const Change& c : changes)
                if ((rc = write(c, why)) != SQLITE_OK) break;
            if (rc == SQLITE_OK) rc = exec("COMMIT;", why);
            if (rc != SQLITE_OK) {
                std::string ignored;
                exec("ROLLBACK;", ignored);
            }
        }
        if (rc == SQLITE_OK) {
            if (waiting_) log_.message(std::string(kModule) + "saved again to " + path_);
            waiting_ = false;
            setState(StoreState::Saved);
            return Committed::Yes;
        }
        if (!waiting_)
            log_.warning(std::string(kModule) + "cannot save to " + path_ + " now (" + why +
                         "); keeping the changes and trying again");
        waiting_ = true;
        setState(StoreState::Failing, why);
        if ((rc & 0xff) == SQLITE_READONLY) {
            // The connection will not write again: a fresh one, later, writes the whole state.
            close();
            detached_ = true;
            return Committed::Yes;
        }
        // Locked, full or failing: the changes stay in memory, tried again later.
        return Committed::NotNow;
    }

    bool behind() const override { return detached_ && !neverWrite_ && !held_; }

    std::string folder() const override {
        std::filesystem::path parent = std::filesystem::path(path_).parent_path();
        return parent.empty() ? std::string(".") : parent.string();
    }

    // Opens the file for writing and makes it hold exactly what memory holds,
    // in one transaction: every key that differs is written, every key the
    // game removed is removed. Memory began as the file's content, and no
    // other game writes the file while this one holds the lock, so nothing
    // the file holds is lost. Rows the game did not write stay.
    void catchUp() override {
        std::string why;
        int rc = reopenForWriting(why);
        if (rc == SQLITE_OK) rc = writeWhole(why);
        if (rc != SQLITE_OK) {
            close();
            made_ = false;
            setState(StoreState::Failing, why);
            return;
        }
        sqlite3_busy_timeout(db_, 0);
        detached_ = false;
        waiting_ = false;
        setState(StoreState::Saved);
        // A file made for the first time was never out of reach.
        if (!made_) log_.message(std::string(kModule) + "saved again to " + path_);
        made_ = false;
        store_.runAfterCommit();
    }

private:
    OpenFailure fail(int rc, std::string& why) {
        if (why.empty()) why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        close();
        store_.entries.clear();
        skipped_ = clamped_ = 0;
        OpenFailure f = classify(rc);
        return f == OpenFailure::None ? OpenFailure::Unwritable : f;
    }

    int reopenForWriting(std::string& why) {
        close();
        int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) {
            why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
            return rc;
        }
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_busy_timeout(db_, 0);
        if ((rc = exec(kSetup, why)) != SQLITE_OK) return rc;
        if (sqlite3_db_readonly(db_, "main") == 1) {
            why = "read-only";
            return SQLITE_READONLY;
        }
        return prepare(why);
    }

    int writeWhole(std::string& why) {
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(db_, "SELECT key, kind, ivalue, fvalue, tvalue FROM prefs;", -1, &st, nullptr);
        if (rc != SQLITE_OK) {
            why = sqlite3_errmsg(db_);
            return rc;
        }
        rc = exec("BEGIN IMMEDIATE;", why);
        std::map<std::string, Value, std::less<>> onDisk;
        if (rc == SQLITE_OK) {
            rows::Loader loader;
            while ((rc = sqlite3_step(st)) == SQLITE_ROW)
                loader.add(cell(st, 0), cell(st, 1), cell(st, 2), cell(st, 3), cell(st, 4));
            rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
            if (rc != SQLITE_OK) why = sqlite3_errmsg(db_);
            for (auto& [key, value] : loader.finish()) onDisk.emplace(std::move(key), std::move(value));
        }
        sqlite3_finalize(st);
        for (const detail::StoreEntry& e : store_.entries) {
            if (rc != SQLITE_OK) break;
            auto it = onDisk.find(e.key);
            if (it == onDisk.end() || it->second != e.value) rc = write(Change{e.key, e.value}, why);
            if (it != onDisk.end()) onDisk.erase(it);
        }
        for (auto& [key, value] : onDisk) {
            if (rc != SQLITE_OK) break;
            rc = write(Change{key, std::nullopt}, why);
        }
        if (rc == SQLITE_OK) rc = exec("COMMIT;", why);
        if (rc != SQLITE_OK) {
            std::string ignored;
            exec("ROLLBACK;", ignored);
        }
        return rc;
    }

    // In a URI, '?' starts the parameters, '#' the fragment and '%' an escape, so a path holding
    // them would be cut or misread. "a#b" becomes "a%23b". The buffer holds exactly '%', two hex
    // digits and the closing NUL.
    static std::string uriPath(const std::string& path) {
        std::string out;
        for (char c : path) {
            if (c == '%' || c == '?' || c == '#') {
                char buf[4];
                std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
                out += buf;
            } else {
                out += c;
            }
        }
        return out;
    }

    // Runs one change inside the transaction that commit opened: delete all rows, delete one key,
    // or insert or replace one key. The parameter numbers are those of the statements in
    // prepare().
    int write(const Change& c, std::string& why) {
        if (c.all) return exec("DELETE FROM prefs;", why);
        sqlite3_stmt* st = c.value ? upsert_ : delete_;
        sqlite3_reset(st);
        // Bindings outlive a reset. Clearing them leaves the unused value columns NULL, so a key
        // that changes from text to integer also loses its old tvalue.
        sqlite3_clear_bindings(st);
        sqlite3_bind_text(st, 1, c.key.data(), static_cast<int>(c.key.size()), SQLITE_TRANSIENT);
        if (c.value) {
            if (auto* i = std::get_if<std::int32_t>(&*c.value)) {
                sqlite3_bind_int(st, 2, rows::kInteger);
                sqlite3_bind_int(st, 3, *i);
            } else if (auto* f = std::get_if<float>(&*c.value)) {
                sqlite3_bind_int(st, 2, rows::kFloat);
                sqlite3_bind_double(st, 4, *f);
            } else {
                auto& t = std::get<std::string>(*c.value);
                sqlite3_bind_int(st, 2, rows::kText);
                sqlite3_bind_text(st, 5, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
            }
        }
        int rc = sqlite3_step(st);
        // Resetting right after the step ends the statement, which could otherwise stand in the
        // way of the COMMIT or ROLLBACK that follows.
        sqlite3_reset(st);
        if (rc == SQLITE_DONE) return SQLITE_OK;
        why = sqlite3_errmsg(db_);
        return rc;
    }

    int exec(const char* sql, std::string& why) {
        char* err = nullptr;
        int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &err);
        if (rc != SQLITE_OK) why = err ? err : sqlite3_errmsg(db_);
        sqlite3_free(err);
        return rc;
    }

    // quick_check answers with the single row "ok" for a sound file and with descriptions of
    // problems otherwise, so the first row is enough. A failure to run the check keeps its own
    // code: a locked file must not pass for a corrupt one.
    int checkIntegrity(std::string& why) {
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check;", -1, &st, nullptr);
        if (rc != SQLITE_OK) {
            why = sqlite3_errmsg(db_);
            return rc;
        }
        rc = sqlite3_step(st);
        const unsigned char* verdict = rc == SQLITE_ROW ? sqlite3_column_text(st, 0) : nullptr;
        // The text belongs to the statement, so it is compared before the finalize below frees it.
        bool ok = verdict && std::string(reinterpret_cast<const char*>(verdict)) == "ok";
        if (rc != SQLITE_ROW) why = sqlite3_errmsg(db_);
        sqlite3_finalize(st);
        if (ok) return SQLITE_OK;
        if (rc != SQLITE_ROW) return rc;
        why = "integrity check failed";
        return SQLITE_CORRUPT;
    }

    static rows::Cell cell(sqlite3_stmt* st, int column) {
        rows::Cell c;
        switch (sqlite3_column_type(st, column)) {
            case SQLITE_INTEGER:
                c.type = rows::Cell::Integer;
                c.integer = sqlite3_column_int64(st, column);
                break;
            case SQLITE_FLOAT:
                c.type = rows::Cell::Real;
                c.real = sqlite3_column_double(st, column);
                break;
            case SQLITE_TEXT: {
                c.type = rows::Cell::Text;
                auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
                c.bytes =
                    std::string_view(p ? p : "", p ? static_cast<std::size_t>(sqlite3_column_bytes(st, column)) : 0);
                break;
            }
            case SQLITE_BLOB: c.type = rows::Cell::Blob; break;
            default: c.type = rows::Cell::Null; break;
        }
        return c;
    }

    int load(std::string& why) {
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(db_, "SELECT key, kind, ivalue, fvalue, tvalue FROM prefs;", -1, &st, nullptr);
        if (rc != SQLITE_OK) {
            why = sqlite3_errmsg(db_);
            return rc;
        }
        rows::Loader loader;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            loader.add(cell(st, 0), cell(st, 1), cell(st, 2), cell(st, 3), cell(st, 4));
        if (rc != SQLITE_DONE) why = sqlite3_errmsg(db_);
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE) return rc;
        for (auto& [key, value] : loader.finish())
            store_.entries.push_back(detail::StoreEntry{std::move(key), std::move(value)});
        skipped_ = loader.skipped();
        clamped_ = loader.clamped();
        return SQLITE_OK;
    }

    int prepare(std::string& why) {
        const char* up =
            "INSERT INTO prefs(key, kind, ivalue, fvalue, tvalue) VALUES(?1, ?2, ?3, ?4, ?5) "
            "ON CONFLICT(key) DO UPDATE SET kind=excluded.kind, ivalue=excluded.ivalue, "
            "fvalue=excluded.fvalue, tvalue=excluded.tvalue;";
        int rc = sqlite3_prepare_v2(db_, up, -1, &upsert_, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key = ?1;", -1, &delete_, nullptr);
        if (rc != SQLITE_OK) why = sqlite3_errmsg(db_);
        return rc;
    }

    // Statements go first, since sqlite3_close refuses a connection that still has any. The
    // pointers are nulled, so a second call, such as the destructor's after fail(), does nothing.
    void close() {
        if (upsert_) sqlite3_finalize(upsert_);
        if (delete_) sqlite3_finalize(delete_);
        upsert_ = delete_ = nullptr;
        if (db_) sqlite3_close(db_);
        db_ = nullptr;
    }

    detail::StoreData& store_;  // the memory this backend loads and saves
    std::string path_;
    Log& log_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    int lockFd_ = -1;
    bool detached_ = false;    // no connection that writes: the whole state is owed to the disk
    bool neverWrite_ = false;  // another game's store, or one that could not be read
    bool waiting_ = false;     // a step met the disk unwilling and waits for a retry
    std::size_t skipped_ = 0;
    std::size_t clamped_ = 0;
    bool held_ = false;  // holdFile(): the file waits for makeHeldFile()
    bool made_ = false;  // the next catchUp makes the file for the first time
};

// Moves a bad store (and its journal files) aside under a new name; never deletes.
std::string moveAside(const std::string& path) {
    namespace fs = std::filesystem;
    auto stamp =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    std::string base = path + ".corrupt-" + std::to_string(stamp);
    std::string target = base;
    std::error_code ec;
    for (int n = 1; fs::exists(target, ec); ++n) target = base + "-" + std::to_string(n);
    fs::rename(path, target, ec);
    if (ec) return {};
    for (const char* suffix : {"-wal", "-shm"})
        if (fs::exists(path + suffix, ec)) fs::rename(path + suffix, target + suffix, ec);
    return target;
}

}  // namespace

std::unique_ptr<KeyValueStore> KeyValueStore::openFileWhenWritten(const std::string& path, Log& log) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::exists(path, ec) || ec) return openFile(path, log);
    fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);
    auto data = std::make_unique<detail::StoreData>();
    auto backend = std::make_unique<SqliteStore>(*data, path, log);
    // A lock held by another game means a file it may make meanwhile: open as usual.
    if (!backend->takeLock()) return openFile(path, log);
    backend->holdFile();
    backend->setState(StoreState::Saved);
    data->backend = std::move(backend);
    return detail::StoreData::wrap(std::move(data));
}

std::unique_ptr<KeyValueStore> KeyValueStore::openFile(const std::string& path, Log& log) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);

    // A fresh store over an SQLite backend; `store` is that backend. One made
    // before it has its last say first, as a store that goes does.
    std::unique_ptr<detail::StoreData> data;
    SqliteStore* store = nullptr;
    auto fresh = [&] {
        auto next = std::make_unique<detail::StoreData>();
        auto backend = std::make_unique<SqliteStore>(*next, path, log);
        if (data) data->backend->closing();
        store = backend.get();
        next->backend = std::move(backend);
        data = std::move(next);
    };
    auto wrap = [&] { return detail::StoreData::wrap(std::move(data)); };
    fresh();
    std::string why;
    if (!store->takeLock()) {
        // Another game writes this store: show its progress, write nothing,
        // and never judge a file another game is writing.
        store->neverWrite();
        std::string readWhy;
        if (fs::exists(path, ec) && store->openReadOnly(readWhy) == OpenFailure::None) store->warnAboutRows();
        store->neverWrite();
        store->setState(StoreState::Elsewhere);
        log.warning(std::string(kModule) + path +
                    " is open in another game; playing on from what it holds, this game's progress is not saved");
        return wrap();
    }

    OpenFailure failure = store->open(why);
    if (failure == OpenFailure::None) {
        store->setState(StoreState::Saved);
        store->warnAboutRows();
        return wrap();
    }

    if (failure == OpenFailure::Unwritable) {
        // An empty file (the open made it, then the disk took nothing) holds nothing to lose either.
        auto empty = [&](const std::string& p) { return !fs::exists(p, ec) || fs::file_size(p, ec) == 0; };
        if (empty(path) && empty(path + "-wal")) {
            // Nothing to lose: the file is made, and filled, once it can be.
            store->writeWhenPossible();
            store->setState(StoreState::Failing, why);
            log.error(std::string(kModule) + "cannot create " + path + " (" + why +
                      "); keeping progress in memory and trying again");
            return wrap();
        }
        std::string readWhy;
        failure = store->openReadOnly(readWhy);
        if (failure == OpenFailure::None) {
            log.warning(std::string(kModule) + path + " cannot be written (" + why +
                        "); the saved progress is shown, and new progress will not be kept until it can be");
            store->writeWhenPossible();
            store->setState(StoreState::Failing, why);
            store->warnAboutRows();
            return wrap();
        }
        if (failure != OpenFailure::Corrupt) {
            // What cannot be read is never written over: this run plays from memory.
            log.error(std::string(kModule) + "cannot read " + path + " (" + readWhy + "); progress will not be kept");
            store->neverWrite();
            store->setState(StoreState::Memory, readWhy);
            return wrap();
        }
        why = readWhy;
    }

    std::string aside = fs::exists(path, ec) ? moveAside(path) : std::string{};
    log.error(std::string(kModule) + "cannot read " + path + " (" + why + ")" +
              (aside.empty() ? std::string() : "; moved it to " + aside) + "; starting with an empty store");
    fresh();
    store->takeLock();
    if (!aside.empty() && store->open(why) == OpenFailure::None) {
        store->setState(StoreState::Saved);
        return wrap();
    }
    log.error(std::string(kModule) + "cannot create " + path + " (" + why + "); progress will not be kept");
    store->neverWrite();
    store->setState(StoreState::Memory, why);
    return wrap();
}

}  // namespace engine

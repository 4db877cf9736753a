// The key-value store on SQLite. One table, one row per key. Each step of
// changes is one transaction with full synchronisation, so it is on disk
// before the call returns; a step that meets the file locked by another
// program is not waited for but kept and tried again on a later frame. Reads
// are served from the in-memory copy loaded at open.
#include "core/store_rows.hpp"
#include "core/store_state.hpp"

#include <engine/log.hpp>
#include <engine/store.hpp>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace engine {

namespace {

constexpr const char* kModule = "store: ";
// Opening may wait a little for another program's lock: it is not a frame.
constexpr int kOpenWaitMs = 2000;
// So may the last save at exit.
constexpr int kExitWaitMs = 2000;

// Why a file could not be opened, which decides what is done with it.
enum class OpenFailure { None, Corrupt, Locked, ReadOnly, Other };

OpenFailure classify(int code) {
    switch (code & 0xff) {
        case SQLITE_OK: return OpenFailure::None;
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB: return OpenFailure::Corrupt;
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return OpenFailure::Locked;
        case SQLITE_READONLY:
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_AUTH: return OpenFailure::ReadOnly;
        default: return OpenFailure::Other;
    }
}

using detail::Committed;
using Change = detail::StoreChange;

class SqliteStore final : public detail::StoreBackend {
public:
    SqliteStore(detail::StoreState& store, std::string path, Log& log)
        : store_(store), path_(std::move(path)), log_(log) {}
    ~SqliteStore() override { close(); }

    void closing() override {
        if (db_ && !readOnly_ && !store_.unsaved.empty()) {
            sqlite3_busy_timeout(db_, kExitWaitMs);
            store_.flush();
            if (!store_.unsaved.empty())
                log_.error(std::string(kModule) + std::to_string(store_.unsaved.size()) + " changes to " + path_ +
                           " could not be saved");
        }
    }

    // Opens the file for reading and writing and loads it.
    OpenFailure open(std::string& why) {
        int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) return fail(rc, why);
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_busy_timeout(db_, kOpenWaitMs);
        const char* setup =
            "PRAGMA journal_mode=WAL;"
            "PRAGMA synchronous=FULL;"
            "CREATE TABLE IF NOT EXISTS prefs ("
            " key TEXT PRIMARY KEY NOT NULL,"
            " kind INTEGER NOT NULL,"
            " ivalue INTEGER, fvalue REAL, tvalue TEXT);";
        if ((rc = exec(setup, why)) != SQLITE_OK) return fail(rc, why);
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
        readOnly_ = true;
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
        return OpenFailure::Other;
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
        if (readOnly_ || !db_) return Committed::Yes;  // kept in memory for this run only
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
            return Committed::Yes;
        }
        if ((rc & 0xff) == SQLITE_READONLY) {
            log_.warning(std::string(kModule) + path_ + " can no longer be written; progress will not be kept");
            readOnly_ = true;
            return Committed::Yes;
        }
        // Locked, full or failing: the changes stay in memory, tried again later.
        if (!waiting_)
            log_.warning(std::string(kModule) + "cannot save to " + path_ + " now (" + why +
                         "); keeping the changes and trying again");
        waiting_ = true;
        return Committed::NotNow;
    }

private:
    OpenFailure fail(int rc, std::string& why) {
        if (why.empty()) why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        close();
        store_.entries.clear();
        skipped_ = clamped_ = 0;
        OpenFailure f = classify(rc);
        return f == OpenFailure::None ? OpenFailure::Other : f;
    }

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

    int write(const Change& c, std::string& why) {
        if (c.all) return exec("DELETE FROM prefs;", why);
        sqlite3_stmt* st = c.value ? upsert_ : delete_;
        sqlite3_reset(st);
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

    int checkIntegrity(std::string& why) {
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check;", -1, &st, nullptr);
        if (rc != SQLITE_OK) {
            why = sqlite3_errmsg(db_);
            return rc;
        }
        rc = sqlite3_step(st);
        const unsigned char* verdict = rc == SQLITE_ROW ? sqlite3_column_text(st, 0) : nullptr;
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

    void close() {
        if (upsert_) sqlite3_finalize(upsert_);
        if (delete_) sqlite3_finalize(delete_);
        upsert_ = delete_ = nullptr;
        if (db_) sqlite3_close(db_);
        db_ = nullptr;
    }

    detail::StoreState& store_;  // the memory this backend loads and saves
    std::string path_;
    Log& log_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    bool readOnly_ = false;
    bool waiting_ = false;  // a step met the file locked and waits for a retry
    std::size_t skipped_ = 0;
    std::size_t clamped_ = 0;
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

std::unique_ptr<KeyValueStore> KeyValueStore::openFile(const std::string& path, Log& log) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);

    // A fresh store over an SQLite backend; `store` is that backend.
    std::unique_ptr<detail::StoreState> state;
    SqliteStore* store = nullptr;
    auto fresh = [&] {
        state = std::make_unique<detail::StoreState>();
        auto backend = std::make_unique<SqliteStore>(*state, path, log);
        store = backend.get();
        state->backend = std::move(backend);
    };
    fresh();
    std::string why;
    OpenFailure failure = store->open(why);
    if (failure == OpenFailure::None) {
        store->warnAboutRows();
        return detail::StoreState::wrap(std::move(state));
    }

    if (failure == OpenFailure::ReadOnly && fs::exists(path, ec)) {
        fresh();
        std::string readWhy;
        failure = store->openReadOnly(readWhy);
        if (failure == OpenFailure::None) {
            log.warning(std::string(kModule) + path + " cannot be written (" + why +
                        "); the saved progress is shown but new progress will not be kept");
            store->warnAboutRows();
            return detail::StoreState::wrap(std::move(state));
        }
        if (failure != OpenFailure::Corrupt) {
            log.error(std::string(kModule) + "cannot read " + path + " (" + readWhy + "); progress will not be kept");
            return KeyValueStore::inMemory();
        }
        why = readWhy;
    }
    if (failure == OpenFailure::Locked) {
        // Another program's lock is no sign of damage: the file stays as it is.
        log.error(std::string(kModule) + path + " is locked by another program (" + why +
                  "); progress will not be kept this run");
        return KeyValueStore::inMemory();
    }
    if (failure == OpenFailure::ReadOnly) {
        log.error(std::string(kModule) + "cannot create " + path + " (" + why + "); progress will not be kept");
        return KeyValueStore::inMemory();
    }

    std::string aside = fs::exists(path, ec) ? moveAside(path) : std::string{};
    log.error(std::string(kModule) + "cannot read " + path + " (" + why + ")" +
              (aside.empty() ? std::string() : "; moved it to " + aside) + "; starting with an empty store");
    fresh();
    if (!aside.empty() && store->open(why) == OpenFailure::None) return detail::StoreState::wrap(std::move(state));
    log.error(std::string(kModule) + "cannot create " + path + " (" + why + "); progress will not be kept");
    return KeyValueStore::inMemory();
}

}  // namespace engine

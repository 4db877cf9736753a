// The key-value store on SQLite. One table, one row per key; each write is its
// own transaction with full synchronisation, so it is on disk before the call
// returns. Reads are served from the in-memory copy loaded at open.
#include <engine/log.hpp>
#include <engine/store.hpp>

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace engine {

namespace {

constexpr const char* kModule = "store: ";

class SqliteStore final : public KeyValueStore {
public:
    explicit SqliteStore(Log& log) : log_(log) {}
    ~SqliteStore() override { close(); }

    // Opens and loads the file; false when it cannot be used.
    bool open(const std::string& path, std::string& why) {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
            why = db_ ? sqlite3_errmsg(db_) : "cannot open";
            close();
            return false;
        }
        sqlite3_busy_timeout(db_, 2000);
        const char* setup =
            "PRAGMA journal_mode=WAL;"
            "PRAGMA synchronous=FULL;"
            "CREATE TABLE IF NOT EXISTS prefs ("
            " key TEXT PRIMARY KEY NOT NULL,"
            " kind INTEGER NOT NULL,"
            " ivalue INTEGER, fvalue REAL, tvalue TEXT);";
        if (!exec(setup, why) || !checkIntegrity(why) || !load(why)) {
            close();
            return false;
        }
        return prepare(why);
    }

protected:
    void persist(std::string_view key, const Value* value) override {
        if (!db_) return;
        sqlite3_stmt* st = value ? upsert_ : delete_;
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        if (value) {
            if (auto* i = std::get_if<std::int32_t>(value)) {
                sqlite3_bind_int(st, 2, 0);
                sqlite3_bind_int(st, 3, *i);
            } else if (auto* f = std::get_if<float>(value)) {
                sqlite3_bind_int(st, 2, 1);
                sqlite3_bind_double(st, 4, *f);
            } else {
                auto& t = std::get<std::string>(*value);
                sqlite3_bind_int(st, 2, 2);
                sqlite3_bind_text(st, 5, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
            }
        }
        if (sqlite3_step(st) != SQLITE_DONE)
            log_.error(std::string(kModule) + "write failed: " + sqlite3_errmsg(db_));
        sqlite3_reset(st);
    }

    void persistClear() override {
        std::string why;
        if (db_ && !exec("DELETE FROM prefs;", why)) log_.error(std::string(kModule) + "delete all failed: " + why);
    }

private:
    bool exec(const char* sql, std::string& why) {
        char* err = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
            why = err ? err : sqlite3_errmsg(db_);
            sqlite3_free(err);
            return false;
        }
        return true;
    }

    bool checkIntegrity(std::string& why) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, "PRAGMA quick_check;", -1, &st, nullptr) != SQLITE_OK) {
            why = sqlite3_errmsg(db_);
            return false;
        }
        bool ok = sqlite3_step(st) == SQLITE_ROW &&
                  std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == "ok";
        if (!ok) why = "integrity check failed";
        sqlite3_finalize(st);
        return ok;
    }

    bool load(std::string& why) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, "SELECT key, kind, ivalue, fvalue, tvalue FROM prefs ORDER BY key;", -1, &st,
                               nullptr) != SQLITE_OK) {
            why = sqlite3_errmsg(db_);
            return false;
        }
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            const unsigned char* k = sqlite3_column_text(st, 0);
            if (!k) continue;
            Entry e{reinterpret_cast<const char*>(k), std::int32_t{0}};
            switch (sqlite3_column_int(st, 1)) {
                case 0: e.value = static_cast<std::int32_t>(sqlite3_column_int(st, 2)); break;
                case 1: e.value = static_cast<float>(sqlite3_column_double(st, 3)); break;
                default: {
                    const unsigned char* t = sqlite3_column_text(st, 4);
                    e.value = std::string(t ? reinterpret_cast<const char*>(t) : "");
                }
            }
            entries_.push_back(std::move(e));
        }
        if (rc != SQLITE_DONE) why = sqlite3_errmsg(db_);
        sqlite3_finalize(st);
        // SQLite sorts text keys by bytes, as the in-memory copy does.
        return rc == SQLITE_DONE;
    }

    bool prepare(std::string& why) {
        const char* up =
            "INSERT INTO prefs(key, kind, ivalue, fvalue, tvalue) VALUES(?1, ?2, ?3, ?4, ?5) "
            "ON CONFLICT(key) DO UPDATE SET kind=excluded.kind, ivalue=excluded.ivalue, "
            "fvalue=excluded.fvalue, tvalue=excluded.tvalue;";
        if (sqlite3_prepare_v2(db_, up, -1, &upsert_, nullptr) != SQLITE_OK ||
            sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key = ?1;", -1, &delete_, nullptr) != SQLITE_OK) {
            why = sqlite3_errmsg(db_);
            close();
            return false;
        }
        return true;
    }

    void close() {
        if (upsert_) sqlite3_finalize(upsert_);
        if (delete_) sqlite3_finalize(delete_);
        upsert_ = delete_ = nullptr;
        if (db_) sqlite3_close(db_);
        db_ = nullptr;
    }

    Log& log_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
};

// Moves a bad store (and its journal files) aside under a new name; never deletes.
std::string moveAside(const std::string& path) {
    namespace fs = std::filesystem;
    auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                     std::chrono::system_clock::now().time_since_epoch())
                     .count();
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

    auto store = std::make_unique<SqliteStore>(log);
    std::string why;
    if (store->open(path, why)) return store;

    std::string aside = fs::exists(path, ec) ? moveAside(path) : std::string{};
    log.error(std::string(kModule) + "cannot read " + path + " (" + why + ")" +
               (aside.empty() ? std::string() : "; moved it to " + aside) + "; starting with an empty store");
    store = std::make_unique<SqliteStore>(log);
    if (!aside.empty() && store->open(path, why)) return store;
    log.error(std::string(kModule) + "cannot create " + path + " (" + why + "); progress will not be kept");
    return KeyValueStore::inMemory();
}

}  // namespace engine

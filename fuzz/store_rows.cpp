// The store's rows as another program might leave them: any cells of any
// type under any key. Loading never reaches undefined behaviour; the copy in
// memory is sorted, unique and free of cut keys; and the game's own writes
// are there on the next open whatever else the file holds.
#include <engine/log.hpp>
#include <engine/store.hpp>

#include "support/disk_faults.hpp"

#include <fuzzer/FuzzedDataProvider.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

const std::string& path() {
    static const std::string p = [] {
        auto dir = std::filesystem::temp_directory_path() / ("bladefling-fuzz-store-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        return (dir / "progress.db").string();
    }();
    return p;
}

void bindCell(sqlite3_stmt* st, int column, FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange<int>(0, 4)) {
        case 0: sqlite3_bind_null(st, column); break;
        case 1: sqlite3_bind_int64(st, column, in.ConsumeIntegral<std::int64_t>()); break;
        case 2: sqlite3_bind_double(st, column, in.ConsumeFloatingPoint<double>()); break;
        case 3: {
            std::string t = in.ConsumeRandomLengthString(24);
            sqlite3_bind_text(st, column, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            std::string b = in.ConsumeRandomLengthString(24);
            sqlite3_bind_blob(st, column, b.data(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
        }
    }
}

// A small kind more often than a wild one: 0, 1 and 2 are the store's own.
void bindKind(sqlite3_stmt* st, FuzzedDataProvider& in) {
    if (in.ConsumeBool())
        sqlite3_bind_int(st, 2, in.ConsumeIntegralInRange<int>(-1, 3));
    else
        bindCell(st, 2, in);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Durability is tested elsewhere: here the disk's syncs only cost time.
    static const bool quick = (testsupport::DiskFaults::install().skipSyncs(true), true);
    (void)quick;
    FuzzedDataProvider in(data, size);
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path() + suffix);
    {
        sqlite3* db = nullptr;
        sqlite3_open(path().c_str(), &db);
        sqlite3_exec(
            db,
            "PRAGMA journal_mode=WAL; PRAGMA synchronous=OFF; CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL,"
            " kind INTEGER NOT NULL, ivalue INTEGER, fvalue REAL, tvalue TEXT);",
            nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "INSERT OR IGNORE INTO prefs VALUES(?1, ?2, ?3, ?4, ?5);", -1, &st, nullptr);
        const int rows = in.ConsumeIntegralInRange<int>(0, 12);
        for (int r = 0; r < rows && in.remaining_bytes() > 0; ++r) {
            sqlite3_reset(st);
            sqlite3_clear_bindings(st);
            if (in.ConsumeBool()) {
                // One of the game's keys, or one with a NUL after it.
                std::string key = in.PickValueInArray({"level", "goldsave", "oldtime", "laserCsave"});
                if (in.ConsumeBool()) key += std::string(1, '\0') + in.ConsumeRandomLengthString(4);
                if (in.ConsumeBool())
                    sqlite3_bind_blob(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
                else
                    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            } else {
                bindCell(st, 1, in);
            }
            bindKind(st, in);
            for (int c = 3; c <= 5; ++c) bindCell(st, c, in);
            sqlite3_step(st);
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
    }

    engine::Log log;
    {
        auto store = engine::KeyValueStore::openFile(path(), log);
        const auto entries = store->entries();
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const std::string& key = entries[i].first;
            if (key.find('\0') != std::string::npos) std::abort();
            if (i > 0 && !(entries[i - 1].first < key)) std::abort();  // sorted, each key once
            if (!store->has(key)) std::abort();
        }
        auto step = store->transaction();
        store->setInt("level", 77);
        store->setText("oldtime", "Tue, 15 Nov 1994 08:12:31 GMT");
        store->setInt("zzzz", 1);
    }
    auto again = engine::KeyValueStore::openFile(path(), log);
    if (again->getInt("level") != 77 || again->getText("oldtime") != "Tue, 15 Nov 1994 08:12:31 GMT" ||
        again->getInt("zzzz") != 1)
        std::abort();
    return 0;
}

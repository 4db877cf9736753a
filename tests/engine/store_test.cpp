// The key-value store: typed values and defaults, durability across restarts
// and a killed writer, transactions kept whole at every disk write, a file
// locked by another program, a read-only file, rows the game did not write,
// and a corrupt file moved aside.
#include <engine/log.hpp>
#include <engine/store.hpp>

#include "support/disk_faults.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

using namespace engine;
namespace fs = std::filesystem;

namespace {

class StoreFile : public ::testing::Test {
protected:
    std::vector<fs::path> asideFiles() const {
        std::vector<fs::path> out;
        for (auto& f : fs::directory_iterator(dir.path()))
            if (f.path().filename().string().find(".corrupt-") != std::string::npos) out.push_back(f.path());
        return out;
    }
    // Runs `body` in a child process; its exit status as waitpid gives it.
    static int inChild(const std::function<int()>& body) {
        pid_t child = ::fork();
        if (child == 0) ::_exit(body());
        int status = 0;
        ::waitpid(child, &status, 0);
        return status;
    }
    // Another program's connection to the same file.
    struct Other {
        explicit Other(const std::string& path) { sqlite3_open(path.c_str(), &db); }
        ~Other() { sqlite3_close(db); }
        int exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
        sqlite3* db = nullptr;
    };

    testsupport::TempDir dir{"bladefling-store"};
    std::string path = (dir / "prefs.db").string();
    Log log;  // outlives every store a test opens
};

TEST(Store, TypedValuesDefaultsAndDeletes) {
    auto s = KeyValueStore::inMemory();
    EXPECT_EQ(s->getInt("level"), 0);
    EXPECT_EQ(s->getInt("_language_index", -1), -1);
    EXPECT_EQ(s->getFloat("sfxlvl"), 0.0f);
    EXPECT_EQ(s->getText("oldtime"), "");
    s->setInt("level", 7);
    s->setFloat("rocketsave", 2.5f);
    s->setText("_language", "English");
    EXPECT_EQ(s->getInt("level"), 7);
    EXPECT_EQ(s->getFloat("rocketsave"), 2.5f);
    EXPECT_EQ(s->getText("_language"), "English");
    // A key read as another type than it holds gives the default.
    EXPECT_EQ(s->getFloat("level", -1.0f), -1.0f);
    EXPECT_EQ(s->getInt("_language", 3), 3);
    s->setInt("level", 8);  // overwrite, also changing nothing else
    EXPECT_EQ(s->entries().size(), 3u);
    s->remove("level");
    EXPECT_FALSE(s->has("level"));
    EXPECT_EQ(s->getInt("level", 5), 5);
    s->removeAll();
    EXPECT_TRUE(s->entries().empty());
}

TEST_F(StoreFile, ValuesSurviveARestart) {
    {
        auto s = KeyValueStore::openFile(path, log);
        s->setInt("goldsave", -150);
        s->setFloat("laserCsave", 1.5f);
        s->setText("oldtime", "Tue, 15 Nov 1994 08:12:31 GMT");
        s->setInt("first", 1);
        s->remove("first");
    }
    auto s = KeyValueStore::openFile(path, log);
    EXPECT_EQ(s->getInt("goldsave"), -150);
    EXPECT_EQ(s->getFloat("laserCsave"), 1.5f);
    EXPECT_EQ(s->getText("oldtime"), "Tue, 15 Nov 1994 08:12:31 GMT");
    EXPECT_FALSE(s->has("first"));
    s->removeAll();
    auto again = KeyValueStore::openFile(path, log);
    EXPECT_TRUE(again->entries().empty());
}

TEST_F(StoreFile, AWriterKilledRightAfterWritingLosesNothing) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto s = KeyValueStore::openFile(path, log);
        for (int i = 0; i < 50; ++i) s->setInt("level", i);
        s->setText("oldtime", "written last");
        ::raise(SIGKILL);  // no destructor, no close
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    auto s = KeyValueStore::openFile(path, log);
    EXPECT_EQ(s->getInt("level"), 49);
    EXPECT_EQ(s->getText("oldtime"), "written last");
}

TEST(Store, ATransactionsWritesAreSeenAtOnceAndNestedOnesJoinIt) {
    auto s = KeyValueStore::inMemory();
    {
        auto outer = s->transaction();
        s->setInt("bladeDamage", 1);
        {
            auto inner = s->transaction();
            s->setInt("goldsave", 50);
        }
        EXPECT_EQ(s->getInt("goldsave"), 50);  // reads come from memory
        EXPECT_EQ(s->unsavedChanges(), 2u);    // nothing goes down before the outer one ends
        s->setInt("bladePrice", 750);
        s->setInt("bladePrice", 1250);  // a key changed twice goes down once
        EXPECT_EQ(s->unsavedChanges(), 3u);
    }
    EXPECT_EQ(s->unsavedChanges(), 0u);
    EXPECT_EQ(s->getInt("bladePrice"), 1250);
}

// A purchase's three writes in one transaction, killed right before each of
// its disk writes in turn: the file holds all of the purchase or none of it.
TEST_F(StoreFile, AKillAtAnyDiskWriteOfATransactionLeavesAllOrNone) {
    auto& faults = testsupport::DiskFaults::install();
    {
        auto s = KeyValueStore::openFile(path, log);
        s->setInt("goldsave", 300);
        s->setInt("bladeDamage", 0);
        s->setInt("bladePrice", 250);
    }
    const auto before = fs::path(path).string() + ".before";
    fs::copy_file(path, before);
    auto purchase = [](KeyValueStore& s) {
        auto step = s.transaction();
        s.setInt("bladeDamage", 1);
        s.setInt("goldsave", 50);
        s.setInt("bladePrice", 750);
    };
    // How many disk writes one purchase makes.
    long writes = 0;
    {
        auto s = KeyValueStore::openFile(path, log);
        faults.resetCounts();
        purchase(*s);
        writes = faults.writes();
    }
    ASSERT_GT(writes, 0);
    std::string seen;  // per kill point: 'n' none of it, 'a' all of it
    for (long k = 1; k <= writes + 1; ++k) {
        SCOPED_TRACE("killed before disk write " + std::to_string(k));
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path + suffix);
        fs::copy_file(before, path);
        int status = inChild([&] {
            auto s = KeyValueStore::openFile(path, log);
            faults.killBeforeWrite(k);
            purchase(*s);
            ::raise(SIGKILL);  // past the last write: killed right after the purchase
            return 0;
        });
        ASSERT_TRUE(WIFSIGNALED(status));
        auto s = KeyValueStore::openFile(path, log);
        const int damage = s->getInt("bladeDamage"), gold = s->getInt("goldsave"), price = s->getInt("bladePrice");
        const bool none = damage == 0 && gold == 300 && price == 250;
        const bool all = damage == 1 && gold == 50 && price == 750;
        EXPECT_TRUE(none || all) << "damage " << damage << ", gold " << gold << ", price " << price;
        seen += all ? 'a' : 'n';
    }
    std::printf("purchase, %ld disk writes; kill before each, then after the last: %s\n", writes, seen.c_str());
    // Nothing until the step's commit reaches the disk, all of it from there on.
    EXPECT_EQ(seen.front(), 'n');
    EXPECT_EQ(seen.back(), 'a');
    EXPECT_EQ(seen.find('n', seen.find('a')), std::string::npos) << seen;
}

// While another program holds the file's write lock, writes are neither
// waited for nor dropped: they stay in memory, in order, and go down once
// the lock is gone.
TEST_F(StoreFile, WritesThatMeetALockedFileAreKeptAndRetriedWithoutWaiting) {
    auto& faults = testsupport::DiskFaults::install();
    auto s = KeyValueStore::openFile(path, log);
    s->setInt("level", 3);
    s->setInt("first", 1);
    Other other(path);
    ASSERT_EQ(other.exec("BEGIN IMMEDIATE;"), SQLITE_OK);

    LogCapture capture(log);
    faults.resetCounts();
    s->setInt("level", 4);
    s->remove("first");
    s->setText("oldtime", "Tue, 15 Nov 1994 08:12:31 GMT");
    s->retryUnsaved();
    EXPECT_EQ(faults.sleeps(), 0) << "the store waited for the lock";
    EXPECT_EQ(s->getInt("level"), 4);
    EXPECT_FALSE(s->has("first"));
    EXPECT_EQ(s->unsavedChanges(), 3u);
    EXPECT_EQ(capture.texts(LogLevel::Warning).size(), 1u);  // one warning, not one per write

    ASSERT_EQ(other.exec("COMMIT;"), SQLITE_OK);
    s->retryUnsaved();
    EXPECT_EQ(s->unsavedChanges(), 0u);
    s.reset();
    auto again = KeyValueStore::openFile(path, log);
    EXPECT_EQ(again->getInt("level"), 4);
    EXPECT_FALSE(again->has("first"));
    EXPECT_EQ(again->getText("oldtime"), "Tue, 15 Nov 1994 08:12:31 GMT");
}

// A store in a folder and file that cannot be written still shows its
// progress, with one warning; the game's writes live in memory for the run.
TEST_F(StoreFile, AReadOnlyStoreIsLoadedWithOneWarning) {
    {
        auto s = KeyValueStore::openFile(path, log);
        s->setInt("level", 42);
        s->setInt("goldsave", 900);
    }
    ::chmod(path.c_str(), 0444);
    ::chmod(dir.path().c_str(), 0555);
    int status = inChild([&] {
        // Root writes anywhere: as another user the permissions count.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 10;
        LogCapture capture(log);
        auto s = KeyValueStore::openFile(path, log);
        if (s->getInt("level") != 42 || s->getInt("goldsave") != 900) return 11;
        if (capture.texts(LogLevel::Warning).size() != 1 || !capture.texts(LogLevel::Error).empty()) return 12;
        if (capture.texts(LogLevel::Warning)[0].find("will not be kept") == std::string::npos) return 13;
        s->setInt("level", 43);
        s->retryUnsaved();
        if (s->getInt("level") != 43 || s->unsavedChanges() != 0) return 14;
        if (capture.lines().size() != 1) return 15;
        return 0;
    });
    ::chmod(dir.path().c_str(), 0755);
    ::chmod(path.c_str(), 0644);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(KeyValueStore::openFile(path, log)->getInt("level"), 42);  // the file was not touched
    EXPECT_TRUE(asideFiles().empty());
}

// Rows another program put in the table never hide or change the game's keys.
TEST_F(StoreFile, RowsTheGameDidNotWriteAreSkippedWithOneWarning) {
    {
        auto s = KeyValueStore::openFile(path, log);
        s->setInt("level", 42);
        s->setFloat("rocketsave", 2.5f);
        s->setText("oldtime", "kept");
    }
    {
        Other other(path);
        const char* rows =
            "INSERT INTO prefs VALUES('level' || char(0) || 'x', 0, 1, NULL, NULL);"  // cut at the NUL: 'level'
            "INSERT INTO prefs VALUES(CAST('aaa' AS BLOB), 0, 5, NULL, NULL);"        // sorts after every text key
            "INSERT INTO prefs VALUES('odd', 7, 1, NULL, NULL);"                      // a kind the store never writes
            "INSERT INTO prefs VALUES('textless', 2, NULL, NULL, NULL);"
            "INSERT INTO prefs VALUES('wordy', 0, NULL, NULL, 'twelve');"
            "INSERT INTO prefs VALUES('goldsave', 0, 1099511628276, NULL, NULL);"  // beyond 32 bits
            "INSERT INTO prefs VALUES('low', 0, -1099511628276, NULL, NULL);"
            "INSERT INTO prefs VALUES('laserCsave', 1, NULL, 1e300, NULL);"  // beyond a float
            "INSERT INTO prefs VALUES('nul' || char(0) || 'text', 2, NULL, NULL, 'x');"
            "INSERT INTO prefs VALUES('bytes', 2, NULL, NULL, 'a' || char(0) || 'b');";  // a value keeps its bytes
        ASSERT_EQ(other.exec(rows), SQLITE_OK);
    }
    LogCapture capture(log);
    auto s = KeyValueStore::openFile(path, log);
    EXPECT_EQ(capture.texts(LogLevel::Warning),
              (std::vector<std::string>{
                  "store: skipped 6 rows of " + path + " that the game did not write",
                  "store: read 3 numbers of " + path + " beyond the game's range as the nearest it holds"}));
    EXPECT_EQ(s->getInt("level"), 42);
    EXPECT_EQ(s->getFloat("rocketsave"), 2.5f);
    EXPECT_EQ(s->getText("oldtime"), "kept");
    EXPECT_EQ(s->getInt("goldsave"), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(s->getInt("low"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(s->getFloat("laserCsave"), std::numeric_limits<float>::max());
    EXPECT_EQ(s->getText("bytes"), std::string("a\0b", 3));
    for (const char* gone : {"aaa", "odd", "textless", "wordy", "nul"}) EXPECT_FALSE(s->has(gone)) << gone;
    // The game's writes are there on the next open.
    s->setInt("level", 77);
    s->setInt("zzz", 1);
    s.reset();
    auto again = KeyValueStore::openFile(path, log);
    EXPECT_EQ(again->getInt("level"), 77);
    EXPECT_EQ(again->getInt("zzz"), 1);
    auto entries = again->entries();
    EXPECT_TRUE(std::is_sorted(entries.begin(), entries.end()));
}

TEST_F(StoreFile, ACorruptFileIsMovedAsideAndTheGameStartsEmpty) {
    {
        std::ofstream bad(path, std::ios::binary);
        bad << "this is not a database, just some bytes the disk handed back";
        for (int i = 0; i < 5000; ++i) bad << static_cast<char>(i * 37);
    }
    auto size = fs::file_size(path);
    LogCapture capture(log);
    auto s = KeyValueStore::openFile(path, log);
    ASSERT_EQ(capture.texts(LogLevel::Error).size(), 1u);
    EXPECT_NE(capture.texts(LogLevel::Error)[0].find("store"), std::string::npos);
    EXPECT_TRUE(s->entries().empty());
    auto aside = asideFiles();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(fs::file_size(aside[0]), size);  // the bad file is kept as it was
    // The fresh store works and persists.
    s->setInt("level", 3);
    s.reset();
    EXPECT_EQ(KeyValueStore::openFile(path, log)->getInt("level"), 3);
}

// A disk that takes no writes, at start and during play: the file is never
// moved aside, what it held stays, the store says "failing" with the error
// and plays on from memory; once writes work again the whole state goes down
// in one step and the store says "saved".
TEST_F(StoreFile, AFullOrFailingDiskKeepsTheFileAndCatchesUpOnceItWritesAgain) {
    auto& faults = testsupport::DiskFaults::install();
    struct Case {
        const char* name;
        int code;
        bool atStart;
    };
    for (const Case& c :
         {Case{"full at start", SQLITE_FULL, true}, Case{"failing at start", SQLITE_IOERR_WRITE, true},
          Case{"full during play", SQLITE_FULL, false}, Case{"failing during play", SQLITE_IOERR_WRITE, false}}) {
        SCOPED_TRACE(c.name);
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path + suffix);
        {
            auto s = KeyValueStore::openFile(path, log);
            s->setInt("level", 5);
            s->setInt("goldsave", 100);
            s->setInt("first", 1);
        }
        if (c.atStart) faults.failWrites(c.code);
        auto s = KeyValueStore::openFile(path, log);
        faults.failWrites(c.code);
        EXPECT_EQ(s->getInt("level"), 5);
        {
            auto step = s->transaction();
            s->setInt("level", 6);
            s->setInt("goldsave", 130);
            s->remove("first");
        }
        s->retryUnsaved();
        EXPECT_EQ(s->state(), StoreState::Failing);
        EXPECT_FALSE(s->lastError().empty());
        EXPECT_EQ(s->getInt("level"), 6);
        EXPECT_TRUE(asideFiles().empty());
        faults.failWrites(0);
        {
            // What the disk holds meanwhile: the progress from before, whole.
            Other other(path);
            sqlite3_stmt* st = nullptr;
            ASSERT_EQ(sqlite3_prepare_v2(other.db, "SELECT ivalue FROM prefs WHERE key = 'level';", -1, &st, nullptr),
                      SQLITE_OK);
            ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
            EXPECT_EQ(sqlite3_column_int(st, 0), 5);
            sqlite3_finalize(st);
        }
        int steps = 0;
        s->afterEachCommit([&] { ++steps; });
        s->retryUnsaved();
        EXPECT_EQ(steps, 1);
        EXPECT_EQ(s->state(), StoreState::Saved);
        EXPECT_EQ(s->unsavedChanges(), 0u);
        s->afterEachCommit(nullptr);
        s.reset();
        auto again = KeyValueStore::openFile(path, log);
        EXPECT_EQ(again->getInt("level"), 6);
        EXPECT_EQ(again->getInt("goldsave"), 130);
        EXPECT_FALSE(again->has("first"));
        EXPECT_TRUE(asideFiles().empty());
    }
    // A first start on a full disk: nothing to keep yet, the file is made once it can be.
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path + suffix);
    faults.failWrites(SQLITE_FULL);
    auto s = KeyValueStore::openFile(path, log);
    EXPECT_EQ(s->state(), StoreState::Failing);
    s->setInt("level", 1);
    faults.failWrites(0);
    s->retryUnsaved();
    EXPECT_EQ(s->state(), StoreState::Saved);
    s.reset();
    EXPECT_EQ(KeyValueStore::openFile(path, log)->getInt("level"), 1);
}

// One game writes a store. A second one on the same file reads its progress,
// says "elsewhere" and writes nothing, however it plays; the lock goes with
// the first one's process, killed or not.
TEST_F(StoreFile, ASecondGameOnOneStoreReadsItAndNeverWritesIt) {
    auto first = KeyValueStore::openFile(path, log);
    first->setInt("level", 9);
    EXPECT_EQ(first->state(), StoreState::Saved);
    {
        LogCapture capture(log);
        auto second = KeyValueStore::openFile(path, log);
        EXPECT_EQ(second->state(), StoreState::Elsewhere);
        EXPECT_EQ(second->getInt("level"), 9);
        EXPECT_EQ(capture.texts(LogLevel::Warning).size(), 1u);
        second->setInt("level", 2);
        second->removeAll();
        second->retryUnsaved();
        first->setInt("goldsave", 400);  // the writer is not held up
        EXPECT_EQ(first->state(), StoreState::Saved);
    }
    first.reset();
    int status = inChild([&] {
        auto s = KeyValueStore::openFile(path, log);
        s->setInt("level", 10);
        ::raise(SIGKILL);
        return 0;
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    auto after = KeyValueStore::openFile(path, log);
    EXPECT_EQ(after->state(), StoreState::Saved);
    EXPECT_EQ(after->getInt("level"), 10);
    EXPECT_EQ(after->getInt("goldsave"), 400);
}

TEST(Store, AStoreInMemoryIsOneNobodyAskedToSave) {
    auto s = KeyValueStore::inMemory();
    EXPECT_EQ(s->state(), StoreState::Memory);
    EXPECT_FALSE(s->wantsFile());
    s->setState(StoreState::Elsewhere);
    EXPECT_STREQ(storeStateName(s->state()), "elsewhere");
    EXPECT_TRUE(s->wantsFile());
}

// The page's word on its storage outlasts what the file below it (which lives
// in the page's memory) says after each write.
TEST_F(StoreFile, APlatformsWordOnTheStateOutlastsTheFilesOwn) {
    auto s = KeyValueStore::openFile(path, log);
    ASSERT_EQ(s->state(), StoreState::Saved);
    s->setPlatformState(StoreState::Elsewhere);
    s->setInt("level", 3);  // a write the file takes
    EXPECT_EQ(s->state(), StoreState::Elsewhere);
    s->setPlatformState(StoreState::Failing, "QuotaExceededError");
    s->setInt("level", 4);
    EXPECT_EQ(s->state(), StoreState::Failing);
    EXPECT_EQ(s->lastError(), "QuotaExceededError");
    s->setPlatformState(StoreState::Saved);
    EXPECT_EQ(s->state(), StoreState::Saved);
    EXPECT_EQ(s->lastError(), "");
}

// A first start with no file yet plays from memory, saying "saved", and
// makes the file only when asked, holding everything written until then;
// from there on every write goes to it at once.
TEST_F(StoreFile, AFileHeldBackIsMadeWhenAskedWithEverythingWrittenBefore) {
    auto s = KeyValueStore::openFileWhenWritten(path, log);
    EXPECT_EQ(s->state(), StoreState::Saved);
    EXPECT_TRUE(s->wantsFile());
    s->setInt("goldsave", 40);
    {
        auto step = s->transaction();
        s->setText("_language", "Turkish");
        s->setFloat("sfxlvl", 0.5f);
    }
    s->setInt("first", 1);
    s->remove("first");
    s->retryUnsaved();
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(s->unsavedChanges(), 0u);
    s->makeHeldFile();
    ASSERT_TRUE(fs::exists(path));
    EXPECT_EQ(s->state(), StoreState::Saved);
    s->setInt("level", 3);
    s.reset();
    auto again = KeyValueStore::openFile(path, log);
    EXPECT_EQ(again->getInt("goldsave"), 40);
    EXPECT_EQ(again->getText("_language"), "Turkish");
    EXPECT_EQ(again->getFloat("sfxlvl"), 0.5f);
    EXPECT_EQ(again->getInt("level"), 3);
    EXPECT_FALSE(again->has("first"));
    // Nothing was ever out of reach: no word of saving "again".
    for (const LogLine& line : log.recent()) EXPECT_EQ(line.text.find("saved again"), std::string::npos) << line.text;
}

// A store that goes before it was asked to make its file writes it then; one
// whose file exists reads it at once, and writes it at once.
TEST_F(StoreFile, AHeldFileIsWrittenAsTheStoreGoesAndAnExistingOneIsOpenedAtOnce) {
    KeyValueStore::openFileWhenWritten(path, log)->setInt("goldsave", 25);
    ASSERT_TRUE(fs::exists(path));
    {
        auto s = KeyValueStore::openFileWhenWritten(path, log);
        EXPECT_EQ(s->getInt("goldsave"), 25);
        s->setInt("goldsave", 30);
        auto reader = KeyValueStore::openFile(path, log);  // another game: reads what the file holds now
        EXPECT_EQ(reader->getInt("goldsave"), 30);
        s->makeHeldFile();  // none held: nothing changes
        EXPECT_EQ(s->state(), StoreState::Saved);
    }
    EXPECT_EQ(KeyValueStore::openFile(path, log)->getInt("goldsave"), 30);
}

}  // namespace

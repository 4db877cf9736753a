// The key-value store: typed values and defaults, durability across restarts
// and a killed writer, and a corrupt file moved aside.
#include <engine/log.hpp>
#include <engine/store.hpp>

#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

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

}  // namespace

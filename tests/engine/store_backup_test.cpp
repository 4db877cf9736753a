// The player's copy of the progress: what it holds comes back exactly, a file
// that is not all a backup of this game changes nothing, and files are named
// by the day and listed newest first.
#include <engine/store.hpp>
#include <engine/store_backup.hpp>

#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

using namespace engine;

namespace {

TEST(StoreBackup, EveryKeyComesBackWithItsTypeAndValueAsOneStep) {
    auto from = KeyValueStore::inMemory();
    // The lowest 32-bit value has to come through the text form, just as the tiny float below has
    // to come back bit for bit.
    from->setInt("goldsave", INT32_MIN);
    from->setInt("level", 171);
    from->setFloat("rocketsave", 2.5f);
    from->setFloat("laserCsave", 1e-7f);
    from->setText("oldtime", "Tue, 15 Nov 1994 08:12:31 GMT");
    // The length is given because the text holds a NUL, at which the constructor would otherwise
    // stop. The quote, backslash and newline need escaping in JSON.
    from->setText("odd", std::string("a\0\"\\\n", 5));
    std::string why;
    auto entries = backup::read(backup::write(*from), why);
    ASSERT_TRUE(entries) << why;
    auto to = KeyValueStore::inMemory();
    to->setInt("first", 1);  // gone: a backup replaces everything
    int steps = 0;
    // Set after "first" was written, so that write is not counted. Dropping the old key and
    // writing the six new ones must then make a single commit.
    to->afterEachCommit([&] { ++steps; });
    backup::restore(*to, *entries);
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(to->entries(), from->entries());
}

TEST(StoreBackup, ATextThatIsNotAllABackupOfThisGameIsRefused) {
    const std::string good = R"({"game":"bladefling","format":1,"keys":[{"key":"level","type":"int","value":3}]})";
    std::string why;
    // Shows that the base form is accepted, so that the refusals below come from what each text
    // changes in it.
    ASSERT_TRUE(backup::read(good, why)) << why;
    // The whole numbers 2147483648 and -2147483649 lie one beyond either end of 32 bits, and 1e39
    // is above the largest float, about 3.4e38. The last text has a good entry before the bad one:
    // a single bad entry refuses the whole backup.
    const char* bad[] = {
        "",
        "{\"game\":\"bladefling\",\"format\":1,\"keys\":[",
        R"({"game":"other","format":1,"keys":[]})",
        R"({"game":"bladefling","format":2,"keys":[]})",
        R"({"game":"bladefling","format":1,"keys":{}})",
        R"({"game":"bladefling","format":1,"keys":[{"key":"level","type":"int","value":3.5}]})",
        R"({"game":"bladefling","format":1,"keys":[{"key":"level","type":"int","value":2147483648}]})",
        R"({"game":"bladefling","format":1,"keys":[{"key":"level","type":"int","value":-2147483649}]})",
        R"({"game":"bladefling","format":1,"keys":[{"key":"x","type":"float","value":1e39}]})",
        R"({"game":"bladefling","format":1,"keys":[{"key":"x","type":"text","value":5}]})",
        R"({"game":"bladefling","format":1,"keys":[{"key":"x","type":"blob","value":"5"}]})",
        R"({"game":"bladefling","format":1,"keys":[{"key":"x","type":"int","value":1,"more":0}]})",
        R"({"game":"bladefling","format":1,"keys":[{"key":"x","type":"int","value":1},{"key":"x","type":"int","value":2}]})",
        R"({"game":"bladefling","format":1,"keys":[{"key":"a\u0000b","type":"int","value":1}]})",
        R"({"game":"bladefling","format":1,"keys":[{"key":"level","type":"int","value":3}, 7]})",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        // Emptied each time, so that a reason left by the text before cannot pass for this one's.
        why.clear();
        EXPECT_FALSE(backup::read(text, why));
        EXPECT_FALSE(why.empty());
    }
}

TEST(StoreBackup, FilesAreNamedByTheDayAndListedNewestFirst) {
    testsupport::TempDir dir{"bladefling-backup"};
    auto s = KeyValueStore::inMemory();
    s->setInt("level", 7);
    std::string why;
    const std::string first = backup::exportTo(*s, dir.path().string(), why);
    // The same folder and day again: the second export takes a numbered name and leaves the first
    // file in place.
    const std::string second = backup::exportTo(*s, dir.path().string(), why);
    ASSERT_FALSE(first.empty()) << why;
    EXPECT_TRUE(std::filesystem::path(first).filename().string().starts_with("progress-"));
    EXPECT_TRUE(second.ends_with("-2.json")) << second;
    // A file that is no backup by its name must not turn up in the list.
    std::ofstream(dir / "notes.json") << "{}";
    EXPECT_EQ(backup::list(dir.path().string()), (std::vector<std::string>{second, first}));
    // The numbered file is a full backup too and reads back to the same entries.
    auto back = backup::readFile(second, why);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(*back, s->entries());
    EXPECT_TRUE(backup::exportTo(*s, "", why).empty());  // a store in memory has no folder
}

}  // namespace

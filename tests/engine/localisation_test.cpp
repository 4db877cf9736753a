/*
 * Checks how the engine's Localisation module reads language files, answers key lookups and
 * changes language. The fixture gives each test a folder that already holds an English file, so a
 * module built with options() has a table before any call to load. Tests write further files, call
 * load, then compare the texts and the captured log. The last test leaves the fixture and reads
 * the game's own files through default-built modules.
 */
#include <engine/headless.hpp>
#include <engine/localisation.hpp>
#include <engine/log.hpp>

#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using engine::Localisation;
using engine::LogCapture;
using engine::LogLevel;

// A data folder of our own, with language files written by the test.
class LocalisationTest : public ::testing::Test {
protected:
    // Runs before each test body, so both English keys exist when a module is built; several tests
    // read English without calling load.
    void SetUp() override { write("English", "play=TAP TO PLAY\nsound=Sound\n"); }

    void write(const std::string& language, const std::string& text) { data_.write(language, text); }
    engine::LocalisationOptions options() const { return {.dataFolder = data_.path().string()}; }

    testsupport::LanguageFolder data_{"bladefling-lang"};
};

TEST_F(LocalisationTest, ReadsKeyValueLinesSkippingCommentsBlanksAndMalformedLines) {
    write("Test",
          "\xEF\xBB\xBF# a comment\n"
          "\n"
          "   \n"
          "title=Blade Fling\r\n"
          "formula=a=b+c\n"
          "  spaced  =  two words  \n"
          "two=line one\\nline two\n"
          "no equals sign here\n"
          "=no key\n"
          "   # an indented comment\n"
          "empty=\n"
          "last=no newline at the end");
    engine::Engine e;
    LogCapture log(e.log());
    auto& loc = e.addModule(std::make_unique<Localisation>(options()));
    ASSERT_TRUE(loc.load("Test"));
    EXPECT_EQ(loc.language(), "Test");
    // The six are title, formula, spaced, two, empty and last: a key with an empty value still
    // counts as an entry.
    EXPECT_EQ(loc.size(), 6u);
    EXPECT_EQ(loc.text("title"), "Blade Fling");
    // Only the first equals sign splits the line; later ones belong to the value.
    EXPECT_EQ(loc.text("formula"), "a=b+c");
    EXPECT_EQ(loc.text("spaced"), "two words");
    EXPECT_EQ(loc.text("two"), "line one\nline two");
    EXPECT_EQ(loc.text("empty"), "");
    EXPECT_EQ(loc.text("last"), "no newline at the end");
    EXPECT_EQ(log.texts(LogLevel::Warning),
              (std::vector<std::string>{"Localisation: Languages/Test.txt line 8 is not key=value; skipped",
                                        "Localisation: Languages/Test.txt line 9 is not key=value; skipped"}));
    EXPECT_TRUE(log.texts(LogLevel::Error).empty());
}

TEST_F(LocalisationTest, AMissingKeyGivesNothingAndAnError) {
    engine::Engine e;
    auto& loc = e.addModule(std::make_unique<Localisation>(options()));
    LogCapture log(e.log());
    EXPECT_EQ(loc.text("play"), "TAP TO PLAY");
    EXPECT_EQ(loc.text("shop"), std::nullopt);
    EXPECT_EQ(loc.text("Play"), std::nullopt);  // keys are case-sensitive
    // The lookup of play succeeds and logs nothing, so the list holds just the two misses, in call
    // order.
    EXPECT_EQ(log.texts(LogLevel::Error),
              (std::vector<std::string>{"Localisation: no text for key 'shop' in English",
                                        "Localisation: no text for key 'Play' in English"}));
}

TEST_F(LocalisationTest, RefusesNamesThatAreNotPlainAndKeepsTheTable) {
    write("Turkish", "play=OYNAMAK İÇİN DOKUN\n");
    // A file a path trick would reach, outside Languages/.
    std::ofstream(data_.path() / "x.txt") << "play=gotcha\n";
    engine::Engine e;
    auto& loc = e.addModule(std::make_unique<Localisation>(options()));
    LogCapture log(e.log());
    // Joined to Languages/ and given .txt, "../x" would reach the x.txt written above, so its
    // refusal cannot be put down to a missing file.
    for (const char* name : {"../x", "..", "", "Languages/Turkish", "Turkish.txt", "a\\b", "/etc/passwd"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(loc.load(name));
        EXPECT_EQ(loc.language(), "English");
        EXPECT_EQ(loc.text("play"), "TAP TO PLAY");
    }
    EXPECT_EQ(log.count("Localisation: '../x' is not a language name; keeping English"), 1u);
    EXPECT_EQ(log.count("Localisation: '' is not a language name; keeping English"), 1u);
    EXPECT_EQ(log.texts(LogLevel::Error).size(), 7u);

    log.clear();
    // A plain name passes the name check and fails at the read, hence the different message; the
    // English table stays in this case too.
    EXPECT_FALSE(loc.load("Klingon"));
    EXPECT_EQ(log.texts(LogLevel::Error), std::vector<std::string>{"Localisation: cannot read Languages/Klingon.txt"});
    EXPECT_EQ(loc.language(), "English");

    EXPECT_TRUE(loc.load("Turkish"));
    EXPECT_EQ(loc.text("play"), "OYNAMAK İÇİN DOKUN");
    EXPECT_FALSE(loc.has("sound"));  // the whole table is replaced
}

TEST_F(LocalisationTest, OneServiceSurvivesSceneLoads) {
    engine::PlatformOptions platform;
    platform.localisation = options();
    engine::HeadlessRuntime rt(platform);
    auto* loc = rt->module<Localisation>();
    ASSERT_NE(loc, nullptr);
    write("Turkish", "play=OYNA\n");
    rt->registerScene(1, "Other", [](engine::Engine& e) { e.createObject("Other"); });
    rt.load([](engine::Engine& e) { e.createObject("First"); });
    ASSERT_TRUE(loc->load("Turkish"));
    rt.step();
    rt->loadScene(1);
    rt.step();
    EXPECT_EQ(rt->module<Localisation>(), loc);
    EXPECT_EQ(loc->text("play"), "OYNA");
}

TEST(LocalisationShipped, EveryShippedLanguageHasTheEnglishKeys) {
    engine::Engine e;
    // Attached before the modules are added, so problems met while they read English count as
    // well.
    LogCapture log(e.log());
    auto& english = e.addModule(std::make_unique<Localisation>());  // the game's own data folder
    ASSERT_EQ(english.language(), "English");
    ASSERT_GT(english.size(), 0u);
    auto& turkish = e.addModule(std::make_unique<Localisation>());
    ASSERT_TRUE(turkish.load("Turkish"));
    // Whole key lists are compared, so a key missing from Turkish and a key found only there both
    // fail.
    EXPECT_EQ(turkish.keys(), english.keys());
    EXPECT_TRUE(log.texts(LogLevel::Error).empty());
    EXPECT_TRUE(log.texts(LogLevel::Warning).empty());
}

}  // namespace

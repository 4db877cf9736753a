// Language selection: the dropdown restores and stores the choice and reloads
// the first scene, each scene reloads the chosen language's texts, and the
// labels fill themselves from them.
#include "menu_fixture.hpp"

#include "economy/inventory.hpp"
#include "menus/LangDropDown.hpp"
#include "menus/LocalisationLoader.hpp"
#include "menus/RichTextTranslator.hpp"
#include "menus/TextTranslator.hpp"

#include <engine/headless.hpp>
#include <engine/localisation.hpp>
#include <engine/log.hpp>
#include <engine/text.hpp>
#include <engine/ui.hpp>

#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Scene 0: the loader, the dropdown (one option more than it has names
// for), a plain and a rich label; scene 1, "Menu", another dropdown. The
// languages live in a data folder of the test's own.
class Languages : public ::testing::Test {
protected:
    // Writes the language files before constructing the runtime, which gets their folder through
    // its options. No scene is loaded here, so a test can still fill the store or attach a log
    // capture before calling start().
    void SetUp() override {
        write("English", "play=TAP TO PLAY\ntitle=<b>Blade</b> Fling\n");
        write("Turkish", "play=OYNA\ntitle=<b>Bıçak</b> Fırlat\n");
        write("German", "play=SPIELEN\n");  // lacks the title
        engine::PlatformOptions options;
        options.localisation.dataFolder = data_.path().string();
        rt = std::make_unique<engine::HeadlessRuntime>(options);
    }
    // Ends the runtime while the data folder member still exists. The lang and soon pointers refer
    // to objects of its scenes and must not be used afterwards.
    void TearDown() override { rt.reset(); }
    void write(const std::string& language, const std::string& text) { data_.write(language, text); }

    // The option texts are what the player sees, while myLangs holds the names the files are
    // written under, matched by position: option 1 shows "Türkçe" and stands for "Turkish". Option
    // 3 has no partner in myLangs.
    static LangDropDown& dropdown(engine::Engine& e, const char* name) {
        auto& o = e.createObject(name);
        o.add<engine::Dropdown>().options = {"English", "Türkçe", "Deutsch", "Klingon"};
        auto& lang = o.add<LangDropDown>();
        lang.myLangs = {"English", "Turkish", "German"};
        return lang;
    }
    // Both builders run again whenever their scene loads, and each points lang and soon at the
    // objects it has just made. Tests therefore reach the current scene's dropdown through the
    // same members. The closing step gives the new objects one frame before anything is checked.
    void start() {
        (*rt)->registerScene(1, "Menu", [this](engine::Engine& e) {
            e.createObject("loader").add<LocalisationLoader>();
            lang = &dropdown(e, "menuDropdown");
            soon = &e.createObject("soon").add<Soon>();
        });
        rt->load([this](engine::Engine& e) {
            // Counts builds of scene 0 only: 1 after start(), 2 once something has restarted the
            // game there.
            ++builds;
            e.createObject("inventory").add<inventory>();
            e.createObject("loader").add<LocalisationLoader>();
            lang = &dropdown(e, "languageDropdown");
            auto& plain = e.createObject("playLabel");
            // The placeholder matches no text in the tables, so a label that was never filled
            // can't pass for a translated one.
            plain.add<engine::TextLabel>("placeholder");
            plain.add<TextTranslator>().key = "play";
            auto& rich = e.createObject("titleLabel");
            rich.add<engine::TextLabel>("placeholder").richText = true;
            rich.add<RichTextTranslator>().key = "title";
            soon = &e.createObject("soon").add<Soon>();
        });
        rt->step();
    }
    // Chooses an option during the next frame, as the player would.
    void choose(int option) {
        // The dropdown pointer is copied into the call, so it stays the one current at the time of
        // choosing even if a reload reassigns lang.
        soon->call = [d = lang->drp, option] { d->setValue(option); };
        rt->step();
    }
    // Works in scene 0 only, because Menu builds no labels and the lookup result is used
    // unchecked.
    std::string label(const char* name) { return (*rt)->findByName(name)->get<engine::TextLabel>()->text; }
    engine::KeyValueStore& store() { return (*rt)->store(); }
    engine::Localisation& texts() { return *(*rt)->module<engine::Localisation>(); }

    testsupport::LanguageFolder data_{"bladefling-menus-lang"};
    std::unique_ptr<engine::HeadlessRuntime> rt;
    LangDropDown* lang = nullptr;
    Soon* soon = nullptr;
    int builds = 0;
};

TEST_F(Languages, FirstStartShowsOptionZeroAndReloadsNothing) {
    // Attached before start() so that messages from the very first load are captured too.
    engine::LogCapture log(rt->engine().log());
    start();
    rt->step(5);
    EXPECT_EQ(lang->drp->value(), 0);
    EXPECT_EQ(lang->index, 0);
    EXPECT_EQ(builds, 1);
    // The fallback of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(store().getInt("_language_index", -1), 0);  // written for the service's own reading
    EXPECT_FALSE(store().has("_language"));
    EXPECT_EQ(label("playLabel"), "TAP TO PLAY");
    EXPECT_EQ(label("titleLabel"), "<b>Blade</b> Fling");
    EXPECT_TRUE(log.texts(engine::LogLevel::Error).empty());
    EXPECT_EQ(log.count("language changed to English"), 0u);
}

TEST_F(Languages, StoredChoiceIsRestoredWithoutCountingAsAChange) {
    // The choice is kept under two keys: the index sets the dropdown's option, the name decides
    // which texts load.
    store().setInt("_language_index", 1);
    store().setText("_language", "Turkish");
    engine::LogCapture log(rt->engine().log());
    start();
    rt->step(5);
    EXPECT_EQ(lang->drp->value(), 1);
    // A restore that counted as a choice would have restarted the scene and made this 2.
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(store().getInt("_language_index"), 1);
    EXPECT_EQ(label("playLabel"), "OYNA");
    EXPECT_EQ(label("titleLabel"), "<b>Bıçak</b> Fırlat");
    EXPECT_EQ(log.count("language changed to Turkish"), 0u);
}

TEST_F(Languages, ChoosingAnOptionStoresItAndRestartsAtTheFirstSceneInThatLanguage) {
    start();
    engine::LogCapture log(rt->engine().log());
    choose(2);
    EXPECT_EQ(store().getInt("_language_index"), 2);
    EXPECT_EQ(store().getText("_language"), "German");
    EXPECT_EQ(log.texts(engine::LogLevel::Message), std::vector<std::string>{"language changed to German"});
    EXPECT_EQ(builds, 2);
    // Gives the rebuilt objects a frame of their own before their labels are read.
    rt->step();
    EXPECT_EQ(lang->drp->value(), 2);  // the new scene's dropdown
    EXPECT_EQ(texts().language(), "German");
    EXPECT_EQ(label("playLabel"), "SPIELEN");
    // German lacks the title: no text, and the service says so.
    EXPECT_EQ(label("titleLabel"), "");
    EXPECT_EQ(log.texts(engine::LogLevel::Error),
              std::vector<std::string>{"Localisation: no text for key 'title' in German"});
}

TEST_F(Languages, AnOptionWithoutALanguageNameChangesNothing) {
    start();
    engine::LogCapture log(rt->engine().log());
    choose(3);
    EXPECT_EQ(log.texts(engine::LogLevel::Error),
              std::vector<std::string>{"LangDropDown: no language name for option 3"});
    EXPECT_EQ(store().getInt("_language_index"), 0);
    EXPECT_FALSE(store().has("_language"));
    // One more frame, so that a reload still pending would show in the count.
    rt->step();
    EXPECT_EQ(builds, 1);
}

TEST_F(Languages, ApplyLanguageChangesRestartsAtTheFirstScene) {
    start();
    (*rt)->loadScene("Menu");
    rt->step();
    ASSERT_EQ((*rt)->activeSceneIndex(), 1);
    // After the move to Menu, lang and soon belong to that scene, so this call comes from Menu's
    // dropdown with no option chosen.
    soon->call = [l = lang] { l->ApplyLanguageChanges(); };
    rt->step();
    EXPECT_EQ((*rt)->activeSceneIndex(), 0);
    EXPECT_EQ(builds, 2);
}

TEST_F(Languages, EachSceneReloadsTheStoredLanguage) {
    struct Case {
        const char* name;
        const char* stored;  // null: none stored
        const char* before;  // the table in place when the scene loads
        const char* after;
        const char* error;  // null: none
    } cases[] = {
        {"a stored language", "Turkish", "English", "Turkish", nullptr},
        // None stored (the store was wiped in this run): the service's default.
        {"none stored", nullptr, "Turkish", "English", nullptr},
        // Not a plain name, or no such file: the table in place stays.
        {"a path", "../German", "Turkish", "Turkish",
         "Localisation: '../German' is not a language name; keeping Turkish"},
        {"an empty name", "", "Turkish", "Turkish", "Localisation: '' is not a language name; keeping Turkish"},
        {"a missing file", "Klingon", "German", "German", "Localisation: cannot read Languages/Klingon.txt"},
    };
    // One run serves all cases, so the store and the loaded table carry over, and each case sets
    // both afresh.
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.stored)
            store().setText("_language", c.stored);
        else
            store().remove("_language");
        // Loaded ahead of the capture, so only messages from the scene load are compared.
        ASSERT_TRUE(texts().load(c.before));
        engine::LogCapture log(rt->engine().log());
        (*rt)->loadScene("Menu");
        EXPECT_EQ(texts().language(), c.after);
        // Stays empty when no error is expected, so the comparison also fails on unexpected
        // errors.
        std::vector<std::string> errors;
        if (c.error) errors.push_back(c.error);
        EXPECT_EQ(log.texts(engine::LogLevel::Error), errors);
    }
}

TEST_F(Languages, TheStoredIndexIsWrittenOnlyWhenAbsent) {
    start();
    ASSERT_EQ(store().getInt("_language_index", -1), 0);
    // Differs from the 0 written at the start, so a second write by Menu's load would be noticed.
    store().setInt("_language_index", 2);
    (*rt)->loadScene("Menu");
    EXPECT_EQ(store().getInt("_language_index"), 2);
    EXPECT_EQ(lang->drp->value(), 2);
}

}  // namespace

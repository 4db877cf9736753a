// The command line's strict value parsers and the settings file reader, on
// their own: whole texts in range or a refusal that says why, and a settings
// file read all or nothing whatever its bytes.
#include <engine/cli_values.hpp>
#include "settings_file.hpp"

#include <engine/log.hpp>

#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>

namespace {

TEST(CliValues, IntegersAreTheWholeDecimalTextInRange) {
    // `value` is what the parser must give; empty means a refusal. The long numbers catch
    // different kinds of overflow: 4294967344 is 2^32 + 48, so a cut to 32 bits would pass it off
    // as 48, 99999999999 still fits in 64 bits but not in the range, and twenty nines fit in no
    // 64-bit integer.
    struct Case {
        const char* text;
        std::optional<std::int64_t> value;
    };
    const Case cases[] = {
        {"12", 12},
        {"-5", -5},
        {"0", 0},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483648LL},
        {"2147483648", {}},
        {"4294967344", {}},
        {"99999999999", {}},
        {"99999999999999999999", {}},
        {"12abc", {}},
        {"1e99", {}},
        {"0x10", {}},
        {"+3", {}},
        {" 3", {}},
        {"3 ", {}},
        {"", {}},
        {"-", {}},
        {"1.0", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string why;
        EXPECT_EQ(cli::integer(c.text, INT32_MIN, INT32_MAX, why), c.value);
        // An accepted text must leave `why` empty and a refused one must fill it. The string is
        // fresh for each case, so a reason left from an earlier refusal cannot blur this.
        EXPECT_EQ(why.empty(), c.value.has_value()) << why;
    }
    std::string why;
    EXPECT_FALSE(cli::integer("-1", 0, 10, why));
    EXPECT_EQ(why, "wants a whole number from 0 to 10, got '-1'");
}

TEST(CliValues, SeedsTakeTheWholeUnsignedRange) {
    std::string why;
    // 2^64 - 1, the largest value the type holds; the first bad text below is one past it.
    EXPECT_EQ(cli::unsignedInteger("18446744073709551615", why), 18446744073709551615ULL);
    // A minus sign is refused outright, even on "-0" whose value would fit. The C library's
    // strtoull would accept "-1" and wrap it to the largest value.
    for (const char* bad : {"18446744073709551616", "99999999999999999999999", "-1", "-0", "1x", ""})
        EXPECT_FALSE(cli::unsignedInteger(bad, why)) << bad;
}

TEST(CliValues, RealsAreFiniteDecimalsInRange) {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    // Some refusals are about form and not size: "0x1p3" would be 8 and "+1" would be 1, both
    // inside -10 to 10. "1e300" is a finite decimal and fails on range alone.
    const Case cases[] = {
        {"1.5", 1.5},  {"-0.25", -0.25}, {"1e-3", 1e-3}, {".5", 0.5},  {"3", 3.0},
        {"1.5.5", {}}, {"inf", {}},      {"-inf", {}},   {"nan", {}},  {"1e300", {}},
        {"0x1p3", {}}, {"2,5", {}},      {"", {}},       {"1.5 ", {}}, {"+1", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string why;
        EXPECT_EQ(cli::real(c.text, -10, 10, why), c.value);
    }
    std::string why;
    EXPECT_FALSE(cli::real("0", 0, 1, why, true));  // above 0, not at it
    // Without the last argument the lower bound itself is in range, so the same text is now
    // accepted.
    EXPECT_EQ(cli::real("0", 0, 1, why), 0.0);
}

TEST(CliValues, ARunsFramesAreCountedBeforeAnyConversion) {
    std::string why;
    EXPECT_EQ(cli::framesFor(1.0, 1.0 / 60.0, why), 60);
    EXPECT_EQ(cli::framesFor(0.0, 1.0 / 60.0, why), 0);
    // 2.0 / 0.3 is about 6.67, so a count that drops the fraction would give 6 and fail here.
    EXPECT_EQ(cli::framesFor(2.0, 0.3, why), 7);
    EXPECT_FALSE(cli::framesFor(1.0, 1e-30, why));  // far beyond any integer's range
    // This is 6e10 frames, which a 64-bit integer could hold but a 32-bit one could not.
    // Converting an out-of-range double to an integer is undefined in C++, so the size has to be
    // judged while it is still a double.
    EXPECT_FALSE(cli::framesFor(1e9, 1.0 / 60.0, why));
    EXPECT_FALSE(why.empty());
}

TEST(CliValues, KeyValuePairsNeedAKey) {
    std::string why;
    EXPECT_EQ(cli::keyValue("level=4", why), (std::pair<std::string, std::string>{"level", "4"}));
    // The split is at the first '=', and later ones belong to the value.
    EXPECT_EQ(cli::keyValue("oldtime=a=b", why), (std::pair<std::string, std::string>{"oldtime", "a=b"}));
    // An empty value is fine; an empty key or a missing '=' is not.
    EXPECT_EQ(cli::keyValue("x=", why), (std::pair<std::string, std::string>{"x", ""}));
    EXPECT_FALSE(cli::keyValue("=4", why));
    EXPECT_FALSE(cli::keyValue("level", why));
}

TEST(SettingsFile, TheGamesKeysAreReadAsTexts) {
    GameSettings s;
    std::string why;
    // One text mixes both line endings, a blank line, comments, both kinds of quotes, an indented
    // key, an unknown key and a last line without a newline.
    const char* text =
        "# the studio's settings\r\n"
        "\n"
        "time_endpoint = \"http://127.0.0.1:8080/\"   # a local clock\r\n"
        "ads_game_id='42'\n"
        "  store_path = \"/data/p\\u00e9 \\\"x\\\".db\"\n"
        "future_key = \"ignored\"\n"
        "twitter_url = \"\"";
    ASSERT_TRUE(parseSettings(text, s, why)) << why;
    EXPECT_EQ(s.timeEndpoint, "http://127.0.0.1:8080/");
    EXPECT_EQ(s.adsGameId, "42");
    EXPECT_EQ(s.storePath, "/data/p\xC3\xA9 \"x\".db");
    EXPECT_EQ(s.twitterUrl, "");
    // A key the text does not name keeps its default.
    EXPECT_EQ(s.instagramUrl, GameSettings{}.instagramUrl);
}

TEST(SettingsFile, ABadFileIsOneErrorAndChangesNothing) {
    struct Case {
        const char* name;
        // A std::string because the NUL case needs its length of 20 spelled out; a plain C string
        // would end at the NUL.
        std::string text;
        const char* why;
    };
    // Each after a good first line, which must not be taken either.
    const Case cases[] = {
        {"a letter outside a string", "\xC3\xA9 = 1\n", "line 2: expected a key of letters, digits, '_' or '-'"},
        {"text after a value", "ads_game_id = \"x\" \xC5\x9F\n",
         "line 2: unexpected text after the value of ads_game_id"},
        {"a table that opens badly", "[(", "line 2: expected a key of letters, digits, '_' or '-'"},
        {"not UTF-8", "ads_game_id = \"\xFF\"\n", "it is not UTF-8 text"},
        {"a number", "ads_game_id = 3\n", "line 2: ads_game_id wants a quoted text"},
        {"an open string", "ads_game_id = \"3\n", "line 2: a string that does not end on its line"},
        {"a NUL", std::string("ads_game_id = \"a\0b\"\n", 20), "line 2: a control character in a string"},
        {"a bad escape", "ads_game_id = \"\\q\"\n", "line 2: an unknown escape in a string"},
        {"a surrogate", "ads_game_id = \"\\uD800\"\n", "line 2: an escape that names no character"},
        {"a short escape", "ads_game_id = \"\\u12\"", "line 2: a \\u escape without its hex digits"},
        {"twice", "ads_game_id = \"1\"\nads_game_id = \"2\"\n", "line 3: ads_game_id is set twice"},
        {"no equals", "\n\nads_game_id \"1\"\n", "line 4: expected '=' after ads_game_id"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameSettings s;
        // A value that is neither the default nor in any case's text, so both an overwrite and a
        // reset to defaults would show.
        s.adsGameId = "kept";
        std::string why;
        EXPECT_FALSE(parseSettings("time_endpoint = \"changed\"\n" + c.text, s, why));
        EXPECT_EQ(why, c.why);
        EXPECT_EQ(s.adsGameId, "kept");
        EXPECT_EQ(s.timeEndpoint, GameSettings{}.timeEndpoint);
    }
}

TEST(SettingsFile, AFileThatCannotBeReadIsLoggedOnce) {
    const testsupport::TempDir dir("bladefling-settings");
    const std::string path = (dir / "settings.toml").string();
    // The temporary stream closes at the end of this statement, so the text is on disk before it
    // is read.
    std::ofstream(path) << "\xC3\xA9 = 1\n";
    engine::Log log;
    engine::LogCapture capture(log);
    GameSettings s;
    readSettingsFile(path, s, log);
    EXPECT_EQ(
        capture.texts(engine::LogLevel::Error),
        (std::vector<std::string>{"settings: cannot read " + path +
                                  ": line 1: expected a key of letters, digits, '_' or '-'; using the defaults"}));
    readSettingsFile((dir / "absent.toml").string(), s, log);  // a missing file is no error
    // Still the one line from the bad file, so the missing one added nothing.
    EXPECT_EQ(capture.lines().size(), 1u);
}

}  // namespace

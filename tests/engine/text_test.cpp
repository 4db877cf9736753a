// Rich-text parsing and text layout (needs the DejaVu fonts, no window).
#include <engine/testing.hpp>

#include <gtest/gtest.h>

#include <array>
#include <filesystem>

using namespace engine;
using engine::gfx::TextRun;

namespace {

struct RichCase {
    const char* source;
    std::vector<TextRun> runs;
};
void PrintTo(const RichCase& c, std::ostream* os) {
    *os << c.runs.size() << "runs_" << std::string(c.source).size() << "chars";
}

// The fourth field says whether a colour was given and the last is the size, where 0 means that no
// size tag applies.
TextRun run(const char* text, bool b = false, bool i = false) { return {text, b, i, false, {}, 0}; }
TextRun coloured(const char* text, Color c) { return {text, false, false, true, c, 0}; }
TextRun sized(const char* text, float size, bool b = false) { return {text, b, false, false, {}, size}; }

class RichText : public ::testing::TestWithParam<RichCase> {};

TEST_P(RichText, Parses) { EXPECT_EQ(gfx::parseRichText(GetParam().source), GetParam().runs) << GetParam().source; }

INSTANTIATE_TEST_SUITE_P(
    Text, RichText,
    ::testing::Values(RichCase{"plain 12", {run("plain 12")}},
                      RichCase{"Level: <b>12</b>", {run("Level: "), run("12", true)}},
                      RichCase{"<b><i>both</i> bold</b>", {run("both", true, true), run(" bold", true)}},
                      RichCase{"<color=#ff0000>red</color> ok", {coloured("red", {1, 0, 0, 1}), run(" ok")}},
                      RichCase{"<color=#00ff0080>half</color>", {coloured("half", {0, 1, 0, 128 / 255.0f})}},
                      RichCase{"<size=20>big <b>x</b></size>", {sized("big ", 20), sized("x", 20, true)}},
                      RichCase{"a <u>b</u> <color=#zz>c", {run("a <u>b</u> <color=#zz>c")}},
                      RichCase{"3 < 4 and </b> stray", {run("3 < 4 and </b> stray")}},
                      RichCase{"<b>unclosed", {run("unclosed", true)}}, RichCase{"", {}}));

class Layout : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running, so the tests can use the fonts
        // without checking.
        if (!fonts.loaded()) GTEST_FAIL() << "DejaVu Sans is not installed";
    }
    static Rect bounds(const std::vector<gfx::PlacedGlyph>& g) {
        // Needs at least one glyph, since the first one seeds the box. The far edges are kept
        // apart in x1 and y1 because r.x and r.y can still move; width and height are taken only
        // once all four are final.
        Rect r{g[0].x0, g[0].y0, 0, 0};
        float x1 = g[0].x1, y1 = g[0].y1;
        for (auto& q : g) {
            r.x = std::min(r.x, q.x0);
            r.y = std::min(r.y, q.y0);
            x1 = std::max(x1, q.x1);
            y1 = std::max(y1, q.y1);
        }
        r.w = x1 - r.x;
        r.h = y1 - r.y;
        return r;
    }
    // The font library is built from the log, and members are built in the order declared, so the
    // log must come first.
    Log log;
    gfx::FontLibrary fonts{log};
};

TEST_F(Layout, AlignsInsideTheBoxAndWrapsAtItsWidth) {
    const Rect box{100, 200, 300, 200};
    for (TextAlign a : {TextAlign::TopLeft, TextAlign::Center, TextAlign::BottomRight}) {
        std::vector<gfx::PlacedGlyph> g;
        fonts.layout({.text = "Level 12", .pixelSize = 40, .align = a, .box = box}, g);
        // Eight characters less the space. This one is an ASSERT because bounds() reads the first
        // glyph.
        ASSERT_EQ(g.size(), 7u);  // the space has no glyph
        Rect r = bounds(g);
        EXPECT_GE(r.x, box.x);
        EXPECT_GE(r.y, box.y);
        EXPECT_LE(r.x + r.w, box.x + box.w);
        EXPECT_LE(r.y + r.h, box.y + box.h);
        if (a == TextAlign::TopLeft) {
            EXPECT_LT(r.x - box.x, 6.0f);
        }
        if (a == TextAlign::BottomRight) {
            EXPECT_LT(box.x + box.w - (r.x + r.w), 6.0f);
        }
    }
    std::vector<gfx::PlacedGlyph> one, wrapped;
    fonts.layout({.text = "one two three four five", .pixelSize = 30, .wrap = false, .box = box}, one);
    fonts.layout({.text = "one two three four five", .pixelSize = 30, .wrap = true, .box = box}, wrapped);
    EXPECT_GT(bounds(one).w, box.w);
    EXPECT_LE(bounds(wrapped).w, box.w);
    // More than twice the glyph height of the single line, so the wrapped text stands on at least
    // two lines.
    EXPECT_GT(bounds(wrapped).h, 2 * bounds(one).h);
}

TEST_F(Layout, WrapsOnlyBetweenWords) {
    // A word wider than the box stays whole on its line; the next word wraps.
    const Rect box{0, 0, 90, 200};
    std::vector<gfx::PlacedGlyph> one, two;
    fonts.layout({.text = "Geliştirmeler", .pixelSize = 22, .wrap = true, .box = box}, one);
    fonts.layout({.text = "Geliştirmeler ve", .pixelSize = 22, .wrap = true, .box = box}, two);
    // Tells the number of lines from the height: the glyphs of one line are lower than the line
    // height, those of two lines reach past it.
    const float line = fonts.lineHeight(gfx::Face::Regular, 22);
    EXPECT_GT(bounds(one).w, box.w);
    EXPECT_LT(bounds(one).h, line);
    EXPECT_GT(bounds(two).h, line);
    // The short second word has a line to itself, so the long word alone still sets the width.
    EXPECT_NEAR(bounds(two).w, bounds(one).w, 1);
}

TEST_F(Layout, FitShrinksTextIntoItsBoxDownToHalfItsSize) {
    // Each case is text that overflows its box at its full size px, with and without wrapping.
    struct Case {
        const char* text;
        float px;
        Rect box;
        bool wrap;
    } cases[] = {
        {"OYNAMAK İÇİN DOKUN", 52, {20, 400, 500, 90}, true},
        {"İlerlemeyi sıfırla", 20, {0, 0, 150, 46}, false},
        {"8000", 17, {10, 10, 40, 30}, false},
        {"Bıçak hasarı yüzde", 22, {0, 0, 120, 60}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<gfx::PlacedGlyph> plain, fitted;
        fonts.layout({.text = c.text, .pixelSize = c.px, .wrap = c.wrap, .box = c.box}, plain);
        fonts.layout({.text = c.text, .pixelSize = c.px, .wrap = c.wrap, .box = c.box, .fit = true}, fitted);
        Rect p = bounds(plain), f = bounds(fitted);
        // Proves that the unfitted text really leaves the box on some side; otherwise the checks
        // below would pass without any shrinking.
        EXPECT_TRUE(p.x < c.box.x || p.y < c.box.y || p.x + p.w > c.box.x + c.box.w || p.y + p.h > c.box.y + c.box.h);
        EXPECT_GE(f.x, c.box.x);
        EXPECT_GE(f.y, c.box.y);
        EXPECT_LE(f.x + f.w, c.box.x + c.box.w);
        EXPECT_LE(f.y + f.h, c.box.y + c.box.h);
        // Shrinking must not drop glyphs to make the text fit.
        EXPECT_EQ(fitted.size(), plain.size());
    }
    // Text that fits is left as it is.
    std::vector<gfx::PlacedGlyph> plain, fitted;
    const Rect roomy{0, 0, 200, 60};
    fonts.layout({.text = "OK", .pixelSize = 28, .box = roomy}, plain);
    fonts.layout({.text = "OK", .pixelSize = 28, .box = roomy, .fit = true}, fitted);
    EXPECT_EQ(bounds(fitted), bounds(plain));
    // No smaller than half: past that the text overflows rather than vanish.
    std::vector<gfx::PlacedGlyph> half, squeezed;
    const Rect tiny{0, 0, 30, 30};
    // The floor for 20 px text is 10 px, so a plain 10 px layout gives the expected width. Only
    // widths are compared, as the two texts are placed differently.
    fonts.layout({.text = "ABCDEFGH", .pixelSize = 10, .inBox = false}, half);
    fonts.layout({.text = "ABCDEFGH", .pixelSize = 20, .box = tiny, .fit = true}, squeezed);
    EXPECT_NEAR(bounds(squeezed).w, bounds(half).w, 2);
}

TEST_F(Layout, SizesFollowThePixelSizeAndRichSizeTags) {
    std::vector<gfx::PlacedGlyph> small, big, tagged;
    fonts.layout({.text = "88", .pixelSize = 20, .inBox = false, .box = {0, 0, 0, 0}}, small);
    fonts.layout({.text = "88", .pixelSize = 40, .inBox = false, .box = {0, 0, 0, 0}}, big);
    EXPECT_NEAR(bounds(big).w, 2 * bounds(small).w, 3);
    // A world label: centred on its point.
    Rect b = bounds(big);
    EXPECT_NEAR(b.x + b.w / 2, 0, 2);
    fonts.layout({.text = "<size=2>88</size>",
                  .pixelSize = 20,
                  .rich = true,
                  .inBox = false,
                  .box = {0, 0, 0, 0},
                  .sizeScale = 20},
                 tagged);
    EXPECT_NEAR(bounds(tagged).w, bounds(big).w, 1);
}

// Glyph boxes only: the same shapes drawn twice sit in two places of the atlas.
std::vector<std::array<float, 4>> shapes(const std::vector<gfx::PlacedGlyph>& glyphs) {
    std::vector<std::array<float, 4>> out;
    for (auto& g : glyphs) out.push_back({g.x0, g.y0, g.x1, g.y1});
    return out;
}

// A face that arrives after it was first asked for (the page brings its
// slanted faces after its first frame) takes over from the regular face that
// stood in, and the stand-in's glyphs are not drawn again.
TEST(Fonts, AFaceThatArrivesLaterTakesOverFromItsStandIn) {
    namespace fs = std::filesystem;
    std::string system;
    for (auto& dir : gfx::FontLibrary::defaultFolders())
        if (system.empty() && fs::exists(dir + "DejaVuSans-Oblique.ttf")) system = dir;
    ASSERT_FALSE(system.empty()) << "DejaVu Sans is not installed";
    const fs::path folder = fs::temp_directory_path() /
                            ("fonts-later-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::copy_file(system + "DejaVuSans.ttf", folder / "DejaVuSans.ttf");

    Log log;
    gfx::FontLibrary fonts{log, {folder.string() + "/"}};
    gfx::FontLibrary full{log};
    ASSERT_TRUE(fonts.loaded());
    auto lay = [](gfx::FontLibrary& library, bool italic) {
        std::vector<gfx::PlacedGlyph> g;
        library.layout({.text = "Slanted words", .pixelSize = 40, .italic = italic, .inBox = false}, g);
        return shapes(g);
    };
    const auto regular = lay(full, false), slanted = lay(full, true);
    ASSERT_NE(regular, slanted);

    EXPECT_EQ(lay(fonts, true), regular) << "the regular face stands in";
    EXPECT_FALSE(fonts.lookAgainForMissingFaces());
    EXPECT_EQ(lay(fonts, true), regular);

    fs::copy_file(system + "DejaVuSans-Oblique.ttf", folder / "DejaVuSans-Oblique.ttf");
    EXPECT_TRUE(fonts.lookAgainForMissingFaces());
    EXPECT_FALSE(fonts.lookAgainForMissingFaces()) << "found once";
    EXPECT_EQ(lay(fonts, true), slanted);
    EXPECT_EQ(lay(fonts, false), regular);
    fs::remove_all(folder);
}

TEST(Utf8, DecodesAndReplacesMalformedBytes) {
    EXPECT_EQ(gfx::decodeUtf8("T\xc3\xbcrk\xc3\xa7"), (std::vector<std::uint32_t>{'T', 0xFC, 'r', 'k', 0xE7}));
    EXPECT_EQ(gfx::decodeUtf8("\xe2\x96\xbe"), std::vector<std::uint32_t>{0x25BE});
    EXPECT_EQ(gfx::decodeUtf8("a\xff"
                              "b"),
              (std::vector<std::uint32_t>{'a', 0xFFFD, 'b'}));
    EXPECT_EQ(gfx::decodeUtf8("\xc3"), std::vector<std::uint32_t>{0xFFFD});
}

}  // namespace

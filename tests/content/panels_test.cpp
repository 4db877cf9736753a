// Every text of both scenes, in every language: each label that shows words
// takes them from the language file (a key the file has), and what it shows
// fits its rect once the label has shrunk it. Every panel is walked, shown or
// not, at the reference screen and at a small one.
#include "scenes.hpp"

#include <engine/testing.hpp>
#include "fx/NumberCaption.hpp"
#include "menus/RichTextTranslator.hpp"
#include "menus/TextTranslator.hpp"

#include <engine/headless.hpp>
#include <engine/localisation.hpp>
#include <engine/log.hpp>
#include <engine/text.hpp>
#include <engine/ui.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace engine;

// Whether a text holds words (letters of any script the game uses), rather
// than only numbers and signs ("250", "0.0", "x" aside, "\u2713").
bool hasLetters(const std::string& text) {
    for (std::uint32_t c : gfx::decodeUtf8(text)) {
        bool latin =
            (c < 128 && std::isalpha(static_cast<int>(c))) || (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7);
        if (latin || (c >= 0x370 && c <= 0x52F)) return true;
    }
    return false;
}

// The widest a number on these labels gets in play: gold, prices, counts.
std::string widestNumber(const std::string& shown) {
    std::string out = shown;
    std::replace_if(
        out.begin(), out.end(), [](char c) { return c >= '0' && c <= '9'; }, '8');
    return out.size() < 5 && !out.empty() && std::all_of(out.begin(), out.end(), [](char c) { return c == '8'; })
               ? std::string(5, '8')
               : out;
}

struct Walk {
    const char* scene;
    const char* language;
    Vec2 screen;
    int textSize = 0;  // the player's text size step
};
void PrintTo(const Walk& w, std::ostream* os) {
    *os << w.scene << "_" << w.language << "_" << static_cast<int>(w.screen.x) << "x" << static_cast<int>(w.screen.y)
        << (w.textSize ? "_text" + std::to_string(w.textSize) : "");
}

class EveryPanel : public ::testing::TestWithParam<Walk> {
protected:
    Log log;
    gfx::FontLibrary fonts{log};
};

TEST_P(EveryPanel, ShowsOnlyItsLanguagesTextsAndEachFitsItsRect) {
    const Walk& w = GetParam();
    ASSERT_TRUE(fonts.loaded()) << "DejaVu Sans is not installed";
    HeadlessRuntime rt;
    rt->store().setText("_language", w.language);
    rt->store().setInt("levelfirst", 1);
    rt->store().setInt("level", 3);
    rt->store().setInt("textSize", w.textSize);
    content::registerScenes(rt.engine());
    rt->loadScene(w.scene);  // built at once; no frame runs, so every label is as built
    rt->setScreenSize(w.screen);
    auto& texts = *rt->module<Localisation>();
    ASSERT_EQ(texts.language(), w.language);

    int labels = 0;
    for (const auto& o : rt->objects()) {
        auto* label = o->get<TextLabel>();
        auto* rect = o->get<UiRect>();
        if (!label || !rect) continue;  // world labels show numbers, not words
        std::string where;
        for (const SceneObject* p = o.get(); p; p = p->parent()) where = "/" + p->name() + where;
        SCOPED_TRACE(where);
        std::string key;
        if (auto* t = o->get<TextTranslator>()) key = t->key;
        if (auto* t = o->get<RichTextTranslator>()) key = t->key;
        std::string shown = label->text;
        if (auto* c = o->get<content::NumberCaption>()) {
            ASSERT_TRUE(texts.has(c->key)) << "no key " << c->key << " in " << w.language;
            shown = *texts.text(c->key);
            if (auto at = shown.find('#'); at != std::string::npos) shown.replace(at, 1, "171");
        } else if (!key.empty()) {
            ASSERT_TRUE(texts.has(key)) << "no key " << key << " in " << w.language;
            shown = *texts.text(key);
        } else {
            EXPECT_FALSE(hasLetters(shown)) << "\"" << shown << "\" is shown without a key";
            shown = widestNumber(shown);
        }
        if (shown.empty()) continue;
        ++labels;

        // Laid out as the renderer lays it out, at the size the interface gives it.
        Rect box = rect->screenRect();
        std::vector<gfx::PlacedGlyph> glyphs;
        fonts.layout({.text = shown,
                      .pixelSize = label->fontSize * UiRect::scale(w.screen),
                      .align = label->alignment,
                      .rich = label->richText,
                      .bold = label->bold,
                      .italic = label->italic,
                      .wrap = label->wrap,
                      .box = box,
                      .fit = label->fit},
                     glyphs);
        for (const gfx::PlacedGlyph& g : glyphs) {
            bool inside =
                g.x0 >= box.x - 1 && g.x1 <= box.x + box.w + 1 && g.y0 >= box.y - 1 && g.y1 <= box.y + box.h + 1;
            EXPECT_TRUE(inside) << "\"" << shown << "\" leaves its " << box.w << " x " << box.h << " rect";
            if (!inside) break;
        }
    }
    EXPECT_GT(labels, 30);  // the walk found the panels
}

INSTANTIATE_TEST_SUITE_P(Scenes, EveryPanel,
                         ::testing::Values(Walk{"Menu", "English", {540, 960}}, Walk{"Menu", "Turkish", {540, 960}},
                                           Walk{"Game", "English", {540, 960}}, Walk{"Game", "Turkish", {540, 960}},
                                           Walk{"Menu", "English", {360, 640}}, Walk{"Menu", "Turkish", {360, 640}},
                                           Walk{"Game", "English", {360, 640}}, Walk{"Game", "Turkish", {360, 640}},
                                           Walk{"Menu", "Turkish", {360, 640}, 2},
                                           Walk{"Game", "Turkish", {360, 640}, 2},
                                           Walk{"Menu", "English", {540, 960}, 1},
                                           Walk{"Game", "English", {540, 960}, 1}));

}  // namespace

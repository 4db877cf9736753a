// Every text of both scenes reads against what is drawn under it: the
// contrast of each label's colours (its rich-text colours too) with the
// images under it, composed from the screen's background up, is at least
// 4.5:1, and 7:1 with high contrast chosen. A button's label is checked on the
// button as drawn and as drawn when it takes no press (a price the gold does
// not cover). Every panel is walked, shown or not.
#include "scenes.hpp"

#include "gfx/rich_text.hpp"
#include "menus/RichTextTranslator.hpp"

#include <engine/camera.hpp>
#include <engine/headless.hpp>
#include <engine/localisation.hpp>
#include <engine/text.hpp>
#include <engine/ui.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace engine;

// Relative luminance of an sRGB colour.
double luminance(const Color& c) {
    auto lin = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}
double contrast(const Color& a, const Color& b) {
    double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
Color over(const Color& top, const Color& under) {
    return {top.r * top.a + under.r * (1 - top.a), top.g * top.a + under.g * (1 - top.a),
            top.b * top.a + under.b * (1 - top.a), 1};
}

struct Theme {
    const char* scene;
    int highContrast;
};
void PrintTo(const Theme& t, std::ostream* os) { *os << t.scene << (t.highContrast ? "_highContrast" : "_default"); }

class EveryLabel : public ::testing::TestWithParam<Theme> {};

TEST_P(EveryLabel, StandsOutFromWhatIsUnderIt) {
    const Theme& t = GetParam();
    const double least = t.highContrast ? 7.0 : 4.5;
    HeadlessRuntime rt;
    rt->store().setInt("levelfirst", 1);
    rt->store().setInt("level", 3);
    rt->store().setInt("highContrast", t.highContrast);
    content::registerScenes(rt.engine());
    rt->loadScene(t.scene);
    Camera* camera = Camera::main(rt.engine());
    ASSERT_NE(camera, nullptr);
    auto& texts = *rt->module<Localisation>();

    int checked = 0;
    for (const auto& o : rt->objects()) {
        auto* label = o->get<TextLabel>();
        if (!label) continue;
        std::string where;
        std::vector<const SceneObject*> chain;
        for (const SceneObject* p = o.get(); p; p = p->parent()) {
            where = "/" + p->name() + where;
            chain.push_back(p);
        }
        SCOPED_TRACE(where);
        std::string shown = label->text;
        if (auto* r = o->get<RichTextTranslator>())
            if (auto text = texts.text(r->key)) shown = *text;
        std::vector<Color> inks{label->color};
        if (label->richText)
            for (const gfx::TextRun& run : gfx::parseRichText(shown))
                if (run.hasColor) inks.push_back(run.color);

        for (bool pressable : {true, false}) {
            // From the screen's own colour up through every plain image under the label.
            Color under = camera->background;
            bool onButton = false;
            for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
                auto* image = (*it)->get<Image>();
                if (!image || image->sprite || !image->enabled()) continue;
                Color c = image->color;
                if (auto* button = (*it)->get<Button>()) {
                    onButton = true;
                    Color tint = pressable ? button->normalColor : button->disabledColor;
                    c = {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
                }
                under = over(c, under);
            }
            if (!pressable && !onButton) break;
            // A rim drawn round every glyph is what the glyph meets.
            if (label->outline.a >= 0.9f) under = over(label->outline, under);
            for (const Color& ink : inks) {
                double ratio = contrast(over(ink, under), under);
                EXPECT_GE(ratio, least) << "\"" << shown << "\"" << (pressable ? "" : " (no press taken)") << ": "
                                        << ratio << ":1";
            }
        }
        ++checked;
    }
    EXPECT_GT(checked, 30);  // the walk found the panels
}

INSTANTIATE_TEST_SUITE_P(Themes, EveryLabel,
                         ::testing::Values(Theme{"Menu", 0}, Theme{"Game", 0}, Theme{"Menu", 1}, Theme{"Game", 1}));

}  // namespace

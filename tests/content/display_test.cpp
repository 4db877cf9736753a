// The player's display settings: chosen on the Display panel (reached from the
// settings, closed by its button or the back key), kept in the store, and
// applied: text size scales the labels, high contrast raises the contrast of
// what was hard to read, reduced motion keeps the picture still.
#include "contrast.hpp"
#include "scenes.hpp"

#include "fx/CameraJolt.hpp"
#include "fx/HitFlash.hpp"

#include "enemies/Enamy.hpp"
#include "level/enemySpawner.hpp"
#include "menus/settings1.hpp"

#include <engine/camera.hpp>
#include <engine/fullscreen.hpp>
#include <engine/headless.hpp>
#include <engine/renderer.hpp>
#include <engine/state_dump.hpp>
#include <engine/text.hpp>
#include <engine/ui.hpp>
#include <engine/vibration.hpp>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace engine;

class Display : public ::testing::Test {
protected:
    void start(const char* scene) {
        rt = std::make_unique<HeadlessRuntime>();
        for (auto [key, value] : stored) e().store().setInt(key, value);
        e().store().setInt("levelfirst", 1);
        e().store().setInt("level", 12);
        content::registerScenes(e());
        e().loadScene(scene);
        rt->step();
    }
    Engine& e() { return rt->engine(); }
    // The control `name` under the root object `panel`, or the child `child` of it.
    SceneObject& at(const char* panel, const char* name, const char* child = nullptr) {
        SceneObject* root = nullptr;
        for (auto& o : e().objects())
            if (o->name() == panel && !o->parent()) root = o.get();
        SceneObject* o = root ? root->findInTree(name) : nullptr;
        if (o && child) o = o->child(child);
        if (!o) throw std::runtime_error(std::string("no ") + panel + "/" + name);
        return *o;
    }
    void tap(SceneObject& control) {
        rt->run(0.6f);
        Vec2 c = control.get<UiRect>()->screenRect().centre();
        rt->press(c);
        rt->release(c);
        rt->step();
    }
    float fontOf(const char* panel, const char* path) { return at(panel, path).get<TextLabel>()->fontSize; }
    void openDisplay() {
        e().findFirst<settings1>()->SettinsgPanelOpen();
        tap(at("settingsPanel", "display"));
        ASSERT_TRUE(at("displayPanel", "plate").activeInHierarchy());
    }

    std::vector<std::pair<const char*, int>> stored;
    std::unique_ptr<HeadlessRuntime> rt;
};

TEST_F(Display, EachTextSizeIsStoredAndScalesTheLabelsAtOnceAndOnTheNextStart) {
    start("Menu");
    const float title = fontOf("settingsPanel", "title");
    openDisplay();
    const float scales[] = {1.0f, 1.2f, 1.4f};
    for (int step : {2, 1, 0, 2}) {
        tap(at("displayPanel", ("size" + std::to_string(step)).c_str()));
        EXPECT_EQ(e().store().getInt("textSize"), step);
        EXPECT_FLOAT_EQ(fontOf("settingsPanel", "title"), title * scales[step]);
        EXPECT_TRUE(at("displayPanel", ("chosen" + std::to_string(step)).c_str()).activeSelf());
    }
    stored = {{"textSize", 1}};
    start("Menu");
    EXPECT_FLOAT_EQ(fontOf("settingsPanel", "title"), title * 1.2f);
}

TEST_F(Display, TheBackKeyAndTheCloseButtonCloseThePanel) {
    start("Menu");
    openDisplay();
    tap(at("displayPanel", "close"));
    EXPECT_FALSE(at("displayPanel", "plate").activeInHierarchy());
    openDisplay();
    rt->back();
    rt->step();
    EXPECT_FALSE(at("displayPanel", "plate").activeInHierarchy());
}

TEST_F(Display, HighContrastIsStoredAndRaisesTheContrastOfAPriceNotCovered) {
    start("Menu");
    // An upgrade's price on its buy button, greyed as when the gold does not cover it.
    SceneObject& buy = *at("upgradePanel", "row0").findInTree("buy");
    auto ratio = [&] {
        Color fill = buy.get<Image>()->color, tint = buy.get<Button>()->disabledColor;
        Color drawn{fill.r * tint.r, fill.g * tint.g, fill.b * tint.b, 1};
        return content::contrast::ratio(buy.child("price")->get<TextLabel>()->color, drawn);
    };
    const double before = ratio();
    EXPECT_GE(before, 4.5);
    openDisplay();
    tap(at("displayPanel", "highContrastRow", "off"));
    EXPECT_EQ(e().store().getInt("highContrast"), 1);
    EXPECT_GE(ratio(), 7.0);
    EXPECT_TRUE(at("displayPanel", "highContrastRow", "on").activeSelf());
    tap(at("displayPanel", "highContrastRow", "on"));
    EXPECT_EQ(e().store().getInt("highContrast"), 0);
    EXPECT_DOUBLE_EQ(ratio(), before);  // back as built
}

TEST_F(Display, ReducedMotionIsStoredFromThePanel) {
    start("Menu");
    openDisplay();
    tap(at("displayPanel", "reducedMotionRow", "off"));
    EXPECT_EQ(e().store().getInt("reducedMotion"), 1);
    EXPECT_TRUE(e().module<Vibration>()->holdingStill());
}

// Headless there is no window: the switch keeps the choice for the next one,
// and its row, the window's, stays out of the game's state.
TEST_F(Display, FullScreenIsStoredFromThePanelAndKeptOutOfTheGamesState) {
    start("Menu");
    openDisplay();
    SceneObject& row = at("displayPanel", "fullscreenRow");
    EXPECT_TRUE(row.child("off")->activeSelf()) << "no window: off";
    for (int on : {1, 0}) {
        tap(*row.child(on ? "off" : "on"));
        EXPECT_EQ(e().store().getInt(kFullscreenKey, -1), on);
        EXPECT_EQ(row.child("on")->activeSelf(), on == 1);
    }
    std::vector<SceneObject*> parts{&row};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        EXPECT_TRUE(parts[i]->setAside()) << parts[i]->name();
        for (SceneObject* c : parts[i]->children()) parts.push_back(c);
    }
    EXPECT_EQ(parts.size(), 6u);  // the row, its caption, its two buttons and theirs
    const std::uint64_t hash = stateHash(e());
    e().store().setInt(kFullscreenKey, 1);
    EXPECT_EQ(stateHash(e()), hash);
}

// In play: a jolt, a phone buzz and a hit on an enemy, with and without reduced motion.
TEST_F(Display, ReducedMotionStopsTheJoltTheShakeAndTheHitFlash) {
    for (int reduced : {0, 1}) {
        SCOPED_TRACE(reduced);
        stored = {{"reducedMotion", reduced}};
        start("Game");
        Camera* camera = Camera::main(e());
        ASSERT_NE(camera, nullptr);
        ASSERT_NE(e().module<Vibration>(), nullptr);
        EXPECT_EQ(e().module<Vibration>()->holdingStill(), reduced == 1);
        content::CameraJolt::kick(e(), 1.0f);
        rt->step();
        EXPECT_EQ(camera->viewShake == Vec3{}, reduced == 1);

        auto* spawner = e().findFirst<enemySpawner>();
        ASSERT_NE(spawner, nullptr);
        auto& enemy = *e().copy(spawner->enemy, {0, 3.2f, 0})->get<Enamy>();
        auto* flash = enemy.object().get<content::HitFlash>();
        ASSERT_TRUE(flash && !flash->bodies.empty());
        enemy.health = 50;  // a hit that leaves it alive
        rt->step();
        const Color before = flash->bodies.front()->drawnMaterial()->color;
        enemy.health -= 1;
        rt->step();
        EXPECT_TRUE(flash->flashing());  // the hit is still seen
        const Color after = flash->bodies.front()->drawnMaterial()->color;
        EXPECT_EQ(after == before, reduced == 1) << "the body lights up only without reduced motion";
    }
}

TEST_F(Display, TheTextSizeScalesTheEnemiesPoints) {
    float sizes[2] = {};
    for (int step : {0, 2}) {
        stored = {{"textSize", step}};
        start("Game");
        auto* spawner = e().findFirst<enemySpawner>();
        auto& enemy = *e().copy(spawner->enemy, {0, 3.2f, 0})->get<Enamy>();
        sizes[step / 2] = enemy.healthText->fontSize;
    }
    EXPECT_FLOAT_EQ(sizes[1], sizes[0] * 1.4f);
}

// With high contrast every ordinary kind carries its own number of marks, so
// that none is told from another by its colour alone; without, none does.
TEST_F(Display, HighContrastMarksEachOrdinaryKindApart) {
    for (int high : {0, 1}) {
        SCOPED_TRACE(high);
        stored = {{"highContrast", high}};
        start("Game");
        auto* spawner = e().findFirst<enemySpawner>();
        std::vector<std::size_t> marks;
        for (const Template* kind :
             {&spawner->enemy, &spawner->redEnemy, &spawner->purpbleEnemy, &spawner->blueEnemy}) {
            SceneObject& enemy = *e().copy(*kind, {0, 3.2f, 0});
            SceneObject* m = enemy.child("kindMarks");
            marks.push_back(m ? m->children().size() : 0);
        }
        for (std::size_t i = 0; i < marks.size(); ++i) {
            if (!high) {
                EXPECT_EQ(marks[i], 0u);
            }
            for (std::size_t j = i + 1; high && j < marks.size(); ++j) EXPECT_NE(marks[i], marks[j]);
        }
    }
}

}  // namespace

// Hit points piled on the attack line stay readable: on the crowded levels the
// world labels drawn never cover each other, and every enemy's points are
// still told, alone or in a pile's count and sum.
#include "scenes.hpp"

#include "enemies/Enamy.hpp"
#include "gfx/flat_pass.hpp"
#include "gfx/font.hpp"
#include "gfx/gl_matrix.hpp"
#include "gfx/label_layout.hpp"
#include "level/enemySpawner.hpp"
#include "level/levelManager.hpp"

#include <engine/camera.hpp>
#include <engine/headless.hpp>
#include <engine/log.hpp>
#include <engine/text.hpp>

#include <gtest/gtest.h>

#include <charconv>
#include <string>

namespace {

using namespace engine;

// "340" -> 1 enemy and 340 points; "\u00d712 \u00b7 340" -> 12 and 340.
bool readCount(const std::string& t, long long& enemies, long long& points) {
    auto number = [](std::string_view s, long long& v) {
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        return ec == std::errc{} && end == s.data() + s.size();
    };
    const std::string times = "\xc3\x97", dot = " \xc2\xb7 ";
    if (t.rfind(times, 0) != 0) {
        enemies = 1;
        return number(t, points);
    }
    auto at = t.find(dot);
    return at != std::string::npos && number(std::string_view(t).substr(times.size(), at - times.size()), enemies) &&
           number(std::string_view(t).substr(at + dot.size()), points);
}

// Plays `level` with its own row of enemies released as fast as the spawner
// goes and nothing drained from the life, until they have all come down and
// piled up for a few seconds.
void crowd(Engine& e, int level) {
    e.random().seed(3);
    e.store().setInt("level", level);
    e.store().setInt("levelfirst", 1);
    content::registerScenes(e);
    e.loadScene("Game");
    e.frame(1.0f / 60);
    auto* lm = e.findFirst<levelManager>();
    auto* spawner = e.findFirst<enemySpawner>();
    ASSERT_TRUE(lm && spawner);
    lm->enemydamage = 0;
    spawner->spawnTime = 0.1f;
    auto left = [spawner] {
        int n = 0;
        for (int c : {spawner->spawnCont, spawner->launcherSpawnCont, spawner->redSpawnCont, spawner->purpbleSpawnCont,
                      spawner->blueSpawnCont, spawner->shiledEnameyCont, spawner->levelTwoShildedEnamyCont,
                      spawner->bombStilOneCount, spawner->bombStilTwoCount, spawner->bombStilThreeCount,
                      spawner->bossOneSpawnCont, spawner->ShildBossSpawnCont, spawner->ShildBossLevelTwoSpawnCont})
            n += c;
        return n;
    };
    for (int f = 0; f < 120 * 60 && lm->play && left() > 0; ++f) e.frame(1.0f / 60);
    for (int f = 0; f < 8 * 60; ++f) e.frame(1.0f / 60);
}

// The enemies that show points, and those points (every number on them).
struct Told {
    long long enemies = 0, points = 0;
};
Told shown(Engine& e) {
    Told t;
    for (SceneObject* o : e.findWithTag("enamy")) {
        bool any = false;
        for (SceneObject* c : o->children()) {
            auto* label = c->get<TextLabel>();
            long long v = 0;
            if (!label || !c->activeInHierarchy() || label->text.empty()) continue;
            auto [end, ec] = std::from_chars(label->text.data(), label->text.data() + label->text.size(), v);
            if (ec != std::errc{} || end != label->text.data() + label->text.size()) continue;
            any = true;
            t.points += v;
        }
        t.enemies += any;
    }
    return t;
}

class LabelPiles : public ::testing::TestWithParam<int> {};

TEST_P(LabelPiles, NoTwoDrawnLabelsTouchAndEveryEnemyIsCounted) {
    HeadlessRuntime rt;
    Engine& e = rt.engine();
    crowd(e, GetParam());
    const Told told = shown(e);
    ASSERT_GE(told.enemies, 8) << "level " << GetParam() << " is no longer crowded";

    // Laid out as the window draws it at the game's own size.
    Log log;
    gfx::FontLibrary fonts{log};
    ASSERT_TRUE(fonts.loaded()) << "DejaVu Sans is not installed";
    gfx::QuadWriter quads;
    gfx::LabelLayout layout{fonts, quads};
    Camera* camera = Camera::main(e);
    ASSERT_NE(camera, nullptr);
    layout.build(e, *camera, gfx::multiply(camera->projection(), camera->view()), 960, 0);

    const auto& drawn = layout.drawn();
    for (std::size_t i = 0; i < drawn.size(); ++i)
        for (std::size_t j = i + 1; j < drawn.size(); ++j) {
            const Rect &a = drawn[i].bounds, &b = drawn[j].bounds;
            bool apart = a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
            EXPECT_TRUE(apart) << "\"" << drawn[i].text << "\" covers \"" << drawn[j].text << "\"";
        }
    // Every enemy is told, alone or in a count; a count sums all the points of its pile.
    long long enemies = 0, points = 0;
    for (const auto& d : drawn) {
        long long n = 0, p = 0;
        if (!readCount(d.text, n, p)) continue;  // a word (the pile's badge)
        enemies += n;
        points += p;
    }
    EXPECT_EQ(enemies, told.enemies);
    if (GetParam() == 116) {  // no shields: nothing of one enemy is left out
        EXPECT_EQ(points, told.points);
    }
    EXPECT_LT(drawn.size(), static_cast<std::size_t>(told.enemies));  // the pile was merged, not spread
}

INSTANTIATE_TEST_SUITE_P(CrowdedLevels, LabelPiles, ::testing::Values(116, 163));

}  // namespace

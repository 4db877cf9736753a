// What the scenes answer a player with, beyond the game's rules: the reset
// question, the shop's refusal, the lose panel clear of the revive button,
// counted piles, hit flashes, jolts of the picture that leave the aim alone,
// captions in the player's language, and a layout that keeps the HUD on the
// field at any window shape. None of it may change the game's state.
#include "boot_hooks.hpp"
#include "scenes.hpp"
#include "sounds.hpp"

#include "fx/CameraJolt.hpp"
#include "fx/CoinSpray.hpp"
#include "fx/HeroRing.hpp"
#include "fx/PileCount.hpp"
#include "fx/PowerUpCards.hpp"
#include "fx/ShopFeedback.hpp"

#include "common/field.hpp"
#include "common/looks.hpp"
#include "common/sounds.hpp"
#include "economy/inventory.hpp"
#include "economy/shopManager.hpp"
#include "enemies/Enamy.hpp"
#include "level/enemySpawner.hpp"
#include "level/levelManager.hpp"
#include "menus/AudioManager.hpp"
#include "menus/Quit.hpp"
#include "menus/settings1.hpp"
#include "player/playerContoller.hpp"
#include "powerups/gameControl.hpp"

#include <engine/camera.hpp>
#include <engine/headless.hpp>
#include <engine/launch.hpp>
#include <engine/random.hpp>
#include <engine/renderer.hpp>
#include <engine/text.hpp>
#include <engine/ui.hpp>

#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace engine;

class Scenes : public ::testing::Test {
protected:
    void start(const char* scene, const char* language = "English") {
        rt = std::make_unique<HeadlessRuntime>();
        e().random().seed(11);
        e().store().setText("_language", language);
        e().store().setInt("levelfirst", 1);
        e().store().setInt("level", 12);
        e().store().setInt("goldsave", gold);
        content::registerScenes(e());
        e().loadScene(scene);
        rt->step();
    }
    Engine& e() { return rt->engine(); }
    // The control `name` under the root object `panel`.
    SceneObject& at(const char* panel, const char* name) {
        SceneObject* root = e().findByName(panel);
        if (!root)
            for (auto& o : e().objects())
                if (o->name() == panel && !o->parent()) root = o.get();
        SceneObject* o = root ? root->findInTree(name) : nullptr;
        if (!o) throw std::runtime_error(std::string("no ") + panel + "/" + name);
        return *o;
    }
    // A press and release on it, as a finger would, once its panel has settled.
    void tap(SceneObject& control) {
        rt->run(0.6f);
        Vec2 c = control.get<UiRect>()->screenRect().centre();
        rt->press(c);
        rt->release(c);
        rt->step();
    }
    int plays(const char* sound) {
        for (auto& s : e().findFirst<AudioManager>()->sound)
            if (s.clipName == sound && s.source) return s.source->plays() + s.source->oneShots();
        return -1;
    }

    int gold = 0;
    std::unique_ptr<HeadlessRuntime> rt;
};

TEST_F(Scenes, ResetProgressAsksFirstAndOnlyYesWipes) {
    gold = 900;
    start("Menu");
    e().findFirst<settings1>()->SettinsgPanelOpen();
    tap(at("settingsPanel", "resetProgress"));
    EXPECT_TRUE(e().store().has("goldsave"));
    EXPECT_TRUE(at("resetPanel", "plate").activeInHierarchy());
    tap(at("resetPanel", "no"));
    EXPECT_EQ(e().store().getInt("goldsave"), 900);
    EXPECT_FALSE(at("resetPanel", "plate").activeInHierarchy());

    tap(at("settingsPanel", "resetProgress"));
    tap(at("resetPanel", "yes"));
    EXPECT_FALSE(e().store().has("goldsave"));
    EXPECT_FALSE(e().store().has("level"));
    EXPECT_FALSE(at("resetPanel", "plate").activeInHierarchy());
}

TEST_F(Scenes, ASwitchClicksWithTheButtonSoundOfTheScenesAudioManager) {
    start("Menu");
    e().findFirst<settings1>()->SettinsgPanelOpen();
    const int before = plays(sounds::button);
    ASSERT_GE(before, 0);
    // The row shows one of its two switches at a time.
    SceneObject& row = at("settingsPanel", "vibrationRow");
    tap(row.child("on")->activeSelf() ? *row.child("on") : *row.child("off"));
    EXPECT_EQ(plays(sounds::button), before + 1);
}

TEST_F(Scenes, ABuyTheGoldDoesNotCoverShakesBuzzesAndSaysSoButBuysNothing) {
    gold = 100;
    start("Menu");
    e().findFirst<Quit>()->upgradePanel();
    auto* shop = e().findFirst<shopManager>();
    auto* feedback = e().findFirst<content::ShopFeedback>();
    SceneObject& buy = *at("upgradePanel", "row0").findInTree("buy");
    const Vec2 rest = buy.get<UiRect>()->offset;
    tap(buy);
    EXPECT_EQ(feedback->refusals(), 1);
    EXPECT_EQ(plays(content::kRefuseSound), 1);
    EXPECT_TRUE(at("upgradePanel", "notEnoughGold").activeInHierarchy());
    rt->step(5);
    EXPECT_NE(buy.get<UiRect>()->offset.x, rest.x);  // shaking
    // The shop did nothing at all.
    EXPECT_EQ(shop->gold, 100);
    EXPECT_EQ(shop->bladePrice, 250);
    EXPECT_EQ(e().findFirst<inventory>()->bladeDamage, 0);
    rt->run(2.0f);
    EXPECT_EQ(buy.get<UiRect>()->offset, rest);
    EXPECT_FALSE(at("upgradePanel", "notEnoughGold").activeInHierarchy());

    // With the gold, the same press buys and is not refused.
    e().findFirst<inventory>()->ChangeGold(400);
    rt->step();
    tap(buy);
    EXPECT_EQ(feedback->refusals(), 1);
    EXPECT_EQ(e().findFirst<inventory>()->bladeDamage, 1);
}

TEST_F(Scenes, TheWornSkinIsRinged) {
    start("Menu");
    e().findFirst<inventory>()->ChancematColorInvventoryValu(3);
    rt->step();
    for (int id = 0; id < 7; ++id) {
        SCOPED_TRACE(id);
        EXPECT_EQ(at("upgradePanel", ("skin" + std::to_string(id)).c_str()).findInTree("worn")->activeSelf(), id == 3);
    }
}

// A late press meant for the revive button must not replay the level.
TEST_F(Scenes, TheLosePanelsReplayLiesClearOfTheReviveButton) {
    start("Game");
    for (Vec2 screen : {Vec2{540, 960}, Vec2{360, 640}, Vec2{1280, 720}}) {
        SCOPED_TRACE(std::to_string(screen.x));
        e().setScreenSize(screen);
        Rect revive = at("revivePanel", "riveveButton").get<UiRect>()->screenRect();
        Rect replay = at("losePanel", "replay").get<UiRect>()->screenRect();
        const float gap = 20 * UiRect::scale(screen);
        EXPECT_TRUE(replay.y > revive.y + revive.h + gap || replay.y + replay.h + gap < revive.y);
    }
}

TEST_F(Scenes, EnemiesPinnedTogetherOnTheLineAreCountedAsOnePile) {
    start("Game");
    e().findFirst<levelManager>()->play = false;
    auto* spawner = e().findFirst<enemySpawner>();
    for (float x : {-0.1f, 0.2f, 0.45f, 2.4f, 2.6f}) e().copy(spawner->enemy, {x, field::attackHeight, 0});
    e().copy(spawner->enemy, {0.1f, 1.5f, 0});  // on its way down: not piled
    rt->step();
    auto* piles = e().findFirst<content::PileCount>();
    EXPECT_EQ(piles->piles(), (std::vector<int>{3, 2}));
    ASSERT_EQ(piles->badges.size(), 3u);
    EXPECT_EQ(piles->badges[0]->text,
              "\xc3\x97"
              "3");
    EXPECT_TRUE(piles->badges[1]->object().activeSelf());
    EXPECT_FALSE(piles->badges[2]->object().activeSelf());
    EXPECT_LT(piles->badges[0]->object().position().y,
              field::attackHeight);  // under the pile, clear of those coming down
}

TEST_F(Scenes, AStruckEnemyFlashesAndComesBackExactlyAsItWas) {
    start("Game");
    e().findFirst<levelManager>()->play = false;
    SceneObject* o = e().copy(e().findFirst<enemySpawner>()->enemy, {0, 1, 0});
    o->get<Enamy>()->health = 10;  // a blow that does not kill it
    rt->step();
    auto* body = o->findInTree("body")->get<MeshRenderer>();
    const Color colour = body->drawnMaterial()->color;
    const float glow = body->drawnMaterial()->getFloat(looks::glow);
    o->get<Enamy>()->health -= 1;
    rt->step();
    EXPECT_GT(body->drawnMaterial()->getFloat(looks::glow), glow + 0.5f);
    EXPECT_GT(body->drawnMaterial()->color.g, colour.g);
    rt->run(0.3f);
    EXPECT_EQ(body->drawnMaterial()->color, colour);
    EXPECT_FLOAT_EQ(body->drawnMaterial()->getFloat(looks::glow), glow);
}

// A shot straight up through an enemy into the top wall: the launch, the
// blade's hit, the kill and the bounce are heard, through the audio manager,
// and not at all with the sound switched off.
TEST_F(Scenes, TheCoreActionIsHeardUnlessTheSoundIsOff) {
    for (int soundValue : {0, 1}) {
        SCOPED_TRACE(soundValue == 0 ? "sound on" : "sound off");
        rt = std::make_unique<HeadlessRuntime>();
        e().store().setInt("soundValue", soundValue);
        e().store().setInt("levelfirst", 1);
        e().store().setInt("level", 12);
        content::registerScenes(e());
        e().loadScene("Game");
        rt->run(0.2f);
        e().findFirst<levelManager>()->play = false;
        auto* audio = e().findFirst<AudioManager>();
        auto heard = [&](const char* name) {
            for (auto& s : audio->sound)
                if (s.clipName == name && s.source) return s.source->plays() + s.source->oneShots();
            return -1;
        };
        SceneObject* o = e().copy(e().findFirst<enemySpawner>()->enemy, {0, -1, 0});
        o->get<Enamy>()->down = false;
        o->get<Enamy>()->health = 1;
        rt->step();
        auto* hero = e().findFirst<playerContoller>();
        ASSERT_TRUE(hero->permission);
        hero->shootDirection = {0, -1, 0};
        hero->ShootPower = 30;
        hero->onPointerRelease();
        rt->run(1.5f);
        const int expected = soundValue == 0 ? 1 : 0;
        EXPECT_EQ(heard(content::kLaunchSound), expected);
        EXPECT_EQ(heard(content::kHitSound), expected);
        EXPECT_EQ(heard(content::kSmallKillSound), expected);
        EXPECT_EQ(heard(content::kWallBounceSound) > 0, soundValue == 0);
    }
}

// The first grant of a power-up explains it beside its button, without
// stopping play, and never again once the store remembers it, not even in the
// next game on the same store; each power-up has its own first time.
TEST(PowerUpCards, APowerUpsFirstGrantExplainsItOnceForGood) {
    testsupport::TempDir dir("bladefling-cards");
    auto play = [&] {
        Launch launch;
        launch.scene = "Game";
        launch.store = (dir.path() / "store.db").string();
        launch.prefInts = {{"level", 12}, {"levelfirst", 1}};
        auto rt = std::make_unique<HeadlessRuntime>(launch, content::bootHooks());
        rt->step();
        return rt;
    };
    {
        auto rt = play();
        auto* gc = (*rt)->findFirst<gameControl>();
        auto* cards = (*rt)->findFirst<content::PowerUpCards>();
        ASSERT_TRUE(gc && cards);
        EXPECT_EQ(cards->showing(), nullptr);
        gc->laserValu();
        rt->step();
        ASSERT_NE(cards->showing(), nullptr);
        EXPECT_EQ(cards->showing()->name(), "laserCard");
        EXPECT_TRUE(cards->showing()->activeInHierarchy());
        EXPECT_EQ((*rt)->timeScale(), 1.0f);
        EXPECT_EQ((*rt)->store().getInt("seenLaser"), 1);
        rt->run(content::PowerUpCards::kShownSeconds + 0.1f);
        EXPECT_EQ(cards->showing(), nullptr);
        EXPECT_FALSE(cards->cards[content::PowerUpCards::Laser]->activeSelf());
    }
    auto rt = play();
    auto* gc = (*rt)->findFirst<gameControl>();
    auto* cards = (*rt)->findFirst<content::PowerUpCards>();
    gc->laserValu();
    rt->step();
    EXPECT_EQ(cards->showing(), nullptr);
    gc->lightningValu();
    rt->step();
    ASSERT_NE(cards->showing(), nullptr);
    EXPECT_EQ(cards->showing()->name(), "lightningCard");
}

// After a shot the ring round the hero fills until it can be taken hold of
// again, then shows when its blade is back at strength, then goes.
TEST_F(Scenes, TheHerosRingFillsUntilItCanBeHeldAndShowsTheBladesStrength) {
    using Stage = content::HeroRing::Stage;
    start("Game");
    e().findFirst<levelManager>()->play = false;
    auto* hero = e().findFirst<playerContoller>();
    auto* ring = e().findFirst<content::HeroRing>();
    ASSERT_TRUE(hero && ring && ring->ring);
    // Read from the hero, as the game defines them.
    EXPECT_FLOAT_EQ(ring->grabSeconds(), hero->backTime + playerContoller::kReturnSeconds);
    EXPECT_FLOAT_EQ(ring->strongSeconds(), playerContoller::kTurnSeconds);
    EXPECT_EQ(ring->stage(), Stage::Idle);
    EXPECT_FALSE(ring->ring->visible);
    hero->shootDirection = {0, 1, 0};
    hero->ShootPower = 5;
    hero->onPointerRelease();
    rt->step();
    struct Case {
        float at;  // seconds after the release
        float fill;
        Stage stage;
        bool canHold;
    } cases[] = {{1.05f, 0.25f, Stage::Filling, false},
                 {2.1f, 0.5f, Stage::Filling, false},
                 {4.0f, 4.0f / 4.2f, Stage::Filling, false},
                 {4.35f, 1, Stage::Ready, true},
                 {6.4f, 1, Stage::Ready, true},
                 {6.7f, 1, Stage::Strong, true},
                 {7.5f, 0, Stage::Idle, true}};
    float now = 1.0f / 60.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        rt->run(c.at - now);
        now = c.at;
        EXPECT_NEAR(ring->fill(), c.fill, 0.02f);
        EXPECT_EQ(ring->stage(), c.stage);
        EXPECT_EQ(ring->ring->visible, c.stage != Stage::Idle);
        EXPECT_EQ(hero->permission, c.canHold);
    }
}

// Whatever menu panel is open, the back key's question comes over it and its
// answer can be pressed.
TEST_F(Scenes, TheBackKeysQuestionLiesOverEveryMenuPanel) {
    start("Menu");
    for (const char* panel : {"ZendalogoPanel", "resetPanel"}) {
        SCOPED_TRACE(panel);
        SceneObject* root = e().findByName(panel);
        if (!root)
            for (auto& o : e().objects())
                if (o->name() == panel && !o->parent()) root = o.get();
        ASSERT_NE(root, nullptr);
        root->setActive(true);
        rt->back();
        rt->step();
        SceneObject& no = at("exitm", "no");
        ASSERT_TRUE(no.activeInHierarchy());
        tap(no);  // reaches it only if nothing lies over it
        EXPECT_FALSE(no.activeInHierarchy());
        root->setActive(false);
        rt->run(0.3f);
    }
}

TEST_F(Scenes, SeveralKillsAtOnceJoltThePictureButNotWhereThePointerLands) {
    start("Game");
    auto* gc = e().findFirst<gameControl>();
    Camera* camera = Camera::main(e());
    const Vec3 aim = camera->screenToWorld({100, 300, 50});
    gc->enemyeCountNumber -= 1;  // one kill: nothing
    rt->step();
    EXPECT_EQ(e().findFirst<content::CameraJolt>()->strength(), 0.0f);
    gc->enemyeCountNumber -= 2;  // two at once
    rt->step(2);
    EXPECT_GT(camera->viewShake.length(), 0.0f);
    EXPECT_EQ(camera->shake, Vec3{});
    const Vec3 during = camera->screenToWorld({100, 300, 50});
    EXPECT_NEAR(during.x, aim.x, 1e-5f);
    EXPECT_NEAR(during.y, aim.y, 1e-5f);
    rt->run(0.5f);
    EXPECT_EQ(camera->viewShake, Vec3{});
}

TEST_F(Scenes, TheLevelCaptionReadsInThePlayersLanguage) {
    for (auto [language, caption] : {std::pair{"English", "Level: 12"}, std::pair{"Turkish", "Seviye: 12"}}) {
        start("Game", language);
        EXPECT_EQ(e().findByName("levelTXT")->get<TextLabel>()->text, caption);
    }
}

// The HUD's counters stay on the field, and the whole field stays in view,
// whatever the window's shape.
TEST_F(Scenes, TheHudLiesOnTheFieldAndTheFieldInTheWindowAtAnyShape) {
    start("Game");
    for (Vec2 screen : {Vec2{540, 960}, Vec2{1280, 720}, Vec2{540, 1200}, Vec2{360, 640}}) {
        SCOPED_TRACE(std::to_string(screen.x) + "x" + std::to_string(screen.y));
        e().setScreenSize(screen);
        rt->step();
        const float k = UiRect::scale(screen);
        const Rect fieldRect{(screen.x - 540 * k) / 2, (screen.y - 960 * k) / 2, 540 * k, 960 * k};
        Rect bar = at("hud", "EnemyBar").get<UiRect>()->screenRect();
        EXPECT_LE(bar.x + bar.w, fieldRect.x + fieldRect.w + 1);
        EXPECT_GE(bar.y + bar.h, fieldRect.y + fieldRect.h - 30 * k);
        Camera* camera = Camera::main(e());
        for (const char* wall : {"leftWall", "rightWall", "topWall"}) {
            Vec3 s = camera->worldToScreen(e().findByName(wall)->position());
            EXPECT_GE(s.x, fieldRect.x - 1) << wall;
            EXPECT_LE(s.x, fieldRect.x + fieldRect.w + 1) << wall;
            EXPECT_LE(s.y, fieldRect.y + fieldRect.h + 1) << wall;
        }
    }
}

TEST_F(Scenes, CollectedGoldFliesIntoTheTotalShownInPlay) {
    gold = 120;
    start("Game");
    TextLabel* total = at("hud", "totalGold").findInTree("gold")->get<TextLabel>();
    EXPECT_EQ(total->text, "120");
    auto* gc = e().findFirst<gameControl>();
    e().findFirst<inventory>()->levelGold = 30;
    gc->enemyeCountNumber = 0;
    gc->winSytem();
    rt->run(2.0f);  // the level's gold is paid after 1.5 s
    EXPECT_EQ(total->text, "150");
    e().findFirst<levelManager>()->collect();
    rt->step();
    auto* spray = e().findFirst<content::CoinSpray>();
    ASSERT_NE(spray, nullptr);
    rt->run(1.4f);
    EXPECT_EQ(spray->landed(), static_cast<int>(spray->coins.size()));
    EXPECT_EQ(total->text, "150");  // the coins are a look: no more gold
}

}  // namespace

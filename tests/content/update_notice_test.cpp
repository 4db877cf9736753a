// The notice of a new version over the real menu: shown once offered, in the
// menu only; reached by the pointer and the keys, with the focus left on the
// menu's own controls; put away by Later, handed over to the platform by
// Update; and no part of the game's state.
#include "boot_hooks.hpp"

#include "menus/settings1.hpp"

#include <engine/headless.hpp>
#include <engine/state_dump.hpp>
#include <engine/testing.hpp>
#include <engine/ui.hpp>
#include <engine/update_notice.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using namespace engine;

// Each test calls start() first: e(), shown() and tap() all work on the runtime and the notice
// that it sets up. A later start() drops that runtime and everything in it, so pointers taken
// earlier must not be used after it.
class NewVersion : public ::testing::Test {
protected:
    void start(unsigned seed = 5) {
        Launch launch;
        launch.scene = "Menu";
        launch.seed = seed;
        launch.prefInts.emplace_back("levelfirst", 1);
        rt = std::make_unique<HeadlessRuntime>(launch, content::bootHooks());
        notice = e().module<UpdateNotice>();
        // An ASSERT here leaves only start(), not the test that called it; the test carries on
        // with the hooks unset.
        ASSERT_NE(notice, nullptr);
        notice->shownWhere = [](const Engine& engine) { return engine.activeSceneName() == "Menu"; };
        notice->accept = [this] { ++accepted; };
        rt->step(30);
    }
    Engine& e() { return rt->engine(); }
    // The notice object is null until an offer has been made, which counts as not shown.
    bool shown() const { return notice->notice() && notice->notice()->activeInHierarchy(); }
    // Presses and releases at one point with no frame between, then runs two frames so that the
    // result can be checked at once. The notice must already exist.
    void tap(const char* name) {
        Vec2 c = notice->notice()->child(name)->get<UiRect>()->screenRect().centre();
        rt->press(c);
        rt->release(c);
        rt->step(2);
    }

    std::unique_ptr<HeadlessRuntime> rt;
    UpdateNotice* notice = nullptr;
    int accepted = 0;
};

TEST_F(NewVersion, ShowsOnceOfferedInTheMenuOnlyAndIsNoPartOfTheGamesState) {
    start();
    EXPECT_EQ(notice->notice(), nullptr) << "nothing made before an offer";
    notice->offer();
    e().loadScene("Game");
    rt->step(3);
    EXPECT_FALSE(shown()) << "never over a level";
    e().loadScene("Menu");
    rt->step(3);
    ASSERT_TRUE(shown());
    EXPECT_TRUE(notice->notice()->setAside());
    EXPECT_EQ(notice->notice()->child("text")->get<TextLabel>()->text, "A new version is ready");

    // The same run without the offer ends in the same state.
    const std::uint64_t offered = stateHash(e());
    // Both the hash and the frame count have to be read before start() replaces the runtime. The
    // second run repeats the same seed and the same steps, 30 + 3 + 3, so that the hashes compare
    // the same moment.
    const auto frames = e().frameCount();
    start();
    e().loadScene("Game");
    rt->step(3);
    e().loadScene("Menu");
    rt->step(3);
    ASSERT_EQ(e().frameCount(), frames);
    EXPECT_EQ(stateHash(e()), offered);
}

TEST_F(NewVersion, WaitsWhileAPanelIsOpenOverIt) {
    start();
    notice->offer();
    rt->step(2);
    ASSERT_TRUE(shown());
    const Vec2 at = findByPath(e(), "menu/settingsButton")->get<UiRect>()->screenRect().centre();
    rt->press(at);
    rt->release(at);
    rt->step(3);
    ASSERT_TRUE(findByPath(e(), "settingsPanel/card/plate/close")->activeInHierarchy());
    EXPECT_FALSE(shown());
    // No second offer is made: the one from before the panel opened must still stand once the
    // panel has closed.
    e().findFirst<settings1>()->SettinsgPanelClose();
    rt->run(1.0f);
    EXPECT_TRUE(shown());
}

TEST_F(NewVersion, TheKeysReachItButTheFocusStaysOnTheMenu) {
    start();
    auto* keys = e().module<KeyModule>();
    const auto before = keys->reachable();
    notice->offer();
    rt->step(2);
    const auto after = keys->reachable();
    EXPECT_EQ(objectPath(*keys->focused()), "menu/play");
    // Objects are compared by address, which works because both lists come from the same runtime.
    for (SceneObject* o : before)
        EXPECT_NE(std::find(after.begin(), after.end(), o), after.end()) << objectPath(*o) << " covered";
    for (const char* name : {"update", "later"})
        EXPECT_NE(std::find(after.begin(), after.end(), notice->notice()->child(name)), after.end()) << name;
}

TEST_F(NewVersion, LaterPutsItAwayAndUpdateHandsOver) {
    struct Case {
        const char* control;
        int accepted;
    } cases[] = {{"later", 0}, {"update", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        // start() leaves the count alone, so it is cleared for each case; otherwise one case's
        // Update would count towards the next.
        accepted = 0;
        start();
        notice->offer();
        rt->step(2);
        tap(c.control);
        EXPECT_FALSE(shown());
        EXPECT_FALSE(notice->offered());
        EXPECT_EQ(accepted, c.accepted);
        EXPECT_EQ(objectPath(*e().module<KeyModule>()->focused()), "menu/play");
    }
}

}  // namespace

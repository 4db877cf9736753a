// The frame's order of notifications, removal, scene loads and lookups.
#include <engine/animator.hpp>
#include <engine/headless.hpp>
#include <engine/log.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// The log shared by the recorders of a test, in the order in which their notifications arrive. It
// outlives each runtime, so the fixture empties it before a test; tests also clear it midway to
// look at later frames alone.
std::vector<std::string> events;

// Writes one "label.event" entry for each notification it gets, so a test can compare a whole run
// with a list. It can also ask for the removal of one object from within its frame step.
class Recorder : public Behaviour {
public:
    std::string label;
    SceneObject* removeInFrame = nullptr;
    void onCreate() override { events.push_back(label + ".create"); }
    void onStart() override { events.push_back(label + ".start"); }
    void frameStep() override {
        events.push_back(label + ".frame");
        if (removeInFrame) {
            engine().remove(*removeInFrame);
            // The request is made once: after the frame the pointer would name an object that is
            // gone.
            removeInFrame = nullptr;
        }
    }
    void physicsStep() override { events.push_back(label + ".physics"); }
    void onDisable() override { events.push_back(label + ".disable"); }
    void onRemove() override { events.push_back(label + ".remove"); }
};

// The label is set only after add returns, so the creation step must come later still for its
// entry to carry the label. Building inside rt.load gives that order, because the creation steps
// run once the builder has set up its objects.
Recorder& addRecorder(Engine& e, const std::string& label, SceneObject* parent = nullptr) {
    auto& r = e.createObject(label, parent).add<Recorder>();
    r.label = label;
    return r;
}

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override { events.clear(); }
    HeadlessRuntime rt;
};

TEST_F(FrameTest, CreationThenStartThenFrameSteps) {
    rt.load([](Engine& e) {
        addRecorder(e, "a");
        addRecorder(e, "b");
    });
    // The scene is built: creation steps have run, nothing else.
    EXPECT_EQ(events, (std::vector<std::string>{"a.create", "b.create"}));
    // 0.01 s is less than the 0.02 s of a physics step, so no physics entry appears between start
    // and frame.
    rt.step(1, 0.01f);
    EXPECT_EQ(events, (std::vector<std::string>{"a.create", "b.create", "a.start", "b.start", "a.frame", "b.frame"}));
}

TEST_F(FrameTest, PhysicsStepsRunBeforeFrameStepsAtFiftyASecond) {
    rt.load([](Engine& e) { addRecorder(e, "a"); });
    rt.step(1, 0.05f);  // two steps due, 0.01 s carried over
    EXPECT_EQ(events, (std::vector<std::string>{"a.create", "a.start", "a.physics", "a.physics", "a.frame"}));
    events.clear();
    rt.step(1, 0.01f);  // the carried 0.01 completes a third step
    EXPECT_EQ(events, (std::vector<std::string>{"a.physics", "a.frame"}));
    EXPECT_EQ(rt->physicsStepCount(), 3u);
    events.clear();
    // The frame is cut to 0.3333 s, which holds 16 whole steps of 0.02 s (0.32 s); uncut, one
    // second would give 50.
    rt.step(1, 1.0f);  // a frame never advances more than a third of a second
    EXPECT_FLOAT_EQ(rt->frameTime(), 1.0f / 3.0f);
    EXPECT_EQ(std::count(events.begin(), events.end(), "a.physics"), 16);
}

TEST_F(FrameTest, TimeScaleZeroRunsNoPhysicsStep) {
    rt.load([](Engine& e) { addRecorder(e, "a"); });
    rt->setTimeScale(0);
    // Ten frames of 0.05 s would be worth 25 physics steps at normal speed. With the scale at zero
    // the game clock stands still, but frame steps go on.
    rt.step(10, 0.05f);
    EXPECT_EQ(rt->physicsStepCount(), 0u);
    EXPECT_EQ(rt->gameClock(), 0.0f);
    EXPECT_EQ(std::count(events.begin(), events.end(), "a.frame"), 10);
}

TEST_F(FrameTest, RemovalTakesEffectAtTheEndOfTheFrame) {
    SceneObject* victim = nullptr;
    rt.load([&](Engine& e) {
        auto& killer = addRecorder(e, "killer");
        auto& v = addRecorder(e, "victim");
        addRecorder(e, "child", &v.object());
        victim = &v.object();
        // The killer was created first, so its frame step makes the request before the victim's
        // own step has run in that frame.
        killer.removeInFrame = victim;
    });
    // The id is read while the victim exists; after the step the pointer must not be followed, and
    // only the id can show that the object is gone.
    ObjectId id = victim->id();
    rt.step(1, 0.01f);
    // The victim's frame step still ran in the frame of the request; then it and its child went.
    EXPECT_EQ(events,
              (std::vector<std::string>{"killer.create", "victim.create", "child.create", "killer.start",
                                        "victim.start", "child.start", "killer.frame", "victim.frame", "child.frame",
                                        "victim.disable", "child.disable", "victim.remove", "child.remove"}));
    EXPECT_EQ(rt->findById(id), nullptr);
    events.clear();
    rt.step(1, 0.03f);  // with the 0.01 s carried over: two physics steps
    EXPECT_EQ(events, (std::vector<std::string>{"killer.physics", "killer.physics", "killer.frame"}));
}

TEST_F(FrameTest, InactiveObjectsWaitAndInactiveParentsHideChildren) {
    Recorder* child = nullptr;
    SceneObject* parent = nullptr;
    rt.load([&](Engine& e) {
        parent = &e.createObject("parent");
        child = &addRecorder(e, "child", parent);
        // Switched off while still building, so the child's creation step does not run at the end
        // of the load.
        parent->setActive(false);
    });
    rt.step(2, 0.005f);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(child->object().activeInHierarchy());
    // The child's own flag stays on; only the parent hides it. That is why switching the parent
    // back on is enough to bring the child to life.
    EXPECT_TRUE(child->object().activeSelf());
    parent->setActive(true);  // first activation creates it; the next frame starts it
    EXPECT_EQ(events, (std::vector<std::string>{"child.create"}));
    rt.step(1, 0.005f);
    EXPECT_EQ(events, (std::vector<std::string>{"child.create", "child.start", "child.frame"}));
    parent->setActive(false);
    // Only the last entry matters here: no frame step of the child may follow its disable.
    rt.step(1);
    EXPECT_EQ(events.back(), "child.disable");
}

TEST_F(FrameTest, LookupsFollowCreationOrderAndSkipInactive) {
    rt.load([](Engine& e) {
        auto& a = addRecorder(e, "a");
        a.object().setTag("enamy");
        auto& hidden = addRecorder(e, "hidden");
        hidden.object().setTag("enamy");
        // The hidden object sits between the two others in creation order and has the same tag and
        // component, so it would turn up in the middle of a result that did not skip it.
        hidden.object().setActive(false);
        auto& b = addRecorder(e, "b");
        b.object().setTag("enamy");
        e.createObject("levelTXT");
    });
    auto* first = rt->findFirst<Recorder>();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->label, "a");
    auto tagged = rt->findWithTag("enamy");
    ASSERT_EQ(tagged.size(), 2u);
    EXPECT_EQ(tagged[0]->name(), "a");
    EXPECT_EQ(tagged[1]->name(), "b");
    EXPECT_NE(rt->findByName("levelTXT"), nullptr);
    EXPECT_EQ(rt->findByName("hidden"), nullptr);
    EXPECT_EQ(rt->findAll<Recorder>().size(), 2u);
}

TEST_F(FrameTest, CopiesOfATemplateAreIndependentTrees) {
    struct Holder : Behaviour {
        SceneObject* part = nullptr;  // a reference into its own tree
        int hits = 0;
    };
    Template recipe("enemy", [](Engine& e) -> SceneObject& {
        auto& root = e.createObject("enemy");
        auto& label = e.createObject("label", &root);
        label.setLocalPosition({0, 1, 0});
        // Points at the label made in the same run of the recipe. Each copy must end up with a
        // pointer into its own tree, which the parent checks below confirm.
        root.add<Holder>().part = &label;
        return root;
    });
    SceneObject* one = nullptr;
    SceneObject* two = nullptr;
    rt.load([&](Engine& e) {
        one = e.copy(recipe, {1, 0, 0});
        two = e.copy(recipe, {5, 0, 0}, Quat::euler(0, 0, 90));
    });
    auto* h1 = one->get<Holder>();
    auto* h2 = two->get<Holder>();
    EXPECT_EQ(h1->part->parent(), one);
    EXPECT_EQ(h2->part->parent(), two);
    // Changes to the first copy, both in its component and in its child's position, must leave the
    // second as it was.
    h1->hits = 3;
    h1->part->setLocalPosition({0, 2, 0});
    EXPECT_EQ(h2->hits, 0);
    // The label sits one unit up from the root at x = 5; turned 90 degrees about z, that offset
    // becomes (-1, 0, 0), so x is 4.
    EXPECT_NEAR(h2->part->position().x, 4.0f, 1e-5f);  // rotated 90 degrees: local up points to -x
    EXPECT_NEAR(h1->part->position().y, 2.0f, 1e-5f);
    EXPECT_EQ(one->position(), (Vec3{1, 0, 0}));
}

TEST_F(FrameTest, EmptyTemplateLogsAndCreatesNothing) {
    LogCapture log(rt->log());
    rt.load([](Engine&) {});
    EXPECT_EQ(rt->copy(Template{}, {}), nullptr);
    EXPECT_EQ(log.texts(LogLevel::Error), std::vector<std::string>{"Engine: cannot copy an empty template"});
}

TEST_F(FrameTest, SceneLoadHappensAtTheEndOfTheFrameAndKeepsMarkedObjects) {
    // Asks for a scene once, from inside its own frame step; -1 means nothing to ask. The reset
    // after loadScene writes to this object, which works only because the load waits until the
    // frame ends and the object still exists.
    struct Loader : Behaviour {
        int target = -1;
        void frameStep() override {
            if (target >= 0) engine().loadScene(target);
            target = -1;
        }
    };
    rt->registerScene(0, "First", [](Engine& e) {
        auto& keep = e.createObject("keeper");
        e.keepAcrossLoads(keep);
        e.createObject("first-only").add<Loader>().target = 1;
    });
    rt->registerScene(1, "Second", [](Engine& e) { e.createObject("second-only"); });
    // Called between frames, the load is done by the time it returns, so the scene's name can be
    // checked without a step. The Loader's request for scene 1 then comes in the next frame.
    rt->loadScene("First");
    EXPECT_EQ(rt->activeSceneName(), "First");
    rt.step(1);
    EXPECT_EQ(rt->activeSceneIndex(), 1);
    EXPECT_NE(rt->findByName("keeper"), nullptr);
    EXPECT_NE(rt->findByName("second-only"), nullptr);
    EXPECT_EQ(rt->findByName("first-only"), nullptr);
    LogCapture log(rt->log());
    // An unknown name or index logs an error and leaves the current scene in place.
    rt->loadScene("Nowhere");
    rt->loadScene(7);
    EXPECT_EQ(log.texts(LogLevel::Error),
              (std::vector<std::string>{"Engine: no scene is registered as 'Nowhere'",
                                        "Engine: no scene is registered at build index 7"}));
    EXPECT_EQ(rt->activeSceneIndex(), 1);

    // Kept objects made later, between the scene's own (an engine overlay),
    // survive too, and everything around them goes.
    auto& late = rt->createObject("late keeper");
    rt->keepAcrossLoads(late);
    rt->createObject("stray");
    // Loads the scene that is already active. Its old object goes and the builder makes a new one,
    // so "second-only" appears once, after the two kept objects.
    rt->loadScene("Second");
    std::vector<std::string> names;
    for (auto& o : rt->objects()) names.push_back(o->name());
    EXPECT_EQ(names, (std::vector<std::string>{"keeper", "late keeper", "second-only"}));
}

TEST_F(FrameTest, PointerDragAndReleaseReachThePickedObject) {
    struct Target : Behaviour {
        int drags = 0, releases = 0;
        void onPointerDrag() override { ++drags; }
        void onPointerRelease() override { ++releases; }
    };
    // A module that picks the target wherever the pointer is.
    struct AlwaysPick : Module {
        SceneObject* target = nullptr;
        // Ignores the point, so the test needs no camera or collider to hit the object.
        SceneObject* pick(Vec2) override { return target; }
    };
    auto& picker = rt->addModule(std::make_unique<AlwaysPick>());
    Target* t = nullptr;
    rt.load([&](Engine& e) { t = &e.createObject("t").add<Target>(); });
    picker.target = &t->object();
    rt.step(1);
    rt.press({10, 10});
    rt.step(3);  // held for three frames: dragged every frame, the press frame included
    // The release comes before the next frame, so the two frames that follow add one release and
    // no drag.
    rt.release({12, 12});
    rt.step(2);
    EXPECT_EQ(t->drags, 3);
    EXPECT_EQ(t->releases, 1);
    EXPECT_EQ(rt->input().pointerPosition(), (Vec2{12, 12}));
    // A back press lasts for a single frame: the first step sees it, the second no longer does.
    rt.back();
    rt.step(1);
    EXPECT_TRUE(rt->input().backPressed());
    rt.step(1);
    EXPECT_FALSE(rt->input().backPressed());
}

// Game code run late in the frame (here an animation event) is still inside it:
// what it removes sees no further step, and a scene it loads waits for the end.
TEST_F(FrameTest, WhatAnAnimationEventRemovesSeesNoFurtherStep) {
    // The counts live outside the Counter, in the test itself, so they can still be read once the
    // Counter has been removed.
    struct Steps {
        int frames = 0, physics = 0;
    };
    struct Counter : Behaviour {
        Steps* steps = nullptr;
        void frameStep() override { ++steps->frames; }
        void physicsStep() override { ++steps->physics; }
    };
    struct Remover : Behaviour {
        Counter* victim = nullptr;
        // -1 would show that the event never ran.
        Steps atEvent{-1, -1};
        void removeVictim() {
            // Copies the counts before asking for the removal, to compare them with the final
            // ones.
            atEvent = *victim->steps;
            engine().remove(victim->object());
        }
        // Ties the event's text name to the member function; the animator's event reaches
        // removeVictim by this name.
        const MethodTable& methods() const override {
            return methodTable<Remover>({{"removeVictim", &Remover::removeVictim}});
        }
    };
    auto def = std::make_shared<AnimatorDef>();
    def->states = {{"play", {.length = 1.0f, .events = {{0.05f, "removeVictim"}}}}};
    Steps seen;
    Remover* remover = nullptr;
    rt.load([&](Engine& e) {
        auto& o = e.createObject("remover");
        remover = &o.add<Remover>();
        o.add<Animator>(def);
        remover->victim = &e.createObject("victim").add<Counter>();
        remover->victim->steps = &seen;
    });
    const ObjectId victim = remover->victim->object().id();
    // At 0.02 s a frame the animation passes 0.05 s in the third frame (0.06 s), and each frame
    // also holds one physics step. The seven frames left over would raise the counts if the victim
    // still got steps.
    rt.step(10, 0.02f);
    // The event came in the third frame, after that frame's steps.
    EXPECT_EQ(remover->atEvent.frames, 3);
    EXPECT_EQ(remover->atEvent.physics, 3);
    EXPECT_EQ(seen.frames, 3);
    EXPECT_EQ(seen.physics, 3);
    EXPECT_EQ(rt->findById(victim), nullptr);
}

TEST_F(FrameTest, ASceneLoadAskedInAModuleUpdateWaitsForTheEndOfTheFrame) {
    struct Loader : Module {
        void update() override {
            // Asks only while the first scene is active, so later frames do not load the second
            // one again.
            if (engine_->activeSceneName() == "First") engine_->loadScene("Second");
        }
    };
    struct Watcher : Module {
        std::vector<std::string> seen;
        void update() override { seen.push_back(engine_->activeSceneName()); }
    };
    rt->registerScene(0, "First", [](Engine& e) { e.createObject("first-only"); });
    rt->registerScene(1, "Second", [](Engine& e) { e.createObject("second-only"); });
    rt->loadScene("First");
    rt->addModule(std::make_unique<Loader>());
    // Added after the loader, so it updates after it in the same frame: a load done at once would
    // make it see "Second" in the first step.
    auto& watcher = rt->addModule(std::make_unique<Watcher>());
    rt.step(1);
    // The module after the loader still saw the first scene; the frame ended with the second.
    EXPECT_EQ(watcher.seen, std::vector<std::string>{"First"});
    EXPECT_EQ(rt->activeSceneName(), "Second");
    EXPECT_EQ(rt->findByName("first-only"), nullptr);
    rt.step(1);
    EXPECT_EQ(watcher.seen, (std::vector<std::string>{"First", "Second"}));
}

}  // namespace

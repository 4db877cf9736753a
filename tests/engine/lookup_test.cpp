// Lookups by name, tag and class come from the engine's indexes: they must
// answer exactly what a pass over every object in creation order would, after
// any mix of creation, renaming, retagging, activation, enabling, adding
// components to old objects and removal; and through it all every live,
// started behaviour gets one frame step a frame, in creation order.
#include <engine/headless.hpp>
#include <engine/physics.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Every frame step, in the order the engine runs them.
std::vector<const Behaviour*> stepped;

struct Base : Behaviour {
    void frameStep() override { stepped.push_back(this); }
};
struct Derived : Base {};
struct Other : Behaviour {
    void frameStep() override { stepped.push_back(this); }
};

const std::vector<std::string> kNames = {"", "a", "b", "levelTXT", "a"};
const std::vector<std::string> kTags = {"Untagged", "enamy", "coin", "Player"};

// The lookups as a pass over every object would answer them.
SceneObject* scanName(Engine& e, const std::string& name) {
    for (auto& o : e.objects())
        if (o->name() == name && o->activeInHierarchy()) return o.get();
    return nullptr;
}
std::vector<SceneObject*> scanTag(Engine& e, const std::string& tag) {
    std::vector<SceneObject*> out;
    for (auto& o : e.objects())
        if (o->tag() == tag && o->activeInHierarchy()) out.push_back(o.get());
    return out;
}
template <class T>
std::vector<T*> scanClass(Engine& e) {
    std::vector<Component*> all;
    for (auto& o : e.objects())
        for (auto& c : o->components()) all.push_back(c.get());
    std::sort(all.begin(), all.end(),
              [](Component* a, Component* b) { return a->creationIndex() < b->creationIndex(); });
    std::vector<T*> out;
    for (Component* c : all)
        if (auto* t = dynamic_cast<T*>(c); t && c->isActiveAndEnabled()) out.push_back(t);
    return out;
}

template <class T>
void expectClass(Engine& e) {
    std::vector<T*> all = scanClass<T>(e);
    EXPECT_EQ(e.findAll<T>(), all);
    EXPECT_EQ(e.findFirst<T>(), all.empty() ? nullptr : all.front());
}

void expectSameAsAScan(Engine& e) {
    for (const std::string& n : kNames) EXPECT_EQ(e.findByName(n), scanName(e, n)) << "name '" << n << "'";
    for (const std::string& t : kTags) {
        std::vector<SceneObject*> all = scanTag(e, t);
        EXPECT_EQ(e.findWithTag(t), all) << "tag " << t;
        EXPECT_EQ(e.findWithTagFirst(t), all.empty() ? nullptr : all.front()) << "tag " << t;
    }
    expectClass<Base>(e);
    expectClass<Derived>(e);
    expectClass<Other>(e);
    expectClass<Behaviour>(e);
    expectClass<Collider>(e);
    expectClass<BoxCollider>(e);
}

TEST(Lookups, AnswerWhatAPassOverEveryObjectWouldThroughAnyChange) {
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        HeadlessRuntime rt;
        Engine& e = rt.engine();
        std::mt19937 random(seed);
        auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
        auto anyObject = [&]() -> SceneObject* {
            return e.objects().empty() ? nullptr : e.objects()[pick(e.objects().size())].get();
        };
        auto addSome = [&](SceneObject& o) {
            switch (pick(5)) {
                case 0: o.add<Base>(); break;
                case 1: o.add<Derived>(); break;
                case 2: o.add<Other>(); break;
                case 3: o.add<BoxCollider>(); break;
                default: o.add<CircleCollider>(); break;
            }
        };
        std::size_t most = 0;
        for (int round = 0; round < 60; ++round) {
            for (int op = 0; op < 12; ++op) {
                SceneObject* o = anyObject();
                switch (pick(9)) {
                    case 0:
                    case 1: {
                        SceneObject* parent = o && pick(3) == 0 && !o->removalRequested() ? o : nullptr;
                        SceneObject& made = e.createObject(kNames[pick(kNames.size())], parent);
                        made.setTag(kTags[pick(kTags.size())]);
                        addSome(made);
                        break;
                    }
                    case 2:
                        if (o) o->setName(kNames[pick(kNames.size())]);
                        break;
                    case 3:
                        if (o) o->setTag(kTags[pick(kTags.size())]);
                        break;
                    case 4:
                    case 5:
                        if (o) o->setActive(!o->activeSelf());
                        break;
                    case 6:
                        if (o && !o->components().empty())
                            o->components()[pick(o->components().size())]->setEnabled(pick(2) == 0);
                        break;
                    case 7:
                        if (o && !o->removalRequested()) addSome(*o);
                        break;
                    default:
                        if (o) e.remove(*o);
                        break;
                }
            }
            most = std::max(most, e.objects().size());
            if (round % 15 == 14)  // now and then most of the world goes at once
                for (auto& o : e.objects())
                    if (pick(5) != 0) e.remove(*o);
            expectSameAsAScan(e);
            rt.step(1);  // removals take effect
            expectSameAsAScan(e);
            std::vector<const Behaviour*> due;
            for (Behaviour* b : scanClass<Behaviour>(e))
                if (b->started()) due.push_back(b);
            stepped.clear();
            rt.step(1);  // nothing new starts: every frame step is of a behaviour started before
            EXPECT_EQ(stepped, due);
            if (::testing::Test::HasFailure()) return;
        }
        EXPECT_GT(most, 20u);  // the world did fill up
    }
}

// A lookup by a base class asked for the first time while a class deriving
// from it has no object left still finds that class's objects later.
TEST(Lookups, FindAClassByItsBaseAfterItsObjectsWereAllGone) {
    struct Late : Base {};
    HeadlessRuntime rt;
    rt.load([](Engine& e) { e.createObject("first").add<Late>(); });
    rt->remove(*rt->findByName("first"));
    rt.step(1);
    EXPECT_EQ(rt->findFirst<Base>(), nullptr);
    Late& again = rt->createObject("again").add<Late>();
    EXPECT_EQ(rt->findFirst<Base>(), &again);
    EXPECT_EQ(rt->findAll<Base>(), std::vector<Base*>{&again});
}

}  // namespace

// The state dump and hash against a small scene built here: every object with
// its path, world transform and parts; the hash's sensitivity and its value.
#include <engine/animator.hpp>
#include <engine/audio.hpp>
#include <engine/collider.hpp>
#include <engine/headless.hpp>
#include <engine/renderer.hpp>
#include <engine/rigid_body.hpp>
#include <engine/state_dump.hpp>
#include <engine/text.hpp>
#include <engine/ui.hpp>
#include <engine/vibration.hpp>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace engine;
using Json = nlohmann::json;

// At namespace scope, so that its name in the dump is plain.
class dumpProbe : public Behaviour {
public:
    int count = 3;
    // 0.1f has no exact binary form. The dump is expected to show it as 0.1, not with the long
    // tail it gets when widened to a double.
    float speed = 0.1f;
    bool on = true;
    std::string word = "blade";
    Vec3 at{1, 2, 3};
    // Both pointers may stay null, as they do in the second probe, so a visitor has to cope with
    // empty references.
    SceneObject* peer = nullptr;
    TextLabel* label = nullptr;
    // Names the values for whoever visits: the dump lists them under "fields", and the hash moves
    // when one of them changes.
    void fields(FieldVisitor& v) const override {
        v.field("count", count);
        v.field("speed", speed);
        v.field("on", on);
        v.field("word", word);
        v.field("at", at);
        v.field("peer", peer);
        // Passed as a plain component, the label still appears in the dump by its text, "OK", and
        // a change of that text moves the hash.
        v.field("label", static_cast<const Component*>(label));
    }
};

namespace {

// Borrowed pointers into the engine that build() filled. They hold as long as that runtime lives
// and the objects are not removed.
struct Scene {
    SceneObject* panel = nullptr;
    SceneObject* row = nullptr;
    SceneObject* hidden = nullptr;
    SceneObject* enemy = nullptr;
    dumpProbe* first = nullptr;
    dumpProbe* second = nullptr;
};

// panel (at 1,2 turned a quarter about z, scale 2) / row (1,0 in it) / button;
// panel / hidden (inactive) / deep; enemy with a collider, body, renderer and
// a probe; a second probe; an interface box with every control.
Scene build(Engine& e) {
    Scene s;
    s.panel = &e.createObject("panel");
    s.panel->setPosition({1, 2, 0});
    s.panel->setRotation(Quat::euler(0, 0, 90));
    s.panel->setLocalScale({2, 2, 1});
    s.row = &e.createObject("row", s.panel);
    s.row->setLocalPosition({1, 0, 0});
    auto& button = e.createObject("button", s.row);
    // Values here and below mostly differ from what a fresh part would show, so that the dump has
    // to read the part itself.
    button.add<Button>().interactable = false;
    button.add<TextLabel>("OK", 24);
    s.hidden = &e.createObject("hidden", s.panel);
    e.createObject("deep", s.hidden);
    // Switches off the parent alone: "deep" keeps its own flag on and is inactive only through the
    // hierarchy.
    s.hidden->setActive(false);

    s.enemy = &e.createObject("enemy");
    s.enemy->setTag("enamy");
    auto& box = s.enemy->add<BoxCollider>();
    // The dump gives a box's size as two numbers, so the third does not appear there.
    box.size = {2, 1, 1};
    box.isTrigger = true;
    auto& body = s.enemy->add<RigidBody>();
    body.gravityScale = 0;
    body.mass = 2;
    auto& renderer = s.enemy->add<MeshRenderer>();
    renderer.setSharedMaterial(Material::create());
    // Asking for material() after a shared one was set leaves the renderer with a material of its
    // own, which the dump reports as "own": true.
    renderer.material().setFloat("Vector1_FEFF47F1", 0.5f);
    renderer.material().setTextureOffset(Material::kMainTexture, {0.25f, 0});
    s.first = &s.enemy->add<dumpProbe>();
    // References across objects: peer is dumped as the row's id and active flag, label as the text
    // it shows.
    s.first->peer = s.row;
    s.first->label = button.get<TextLabel>();

    s.second = &e.createObject("other").add<dumpProbe>();
    // Differs from the first probe's 3, so that the dump's "dumpProbe" key tells which instance it
    // took.
    s.second->count = 9;

    auto& ui = e.createObject("ui");
    // The offset counts y upwards from the top left corner, the dump's screenRect counts it
    // downwards: (10, -20) with size 100 by 50 comes out as [10, 20, 100, 50].
    ui.add<UiRect>(Anchor::TopLeft, Vec2{100, 50}, Vec2{10, -20});
    ui.add<Image>(Color{1, 0, 0, 1}).fillAmount = 0.25f;
    ui.add<Toggle>().setIsOnWithoutNotify(true);
    ui.add<Slider>().setValueWithoutNotify(0.75f);
    auto& dropdown = ui.add<Dropdown>();
    // The options go in before the value, so that index 1 names an entry when it is set. "Türkçe"
    // also takes text beyond ASCII through the dump.
    dropdown.options = {"English", "Türkçe"};
    dropdown.setValueWithoutNotify(1);
    ui.add<Animator>().setBool("open", true);
    return s;
}

// Parsing is a check in itself: a dump that is not valid JSON throws here and fails the test.
Json dump(Engine& e) { return Json::parse(stateDump(e)); }

// Returns a reference into d, so the caller has to keep the parsed dump alive while using it. The
// first object with the path wins.
const Json& byPath(const Json& d, const std::string& path) {
    for (auto& o : d["objects"])
        if (o["path"] == path) return o;
    // Static, so that the reference stays valid after a miss; the failure has been recorded by the
    // time the caller gets this null value.
    static const Json none;
    ADD_FAILURE() << "no object at " << path;
    return none;
}

class StateDump : public ::testing::Test {
protected:
    void SetUp() override {
        rt.load([&](Engine& e) { scene = build(e); });
        // One frame runs before the dump, so the tests see a scene that has been stepped, not one
        // just built.
        rt.step();
    }
    HeadlessRuntime rt;
    Scene scene;
};

TEST_F(StateDump, ListsEveryObjectInCreationOrderWithPathsAndWorldTransforms) {
    Json d = dump(rt.engine());
    std::vector<std::string> paths;
    for (auto& o : d["objects"]) paths.push_back(o["path"]);
    // Comparing the whole list catches a missing or an extra object as well as a wrong order.
    EXPECT_EQ(paths, (std::vector<std::string>{"panel", "panel/row", "panel/row/button", "panel/hidden",
                                               "panel/hidden/deep", "enemy", "other", "ui"}));
    const Json& row = byPath(d, "panel/row");
    // One unit along the panel's x: turned to +y and doubled.
    EXPECT_NEAR(row["position"][0].get<double>(), 1.0, 1e-5);
    // The panel's y of 2 plus the row's 1 doubled gives 4; x stays at the panel's 1.
    EXPECT_NEAR(row["position"][1].get<double>(), 4.0, 1e-5);
    // Degrees: the row has no turn of its own and takes the panel's 90.
    EXPECT_NEAR(row["rotation"][2].get<double>(), 90.0, 1e-3);
    // Unlike position and rotation, scale is the object's own: the row shows 1 although its panel
    // doubles it.
    EXPECT_EQ(row["scale"], Json::parse("[1.0, 1.0, 1.0]"));
    EXPECT_EQ(byPath(d, "panel")["scale"], Json::parse("[2.0, 2.0, 1.0]"));
    // Off by itself, and on but under an inactive parent.
    EXPECT_EQ(byPath(d, "panel/hidden")["active"], false);
    EXPECT_EQ(byPath(d, "panel/hidden")["activeInHierarchy"], false);
    EXPECT_EQ(byPath(d, "panel/hidden/deep")["active"], true);
    EXPECT_EQ(byPath(d, "panel/hidden/deep")["activeInHierarchy"], false);
    EXPECT_EQ(byPath(d, "enemy")["tag"], "enamy");
    EXPECT_EQ(byPath(d, "enemy")["id"], scene.enemy->id());
}

TEST_F(StateDump, ShowsWhatEachObjectCarries) {
    Json d = dump(rt.engine());
    const Json& enemy = byPath(d, "enemy");
    EXPECT_EQ(enemy["colliders"],
              Json::parse(R"([{"shape":"box","size":[2.0,1.0],"offset":[0.0,0.0,0.0],"trigger":true}])"));
    EXPECT_EQ(enemy["body"]["gravityScale"], 0.0);
    EXPECT_EQ(enemy["body"]["mass"], 2.0);
    EXPECT_EQ(enemy["renderer"]["floats"]["Vector1_FEFF47F1"], 0.5);
    EXPECT_EQ(enemy["renderer"]["textureOffsets"]["_MainTex"], Json::parse("[0.25, 0.0]"));
    EXPECT_EQ(enemy["renderer"]["own"], true);
    // Has to stop the test on failure, as the next lines index the first entry.
    ASSERT_EQ(enemy["behaviours"].size(), 1u);
    EXPECT_EQ(enemy["behaviours"][0]["class"], "dumpProbe");
    EXPECT_EQ(enemy["behaviours"][0]["fields"],
              Json::parse(R"({"count":3,"speed":0.1,"on":true,"word":"blade","at":[1.0,2.0,3.0],)"
                          R"("peer":{"active":true,"id":)" +
                          std::to_string(scene.row->id()) + R"(},"label":"OK"})"));

    const Json& button = byPath(d, "panel/row/button");
    EXPECT_EQ(button["button"]["interactable"], false);
    EXPECT_EQ(button["label"], Json::parse(R"({"text":"OK","fontSize":24.0})"));

    const Json& ui = byPath(d, "ui");
    EXPECT_EQ(ui["image"], Json::parse(R"({"fillAmount":0.25,"color":[1.0,0.0,0.0,1.0]})"));
    EXPECT_EQ(ui["toggle"]["on"], true);
    EXPECT_EQ(ui["slider"]["value"], 0.75);
    EXPECT_EQ(ui["dropdown"]["value"], 1);
    EXPECT_EQ(ui["dropdown"]["options"], Json::parse(R"(["English","Türkçe"])"));
    EXPECT_EQ(ui["animator"]["flags"]["open"], true);
    // Where a script finds it: reference pixels from the top left.
    EXPECT_EQ(ui["screenRect"], Json::parse("[10.0, 20.0, 100.0, 50.0]"));

    // The class's own key shows its first live instance.
    EXPECT_EQ(d["dumpProbe"]["count"], 3);
    EXPECT_EQ(d["tags"]["enamy"], 1);
}

TEST_F(StateDump, CountsSoundsByNameAndVibrations) {
    auto clip = std::make_shared<AudioClip>("ping", 8000, 1, std::vector<std::int16_t>(800, 0));
    auto& source = scene.second->object().add<AudioSource>();
    source.clip = clip;
    source.play();
    // Each start counts, even on a source that was started before: two play() and one
    // playOneShot() make 3 under the clip's name.
    source.play();
    source.playOneShot();
    rt->module<Vibration>()->vibrate(60);
    // The dump keeps the number of requests and the sum of their lengths: 60 + 40 = 100.
    rt->module<Vibration>()->vibrate(40);
    Json d = dump(rt.engine());
    EXPECT_EQ(d["sounds"], Json::parse(R"({"ping":3})"));
    EXPECT_EQ(d["vibrations"], Json::parse(R"({"requests":2,"milliseconds":100})"));
}

TEST_F(StateDump, APathFindsTheActiveObjectAmongNamesakes) {
    auto& a = rt->createObject("close", scene.panel);
    auto& b = rt->createObject("close", scene.panel);
    a.setActive(false);
    // The active one is found although its namesake was made first; with both off, the first made
    // is found again.
    EXPECT_EQ(findByPath(rt.engine(), "panel/close"), &b);
    b.setActive(false);
    EXPECT_EQ(findByPath(rt.engine(), "panel/close"), &a);
    // Paths start at a root object, so a child's bare name finds nothing.
    EXPECT_EQ(findByPath(rt.engine(), "close"), nullptr);
    EXPECT_EQ(objectPath(a), "panel/close");
    // The number follows the order among namesakes, not the active flag, and findByPath() takes
    // the numbered form back.
    EXPECT_EQ(objectPath(b), "panel/close#2");
    EXPECT_EQ(findByPath(rt.engine(), "panel/close#2"), &b);
}

// ---- The hash ---------------------------------------------------------------------------

std::uint64_t hashAfter(const std::function<void(Engine&, Scene&)>& change) {
    // A fresh runtime for each call, so two hashes have nothing in common but the scene that
    // build() makes.
    HeadlessRuntime rt;
    Scene scene;
    rt.load([&](Engine& e) { scene = build(e); });
    rt->store().setInt("level", 4);
    rt.step();
    // Comes after the step, and no frame follows, so the hash differs by this change alone and not
    // by what a frame would make of it.
    change(rt.engine(), scene);
    return stateHash(rt.engine());
}

TEST(StateHash, IsTheSameForTheSameStateAndIsWrittenAsSixteenHexDigits) {
    auto none = [](Engine&, Scene&) {};
    // Two separate runs: an address or other per-run value in the hash would make them differ.
    EXPECT_EQ(hashAfter(none), hashAfter(none));
    std::string text = hashText(hashAfter(none));
    EXPECT_EQ(text.size(), 16u);
    EXPECT_EQ(text.find_first_not_of("0123456789abcdef"), std::string::npos);
    // Small values are padded on the left: 0xab gives fourteen zeros and "ab".
    EXPECT_EQ(hashText(0x00ab), "00000000000000ab");
}

TEST(StateHash, TheEncodingIsFixed) {
    // The same on every machine and build: objects, fields and store go in as
    // exact bit patterns (nothing here is worked out by a maths library). It
    // moves only if the encoding or this scene changes.
    HeadlessRuntime rt;
    rt.load([](Engine& e) {
        auto& a = e.createObject("a");
        a.setTag("t");
        a.setLocalPosition({1.5f, -2, 0.25f});
        e.createObject("b", &a).setActive(false);
        auto& probe = a.add<dumpProbe>();
        // The probe refers to the object it sits on, so the hash must take a reference without
        // following it round in a circle.
        probe.peer = &a;
    });
    rt->store().setInt("level", 4);
    rt->store().setFloat("f", 0.5f);
    rt->store().setText("s", "x");
    rt.step();
    EXPECT_EQ(hashText(stateHash(rt.engine())), "0e5e4029ef29966c");
}

struct Change {
    const char* what;
    std::function<void(Engine&, Scene&)> apply;
};

class StateHashChange : public ::testing::TestWithParam<Change> {};

TEST_P(StateHashChange, MovesTheHash) {
    // Each change is held against an untouched scene built the same way.
    EXPECT_NE(hashAfter(GetParam().apply), hashAfter([](Engine&, Scene&) {}));
}

// One small edit per case. The key "level2" is stored with 0, which is also what reading a missing
// float key gives, so the key's presence itself has to count.
INSTANTIATE_TEST_SUITE_P(
    Each, StateHashChange,
    ::testing::Values(Change{"position by one ulp",
                             [](Engine&, Scene& s) {
                                 Vec3 p = s.row->localPosition();
                                 // The row's x is 1, so this is the next float above 1, the
                                 // smallest step up it can take.
                                 s.row->setLocalPosition({std::nextafter(p.x, 2.0f), p.y, p.z});
                             }},
                      Change{"rotation", [](Engine&, Scene& s) { s.row->setLocalRotation(Quat::euler(0, 0, 1)); }},
                      Change{"scale",
                             [](Engine&, Scene& s) {
                                 s.row->setLocalScale({1, 1, 2});
                             }},
                      Change{"active flag", [](Engine&, Scene& s) { s.row->setActive(false); }},
                      Change{"int field", [](Engine&, Scene& s) { s.second->count = 10; }},
                      Change{"float field", [](Engine&, Scene& s) { s.first->speed = std::nextafter(0.1f, 1.0f); }},
                      Change{"text field", [](Engine&, Scene& s) { s.first->word = "blades"; }},
                      Change{"object field", [](Engine&, Scene& s) { s.first->peer = s.panel; }},
                      Change{"label text a field shows", [](Engine&, Scene& s) { s.first->label->text = "KO"; }},
                      Change{"stored value", [](Engine& e, Scene&) { e.store().setInt("level", 5); }},
                      Change{"stored key", [](Engine& e, Scene&) { e.store().setFloat("level2", 0); }},
                      Change{"an object more", [](Engine& e, Scene&) { e.createObject("more"); }}),
    [](const auto& test) {
        // GoogleTest allows no spaces in test names, so "int field" becomes "int_field". The names
        // must also differ from each other within the suite.
        std::string n = test.param.what;
        for (char& c : n)
            if (c == ' ') c = '_';
        return n;
    });

}  // namespace

// The state dump: JSON text built from the engine's objects, the store and the
// modules' counters. Nothing here touches a file or the process.
#include <engine/state_dump.hpp>

#include "audio/audio_system.hpp"
#include "tools/class_name.hpp"
#include "ui/key_module.hpp"

#include <engine/animator.hpp>
#include <engine/audio.hpp>
#include <engine/collider.hpp>
#include <engine/engine.hpp>
#include <engine/log.hpp>
#include <engine/numbers.hpp>
#include <engine/renderer.hpp>
#include <engine/rigid_body.hpp>
#include <engine/text.hpp>
#include <engine/ui.hpp>
#include <engine/vibration.hpp>
#include <engine/window.hpp>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <map>

namespace engine {

namespace {

using Json = nlohmann::ordered_json;

// Floats as their shortest text reads them (0.1, not 0.100000001490116);
// JSON has no infinities or NaN: those are null.
Json plain(float f) {
    if (!std::isfinite(f)) return nullptr;
    return std::strtod(toText(f).c_str(), nullptr);
}
Json vec(const Vec3& v) { return Json::array({plain(v.x), plain(v.y), plain(v.z)}); }
Json vec(const Vec2& v) { return Json::array({plain(v.x), plain(v.y)}); }
Json colour(const Color& c) { return Json::array({plain(c.r), plain(c.g), plain(c.b), plain(c.a)}); }

// Collects what a behaviour reports through its fields method into one JSON object, in the order
// reported. A name reported twice keeps its last value. The target is held by reference and must
// outlive the visitor.
class JsonFields final : public FieldVisitor {
public:
    explicit JsonFields(Json& out) : out_(out) {}
    void field(const char* name, int value) override { out_[name] = value; }
    void field(const char* name, float value) override { out_[name] = plain(value); }
    void field(const char* name, bool value) override { out_[name] = value; }
    void field(const char* name, const std::string& value) override { out_[name] = value; }
    void field(const char* name, const Vec3& v) override { out_[name] = vec(v); }
    void field(const char* name, const SceneObject* object) override {
        if (!object) {
            out_[name] = nullptr;
            return;
        }
        // Only a short reference: the id leads to the full entry in the dump's object list, and
        // writing the object out here could recurse without end when two objects point at each
        // other.
        out_[name] = {{"active", object->activeSelf()}, {"id", object->id()}};
    }
    void field(const char* name, const Component* component) override {
        // A null pointer needs no test of its own: each cast of it gives null, so it ends as JSON
        // null, just like a component of another kind.
        if (auto* label = dynamic_cast<const TextLabel*>(component))
            out_[name] = label->text;
        else if (auto* image = dynamic_cast<const Image*>(component))
            out_[name] = plain(image->fillAmount);
        else if (auto* button = dynamic_cast<const Button*>(component))
            out_[name] = {{"interactable", button->interactable}};
        else
            out_[name] = nullptr;
    }

private:
    Json& out_;
};

Json fieldsOf(const Behaviour& b) {
    // Set to an empty object because a fresh Json is null; a behaviour that reports nothing then
    // shows as {} and not as null.
    Json fields = Json::object();
    JsonFields visitor(fields);
    b.fields(visitor);
    return fields;
}

// A collider of another kind gets no "shape" key but still shows its offset and trigger. The box's
// size is cut to x and y.
Json collider(const Collider& c) {
    Json out;
    if (auto* box = dynamic_cast<const BoxCollider*>(&c)) {
        out["shape"] = "box";
        out["size"] = vec(Vec2{box->size.x, box->size.y});
    } else if (auto* circle = dynamic_cast<const CircleCollider*>(&c)) {
        out["shape"] = "circle";
        out["radius"] = plain(circle->radius);
    }
    out["offset"] = vec(c.center);
    out["trigger"] = c.isTrigger;
    return out;
}

Json material(const MeshRenderer& r) {
    Json out;
    out["visible"] = r.visible;
    const Material* m = r.drawnMaterial();
    // Without a material only the visibility is written, so a reader must expect the other keys to
    // be absent.
    if (!m) return out;
    out["material"] = m->name;
    out["own"] = r.hasOwnMaterial();
    out["color"] = colour(m->color);
    Json floats = Json::object();
    for (auto& [name, value] : m->floats()) floats[name] = plain(value);
    out["floats"] = std::move(floats);
    Json offsets = Json::object();
    for (auto& name : m->textureNames()) offsets[name] = vec(m->textureOffset(name));
    out["textureOffsets"] = std::move(offsets);
    return out;
}

// What one object carries, under one key per kind of part; behaviours and
// colliders as lists, since an object may carry several.
void parts(const SceneObject& o, Json& out) {
    Json behaviours = Json::array();
    Json colliders = Json::array();
    for (auto& owned : o.components()) {
        const Component* c = owned.get();
        // A component goes under the first kind it matches, so the order of these tests matters
        // wherever one class derives from another. Kinds kept under a single key, such as "body",
        // hold the last component of that kind; only behaviours and colliders are gathered into
        // lists.
        if (auto* b = dynamic_cast<const Behaviour*>(c)) {
            behaviours.push_back({{"class", className(*b)}, {"enabled", b->enabled()}, {"fields", fieldsOf(*b)}});
        } else if (auto* col = dynamic_cast<const Collider*>(c)) {
            colliders.push_back(collider(*col));
        } else if (auto* body = dynamic_cast<const RigidBody*>(c)) {
            out["body"] = {{"velocity", vec(body->velocity())},
                           {"gravityScale", plain(body->gravityScale)},
                           {"mass", plain(body->mass)},
                           {"kinematic", body->kinematic}};
        } else if (auto* anim = dynamic_cast<const Animator*>(c)) {
            Json flags = Json::object();
            for (auto& [name, value] : anim->flags()) flags[name] = value;
            out["animator"] = {{"state", anim->state()}, {"flags", std::move(flags)}};
        } else if (auto* label = dynamic_cast<const TextLabel*>(c)) {
            out["label"] = {{"text", label->text}, {"fontSize", plain(label->fontSize)}};
        } else if (auto* button = dynamic_cast<const Button*>(c)) {
            out["button"] = {{"interactable", button->interactable}};
        } else if (auto* toggle = dynamic_cast<const Toggle*>(c)) {
            out["toggle"] = {{"on", toggle->isOn()}, {"interactable", toggle->interactable}};
        } else if (auto* slider = dynamic_cast<const Slider*>(c)) {
            out["slider"] = {{"value", plain(slider->value())}, {"interactable", slider->interactable}};
        } else if (auto* dropdown = dynamic_cast<const Dropdown*>(c)) {
            out["dropdown"] = {
                {"value", dropdown->value()}, {"options", dropdown->options}, {"interactable", dropdown->interactable}};
        } else if (auto* image = dynamic_cast<const Image*>(c)) {
            out["image"] = {{"fillAmount", plain(image->fillAmount)}, {"color", colour(image->color)}};
        } else if (auto* renderer = dynamic_cast<const MeshRenderer*>(c)) {
            out["renderer"] = material(*renderer);
        } else if (auto* rect = dynamic_cast<const UiRect*>(c); rect && rect->isActiveAndEnabled()) {
            // On screen, in pixels of the reference screen from the top left:
            // where a scripted press finds it.
            Rect r = rect->screenRect();
            Vec2 screen = o.engine().screenSize();
            // Without a screen size the scale is 1, which avoids dividing by zero.
            float sx = screen.x > 0 ? UiRect::kReferenceWidth / screen.x : 1.0f;
            float sy = screen.y > 0 ? UiRect::kReferenceHeight / screen.y : 1.0f;
            // The rect's y is its lower edge counted from the bottom, so the distance from the top
            // is the height less y and h. With a 540 by 960 reference on a 1080 by 1920 screen, x
            // 100, y 1700, w 200, h 100 gives (1920 - 1700 - 100) * 0.5 = 60, and the whole reads
            // [50, 60, 100, 50].
            out["screenRect"] =
                Json::array({plain(r.x * sx), plain((screen.y - r.y - r.h) * sy), plain(r.w * sx), plain(r.h * sy)});
        } else if (auto* source = dynamic_cast<const AudioSource*>(c)) {
            // A source with no clip shows an empty name, so the key is present either way.
            out["audio"] = {{"clip", source->clip ? source->clip->name() : std::string()},
                            {"playing", source->isPlaying()},
                            {"plays", source->plays()},
                            {"oneShots", source->oneShots()}};
        }
    }
    // Added after the loop and only when filled: an object without colliders or behaviours has no
    // such key, not an empty list.
    if (!colliders.empty()) out["colliders"] = std::move(colliders);
    if (!behaviours.empty()) out["behaviours"] = std::move(behaviours);
}

// Objects are listed flat, not nested; the path shows where each one stands in the tree.
Json object(const SceneObject& o) {
    Json out;
    out["id"] = o.id();
    out["name"] = o.name();
    out["path"] = objectPath(o);
    out["tag"] = o.tag();
    out["active"] = o.activeSelf();
    out["activeInHierarchy"] = o.activeInHierarchy();
    out["position"] = vec(o.position());
    out["rotation"] = vec(o.rotation().eulerDegrees());
    out["scale"] = vec(o.localScale());
    parts(o, out);
    return out;
}

}  // namespace

namespace {

// The plain names joined, as two copies of one template share them.
std::string plainPath(const SceneObject& object) {
    // Built from the object upwards, each parent's name put in front: "enemy" under "Level" gives
    // "Level/enemy".
    std::string path = object.name();
    for (const SceneObject* p = object.parent(); p; p = p->parent()) path = p->name() + "/" + path;
    return path;
}

// The object's name, with "#N" when it is the Nth (N from 2) of its
// siblings of that name in creation order; removed ones do not count.
std::string segment(const SceneObject& o) {
    std::size_t index = 1;
    // Returns false on reaching the object itself, which ends the walk, so only siblings before it
    // are counted. Of three named "enemy", the third gets "enemy#3"; once removal of the first is
    // requested, it becomes "enemy#2". A segment therefore holds only for the present state of the
    // scene.
    auto count = [&](const SceneObject& sibling) {
        if (&sibling == &o) return false;
        if (!sibling.removalRequested() && sibling.name() == o.name()) ++index;
        return true;
    };
    if (const SceneObject* parent = o.parent()) {
        for (const SceneObject* c : parent->children())
            if (!count(*c)) break;
    } else {
        // Objects without a parent are siblings of one another. They are picked from the list of
        // all objects, and those with a parent are passed over without being counted.
        for (auto& r : o.engine().objects())
            if (!r->parent() && !count(*r)) break;
    }
    return index == 1 ? o.name() : o.name() + "#" + std::to_string(index);
}

}  // namespace

// Tells copies apart at every level, not only the last, as in "Level#2/enemy#3". The walk over the
// siblings is repeated for each level, so this costs more than a plain path.
std::string objectPath(const SceneObject& object) {
    std::string path = segment(object);
    for (const SceneObject* p = object.parent(); p; p = p->parent()) path = segment(*p) + "/" + path;
    return path;
}

// Returns null when nothing matches. Objects whose removal is requested are not found, though they
// may still be in the engine's list.
SceneObject* findByPath(const Engine& engine, std::string_view path) {
    // The plain names first, as scripts have always named objects: the first
    // active one of that path, failing that the first.
    SceneObject* first = nullptr;
    for (auto& o : engine.objects()) {
        if (o->removalRequested() || plainPath(*o) != path) continue;
        if (o->activeInHierarchy()) return o.get();
        // A hidden match is kept while the search goes on for an active one, and is returned if
        // there is none, so that a click can report it as hidden and not as missing.
        if (!first) first = o.get();
    }
    // A numbered path is tried only after the plain names, so an object really named "enemy#2"
    // comes before the second "enemy". Without a '#' the second search could find nothing new,
    // since such a path equals the plain one.
    if (first || path.find('#') == std::string_view::npos) return first;
    // Then the dump's own paths, which tell copies apart ("enemy#2").
    for (auto& o : engine.objects())
        if (!o->removalRequested() && objectPath(*o) == path) return o.get();
    return nullptr;
}

// Reads the engine as it stands and changes nothing in it. The keys keep the order in which they
// are added here, which keeps two dumps easy to compare line by line.
std::string stateDump(const Engine& engine) {
    Json out;
    out["scene"] = engine.activeSceneName();
    out["frames"] = engine.frameCount();
    out["physicsSteps"] = engine.physicsStepCount();
    out["gameTime"] = plain(engine.gameClock());
    // Made by the same calls as the hash line that Recorder::finish writes, so a dump can be held
    // against a recording.
    out["hash"] = hashText(stateHash(engine));
    // The control the keys would press, as a script's click names it.
    const KeyModule* keys = engine.module<KeyModule>();
    const SceneObject* focus = keys ? keys->focused() : nullptr;
    // Both branches are wrapped in Json because the two sides of the conditional need a common
    // type.
    out["focus"] = focus ? Json(objectPath(*focus)) : Json(nullptr);

    // Gives quick access to a behaviour by its class name at the top level. The further instances
    // are found under their objects in the list below.
    for (Behaviour* b : engine.findAll<Behaviour>()) {
        std::string name = className(*b);
        if (out.contains(name)) continue;  // the first instance speaks for its class
        out[name] = fieldsOf(*b);
    }

    Json store = Json::object();
    for (auto& [key, value] : engine.store().entries()) {
        // Each value keeps its own JSON type, so the number 1 and the text "1" stay distinct.
        if (auto* i = std::get_if<std::int32_t>(&value))
            store[key] = *i;
        else if (auto* f = std::get_if<float>(&value))
            store[key] = plain(*f);
        else
            store[key] = std::get<std::string>(value);
    }
    out["store"] = std::move(store);
    // Where the progress goes: "saved", "memory", "elsewhere" or "failing".
    out["storeState"] = {{"state", storeStateName(engine.store().state())}, {"error", engine.store().lastError()}};

    // Counts the active objects by tag, sorted by tag because of the map. The object list below
    // includes hidden ones too, so its length may be greater than the sum of these counts.
    std::map<std::string, int> tags;
    for (auto& o : engine.objects())
        if (o->activeInHierarchy() && !o->removalRequested()) ++tags[o->tag()];
    out["tags"] = tags;

    // Without an audio module this stays an empty object, so the key is present in every dump.
    Json sounds = Json::object();
    if (auto* audio = engine.module<AudioSystem>())
        for (auto& [name, count] : audio->playCounts()) sounds[name] = count;
    out["sounds"] = std::move(sounds);
    // The zeros stand when there is no vibration module, which spares a reader a test for missing
    // keys.
    Json vibrations = {{"requests", 0}, {"milliseconds", 0}};
    if (auto* v = engine.module<Vibration>())
        vibrations = {{"requests", v->requests()}, {"milliseconds", v->totalMilliseconds()}};
    out["vibrations"] = std::move(vibrations);
    // What the picture is drawn at; there is none headless.
    if (auto* w = engine.module<Window>()) {
        const Window::RenderInfo r = w->renderInfo();
        out["render"] = {{"scale", plain(r.scale)}, {"samples", r.samples}, {"width", r.width}, {"height", r.height}};
    }

    // Hidden objects are listed, with their active flags telling them apart; those about to be
    // removed are left out, as they are from the numbering in their paths.
    Json objects = Json::array();
    for (auto& o : engine.objects())
        if (!o->removalRequested()) objects.push_back(object(*o));
    out["objects"] = std::move(objects);

    // Holds just the lines the log still has as recent, which need not reach back to the start of
    // the run.
    Json log = Json::array();
    for (auto& line : engine.log().recent()) log.push_back({{"level", logLevelName(line.level)}, {"text", line.text}});
    out["log"] = std::move(log);
    // Text that is not valid UTF-8 (a damaged store value) is shown with
    // replacement characters rather than failing the whole dump.
    return out.dump(2, ' ', false, Json::error_handler_t::replace);
}

}  // namespace engine

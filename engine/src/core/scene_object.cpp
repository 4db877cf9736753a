/*
 * Implements the scene tree: objects with a local position, rotation and scale, whose world values
 * are worked out on demand by walking up the parent links. Nothing derived is cached here; instead
 * each transform change takes a stamp from a clock in the engine's state, so others can tell
 * whether a world transform may have moved. Changes of name, tag, activity, parent or components
 * are passed on to that same state after the object's own fields are updated.
 */
#include "core/engine_state.hpp"

#include <engine/engine.hpp>
#include <engine/scene_object.hpp>

#include <algorithm>
#include <cassert>
#include <utility>

namespace engine {

namespace {
Vec3 mulElements(const Vec3& a, const Vec3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
// A zero divisor gives 0 instead of infinity, so an axis flattened by a zero scale does not spread
// NaN: (4, 6, 5) over (2, 3, 0) is (2, 2, 0).
Vec3 divElements(const Vec3& a, const Vec3& b) {
    auto d = [](float n, float m) { return m != 0.0f ? n / m : 0.0f; };
    return {d(a.x, b.x), d(a.y, b.y), d(a.z, b.z)};
}
}  // namespace

SceneObject::SceneObject(Engine& engine, ObjectId id, std::uint64_t creationIndex, std::string name) {
    engine_ = &engine;
    id_ = id;
    creationIndex_ = creationIndex;
    name_ = std::move(name);
    touchTransform();
}

SceneObject::~SceneObject() = default;

void SceneObject::setName(std::string name) {
    if (name == name_) return;
    std::string before = std::exchange(name_, std::move(name));
    // The parent's children version covers their names as well as which children it has.
    if (parent_) ++parent_->childrenVersion_;
    detail::EngineState::of(*engine_).objectRenamed(*this, before);
}

void SceneObject::setTag(std::string_view tag) {
    if (tag == tag_) return;
    std::string before = std::exchange(tag_, std::string(tag));
    detail::EngineState::of(*engine_).objectRetagged(*this, before);
}

bool SceneObject::activeInHierarchy() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (!o->activeSelf_) return false;
    return true;
}

void SceneObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    detail::EngineState::of(*engine_).refreshLive(*this, true);
}

// The clock is shared by the engine's objects, so stamps from different objects can be compared
// and a later change has the higher one.
void SceneObject::touchTransform() { transformVersion_ = ++detail::EngineState::of(*engine_).transformClock_; }

// Moving a parent does not visit its children, so the newest stamp on the way to the root counts:
// own stamp 5 under a parent stamped 7 gives 7.
std::uint64_t SceneObject::transformVersion() const {
    std::uint64_t v = 0;
    for (const SceneObject* o = this; o; o = o->parent_) v = std::max(v, o->transformVersion_);
    return v;
}

void SceneObject::setLocalPosition(const Vec3& p) {
    localPosition_ = p;
    touchTransform();
}
void SceneObject::setLocalRotation(const Quat& q) {
    localRotation_ = q.normalized();
    touchTransform();
}
void SceneObject::setLocalScale(const Vec3& s) {
    localScale_ = s;
    touchTransform();
}

// Scale, then rotation, then translation, then the same in the parent's space;
// inverseTransformPoint() must undo these in exactly the reverse order.
Vec3 SceneObject::transformPoint(const Vec3& local) const {
    Vec3 q = localPosition_ + localRotation_.rotate(mulElements(localScale_, local));
    return parent_ ? parent_->transformPoint(q) : q;
}

Vec3 SceneObject::inverseTransformPoint(const Vec3& world) const {
    Vec3 q = parent_ ? parent_->inverseTransformPoint(world) : world;
    return divElements(localRotation_.inverse().rotate(q - localPosition_), localScale_);
}

Vec3 SceneObject::position() const { return parent_ ? parent_->transformPoint(localPosition_) : localPosition_; }
Quat SceneObject::rotation() const {
    return parent_ ? (parent_->rotation() * localRotation_).normalized() : localRotation_;
}
// Multiplies scales axis by axis and ignores the rotations between them, so it is only approximate
// when a rotated object sits under an unevenly scaled parent.
Vec3 SceneObject::lossyScale() const { return parent_ ? mulElements(parent_->lossyScale(), localScale_) : localScale_; }

void SceneObject::setPosition(const Vec3& p) { setLocalPosition(parent_ ? parent_->inverseTransformPoint(p) : p); }
void SceneObject::setRotation(const Quat& q) { setLocalRotation(parent_ ? parent_->rotation().inverse() * q : q); }

void SceneObject::setParent(SceneObject* parent, bool keepWorld) {
    if (parent == parent_) return;
    // The new parent must not be this object or lie below it: a cycle would keep the upward walks
    // from ending. Only an assert checks this.
    for (SceneObject* p = parent; p; p = p->parent_) assert(p != this && "an object cannot become its own descendant");
    // The world values have to be read while the old parent is still linked.
    Vec3 worldPos = position();
    Quat worldRot = rotation();
    Vec3 worldScale = lossyScale();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        ++parent_->childrenVersion_;
    }
    parent_ = parent;
    if (parent_) {
        parent_->children_.push_back(this);
        ++parent_->childrenVersion_;
    }
    if (keepWorld) {
        setPosition(worldPos);
        setRotation(worldRot);
        // A world scale of 6 under a parent scaled 2 becomes a local 3.
        localScale_ = parent_ ? divElements(worldScale, parent_->lossyScale()) : worldScale;
    }
    // Needed even without `keepWorld`: the local values stay, but a new parent gives them another
    // world transform.
    touchTransform();
    detail::EngineState::of(*engine_).refreshLive(*this, true);
}

SceneObject* SceneObject::child(std::string_view name) const {
    for (auto* c : children_)
        if (c->name_ == name) return c;
    return nullptr;
}

// Depth first, starting with this object; the first match in child order wins, unlike child(),
// which looks one level down.
SceneObject* SceneObject::findInTree(std::string_view name) {
    if (name_ == name) return this;
    for (auto* c : children_)
        if (auto* f = c->findInTree(name)) return f;
    return nullptr;
}

SceneObject& SceneObject::root() {
    SceneObject* o = this;
    while (o->parent_) o = o->parent_;
    return *o;
}

void SceneObject::attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    // The owner is set before registering, because the component reaches its engine through it.
    c.object_ = this;
    components_.push_back(std::move(component));
    detail::EngineState::of(*engine_).registerComponent(*this, c);
}

// ---- Component ----------------------------------------------------------------

Engine& Component::engine() const { return object_->engine(); }

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    detail::EngineState::of(object_->engine()).refreshLive(*object_, false);
}

}  // namespace engine

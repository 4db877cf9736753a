// For the game and content.
// Scene objects: a transform in a parent/child tree, an active flag, a tag, a
// name and the components attached to it. The engine owns every object; game
// code creates them as copies of templates and removes them by request.
#pragma once

#include <engine/component.hpp>
#include <engine/component_cast.hpp>
#include <engine/detail/object_data.hpp>
#include <engine/math.hpp>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

namespace detail {
struct EngineState;
}

class Engine;

// Identifies an object for as long as the program runs; never reused, so a
// stale id simply finds nothing.
using ObjectId = std::uint64_t;

class SceneObject : private detail::SceneObjectData {
public:
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    Engine& engine() const { return *engine_; }
    ObjectId id() const { return id_; }
    std::uint64_t creationIndex() const { return creationIndex_; }
    // Made by Engine::createAsideObject or under Engine::SetAside: the
    // platform's, not the game's.
    bool setAside() const { return aside_; }

    const std::string& name() const { return name_; }
    void setName(std::string name);
    const std::string& tag() const { return tag_; }
    void setTag(std::string_view tag);
    bool compareTag(std::string_view tag) const { return tag_ == tag; }

    // The object's own flag, and whether it and every parent are active.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void setActive(bool active);

    // Local transform, relative to the parent.
    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    void setLocalPosition(const Vec3& p);
    void setLocalRotation(const Quat& q);
    void setLocalScale(const Vec3& s);

    // World transform.
    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    void setPosition(const Vec3& p);
    void setRotation(const Quat& q);
    Vec3 transformPoint(const Vec3& local) const;
    Vec3 inverseTransformPoint(const Vec3& world) const;
    Vec3 forward() const { return rotation().rotate({0, 0, 1}); }
    Vec3 right() const { return rotation().rotate({1, 0, 0}); }
    // Changes whenever this object's or a parent's transform is written.
    std::uint64_t transformVersion() const;

    SceneObject* parent() const { return parent_; }
    // Re-parents the object; with keepWorld the world transform is kept.
    void setParent(SceneObject* parent, bool keepWorld = true);
    const std::vector<SceneObject*>& children() const { return children_; }
    // Changes whenever a child is added, leaves or is renamed: what a path of
    // child names found below this object holds while it stays the same.
    std::uint64_t childrenVersion() const { return childrenVersion_; }
    SceneObject* child(std::string_view name) const;  // a direct child by name
    SceneObject* findInTree(std::string_view name);   // this object or any descendant by name
    SceneObject& root();

    // Components. add() constructs a component on this object; a behaviour
    // added outside a template's recipe is created (and queued to start) at once.
    template <class T, class... Args>
    T& add(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        attach(std::move(owned));
        return ref;
    }
    template <class T>
    T* get() const {
        for (auto& c : components_)
            if (auto* t = componentCast<T>(c.get())) return t;
        return nullptr;
    }
    // First live T (active in the hierarchy and enabled) on this object.
    template <class T>
    T* getLive() const {
        for (auto& c : components_)
            if (c->live_)
                if (auto* t = componentCast<T>(c.get())) return t;
        return nullptr;
    }
    // First live T on this object or a parent, nearest first.
    template <class T>
    T* getLiveInParents() const {
        for (const SceneObject* o = this; o; o = o->parent_)
            if (auto* t = o->getLive<T>()) return t;
        return nullptr;
    }
    // First T on this object or a descendant, depth first.
    template <class T>
    T* getInChildren() const {
        if (auto* t = get<T>()) return t;
        for (auto* c : children_)
            if (auto* t = c->getInChildren<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    bool removalRequested() const { return removalRequested_; }

private:
    friend struct detail::EngineState;
    SceneObject(Engine& engine, ObjectId id, std::uint64_t creationIndex, std::string name);
    void attach(std::unique_ptr<Component> component);
    void touchTransform();
};

}  // namespace engine

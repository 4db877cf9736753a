// For the game and content.
// Behaviours are the game's classes. Each derives from Behaviour, overrides the
// notifications it needs and lists the methods it schedules by name.
//
//   class lamp : public engine::Behaviour {
//   public:
//       void blink() {...}
//       const engine::MethodTable& methods() const override {
//           return engine::methodTable<lamp>({{"blink", &lamp::blink}});
//       }
//   };
#pragma once

#include <engine/component.hpp>
#include <engine/math.hpp>
#include <engine/routine.hpp>
#include <engine/scene_object.hpp>

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace engine {

namespace detail {
struct EngineState;
}

class Collider;

// The other side of a contact: the collider touched and its object (whose tag
// the game compares).
struct Contact {
    SceneObject* other = nullptr;
    Collider* otherCollider = nullptr;
    // Read by every contact handler, for every pair of a crowd on every step.
    const std::string& tag() const {
        static const std::string none;
        return other ? other->tag() : none;
    }
};

// Name -> method, for calls scheduled by name.
class MethodTable {
public:
    using Call = std::function<void(Component&)>;
    MethodTable() = default;
    explicit MethodTable(std::map<std::string, Call, std::less<>> calls) : calls_(std::move(calls)) {}
    const Call* find(std::string_view name) const {
        auto it = calls_.find(name);
        return it == calls_.end() ? nullptr : &it->second;
    }
    bool contains(std::string_view name) const { return find(name) != nullptr; }

private:
    std::map<std::string, Call, std::less<>> calls_;
};

template <class T>
const MethodTable& methodTable(std::initializer_list<std::pair<const char*, void (T::*)()>> entries) {
    static const MethodTable table = [&] {
        std::map<std::string, MethodTable::Call, std::less<>> calls;
        for (auto& [name, fn] : entries) {
            auto method = fn;
            calls.emplace(name, [method](Component& c) { (static_cast<T&>(c).*method)(); });
        }
        return MethodTable(std::move(calls));
    }();
    return table;
}

// Walks a behaviour's fields by their names in the game (the state dump).
class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;
    virtual void field(const char* name, int value) = 0;
    virtual void field(const char* name, float value) = 0;
    virtual void field(const char* name, bool value) = 0;
    virtual void field(const char* name, const std::string& value) = 0;
    virtual void field(const char* name, const Vec3& value) = 0;
    virtual void field(const char* name, const SceneObject* object) = 0;
    // Engine parts (a label shows its text, an image its fill amount) and peers.
    virtual void field(const char* name, const Component* component) = 0;
};

class Behaviour : public Component, private detail::BehaviourData {
public:
    // Notifications, in the order the engine calls them over a behaviour's life.
    virtual void onCreate() {}
    virtual void onStart() {}
    virtual void frameStep() {}
    virtual void physicsStep() {}
    virtual void onTriggerEnter(const Contact&) {}
    virtual void onTriggerStay(const Contact&) {}
    virtual void onTriggerLeave(const Contact&) {}
    virtual void onCollision(const Contact&) {}
    virtual void onPointerDrag() {}
    virtual void onPointerRelease() {}
    virtual void onDisable() {}
    virtual void onRemove() {}

    // The methods this class lets the engine call by name.
    virtual const MethodTable& methods() const;
    // Its fields, for the state dump; behaviours without fields list none.
    virtual void fields(FieldVisitor&) const {}

    // Calls the named method of this behaviour after `delay` seconds of game time.
    // An unknown name is an error in the log and schedules nothing.
    void schedule(std::string_view method, float delay);
    // Calls the named method after `delay`, then every `interval` seconds.
    void scheduleRepeating(std::string_view method, float delay, float interval);
    // Starts a timed routine owned by this behaviour; it runs at once up to its
    // first wait and ends, at the latest, with the behaviour's object.
    void startRoutine(Routine routine);

    // Frame time and game clock, as seen by game code.
    float frameTime() const;
    float gameClock() const;

    bool started() const { return started_; }

private:
    friend struct detail::EngineState;
    // The engine parts' hooks for registering with their module: no behaviour
    // takes part in them, so none can override or call them.
    void onAttach() final {}
    void onDetach() final {}
    void onLiveChanged(bool) final {}
};

}  // namespace engine

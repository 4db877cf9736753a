// For the game and content (front ends also drive its frame and hand it its store).
// The engine: owns the scene objects, the registered scenes and templates, the
// modules, time and the scheduler, and runs the frame.
//
// The frame, in this order:
//   1. start steps of behaviours created since the last frame (creation order);
//   2. physics steps: for each 0.02 s of game time due, every physics-step
//      notification, then the modules' world step and contact delivery;
//   3. input: pointer press / drag / release and the back key;
//   4. frame steps of every active behaviour (creation order);
//   5. scheduled calls and routines that are due (due time, then scheduling
//      order), then every module's update in installation order (animators
//      advance, the ad service answers, a bot looks and acts);
//   6. end of frame: removals, then a requested scene load.
// Game code runs only in steps 1 to 5, so what it removes or loads always
// takes effect at the end of the frame it asked in.
#pragma once

#include <engine/behaviour.hpp>
#include <engine/component_cast.hpp>
#include <engine/input.hpp>
#include <engine/log.hpp>
#include <engine/module.hpp>
#include <engine/random.hpp>
#include <engine/scene_object.hpp>
#include <engine/store.hpp>
#include <engine/template.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace engine {

namespace detail {
struct EngineState;

template <class T>
bool isA(Component* c) {
    return componentCast<T>(c) != nullptr;
}
}  // namespace detail

class Engine {
public:
    static constexpr float kPhysicsStep = 0.02f;
    static constexpr float kMaxFrameTime = 1.0f / 3.0f;

    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // ---- Scenes -------------------------------------------------------------
    using SceneBuilder = std::function<void(Engine&)>;
    // Registers (or replaces) the scene at a build index.
    void registerScene(int buildIndex, std::string name, SceneBuilder build);
    // Requests a scene; it is loaded at the end of the current frame, or at
    // once when no frame is running. Unknown scenes are logged and ignored.
    void loadScene(int buildIndex);
    void loadScene(std::string_view name);
    int activeSceneIndex() const;
    const std::string& activeSceneName() const;
    int sceneIndexOf(std::string_view name) const;  // -1 when not registered

    // ---- Objects ------------------------------------------------------------
    // A new empty object (active, at the origin), optionally under a parent.
    SceneObject& createObject(std::string name = "", SceneObject* parent = nullptr);
    // An object of the platform's own that the game must not tell exists (a
    // notice over it): it and its parts are numbered from a range of their
    // own, so the game's objects get the ids and creation order they would
    // get without it, and it comes after them in every lookup.
    SceneObject& createAsideObject(std::string name);
    // While one lives, every object made (by createObject or a copy) is set
    // aside as createAsideObject's are: a platform's own controls, built with
    // the helpers that build the game's.
    class SetAside {
    public:
        explicit SetAside(Engine& engine);
        ~SetAside();
        SetAside(const SetAside&) = delete;
        SetAside& operator=(const SetAside&) = delete;

    private:
        Engine& engine_;
    };
    // A new tree from a template's recipe, placed at a world position and rotation.
    // An empty template creates nothing: null, with an error in the log.
    SceneObject* copy(const Template& recipe, const Vec3& position, const Quat& rotation = {});
    // Removal takes effect at the end of the frame (or after `delay` seconds).
    void remove(SceneObject& object);
    void remove(SceneObject& object, float delay);
    // How many removals were requested so far: what a module that hands out
    // many notifications checks to learn cheaply that none was made meanwhile.
    std::uint64_t removalRequestCount() const;
    // The object (a root) survives scene loads.
    void keepAcrossLoads(SceneObject& object);
    SceneObject* findById(ObjectId id) const;

    // Runs `build` as one batch: creation steps of everything it makes run
    // after it returns, so recipes can set fields before a behaviour is created.
    void batch(const std::function<void()>& build);

    // ---- Lookups (active objects only, creation order) ---------------------
    // Indexed by class, tag and name: none of them passes over every object.
    template <class T>
    T* findFirst() const {
        return componentCast<T>(firstOf(typeid(T), &detail::isA<T>));
    }
    template <class T>
    std::vector<T*> findAll() const {
        std::vector<Component*> found;
        allOf(typeid(T), &detail::isA<T>, found);
        std::vector<T*> out;
        out.reserve(found.size());
        for (Component* c : found) out.push_back(componentCast<T>(c));
        return out;
    }
    std::vector<SceneObject*> findWithTag(std::string_view tag) const;
    SceneObject* findWithTagFirst(std::string_view tag) const;
    SceneObject* findByName(std::string_view name) const;
    // Every object, active or not, in creation order.
    const std::vector<std::unique_ptr<SceneObject>>& objects() const;

    // ---- The frame ----------------------------------------------------------
    void frame(float realDeltaSeconds);
    bool inFrame() const;

    float frameTime() const;
    float gameClock() const;
    float timeScale() const;
    void setTimeScale(float scale);  // below 0 is 0
    // Stops game time without touching the time scale the game sets, as a
    // phone suspends a game: a minimised or unfocused window, a full-screen ad.
    // Each reason is a separate switch; time runs when none is on.
    enum class Suspension : unsigned { Window = 1, Overlay = 2 };
    void setSuspended(Suspension reason, bool on);
    bool suspended() const;
    bool suspended(Suspension reason) const;
    // The real time of this frame, before the time scale and suspension (overlays, UI).
    float unscaledFrameTime() const;
    // Asks the front end to end the program after this frame.
    void requestQuit();
    bool quitRequested() const;
    std::uint64_t frameCount() const;
    std::uint64_t physicsStepCount() const;

    // ---- Scheduling (Behaviour::schedule and routines call these) -----------
    void schedule(Behaviour& owner, std::string_view method, float delay, float interval = -1.0f);
    void startRoutine(Behaviour& owner, Routine routine);
    std::size_t pendingScheduledCount() const;

    // ---- Log, random source, input, store, screen, modules ------------------
    // This engine's debug log and random source: the game and every module of
    // this engine write and draw here, and no other engine sees them.
    Log& log();
    const Log& log() const;
    Random& random();

    Input& input();
    const Input& input() const;
    KeyValueStore& store();
    const KeyValueStore& store() const;
    void setStore(std::unique_ptr<KeyValueStore> store);

    // Screen size in pixels (the window's framebuffer; 540 x 960 headless).
    Vec2 screenSize() const;
    void setScreenSize(Vec2 size);

    template <class M>
    M& addModule(std::unique_ptr<M> module) {
        M& ref = *module;
        adoptModule(std::move(module));
        return ref;
    }
    template <class M>
    M* module() const {
        for (auto& m : modules())
            if (auto* t = detail::knownCast<M, Module>(m.get())) return t;
        return nullptr;
    }
    // Render every module (the front end calls this after each frame).
    void render();

private:
    friend struct detail::EngineState;

    // The out-of-line halves of the lookups and the modules above.
    Component* firstOf(const std::type_info& type, bool (*matches)(Component*)) const;
    void allOf(const std::type_info& type, bool (*matches)(Component*), std::vector<Component*>& out) const;
    Module& adoptModule(std::unique_ptr<Module> module);
    const std::vector<std::unique_ptr<Module>>& modules() const;

    std::unique_ptr<detail::EngineState> state_;
};

}  // namespace engine

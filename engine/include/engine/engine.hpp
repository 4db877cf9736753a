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
#include <map>
#include <memory>
#include <queue>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace engine {

namespace detail {
class LookupIndex;
}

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
    int activeSceneIndex() const { return activeScene_; }
    const std::string& activeSceneName() const;
    int sceneIndexOf(std::string_view name) const;  // -1 when not registered

    // ---- Objects ------------------------------------------------------------
    // A new empty object (active, at the origin), optionally under a parent.
    SceneObject& createObject(std::string name = "", SceneObject* parent = nullptr);
    // A new tree from a template's recipe, placed at a world position and rotation.
    // An empty template creates nothing: null, with an error in the log.
    SceneObject* copy(const Template& recipe, const Vec3& position, const Quat& rotation = {});
    // Removal takes effect at the end of the frame (or after `delay` seconds).
    void remove(SceneObject& object);
    void remove(SceneObject& object, float delay);
    // How many removals were requested so far: what a module that hands out
    // many notifications checks to learn cheaply that none was made meanwhile.
    std::uint64_t removalRequestCount() const { return removalRequests_; }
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
        return componentCast<T>(firstOf(typeid(T), &isA<T>));
    }
    template <class T>
    std::vector<T*> findAll() const {
        std::vector<Component*> found;
        allOf(typeid(T), &isA<T>, found);
        std::vector<T*> out;
        out.reserve(found.size());
        for (Component* c : found) out.push_back(componentCast<T>(c));
        return out;
    }
    std::vector<SceneObject*> findWithTag(std::string_view tag) const;
    SceneObject* findWithTagFirst(std::string_view tag) const;
    SceneObject* findByName(std::string_view name) const;
    // Every object, active or not, in creation order.
    const std::vector<std::unique_ptr<SceneObject>>& objects() const { return objects_; }

    // ---- The frame ----------------------------------------------------------
    void frame(float realDeltaSeconds);
    bool inFrame() const { return inFrame_; }

    float frameTime() const { return frameTime_; }
    float gameClock() const { return static_cast<float>(gameClockPrecise_); }
    float timeScale() const { return timeScale_; }
    void setTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    // Stops game time without touching the time scale the game sets, as a
    // phone suspends a game: a minimised or unfocused window, a full-screen ad.
    // Each reason is a separate switch; time runs when none is on.
    enum class Suspension : unsigned { Window = 1, Overlay = 2 };
    void setSuspended(Suspension reason, bool on) {
        // The game hears of a lost focus in the next input step (a level
        // pauses itself).
        if (reason == Suspension::Window && on && !suspended(reason)) input_.focusLost();
        suspended_ = on ? (suspended_ | static_cast<unsigned>(reason)) : (suspended_ & ~static_cast<unsigned>(reason));
    }
    bool suspended() const { return suspended_ != 0; }
    bool suspended(Suspension reason) const { return (suspended_ & static_cast<unsigned>(reason)) != 0; }
    // The real time of this frame, before the time scale and suspension (overlays, UI).
    float unscaledFrameTime() const { return unscaledFrameTime_; }
    // Asks the front end to end the program after this frame.
    void requestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    std::uint64_t frameCount() const { return frameCount_; }
    std::uint64_t physicsStepCount() const { return physicsSteps_; }

    // ---- Scheduling (Behaviour::schedule and routines call these) -----------
    void schedule(Behaviour& owner, std::string_view method, float delay, float interval = -1.0f);
    void startRoutine(Behaviour& owner, Routine routine);
    std::size_t pendingScheduledCount() const;

    // ---- Log, random source, input, store, screen, modules ------------------
    // This engine's debug log and random source: the game and every module of
    // this engine write and draw here, and no other engine sees them.
    Log& log() { return log_; }
    const Log& log() const { return log_; }
    Random& random() { return random_; }

    Input& input() { return input_; }
    const Input& input() const { return input_; }
    KeyValueStore& store() { return *store_; }
    const KeyValueStore& store() const { return *store_; }
    void setStore(std::unique_ptr<KeyValueStore> store);

    // Screen size in pixels (the window's framebuffer; 540 x 960 headless).
    Vec2 screenSize() const { return screen_; }
    void setScreenSize(Vec2 size) { screen_ = size; }

    template <class M>
    M& addModule(std::unique_ptr<M> module) {
        M& ref = *module;
        module->engine_ = this;
        modules_.push_back(std::move(module));
        ref.installed();
        return ref;
    }
    template <class M>
    M* module() const {
        for (auto& m : modules_)
            if (auto* t = detail::knownCast<M, Module>(m.get())) return t;
        return nullptr;
    }
    // Render every module (the front end calls this after each frame).
    void render();

    // Internal hooks for the routine awaiters.
    void resumeAfter(std::uint64_t routine, float seconds);
    void resumeNextFrame(std::uint64_t routine);
    void resumeWhen(std::uint64_t routine, std::shared_ptr<const std::atomic<bool>> done);

private:
    friend class SceneObject;
    friend class Component;

    template <class T>
    static bool isA(Component* c) {
        return componentCast<T>(c) != nullptr;
    }
    Component* firstOf(const std::type_info& type, bool (*matches)(Component*)) const;
    void allOf(const std::type_info& type, bool (*matches)(Component*), std::vector<Component*>& out) const;
    void objectRenamed(SceneObject& object, const std::string& before);
    void objectRetagged(SceneObject& object, const std::string& before);

    struct SceneEntry {
        int index;
        std::string name;
        SceneBuilder build;
    };
    enum class TaskKind { Call, Resume, Removal };
    struct Task {
        double due;
        std::uint64_t seq;
        TaskKind kind;
        ObjectId owner;        // the object whose removal cancels the task
        Behaviour* behaviour;  // Call: target (valid while owner lives)
        const MethodTable::Call* call;
        float interval;         // Call: repeat interval, < 0 for one-shot
        std::uint64_t routine;  // Resume
        bool operator>(const Task& o) const { return due != o.due ? due > o.due : seq > o.seq; }
    };
    struct RoutineEntry {
        Routine::Handle handle;
        ObjectId owner;
    };
    struct Waiter {
        std::uint64_t routine;
        std::shared_ptr<const std::atomic<bool>> done;
    };

    void registerComponent(SceneObject& object, Component& component);
    void activateBatchObjects(std::vector<SceneObject*> created);
    void refreshLive(SceneObject& object, bool tree);
    void setLive(Component& c, bool live);
    void runStarts();
    void runPhysics(int steps);
    void runInput();
    void runFrameSteps();
    void runScheduled();
    void runModuleUpdates();
    void endOfFrame();
    void removeNow(const std::vector<ObjectId>& roots);
    void collectTree(SceneObject& root, std::vector<SceneObject*>& out);
    void performSceneLoad(int index);
    void resumeRoutine(std::uint64_t id);
    void push(Task task);

    // First, so that it outlives everything that may still log at teardown.
    Log log_;
    Random random_;

    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::unordered_map<ObjectId, SceneObject*> byId_;
    std::unique_ptr<detail::LookupIndex> index_;
    std::vector<Behaviour*> startQueue_;  // null once its behaviour is removed
    std::vector<ObjectId> removalQueue_;
    std::uint64_t removalRequests_ = 0;
    std::vector<SceneObject*> batchCreated_;
    int batchDepth_ = 0;
    ObjectId nextId_ = 1;
    std::uint64_t nextCreation_ = 1;
    std::uint64_t transformClock_ = 0;  // SceneObject's transform versions

    std::vector<SceneEntry> scenes_;
    int activeScene_ = -1;
    int requestedScene_ = -1;

    std::priority_queue<Task, std::vector<Task>, std::greater<Task>> tasks_;
    std::uint64_t nextSeq_ = 1;
    std::map<std::uint64_t, RoutineEntry> routines_;
    std::uint64_t nextRoutine_ = 1;
    std::vector<Waiter> waiters_;
    std::vector<std::uint64_t> nextFrameResumes_;
    std::vector<std::uint64_t> thisFrameResumes_;
    std::vector<Behaviour*> behaviours_;         // creation order; null where a removed one was, until squeezed
    std::vector<std::uint64_t> behaviourOrder_;  // their creation indices, also where null
    std::size_t behaviourHoles_ = 0;

    float frameTime_ = 0;
    double gameClockPrecise_ = 0;
    float timeScale_ = 1;
    unsigned suspended_ = 0;
    float unscaledFrameTime_ = 0;
    bool quitRequested_ = false;
    double physicsAccumulator_ = 0;
    std::uint64_t frameCount_ = 0;
    std::uint64_t physicsSteps_ = 0;
    bool inFrame_ = false;

    Input input_;
    ObjectId pressedId_ = 0;
    bool pointerTakenByInterface_ = false;

    std::unique_ptr<KeyValueStore> store_;
    Vec2 screen_{540, 960};
    std::vector<std::unique_ptr<Module>> modules_;
};

}  // namespace engine

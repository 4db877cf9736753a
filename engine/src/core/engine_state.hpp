// The engine's own state behind engine::Engine: the objects and their index,
// the scenes, time, the scheduler with its routines, input, the store and the
// modules, and every step of the frame. Engine's public calls forward here;
// engine sources (scene objects, components, the routine awaiters) reach it
// through EngineState::of. The game never sees this header.
#pragma once

#include <engine/engine.hpp>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <queue>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine::detail {

class LookupIndex;

struct EngineState {
    explicit EngineState(Engine& owner);
    ~EngineState();
    // Everything removed as at a scene unload, while the state is whole.
    void teardown();

    static EngineState& of(Engine& engine) { return *engine.state_; }
    static const EngineState& of(const Engine& engine) { return *engine.state_; }

    using SceneBuilder = Engine::SceneBuilder;
    using Suspension = Engine::Suspension;

    // ---- What Engine's public calls do ---------------------------------------
    void registerScene(int buildIndex, std::string name, SceneBuilder build);
    void loadScene(int buildIndex);
    void loadScene(std::string_view name);
    const std::string& activeSceneName() const;
    int sceneIndexOf(std::string_view name) const;

    SceneObject& createObject(std::string name = "", SceneObject* parent = nullptr);
    SceneObject& createAsideObject(std::string name);
    SceneObject* copy(const Template& recipe, const Vec3& position, const Quat& rotation = {});
    void remove(SceneObject& object);
    void remove(SceneObject& object, float delay);
    void keepAcrossLoads(SceneObject& object);
    SceneObject* findById(ObjectId id) const;
    void batch(const std::function<void()>& build);

    std::vector<SceneObject*> findWithTag(std::string_view tag) const;
    SceneObject* findWithTagFirst(std::string_view tag) const;
    SceneObject* findByName(std::string_view name) const;
    Component* firstOf(const std::type_info& type, bool (*matches)(Component*)) const;
    void allOf(const std::type_info& type, bool (*matches)(Component*), std::vector<Component*>& out) const;

    void frame(float realDeltaSeconds);
    bool suspended() const { return suspended_ != 0; }
    void render();

    void schedule(Behaviour& owner, std::string_view method, float delay, float interval = -1.0f);
    void startRoutine(Behaviour& owner, Routine routine);
    std::size_t pendingScheduledCount() const;
    Log& log() { return log_; }
    void setStore(std::unique_ptr<KeyValueStore> store);

    // ---- Hooks for scene objects, components and the routine awaiters -------
    void resumeAfter(std::uint64_t routine, float seconds);
    void resumeNextFrame(std::uint64_t routine);
    void resumeWhen(std::uint64_t routine, std::shared_ptr<const std::atomic<bool>> done);
    void objectRenamed(SceneObject& object, const std::string& before);
    void objectRetagged(SceneObject& object, const std::string& before);
    void registerComponent(SceneObject& object, Component& component);
    void refreshLive(SceneObject& object, bool tree);

    // ---- The steps ------------------------------------------------------------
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

    void activateBatchObjects(std::vector<SceneObject*> created);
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

    Engine& engine;

    // First, so that it outlives everything that may still log at teardown.
    Log log_;
    Random random_;

    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::unordered_map<ObjectId, SceneObject*> byId_;
    std::unique_ptr<LookupIndex> index_;
    std::vector<Behaviour*> startQueue_;  // null once its behaviour is removed
    std::vector<ObjectId> removalQueue_;
    std::uint64_t removalRequests_ = 0;
    std::vector<SceneObject*> batchCreated_;
    int batchDepth_ = 0;
    ObjectId nextId_ = 1;
    std::uint64_t nextCreation_ = 1;
    ObjectId nextAsideId_ = ObjectId{1} << 62;
    int asideDepth_ = 0;  // Engine::SetAside guards alive
    std::uint64_t nextAsideCreation_ = std::uint64_t{1} << 62;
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
    std::vector<Behaviour*> asideBehaviours_;  // of the objects set aside: a few, run after the game's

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

}  // namespace engine::detail

// The engine's life and its frame: construction and teardown, the store, the
// modules, and the frame function with the steps it runs in order (starts,
// physics, input, frame steps, the end of frame). Scenes, objects and lookups,
// and the scheduler with its routines have files of their own beside this one.
#include "core/game_time.hpp"
#include "core/lookup_index.hpp"

#include "core/engine_state.hpp"

#include <engine/engine.hpp>

#include <utility>

namespace engine {

using detail::EngineState;

// Turns each call with the real time passed into one turn of the game, and gives the outside its
// way into the state that turn works on. The timing is settled first; the steps then walk shared
// lists of behaviours and modules that hold raw pointers and owned parts. Input waits in a queue
// until its step, while removals and scene loads asked for along the way wait until the end, so
// the lists lose nothing during a walk. The public calls mostly hand straight on to the state
// object. That object must be torn down while it is still whole, since removal callbacks may call
// back into it.
EngineState::EngineState(Engine& owner)
    : engine(owner), index_(std::make_unique<LookupIndex>()), store_(KeyValueStore::inMemory()) {}

EngineState::~EngineState() = default;

void EngineState::teardown() {
    // Everything is removed as at a scene unload (kept objects too), so that
    // behaviours see their removal and modules let go of their parts.
    std::vector<ObjectId> roots;
    // Roots are enough, as removeNow() gathers each one's whole tree.
    for (auto& o : objects_)
        if (!o->parent_) roots.push_back(o->id_);
    removeNow(roots);
    while (!removalQueue_.empty()) removeNow(std::exchange(removalQueue_, {}));
    // Routines owned by removed objects went with them in removeNow(); these are the ones left
    // over.
    for (auto& [id, entry] : routines_) entry.handle.destroy();
    routines_.clear();
    // Objects made by the removal callbacks themselves were in no list of roots. They are only
    // detached, with no removal notification.
    for (auto& o : objects_)
        for (auto& c : o->components_) c->onDetach();
    objects_.clear();
    // Modules go last, because the removals and detachments above still call or may use them.
    modules_.clear();
}

// ---- The frame ----------------------------------------------------------------------

void EngineState::frame(float realDeltaSeconds) {
    // The clock and the physics remainder go in together and come back in t.after, so both must be
    // stored below before the next frame.
    const FrameTiming t =
        advanceGameTime({gameClockPrecise_, physicsAccumulator_}, realDeltaSeconds, timeScale_, suspended());
    unscaledFrameTime_ = t.realTime;
    frameTime_ = t.frameTime;
    gameClockPrecise_ = t.after.clock;
    physicsAccumulator_ = t.after.physicsCarry;
    ++frameCount_;
    // Taken before any step runs: what is added for the next frame from here on lands in the
    // emptied list and not in this frame's.
    thisFrameResumes_ = std::exchange(nextFrameResumes_, {});

    inFrame_ = true;
    // Starts come first because the later steps pass over behaviours that have not started. One
    // that goes live during physics or a frame step has its onStart() in the next frame.
    runStarts();
    runPhysics(t.physicsSteps);
    runInput();
    runFrameSteps();
    runScheduled();
    runModuleUpdates();
    // Last, so that nothing run in this frame (game code in a module's update
    // included) reaches a removed object or loads a scene halfway through.
    endOfFrame();
    inFrame_ = false;
    // Dropped files are for the frame after they came, then gone.
    if (input_.droppedSeen_) input_.dropped_.clear();
    // The first end of frame to find files only marks them and the second clears them: files
    // present at the end of frame 5 can still be read in frame 6 and are gone after it.
    input_.droppedSeen_ = !input_.dropped_.empty();
    // A write the disk could not take (full, locked, failing) is tried again
    // every few seconds.
    store_->retryWhenDue();
}

void EngineState::render() {
    for (auto& m : modules_) m->render();
}

void EngineState::runStarts() {
    // Behaviours created by a start step start in this same pass.
    for (std::size_t i = 0; i < startQueue_.size(); ++i) {
        Behaviour* b = startQueue_[i];
        // removeNow() empties the slots of dying behaviours instead of erasing them, so positions
        // in this queue hold.
        if (!b) continue;
        // Cleared before the checks: a behaviour disabled while it waited is passed over here, and
        // setLive() can queue it again when it comes back.
        b->startQueued_ = false;
        if (!b->live_ || b->started_) continue;
        // Set before the call, so that going dead and live again inside onStart() does not queue a
        // second start.
        b->started_ = true;
        b->onStart();
    }
    startQueue_.clear();
}

// Runs zero, one or several times a frame. Each step goes through the game's behaviours, then
// those set aside, then the modules, before the next step begins.
void EngineState::runPhysics(int steps) {
    for (int step = 0; step < steps; ++step) {
        ++physicsSteps_;
        std::size_t n = behaviours_.size();
        for (std::size_t i = 0; i < n && i < behaviours_.size(); ++i) {
            // A slot may be null: removeNow() leaves holes and squeezes the list only when more
            // than half are empty. Of 10 slots, 5 holes stay (5 * 2 is not above 10) and the sixth
            // brings the squeeze.
            Behaviour* b = behaviours_[i];
            if (b && b->live_ && b->started_) b->physicsStep();
        }
        // This list has its entries erased outright and so has no holes to test for.
        n = asideBehaviours_.size();
        for (std::size_t i = 0; i < n && i < asideBehaviours_.size(); ++i)
            if (Behaviour* b = asideBehaviours_[i]; b->live_ && b->started_) b->physicsStep();
        for (auto& m : modules_) m->physicsStep(Engine::kPhysicsStep);
    }
}

void EngineState::runInput() {
    // Cleared here and not at the end of the frame, so a back press set in frame 5 can still be
    // read by the starts and physics of frame 6, which run before its input step.
    input_.backPressed_ = false;
    for (auto& m : modules_) m->inputStarted();
    auto deliver = [&](ObjectId id, bool release) {
        SceneObject* o = findById(id);
        if (!o || !o->activeInHierarchy()) return;
        // Collected first, as a handler may add components to this very object. One that an
        // earlier handler disables is still called.
        std::vector<Behaviour*> targets;
        for (auto& c : o->components_)
            if (auto* b = componentCast<Behaviour>(c.get()); b && b->live_ && b->started_) targets.push_back(b);
        for (auto* b : targets) release ? b->onPointerRelease() : b->onPointerDrag();
    };
    while (!input_.queue_.empty()) {
        // Copied and popped before it is handled, since handling may put a new event at the front.
        Input::Event e = input_.queue_.front();
        input_.queue_.pop_front();
        switch (e.kind) {
            case Input::EventKind::Move:
                input_.pointer_ = e.position;
                for (auto& m : modules_) m->pointerMoved(e.position);
                break;
            case Input::EventKind::Press: {
                input_.pointer_ = e.position;
                input_.held_ = true;
                pointerTakenByInterface_ = false;
                pressedId_ = 0;
                // The first module to take the press ends the search, and the scene is then not
                // asked what lies under the pointer.
                for (auto& m : modules_)
                    if (m->pointerPressed(e.position)) {
                        pointerTakenByInterface_ = true;
                        break;
                    }
                if (!pointerTakenByInterface_)
                    for (auto& m : modules_)
                        if (SceneObject* hit = m->pick(e.position)) {
                            // Held as an id and looked up again on delivery, so an object gone by
                            // then is simply not found.
                            pressedId_ = hit->id_;
                            break;
                        }
                break;
            }
            case Input::EventKind::Release:
                input_.pointer_ = e.position;
                input_.held_ = false;
                // The release follows its press: to the modules if one of them took it, otherwise
                // to the object pressed, wherever the pointer is now.
                if (pointerTakenByInterface_) {
                    for (auto& m : modules_) m->pointerReleased(e.position);
                } else if (pressedId_) {
                    deliver(pressedId_, true);
                }
                pressedId_ = 0;
                pointerTakenByInterface_ = false;
                break;
            case Input::EventKind::Back: {
                bool answered = false;
                for (auto& m : modules_)
                    if (m->backKey()) {
                        answered = true;
                        break;
                    }
                if (!answered) input_.backPressed_ = true;
                break;
            }
            case Input::EventKind::Key: {
                const int k = static_cast<int>(e.key);
                // A key held down repeats nothing, and one let go that never
                // went down (held across a scene's start) is nothing.
                if (input_.heldKeys_[k] == e.down) break;
                input_.heldKeys_[k] = e.down;
                for (auto& m : modules_) m->keyChanged(e.key, e.down);
                // Put at the front so that it is answered before events that came later: a back
                // key followed by a pointer press gives key, back, press.
                if (e.down && Input::isBack(e.key)) input_.queue_.push_front({Input::EventKind::Back});
                break;
            }
            case Input::EventKind::Stick:
                input_.stick_ = e.position;
                for (auto& m : modules_) m->stickMoved(e.position);
                break;
            case Input::EventKind::FocusLost: {
                // What was held is let go: its release will not come.
                for (int k = 0; k < Input::kKeyCount; ++k)
                    if (input_.heldKeys_[k]) {
                        // Marked as up here, so a release that does arrive later matches the
                        // stored state and is dropped.
                        input_.heldKeys_[k] = false;
                        for (auto& m : modules_) m->keyChanged(static_cast<Input::Key>(k), false);
                    }
                for (auto& m : modules_) m->focusLost();
                // A level the player leaves waits for them: there it is the
                // back key, which pauses. Not a back key the panels answer.
                SceneObject* aim = findById(input_.aimObject_);
                if (aim && aim->activeInHierarchy()) input_.backPressed_ = true;
                break;
            }
            case Input::EventKind::Close: break;
        }
    }
    // Once a frame after the queue is empty, whether or not the pointer moved. A press and release
    // within one frame give a release and no drag.
    if (input_.held_ && pressedId_) deliver(pressedId_, false);
}

// Runs once in each frame, even with no physics steps or while suspended: suspension only enters
// frame() through the timing.
void EngineState::runFrameSteps() {
    std::size_t n = behaviours_.size();
    for (std::size_t i = 0; i < n && i < behaviours_.size(); ++i) {
        Behaviour* b = behaviours_[i];
        if (b && b->live_ && b->started_) b->frameStep();
    }
    n = asideBehaviours_.size();
    for (std::size_t i = 0; i < n && i < asideBehaviours_.size(); ++i)
        if (Behaviour* b = asideBehaviours_[i]; b->live_ && b->started_) b->frameStep();
}

void EngineState::runModuleUpdates() {
    // In installation order; a module added during the pass waits for the next frame.
    const std::size_t n = modules_.size();
    // By index, because a module adopted inside update() may move the vector's storage.
    for (std::size_t i = 0; i < n; ++i) modules_[i]->update();
}

// Removal callbacks may ask for further removals, so batches are taken until none is left, and
// only then is a scene loaded.
void EngineState::endOfFrame() {
    while (!removalQueue_.empty()) removeNow(std::exchange(removalQueue_, {}));
    if (requestedScene_ >= 0) {
        // Reset before the load, so this reset cannot wipe a scene requested while the new one is
        // being built.
        int index = std::exchange(requestedScene_, -1);
        performSceneLoad(index);
    }
}

// The old store is destroyed here, so no reference from Engine::store() may be kept across the
// call. The new one must not be null: each frame uses it.
void EngineState::setStore(std::unique_ptr<KeyValueStore> store) { store_ = std::move(store); }

// ---- Engine's public calls ---------------------------------------------------------

Engine::Engine() : state_(std::make_unique<EngineState>(*this)) {}
Engine::~Engine() { state_->teardown(); }

void Engine::registerScene(int buildIndex, std::string name, SceneBuilder build) {
    state_->registerScene(buildIndex, std::move(name), std::move(build));
}
void Engine::loadScene(int buildIndex) { state_->loadScene(buildIndex); }
void Engine::loadScene(std::string_view name) { state_->loadScene(name); }
int Engine::activeSceneIndex() const { return state_->activeScene_; }
const std::string& Engine::activeSceneName() const { return state_->activeSceneName(); }
int Engine::sceneIndexOf(std::string_view name) const { return state_->sceneIndexOf(name); }

SceneObject& Engine::createObject(std::string name, SceneObject* parent) {
    return state_->createObject(std::move(name), parent);
}
// Set aside whatever the current depth, without a parent, and not held back by an open batch.
SceneObject& Engine::createAsideObject(std::string name) { return state_->createAsideObject(std::move(name)); }
// A depth and not a flag, so scopes can nest: with two open, closing the inner leaves 1 and
// createObject() still sets aside. Such objects draw ids and creation numbers from their own
// counters and leave the game's sequence untouched.
Engine::SetAside::SetAside(Engine& engine) : engine_(engine) { ++engine_.state_->asideDepth_; }
Engine::SetAside::~SetAside() { --engine_.state_->asideDepth_; }
// Returns null for an empty template. Inside an outer batch the copy's creation steps wait until
// that batch ends.
SceneObject* Engine::copy(const Template& recipe, const Vec3& position, const Quat& rotation) {
    return state_->copy(recipe, position, rotation);
}
// Marks the whole tree and queues its root; findById() still finds the object until the queue is
// worked off.
void Engine::remove(SceneObject& object) { state_->remove(object); }
// Counts on the game clock, a negative delay as 0. Asked at 10 with delay 2, it is due at 12;
// asking again at 11 with delay 2 changes nothing, but with delay 0.5 it becomes due at 11.5.
void Engine::remove(SceneObject& object, float delay) { state_->remove(object, delay); }
// Counts requests, not objects: a tree adds one, and asking again for the same object adds none.
std::uint64_t Engine::removalRequestCount() const { return state_->removalRequests_; }
// Marks the root of the object's tree, so keeping a child keeps everything above and beside it.
void Engine::keepAcrossLoads(SceneObject& object) { state_->keepAcrossLoads(object); }
SceneObject* Engine::findById(ObjectId id) const { return state_->findById(id); }
void Engine::batch(const std::function<void()>& build) { state_->batch(build); }

std::vector<SceneObject*> Engine::findWithTag(std::string_view tag) const { return state_->findWithTag(tag); }
SceneObject* Engine::findWithTagFirst(std::string_view tag) const { return state_->findWithTagFirst(tag); }
SceneObject* Engine::findByName(std::string_view name) const { return state_->findByName(name); }
const std::vector<std::unique_ptr<SceneObject>>& Engine::objects() const { return state_->objects_; }
Component* Engine::firstOf(const std::type_info& type, bool (*matches)(Component*)) const {
    return state_->firstOf(type, matches);
}
void Engine::allOf(const std::type_info& type, bool (*matches)(Component*), std::vector<Component*>& out) const {
    state_->allOf(type, matches, out);
}

void Engine::frame(float realDeltaSeconds) { state_->frame(realDeltaSeconds); }
bool Engine::inFrame() const { return state_->inFrame_; }
float Engine::frameTime() const { return state_->frameTime_; }
// Summed in a wider type and narrowed only on reading: at 262144 seconds neighbouring floats lie
// 1/32 second apart, more than a frame at 60 Hz.
float Engine::gameClock() const { return static_cast<float>(state_->gameClockPrecise_); }
float Engine::timeScale() const { return state_->timeScale_; }
// Time can stand still but not run backwards. A change made during a frame counts from the next,
// whose timing reads it.
void Engine::setTimeScale(float scale) { state_->timeScale_ = scale < 0 ? 0 : scale; }
void Engine::setSuspended(Suspension reason, bool on) {
    // The game hears of a lost focus in the next input step (a level pauses itself).
    if (reason == Suspension::Window && on && !suspended(reason)) state_->input_.focusLost();
    // Changed only after the test above, which needs the old state to tell a fresh loss of focus
    // from a repeated one. Switching one reason off leaves the others' bits set.
    unsigned& s = state_->suspended_;
    s = on ? (s | static_cast<unsigned>(reason)) : (s & ~static_cast<unsigned>(reason));
}
bool Engine::suspended() const { return state_->suspended(); }
bool Engine::suspended(Suspension reason) const { return (state_->suspended_ & static_cast<unsigned>(reason)) != 0; }
float Engine::unscaledFrameTime() const { return state_->unscaledFrameTime_; }
// Only raises a flag: the frame runs to its end, and whoever drives the engine has to read
// quitRequested().
void Engine::requestQuit() { state_->quitRequested_ = true; }
bool Engine::quitRequested() const { return state_->quitRequested_; }
std::uint64_t Engine::frameCount() const { return state_->frameCount_; }
std::uint64_t Engine::physicsStepCount() const { return state_->physicsSteps_; }

void Engine::schedule(Behaviour& owner, std::string_view method, float delay, float interval) {
    state_->schedule(owner, method, delay, interval);
}
void Engine::startRoutine(Behaviour& owner, Routine routine) { state_->startRoutine(owner, std::move(routine)); }
std::size_t Engine::pendingScheduledCount() const { return state_->pendingScheduledCount(); }

Log& Engine::log() { return state_->log_; }
const Log& Engine::log() const { return state_->log_; }
Random& Engine::random() { return state_->random_; }
Input& Engine::input() { return state_->input_; }
const Input& Engine::input() const { return state_->input_; }
KeyValueStore& Engine::store() { return *state_->store_; }
const KeyValueStore& Engine::store() const { return *state_->store_; }
void Engine::setStore(std::unique_ptr<KeyValueStore> store) { state_->setStore(std::move(store)); }
Vec2 Engine::screenSize() const { return state_->screen_; }
void Engine::setScreenSize(Vec2 size) { state_->screen_ = size; }

Module& Engine::adoptModule(std::unique_ptr<Module> module) {
    // Taken before the pointer is moved away; the module itself stays where it is in memory.
    Module& ref = *module;
    module->engine_ = this;
    state_->modules_.push_back(std::move(module));
    // Called last, so the module can already use its engine and is found in modules(). Its place
    // in that list sets its turn in each pass, including who is asked first about a press or the
    // back key.
    ref.installed();
    return ref;
}
const std::vector<std::unique_ptr<Module>>& Engine::modules() const { return state_->modules_; }
void Engine::render() { state_->render(); }

}  // namespace engine

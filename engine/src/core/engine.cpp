#include <engine/engine.hpp>
#include <engine/log.hpp>

#include <algorithm>
#include <cassert>
#include <exception>
#include <unordered_set>

namespace engine {

namespace {
// Tolerance on game-time comparisons, so that 25 frames of 0.02 s reach a
// call due at 0.5 s despite float rounding.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

const std::string& Template::name() const {
    static const std::string empty;
    return recipe_ ? recipe_->name : empty;
}

Engine::Engine() : store_(KeyValueStore::inMemory()) {}

Engine::~Engine() {
    // Everything is removed as at a scene unload (kept objects too), so that
    // behaviours see their removal and modules let go of their parts.
    std::vector<ObjectId> roots;
    for (auto& o : objects_)
        if (!o->parent_) roots.push_back(o->id_);
    removeNow(roots);
    while (!removalQueue_.empty()) removeNow(std::exchange(removalQueue_, {}));
    for (auto& [id, entry] : routines_) entry.handle.destroy();
    routines_.clear();
    for (auto& o : objects_)
        for (auto& c : o->components_) c->onDetach();
    objects_.clear();
    modules_.clear();
}

// ---- Scenes ---------------------------------------------------------------------

void Engine::registerScene(int buildIndex, std::string name, SceneBuilder build) {
    // Registering a build index again replaces what it held.
    for (auto& s : scenes_)
        if (s.index == buildIndex) {
            s = {buildIndex, std::move(name), std::move(build)};
            return;
        }
    scenes_.push_back({buildIndex, std::move(name), std::move(build)});
}

int Engine::sceneIndexOf(std::string_view name) const {
    for (auto& s : scenes_)
        if (s.name == name) return s.index;
    return -1;
}

const std::string& Engine::activeSceneName() const {
    static const std::string none;
    for (auto& s : scenes_)
        if (s.index == activeScene_) return s.name;
    return none;
}

void Engine::loadScene(int buildIndex) {
    bool known = std::any_of(scenes_.begin(), scenes_.end(), [&](auto& s) { return s.index == buildIndex; });
    if (!known) {
        log::error("Scene with build index " + std::to_string(buildIndex) + " is not registered");
        return;
    }
    if (inFrame_)
        requestedScene_ = buildIndex;
    else
        performSceneLoad(buildIndex);
}

void Engine::loadScene(std::string_view name) {
    int index = sceneIndexOf(name);
    if (index < 0) {
        log::error("Scene '" + std::string(name) + "' is not registered");
        return;
    }
    loadScene(index);
}

void Engine::performSceneLoad(int index) {
    std::vector<ObjectId> roots;
    for (auto& o : objects_)
        if (!o->parent_ && !o->keep_) roots.push_back(o->id_);
    removeNow(roots);
    activeScene_ = index;
    for (auto& s : scenes_)
        if (s.index == index) {
            auto build = s.build;  // the builder may register more scenes
            batch([&] { build(*this); });
            break;
        }
}

// ---- Objects ----------------------------------------------------------------------

SceneObject& Engine::createObject(std::string name, SceneObject* parent) {
    auto owned = std::unique_ptr<SceneObject>(new SceneObject(*this, nextId_++, nextCreation_++, std::move(name)));
    SceneObject& o = *owned;
    objects_.push_back(std::move(owned));
    byId_[o.id_] = &o;
    if (parent) {
        o.parent_ = parent;
        parent->children_.push_back(&o);
    }
    if (batchDepth_ > 0) {
        o.pendingActivation_ = true;
        batchCreated_.push_back(&o);
    }
    return o;
}

void Engine::registerComponent(SceneObject& object, Component& component) {
    component.creationIndex_ = nextCreation_++;
    components_.push_back(&component);
    if (auto* b = dynamic_cast<Behaviour*>(&component)) behaviours_.push_back(b);
    component.onAttach();
    if (!object.pendingActivation_) refreshLive(object, false);
}

void Engine::batch(const std::function<void()>& build) {
    ++batchDepth_;
    try {
        build();
    } catch (...) {
        --batchDepth_;
        throw;
    }
    if (--batchDepth_ == 0) activateBatchObjects(std::exchange(batchCreated_, {}));
}

void Engine::activateBatchObjects(std::vector<SceneObject*> created) {
    for (auto* o : created) o->pendingActivation_ = false;
    // Creation steps in creation order, each object's own components only: the
    // descendants are in the list too.
    for (auto* o : created)
        if (byId_.count(o->id_)) refreshLive(*o, false);
}

SceneObject* Engine::copy(const Template& recipe, const Vec3& position, const Quat& rotation) {
    if (!recipe) {
        log::error("copy: the template is empty");
        return nullptr;
    }
    SceneObject* root = nullptr;
    // Placed before its creation steps run, which may read the transform.
    batch([&] {
        root = &recipe.recipe_->recipe(*this);
        root->setPosition(position);
        root->setRotation(rotation);
    });
    return root;
}

void Engine::refreshLive(SceneObject& object, bool tree) {
    if (object.pendingActivation_) return;
    bool active = object.activeInHierarchy() && !object.removalRequested_;
    // Copy: creation steps may add components to this very object.
    std::vector<Component*> comps;
    comps.reserve(object.components_.size());
    for (auto& c : object.components_) comps.push_back(c.get());
    for (auto* c : comps) setLive(*c, active && c->enabled_);
    if (tree) {
        auto kids = object.children_;
        for (auto* k : kids) refreshLive(*k, true);
    }
}

void Engine::setLive(Component& c, bool live) {
    if (c.live_ == live) return;
    c.live_ = live;
    c.onLiveChanged(live);
    auto* b = dynamic_cast<Behaviour*>(&c);
    if (!b) return;
    if (live) {
        if (!b->created_) {
            b->created_ = true;
            b->onCreate();
        }
        if (c.live_ && !b->started_ && !b->startQueued_) {
            b->startQueued_ = true;
            startQueue_.push_back(b);
        }
    } else {
        b->onDisable();
    }
}

void Engine::remove(SceneObject& object) {
    if (object.removalRequested_) return;
    std::vector<SceneObject*> tree;
    collectTree(object, tree);
    for (auto* o : tree) o->removalRequested_ = true;
    removalQueue_.push_back(object.id_);
}

void Engine::remove(SceneObject& object, float delay) {
    // The earliest request wins, so one pending task per object is enough:
    // behaviours repeat the same request every frame.
    if (object.removalRequested_) return;
    double due = gameClockPrecise_ + std::max(0.0f, delay);
    if (due >= object.removalDue_) return;
    object.removalDue_ = due;
    Task t{};
    t.due = due;
    t.kind = TaskKind::Removal;
    t.owner = object.id_;
    push(t);
}

void Engine::keepAcrossLoads(SceneObject& object) { object.root().keep_ = true; }

SceneObject* Engine::findById(ObjectId id) const {
    auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : it->second;
}

void Engine::collectTree(SceneObject& root, std::vector<SceneObject*>& out) {
    out.push_back(&root);
    for (auto* c : root.children_) collectTree(*c, out);
}

void Engine::removeNow(const std::vector<ObjectId>& roots) {
    std::vector<SceneObject*> doomed;
    for (ObjectId id : roots)
        if (auto* o = findById(id)) collectTree(*o, doomed);
    std::sort(doomed.begin(), doomed.end(), std::less<>());
    doomed.erase(std::unique(doomed.begin(), doomed.end()), doomed.end());
    // Sorted by address for the final erase, which must not look inside the
    // objects it has already deleted.
    const std::vector<SceneObject*> byAddress = doomed;
    std::sort(doomed.begin(), doomed.end(), [](auto* a, auto* b) { return a->creationIndex_ < b->creationIndex_; });
    if (doomed.empty()) return;

    for (auto* o : doomed) o->removalRequested_ = true;
    // Disable, then the removal notification, in creation order.
    for (auto* o : doomed)
        for (auto& c : o->components_) setLive(*c, false);
    for (auto* o : doomed)
        for (auto& c : o->components_)
            if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->created_) b->onRemove();
    for (auto* o : doomed)
        for (auto& m : modules_) m->objectRemoved(*o);
    // One pass over each list, whatever the number removed (a scene unload).
    std::unordered_set<const void*> dying;
    std::unordered_set<ObjectId> dyingIds;
    for (auto* o : doomed) {
        for (auto& c : o->components_) {
            c->onDetach();
            dying.insert(c.get());
        }
        dyingIds.insert(o->id_);
        byId_.erase(o->id_);
        if (pressedId_ == o->id_) pressedId_ = 0;
    }
    for (auto it = routines_.begin(); it != routines_.end();) {
        if (dyingIds.count(it->second.owner)) {
            it->second.handle.destroy();
            it = routines_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& b : startQueue_)
        if (b && dying.count(static_cast<const Component*>(b))) b = nullptr;
    // Unlink surviving parents from removed children.
    for (auto* o : doomed)
        if (o->parent_ && !o->parent_->removalRequested_) {
            auto& sib = o->parent_->children_;
            sib.erase(std::remove(sib.begin(), sib.end(), o), sib.end());
        }
    std::erase_if(components_, [&](Component* c) { return dying.count(c) > 0; });
    std::erase_if(behaviours_, [&](Behaviour* b) { return dying.count(static_cast<const Component*>(b)) > 0; });
    std::erase_if(objects_, [&](const std::unique_ptr<SceneObject>& o) {
        return std::binary_search(byAddress.begin(), byAddress.end(), o.get(), std::less<>());
    });
}

// ---- Lookups ----------------------------------------------------------------------

std::vector<SceneObject*> Engine::findWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    for (auto& o : objects_)
        if (o->tag_ == tag && o->activeInHierarchy()) out.push_back(o.get());
    return out;
}

SceneObject* Engine::findWithTagFirst(std::string_view tag) const {
    for (auto& o : objects_)
        if (o->tag_ == tag && o->activeInHierarchy()) return o.get();
    return nullptr;
}

SceneObject* Engine::findByName(std::string_view name) const {
    for (auto& o : objects_)
        if (o->name_ == name && o->activeInHierarchy()) return o.get();
    return nullptr;
}

// ---- The frame ----------------------------------------------------------------------

void Engine::frame(float realDeltaSeconds) {
    inFrame_ = true;
    ++frameCount_;
    unscaledFrameTime_ = std::min(std::max(realDeltaSeconds, 0.0f), kMaxFrameTime);
    float dt = suspended_ ? 0.0f : std::min(unscaledFrameTime_ * timeScale_, kMaxFrameTime);
    frameTime_ = dt;
    gameClockPrecise_ += dt;
    thisFrameResumes_ = std::exchange(nextFrameResumes_, {});

    runStarts();
    runPhysics();
    runInput();
    runFrameSteps();
    runScheduled();
    endOfFrame();
    inFrame_ = false;
    for (auto& m : modules_) m->frameEnded();
}

void Engine::render() {
    for (auto& m : modules_) m->render();
}

void Engine::runStarts() {
    // Behaviours created by a start step start in this same pass.
    for (std::size_t i = 0; i < startQueue_.size(); ++i) {
        Behaviour* b = startQueue_[i];
        if (!b) continue;
        b->startQueued_ = false;
        if (!b->live_ || b->started_) continue;
        b->started_ = true;
        b->onStart();
    }
    startQueue_.clear();
}

void Engine::runPhysics() {
    physicsAccumulator_ += frameTime_;
    while (physicsAccumulator_ + kTimeEpsilon >= kPhysicsStep) {
        physicsAccumulator_ -= kPhysicsStep;
        ++physicsSteps_;
        std::size_t n = behaviours_.size();
        for (std::size_t i = 0; i < n && i < behaviours_.size(); ++i) {
            Behaviour* b = behaviours_[i];
            if (b && b->live_ && b->started_) b->physicsStep();
        }
        for (auto& m : modules_) m->physicsStep(kPhysicsStep);
    }
}

void Engine::runInput() {
    input_.backPressed_ = false;
    auto deliver = [&](ObjectId id, bool release) {
        SceneObject* o = findById(id);
        if (!o || !o->activeInHierarchy()) return;
        std::vector<Behaviour*> targets;
        for (auto& c : o->components_)
            if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->live_ && b->started_) targets.push_back(b);
        for (auto* b : targets) release ? b->onPointerRelease() : b->onPointerDrag();
    };
    while (!input_.queue_.empty()) {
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
                for (auto& m : modules_)
                    if (m->pointerPressed(e.position)) {
                        pointerTakenByInterface_ = true;
                        break;
                    }
                if (!pointerTakenByInterface_)
                    for (auto& m : modules_)
                        if (SceneObject* hit = m->pick(e.position)) {
                            pressedId_ = hit->id_;
                            break;
                        }
                break;
            }
            case Input::EventKind::Release:
                input_.pointer_ = e.position;
                input_.held_ = false;
                if (pointerTakenByInterface_) {
                    for (auto& m : modules_) m->pointerReleased(e.position);
                } else if (pressedId_) {
                    deliver(pressedId_, true);
                }
                pressedId_ = 0;
                pointerTakenByInterface_ = false;
                break;
            case Input::EventKind::Back: input_.backPressed_ = true; break;
            case Input::EventKind::Close: break;
        }
    }
    if (input_.held_ && pressedId_) deliver(pressedId_, false);
}

void Engine::runFrameSteps() {
    std::size_t n = behaviours_.size();
    for (std::size_t i = 0; i < n && i < behaviours_.size(); ++i) {
        Behaviour* b = behaviours_[i];
        if (b && b->live_ && b->started_) b->frameStep();
    }
}

void Engine::push(Task task) {
    task.seq = nextSeq_++;
    tasks_.push(task);
}

void Engine::schedule(Behaviour& owner, std::string_view method, float delay, float interval) {
    const MethodTable::Call* call = owner.methods().find(method);
    if (!call) {
        log::error("Trying to schedule the method '" + std::string(method) + "', which the behaviour does not have");
        return;
    }
    Task t{};
    t.due = gameClockPrecise_ + std::max(0.0f, delay);
    t.kind = TaskKind::Call;
    t.owner = owner.object().id_;
    t.behaviour = &owner;
    t.call = call;
    t.interval = interval;
    push(t);
}

std::size_t Engine::pendingScheduledCount() const { return tasks_.size(); }

void Engine::startRoutine(Behaviour& owner, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return;
    std::uint64_t id = nextRoutine_++;
    h.promise().engine = this;
    h.promise().id = id;
    routines_[id] = {h, owner.object().id_};
    resumeRoutine(id);
}

void Engine::resumeAfter(std::uint64_t routine, float seconds) {
    auto it = routines_.find(routine);
    if (it == routines_.end()) return;
    Task t{};
    t.due = gameClockPrecise_ + std::max(0.0f, seconds);
    t.kind = TaskKind::Resume;
    t.owner = it->second.owner;
    t.routine = routine;
    push(t);
}

void Engine::resumeNextFrame(std::uint64_t routine) { nextFrameResumes_.push_back(routine); }

void Engine::resumeWhen(std::uint64_t routine, std::shared_ptr<const std::atomic<bool>> done) {
    waiters_.push_back({routine, std::move(done)});
}

void Engine::resumeRoutine(std::uint64_t id) {
    auto it = routines_.find(id);
    if (it == routines_.end()) return;
    if (!findById(it->second.owner)) {
        it->second.handle.destroy();
        routines_.erase(it);
        return;
    }
    Routine::Handle h = it->second.handle;
    h.resume();
    if (h.done()) {
        auto again = routines_.find(id);
        if (again != routines_.end()) {
            again->second.handle.destroy();
            routines_.erase(again);
        }
    }
}


void Engine::runScheduled() {
    // Work scheduled during this step waits for the next frame.
    const std::uint64_t limit = nextSeq_;
    std::vector<Task> later;
    while (!tasks_.empty() && tasks_.top().due <= gameClockPrecise_ + kTimeEpsilon) {
        Task t = tasks_.top();
        tasks_.pop();
        if (t.seq >= limit) {
            later.push_back(t);
            continue;
        }
        SceneObject* owner = findById(t.owner);
        if (!owner) continue;  // removed: nothing cancels a call but its object's removal
        switch (t.kind) {
            case TaskKind::Call:
                (*t.call)(*t.behaviour);
                if (t.interval >= 0) {
                    Task again = t;
                    again.due = t.due + t.interval;
                    push(again);
                }
                break;
            case TaskKind::Resume: resumeRoutine(t.routine); break;
            case TaskKind::Removal: remove(*owner); break;
        }
    }
    for (auto& t : later) tasks_.push(t);

    for (std::uint64_t id : std::exchange(thisFrameResumes_, {})) resumeRoutine(id);

    if (!waiters_.empty()) {
        std::vector<Waiter> ready;
        std::erase_if(waiters_, [&](const Waiter& w) {
            if (!w.done->load(std::memory_order_acquire)) return false;
            ready.push_back(w);
            return true;
        });
        for (auto& w : ready) resumeRoutine(w.routine);
    }
}

void Engine::endOfFrame() {
    while (!removalQueue_.empty()) removeNow(std::exchange(removalQueue_, {}));
    if (requestedScene_ >= 0) {
        int index = std::exchange(requestedScene_, -1);
        performSceneLoad(index);
    }
}

void Engine::setStore(std::unique_ptr<KeyValueStore> store) { store_ = std::move(store); }

// ---- Behaviour --------------------------------------------------------------------------

const MethodTable& Behaviour::methods() const {
    static const MethodTable none;
    return none;
}

void Behaviour::schedule(std::string_view method, float delay) { engine().schedule(*this, method, delay); }
void Behaviour::scheduleRepeating(std::string_view method, float delay, float interval) {
    engine().schedule(*this, method, delay, interval);
}
void Behaviour::startRoutine(Routine routine) { engine().startRoutine(*this, std::move(routine)); }
float Behaviour::frameTime() const { return engine().frameTime(); }
float Behaviour::gameClock() const { return engine().gameClock(); }

void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        log::error(std::string("A routine ended with an exception: ") + e.what());
    } catch (...) {
        log::error("A routine ended with an unknown exception");
    }
}

namespace detail {
void resumeAfter(Engine& engine, std::uint64_t routine, float seconds) { engine.resumeAfter(routine, seconds); }
void resumeNextFrame(Engine& engine, std::uint64_t routine) { engine.resumeNextFrame(routine); }
void resumeWhen(Engine& engine, std::uint64_t routine, std::shared_ptr<const std::atomic<bool>> done) {
    engine.resumeWhen(routine, std::move(done));
}
}  // namespace detail

}  // namespace engine

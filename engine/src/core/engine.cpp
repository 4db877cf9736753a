// The engine's life and its frame: construction and teardown, the store, the
// modules, and the frame function with the steps it runs in order (starts,
// physics, input, frame steps, the end of frame). Scenes, objects and lookups,
// and the scheduler with its routines have files of their own beside this one.
#include "core/game_time.hpp"
#include "core/lookup_index.hpp"

#include <engine/engine.hpp>

#include <utility>

namespace engine {

Engine::Engine() : index_(std::make_unique<detail::LookupIndex>()), store_(KeyValueStore::inMemory()) {}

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

// ---- The frame ----------------------------------------------------------------------

void Engine::frame(float realDeltaSeconds) {
    const FrameTiming t =
        advanceGameTime({gameClockPrecise_, physicsAccumulator_}, realDeltaSeconds, timeScale_, suspended());
    unscaledFrameTime_ = t.realTime;
    frameTime_ = t.frameTime;
    gameClockPrecise_ = t.after.clock;
    physicsAccumulator_ = t.after.physicsCarry;
    ++frameCount_;
    thisFrameResumes_ = std::exchange(nextFrameResumes_, {});

    inFrame_ = true;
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
    // A write the disk could not take (the file locked) is tried once a frame.
    store_->retryUnsaved();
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

void Engine::runPhysics(int steps) {
    for (int step = 0; step < steps; ++step) {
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
    for (auto& m : modules_) m->inputStarted();
    auto deliver = [&](ObjectId id, bool release) {
        SceneObject* o = findById(id);
        if (!o || !o->activeInHierarchy()) return;
        std::vector<Behaviour*> targets;
        for (auto& c : o->components_)
            if (auto* b = componentCast<Behaviour>(c.get()); b && b->live_ && b->started_) targets.push_back(b);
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
    if (input_.held_ && pressedId_) deliver(pressedId_, false);
}

void Engine::runFrameSteps() {
    std::size_t n = behaviours_.size();
    for (std::size_t i = 0; i < n && i < behaviours_.size(); ++i) {
        Behaviour* b = behaviours_[i];
        if (b && b->live_ && b->started_) b->frameStep();
    }
}

void Engine::runModuleUpdates() {
    // In installation order; a module added during the pass waits for the next frame.
    const std::size_t n = modules_.size();
    for (std::size_t i = 0; i < n; ++i) modules_[i]->update();
}

void Engine::endOfFrame() {
    while (!removalQueue_.empty()) removeNow(std::exchange(removalQueue_, {}));
    if (requestedScene_ >= 0) {
        int index = std::exchange(requestedScene_, -1);
        performSceneLoad(index);
    }
}

void Engine::setStore(std::unique_ptr<KeyValueStore> store) { store_ = std::move(store); }

}  // namespace engine

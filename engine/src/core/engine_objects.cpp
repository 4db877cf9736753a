// The engine's objects: creation (one at a time or as a batch from a
// template's recipe), going live and dead, removal requests and the removal
// itself, and the lookups by id, tag and name.
#include "core/lookup_index.hpp"

#include "core/engine_state.hpp"

#include <engine/engine.hpp>
#include <engine/log.hpp>

#include <algorithm>

namespace engine {

using detail::EngineState;

const std::string& Template::name() const {
    static const std::string empty;
    return recipe_ ? recipe_->name : empty;
}

SceneObject& EngineState::createObject(std::string name, SceneObject* parent) {
    const bool aside = asideDepth_ > 0;
    auto owned = std::unique_ptr<SceneObject>(new SceneObject(
        engine, aside ? nextAsideId_++ : nextId_++, aside ? nextAsideCreation_++ : nextCreation_++, std::move(name)));
    SceneObject& o = *owned;
    o.aside_ = aside;
    if (!objects_.empty() && objects_.back()->creationIndex_ > o.creationIndex_) {
        // The objects set aside stay after the game's: the list is in
        // creation order, which a removal walks.
        auto at = std::upper_bound(
            objects_.begin(), objects_.end(), o.creationIndex_,
            [](std::uint64_t c, const std::unique_ptr<SceneObject>& other) { return c < other->creationIndex_; });
        objects_.insert(at, std::move(owned));
    } else {
        objects_.push_back(std::move(owned));
    }
    byId_[o.id_] = &o;
    index_->added(o);
    if (parent) {
        o.parent_ = parent;
        parent->children_.push_back(&o);
        ++parent->childrenVersion_;
    }
    if (batchDepth_ > 0) {
        o.pendingActivation_ = true;
        batchCreated_.push_back(&o);
    }
    return o;
}

SceneObject& EngineState::createAsideObject(std::string name) {
    auto owned =
        std::unique_ptr<SceneObject>(new SceneObject(engine, nextAsideId_++, nextAsideCreation_++, std::move(name)));
    SceneObject& o = *owned;
    o.aside_ = true;
    objects_.push_back(std::move(owned));
    byId_[o.id_] = &o;
    index_->added(o);
    return o;
}

void EngineState::registerComponent(SceneObject& object, Component& component) {
    component.creationIndex_ = object.aside_ ? nextAsideCreation_++ : nextCreation_++;
    index_->added(component);
    if (auto* b = componentCast<Behaviour>(&component)) {
        // The game's run in creation order; those of the objects set aside
        // after them, whenever they were made.
        if (object.aside_) {
            asideBehaviours_.push_back(b);
        } else {
            behaviours_.push_back(b);
            behaviourOrder_.push_back(component.creationIndex_);
        }
    }
    component.onAttach();
    if (!object.pendingActivation_) refreshLive(object, false);
}

void EngineState::batch(const std::function<void()>& build) {
    ++batchDepth_;
    try {
        build();
    } catch (...) {
        --batchDepth_;
        throw;
    }
    if (--batchDepth_ == 0) activateBatchObjects(std::exchange(batchCreated_, {}));
}

void EngineState::activateBatchObjects(std::vector<SceneObject*> created) {
    for (auto* o : created) o->pendingActivation_ = false;
    // Creation steps in creation order, each object's own components only: the
    // descendants are in the list too.
    for (auto* o : created)
        if (byId_.count(o->id_)) refreshLive(*o, false);
}

SceneObject* EngineState::copy(const Template& recipe, const Vec3& position, const Quat& rotation) {
    if (!recipe) {
        log_.error("Engine: cannot copy an empty template");
        return nullptr;
    }
    SceneObject* root = nullptr;
    // Placed before its creation steps run, which may read the transform.
    batch([&] {
        root = &recipe.recipe_->recipe(engine);
        root->setPosition(position);
        root->setRotation(rotation);
    });
    return root;
}

void EngineState::refreshLive(SceneObject& object, bool tree) {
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

void EngineState::setLive(Component& c, bool live) {
    if (c.live_ == live) return;
    c.live_ = live;
    c.onLiveChanged(live);
    auto* b = componentCast<Behaviour>(&c);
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

void EngineState::remove(SceneObject& object) {
    if (object.removalRequested_) return;
    std::vector<SceneObject*> tree;
    collectTree(object, tree);
    for (auto* o : tree) o->removalRequested_ = true;
    removalQueue_.push_back(object.id_);
    ++removalRequests_;
}

void EngineState::remove(SceneObject& object, float delay) {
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

void EngineState::keepAcrossLoads(SceneObject& object) { object.root().keep_ = true; }

SceneObject* EngineState::findById(ObjectId id) const {
    auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : it->second;
}

void EngineState::collectTree(SceneObject& root, std::vector<SceneObject*>& out) {
    out.push_back(&root);
    for (auto* c : root.children_) collectTree(*c, out);
}

void EngineState::removeNow(const std::vector<ObjectId>& roots) {
    std::vector<SceneObject*> doomed;
    for (ObjectId id : roots)
        if (auto* o = findById(id)) collectTree(*o, doomed);
    std::sort(doomed.begin(), doomed.end(), std::less<>());
    doomed.erase(std::unique(doomed.begin(), doomed.end()), doomed.end());
    // Sorted by address, to tell a dying component by its object.
    const std::vector<SceneObject*> byAddress = doomed;
    std::sort(doomed.begin(), doomed.end(), [](auto* a, auto* b) { return a->creationIndex_ < b->creationIndex_; });
    if (doomed.empty()) return;

    for (auto* o : doomed) o->removalRequested_ = true;
    // Disable, then the removal notification, in creation order.
    for (auto* o : doomed)
        for (auto& c : o->components_) setLive(*c, false);
    for (auto* o : doomed)
        for (auto& c : o->components_)
            if (auto* b = componentCast<Behaviour>(c.get()); b && b->created_) b->onRemove();
    for (auto* o : doomed)
        for (auto& m : modules_) m->objectRemoved(*o);
    // One pass over each list, whatever the number removed (a scene unload).
    // A component is dying when its object is among the doomed.
    auto dying = [&](const Component* c) {
        return std::binary_search(byAddress.begin(), byAddress.end(), c->object_, std::less<>());
    };
    std::vector<ObjectId> dyingIds;
    dyingIds.reserve(doomed.size());
    for (auto* o : doomed) {
        for (auto& c : o->components_) c->onDetach();
        dyingIds.push_back(o->id_);
        byId_.erase(o->id_);
        if (pressedId_ == o->id_) pressedId_ = 0;
    }
    std::sort(dyingIds.begin(), dyingIds.end());
    for (auto it = routines_.begin(); it != routines_.end();) {
        if (std::binary_search(dyingIds.begin(), dyingIds.end(), it->second.owner)) {
            it->second.handle.destroy();
            it = routines_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& b : startQueue_)
        if (b && dying(b)) b = nullptr;
    index_->removed(doomed);
    // Unlink surviving parents from removed children.
    for (auto* o : doomed)
        if (o->parent_ && !o->parent_->removalRequested_) {
            auto& sib = o->parent_->children_;
            sib.erase(std::remove(sib.begin(), sib.end(), o), sib.end());
            ++o->parent_->childrenVersion_;
        }
    // Effects come and go every frame: their behaviours are found by creation
    // order and their slots emptied, the list squeezed once it is half holes.
    for (auto* o : doomed)
        for (auto& c : o->components_) {
            auto* b = componentCast<Behaviour>(c.get());
            if (!b) continue;
            if (o->aside_) {
                std::erase(asideBehaviours_, b);
                continue;
            }
            auto at = std::lower_bound(behaviourOrder_.begin(), behaviourOrder_.end(), b->creationIndex_);
            auto slot = static_cast<std::size_t>(at - behaviourOrder_.begin());
            if (slot < behaviours_.size() && behaviours_[slot] == b) {
                behaviours_[slot] = nullptr;
                ++behaviourHoles_;
            }
        }
    if (behaviourHoles_ * 2 > behaviours_.size()) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < behaviours_.size(); ++i)
            if (behaviours_[i]) {
                behaviours_[kept] = behaviours_[i];
                behaviourOrder_[kept] = behaviourOrder_[i];
                ++kept;
            }
        behaviours_.resize(kept);
        behaviourOrder_.resize(kept);
        behaviourHoles_ = 0;
    }
    // Objects are in creation order, and so are the doomed: one walk from the
    // first doomed one, comparing addresses only.
    auto first =
        std::lower_bound(objects_.begin(), objects_.end(), doomed.front()->creationIndex_,
                         [](const std::unique_ptr<SceneObject>& o, std::uint64_t c) { return o->creationIndex_ < c; });
    std::size_t next = 0, kept = static_cast<std::size_t>(first - objects_.begin());
    for (std::size_t i = kept; i < objects_.size(); ++i) {
        if (next < doomed.size() && objects_[i].get() == doomed[next]) {
            ++next;
            objects_[i].reset();
        } else {
            if (kept != i) objects_[kept] = std::move(objects_[i]);
            ++kept;
        }
    }
    objects_.resize(kept);
}

// ---- Lookups ----------------------------------------------------------------------

std::vector<SceneObject*> EngineState::findWithTag(std::string_view tag) const { return index_->allTagged(tag); }

SceneObject* EngineState::findWithTagFirst(std::string_view tag) const { return index_->firstTagged(tag); }

SceneObject* EngineState::findByName(std::string_view name) const { return index_->firstNamed(name); }

Component* EngineState::firstOf(const std::type_info& type, bool (*matches)(Component*)) const {
    return index_->firstOf(type, matches);
}

void EngineState::allOf(const std::type_info& type, bool (*matches)(Component*), std::vector<Component*>& out) const {
    index_->allOf(type, matches, out);
}

void EngineState::objectRenamed(SceneObject& object, const std::string& before) { index_->renamed(object, before); }

void EngineState::objectRetagged(SceneObject& object, const std::string& before) { index_->retagged(object, before); }

}  // namespace engine

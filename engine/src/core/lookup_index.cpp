/*
 * Keeps objects listed by name and tag, and components by their exact class, and answers lookups
 * from those lists. Each list is sorted by creation index, which lets removal use a binary search
 * and lets the first active entry be the oldest. A lookup by class may cover several exact
 * classes, so wanted() works out which ones apply and caches them until version_ changes.
 * Activation is checked during the lookup itself.
 */
#include "core/lookup_index.hpp"

#include <engine/component.hpp>

#include <algorithm>

namespace engine::detail {

namespace {
bool earlier(const SceneObject* a, const SceneObject* b) { return a->creationIndex() < b->creationIndex(); }
bool earlierComponent(const Component* a, const Component* b) { return a->creationIndex() < b->creationIndex(); }
}  // namespace

// ---- Objects ------------------------------------------------------------------------

void LookupIndex::insert(std::vector<SceneObject*>& list, SceneObject& o) {
    // Almost always the newest object: it goes last.
    if (list.empty() || earlier(list.back(), &o))
        list.push_back(&o);
    else
        list.insert(std::lower_bound(list.begin(), list.end(), &o, earlier), &o);
}

// Finds the entry by creation index, so that index must not change while an object is listed. An
// object that is not in the list is ignored.
void LookupIndex::erase(std::vector<SceneObject*>& list, const SceneObject& o) {
    auto it = std::lower_bound(list.begin(), list.end(), &o, earlier);
    if (it != list.end() && *it == &o) list.erase(it);
}

void LookupIndex::added(SceneObject& o) {
    insert(byName_[o.name()], o);
    insert(byTag_[o.tag()], o);
}

// Call it once the object already has its new name: the old list is found through `before`, the
// new one through o.name().
void LookupIndex::renamed(SceneObject& o, const std::string& before) {
    if (auto it = byName_.find(before); it != byName_.end()) erase(it->second, o);
    insert(byName_[o.name()], o);
}

void LookupIndex::retagged(SceneObject& o, const std::string& before) {
    if (auto it = byTag_.find(before); it != byTag_.end()) erase(it->second, o);
    insert(byTag_[o.tag()], o);
}

// Inactive objects are passed over, not treated as a miss: with an inactive object created first
// and an active one second, the second is returned.
SceneObject* LookupIndex::firstActive(const ObjectLists& lists, std::string_view key) {
    auto it = lists.find(key);
    if (it == lists.end()) return nullptr;
    for (SceneObject* o : it->second)
        if (o->activeInHierarchy()) return o;
    return nullptr;
}

SceneObject* LookupIndex::firstNamed(std::string_view name) const { return firstActive(byName_, name); }

SceneObject* LookupIndex::firstTagged(std::string_view tag) const { return firstActive(byTag_, tag); }

std::vector<SceneObject*> LookupIndex::allTagged(std::string_view tag) const {
    std::vector<SceneObject*> out;
    auto it = byTag_.find(tag);
    if (it == byTag_.end()) return out;
    for (SceneObject* o : it->second)
        if (o->activeInHierarchy()) out.push_back(o);
    return out;
}

// ---- Components -----------------------------------------------------------------------

void LookupIndex::added(Component& c) {
    // typeid of a reference gives the most derived class, so the component must be fully
    // constructed by now.
    const std::type_info* type = &typeid(c);
    Kind*& kind = kindOf_[type];
    if (!kind) {
        kind = &kinds_.emplace_back(Kind{type, {}, {}, false});
        // Cached answers in wanted_ do not know this class yet; the new version makes wanted()
        // rebuild them.
        ++version_;
    } else if (kind->unjudged) {
        kind->unjudged = false;
        ++version_;
    }
    // Components are registered in creation order, save those of an object
    // set aside from the game's, numbered after every other.
    auto& members = kind->members;
    if (members.empty() || earlierComponent(members.back(), &c))
        members.push_back(&c);
    else
        members.insert(std::lower_bound(members.begin(), members.end(), &c, earlierComponent), &c);
}

// A new entry has version 0 while version_ starts at 1, so the first request always works the list
// out.
const LookupIndex::Wanted& LookupIndex::wanted(const std::type_info& type, IsA isA) {
    Wanted& w = wanted_[&type];
    if (w.version == version_) return w;
    w.kinds.clear();
    for (Kind& k : kinds_) {
        auto verdict =
            std::find_if(k.verdicts.begin(), k.verdicts.end(), [&](const auto& v) { return v.first == &type; });
        if (verdict == k.verdicts.end()) {
            if (k.members.empty()) {
                // Nothing to ask; it changes the version when it has a member.
                k.unjudged = true;
                continue;
            }
            // One member can answer for the whole class, since all members share the same exact
            // type. The verdict is kept even after the last member is removed.
            k.verdicts.emplace_back(&type, isA(k.members.front()));
            verdict = k.verdicts.end() - 1;
        }
        if (verdict->second) w.kinds.push_back(&k);
    }
    w.version = version_;
    return w;
}

// Finds the oldest active component across several sorted lists. If one list gave number 5 and the
// next holds an inactive 3 and then 8, the 3 is skipped and the 8 ends that list, as nothing after
// it can beat 5.
Component* LookupIndex::firstOf(const std::type_info& type, IsA isA) {
    Component* best = nullptr;
    for (const Kind* k : wanted(type, isA).kinds)
        for (Component* c : k->members) {
            if (best && !earlierComponent(c, best)) break;
            if (c->isActiveAndEnabled()) {
                best = c;
                break;
            }
        }
    return best;
}

void LookupIndex::allOf(const std::type_info& type, IsA isA, std::vector<Component*>& out) {
    const Wanted& w = wanted(type, isA);
    for (const Kind* k : w.kinds)
        for (Component* c : k->members)
            if (c->isActiveAndEnabled()) out.push_back(c);
    // A single class's list is already in creation order; several joined end to end are not.
    if (w.kinds.size() > 1) std::sort(out.begin(), out.end(), earlierComponent);
}

// ---- Removal ----------------------------------------------------------------------------

void LookupIndex::removed(const std::vector<SceneObject*>& doomed) {
    // The doomed objects and their components must still be alive here, as their names, tags and
    // classes are read to find their lists.
    for (SceneObject* o : doomed) {
        if (auto it = byName_.find(o->name()); it != byName_.end()) erase(it->second, *o);
        if (auto it = byTag_.find(o->tag()); it != byTag_.end()) erase(it->second, *o);
        for (auto& c : o->components()) {
            const Component& component = *c;
            auto kind = kindOf_.find(&typeid(component));
            if (kind == kindOf_.end()) continue;
            auto& members = kind->second->members;
            auto at = std::lower_bound(members.begin(), members.end(), c.get(), earlierComponent);
            // The class stays known with an empty list, so the pointers held in wanted_ remain
            // valid and the version need not change.
            if (at != members.end() && *at == c.get()) members.erase(at);
        }
    }
}

}  // namespace engine::detail

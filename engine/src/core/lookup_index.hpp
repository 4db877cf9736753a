// The engine's lookups by name, by tag and by class, without a pass over every
// object: objects listed under their name and under their tag, components
// under their class, each list in creation order. The engine keeps the lists
// exact as objects are made, renamed, retagged and removed; activation is read
// when a lookup asks, so it needs no upkeep.
#pragma once

#include <engine/scene_object.hpp>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace engine::detail {

class LookupIndex {
public:
    using IsA = bool (*)(Component*);

    // Objects.
    void added(SceneObject& o);
    void renamed(SceneObject& o, const std::string& before);
    void retagged(SceneObject& o, const std::string& before);
    SceneObject* firstNamed(std::string_view name) const;
    SceneObject* firstTagged(std::string_view tag) const;
    std::vector<SceneObject*> allTagged(std::string_view tag) const;

    // Components.
    void added(Component& c);
    Component* firstOf(const std::type_info& wanted, IsA isA);
    void allOf(const std::type_info& wanted, IsA isA, std::vector<Component*>& out);

    // Drops every object and component of `doomed`, sorted by address.
    void removed(const std::vector<SceneObject*>& doomed);

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    struct Equal {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const { return a == b; }
    };
    using ObjectLists = std::unordered_map<std::string, std::vector<SceneObject*>, Hash, Equal>;
    struct Kind {
        const std::type_info* type;
        std::vector<Component*> members;  // creation order
        // Whether the class is each wanted class, found on a member.
        std::vector<std::pair<const std::type_info*, bool>> verdicts;
        bool unjudged = false;  // a wanted class passed it by while it had no member
    };
    struct Wanted {
        std::uint64_t version = 0;  // of kinds_ when `kinds` was worked out
        std::vector<Kind*> kinds;   // the classes that are the wanted one
    };

    static void insert(std::vector<SceneObject*>& list, SceneObject& o);
    static void erase(std::vector<SceneObject*>& list, const SceneObject& o);
    static SceneObject* firstActive(const ObjectLists& lists, std::string_view key);
    const Wanted& wanted(const std::type_info& type, IsA isA);

    ObjectLists byName_, byTag_;
    std::deque<Kind> kinds_;  // stable addresses
    std::unordered_map<const std::type_info*, Kind*> kindOf_;
    std::unordered_map<const std::type_info*, Wanted> wanted_;
    // Changes when a class is first seen, or when a class that could not be
    // judged for want of a member gains one: `wanted_` may be short of it then.
    std::uint64_t version_ = 1;
};

}  // namespace engine::detail

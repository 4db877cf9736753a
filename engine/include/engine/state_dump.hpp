// For front ends and tests.
// The state dump and the state hash: what a running game holds, seen from
// outside. The command line writes the dump at exit, tests and bots read it,
// the browser page hands it to its own scripts; the hash pins a seeded run.
//
// The dump is JSON text: the scene, the frame and physics-step counts and the
// game clock; the fields of the first live behaviour of each class, keyed by
// the class's name; every stored key; the live objects by tag; how often each
// sound was played and what vibration was asked for; the hash; every object
// of the scene, active or not, in creation order, with its transform and what
// it carries (behaviours with their fields, colliders, body, animator, label,
// controls, image, material); and the last lines of the debug log.
//
// The hash is 64-bit FNV-1a over exact bit patterns in a fixed order: every
// object (id, parent, name, tag, active flag, local transform), every
// behaviour's fields in their declared order, and the store by key. It is the
// same for the same run on any machine; it reads no addresses, no unordered
// containers and nothing of the machine.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class Engine;
class SceneObject;

// The dump as JSON text, indented by two spaces.
std::string stateDump(const Engine& engine);

std::uint64_t stateHash(const Engine& engine);
// Sixteen lowercase hexadecimal digits.
std::string hashText(std::uint64_t hash);

// The object's name and its parents' names from the root, joined by '/'; a
// name shared by siblings carries its place among them from the second on
// ("enemy", "enemy#2", "enemy#3", in creation order), so every path is one object's.
std::string objectPath(const SceneObject& object);
// By its names alone, as a script has always given them: the first object,
// in creation order, of that path that is active in the hierarchy; failing
// that the first of that path. Failing that, the one whose objectPath() it
// is ("enemy#2"). Null when none.
SceneObject* findByPath(const Engine& engine, std::string_view path);

}  // namespace engine

// For the game and content.
// Templates are recipes: a function that builds a fresh object tree with its
// behaviours and their field values. Engine::copy() runs the recipe and places
// the new tree; references a recipe's behaviours hold into their own tree point
// into that copy by construction.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {

namespace detail {
struct EngineState;
}

class Engine;
class SceneObject;

class Template {
public:
    using Recipe = std::function<SceneObject&(Engine&)>;

    Template() = default;
    Template(std::string name, Recipe recipe)
        : recipe_(std::make_shared<Entry>(Entry{std::move(name), std::move(recipe)})) {}

    explicit operator bool() const { return recipe_ != nullptr; }
    const std::string& name() const;

private:
    friend struct detail::EngineState;
    struct Entry {
        std::string name;
        Recipe recipe;
    };
    std::shared_ptr<const Entry> recipe_;
};

}  // namespace engine

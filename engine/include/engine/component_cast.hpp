// For the game and content: componentCast<T>(c), the component as a T, or
// null when it is not one; the answer of dynamic_cast, which lookups by class
// (get<T>, findFirst<T>, module<M>) ask for every component or module they
// pass, every frame. A failed dynamic_cast compares class names letter by
// letter up the hierarchy; whether a class is a T, and where the T sits in it,
// never changes, so each class is asked once and the answer kept, per thread
// (the memo is the engine's own, in detail/known_cast.hpp).
#pragma once

#include <engine/component.hpp>
#include <engine/detail/known_cast.hpp>

namespace engine {

template <class T>
T* componentCast(Component* c) {
    return detail::knownCast<T, Component>(c);
}

template <class T>
const T* componentCast(const Component* c) {
    return componentCast<T>(const_cast<Component*>(c));
}

}  // namespace engine

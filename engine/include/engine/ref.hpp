// For the game and content.
// A weak reference to a component: it reads as null once the component's
// object has been removed. For references that can outlive their target, such
// as an object kept across scene loads pointing into the scene.
#pragma once

#include <engine/engine.hpp>

namespace engine {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(T* target) { *this = target; }  // NOLINT: plain assignment from a pointer reads naturally
    Ref& operator=(T* target) {
        ptr_ = target;
        engine_ = target ? &target->engine() : nullptr;
        id_ = target ? target->object().id() : 0;
        return *this;
    }
    T* get() const { return ptr_ && engine_->findById(id_) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    T* ptr_ = nullptr;
    Engine* engine_ = nullptr;
    ObjectId id_ = 0;
};

}  // namespace engine

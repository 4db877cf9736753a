// For the engine's own headers only (the game, content and tests never name it).
// Engine internals behind componentCast and the engine's module lookup: a
// dynamic_cast answered from a per-thread memo of the classes already asked
// about. Only the engine's own public headers include this; the game calls
// componentCast (component_cast.hpp) and the lookups, never the memo.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

namespace engine {

namespace detail {

// Classes seen by one T: open addressing on the class's type_info. Zero
// initialised, so a thread's table needs no set-up.
struct CastMemo {
    static constexpr std::size_t kSlots = 128;  // far more component classes than the game has
    static constexpr std::ptrdiff_t kNot = PTRDIFF_MIN;
    const std::type_info* type[kSlots];
    std::ptrdiff_t offset[kSlots];
    std::size_t used;

    static std::size_t home(const std::type_info* t) {
        return (reinterpret_cast<std::uintptr_t>(t) >> 4) & (kSlots - 1);
    }
    // The kept offset of `t`, or null when `t` was not asked about yet.
    const std::ptrdiff_t* find(const std::type_info* t) const {
        for (std::size_t i = home(t), n = 0; n < kSlots; i = (i + 1) & (kSlots - 1), ++n) {
            if (type[i] == t) return &offset[i];
            if (!type[i]) return nullptr;
        }
        return nullptr;
    }
    void keep(const std::type_info* t, std::ptrdiff_t off) {
        if (used * 2 >= kSlots) return;  // full enough: later classes are just cast each time
        std::size_t i = home(t);
        while (type[i]) i = (i + 1) & (kSlots - 1);
        type[i] = t;
        offset[i] = off;
        ++used;
    }
};

// dynamic_cast<T*>(p) for a polymorphic base `Base`, answered from the memo.
template <class T, class Base>
T* knownCast(Base* p) {
    static_assert(std::is_polymorphic_v<Base>);  // T may be a side interface: a cross-cast
    if (!p) return nullptr;
    if constexpr (std::is_same_v<T, Base>) {
        return p;
    } else {
        static thread_local CastMemo memo;
        const std::type_info* type = &typeid(*p);
        if (const std::ptrdiff_t* off = memo.find(type))
            return *off == CastMemo::kNot ? nullptr : reinterpret_cast<T*>(reinterpret_cast<char*>(p) + *off);
        T* t = dynamic_cast<T*>(p);
        memo.keep(type, t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(p) : CastMemo::kNot);
        return t;
    }
}

}  // namespace detail

}  // namespace engine

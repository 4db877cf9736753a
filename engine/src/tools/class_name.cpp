/*
 * Turns a behaviour's typeid name into readable form, or returns it mangled if that fails;
 * __cxa_demangle allocates with malloc, hence std::free.
 */
#include "tools/class_name.hpp"

#include <cxxabi.h>
#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace engine {

std::string className(const Behaviour& b) {
    const char* mangled = typeid(b).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(mangled);
}

}  // namespace engine

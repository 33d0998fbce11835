/*
 * Makes type names readable: DemangledName undoes the mangling, and WithoutNamespace keeps what
 * follows the last "::" outside brackets.
 */
#include "services/common/TypeNames.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace Services {

std::string DemangledName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    // When demangling fails, the raw name is returned, so the result is still usable.
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

std::string WithoutNamespace(std::string_view qualifiedName) {
    // The last "::" outside template brackets separates the namespace from the name.
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < qualifiedName.size(); ++i) {
        char c = qualifiedName[i];
        // In "A::Foo<B::C>" the inner "::" lies at depth 1, so start stays 3 and "Foo<B::C>" is
        // returned.
        if (c == '<' || c == '(') ++depth;
        else if ((c == '>' || c == ')') && depth > 0) --depth;
        else if (depth == 0 && c == ':' && i + 1 < qualifiedName.size() && qualifiedName[i + 1] == ':') {
            start = i + 2;
            ++i;
        }
    }
    return std::string(qualifiedName.substr(start));
}

}  // namespace Services

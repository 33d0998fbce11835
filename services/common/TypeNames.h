#pragma once
// Type and enumeration names as the services write them into logs, reports and breadcrumbs.
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "core/NSJson.h"

namespace Services {

// The demangled name of a type id ("Game::Zorva::Foo").
std::string DemangledName(const std::type_info& type);
// The last component of a qualified name, template arguments kept ("Foo<int>" of "A::Foo<int>").
std::string WithoutNamespace(std::string_view qualifiedName);

template <class T>
std::string BareTypeName() {
    return WithoutNamespace(DemangledName(typeid(T)));
}

// An enumeration value's member name when its type declares names, else its number.
template <class E>
std::string EnumText(E value) {
    static_assert(std::is_enum_v<E>);
    if constexpr (Core::NamedEnum<E>) {
        return Core::EnumNameOrNumber(value);
    } else {
        return std::to_string(static_cast<long long>(static_cast<std::underlying_type_t<E>>(value)));
    }
}

}  // namespace Services

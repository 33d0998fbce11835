/*
 * Registers type descriptors and answers lookups on them and on their properties, members and
 * events. Add places each descriptor in types_, which owns it, and indexes its raw pointer by name
 * and by C++ type. Lookups report a miss with null, nullopt or false, while registering a
 * duplicate type or property name throws std::logic_error.
 */
#include "ai/behaviors/TypeRegistry.h"

#include <stdexcept>

namespace Game::Libs::Behaviors {

const PropertyDescriptor* TypeDescriptor::FindProperty(const std::string& name) const {
    for (const auto& p : properties)
        if (p->name == name) return p.get();
    return nullptr;
}

// An optional is needed because 0 is a valid member value and could not signal a miss.
std::optional<std::int32_t> TypeDescriptor::ParseEnum(const std::string& memberName) const {
    for (const auto& m : enumMembers)
        if (m.name == memberName) return m.value;
    return std::nullopt;
}

// When several members share a value, the first in the list supplies the name.
std::string TypeDescriptor::EnumName(std::int32_t value) const {
    for (const auto& m : enumMembers)
        if (m.value == value) return m.name;
    return std::to_string(value);
}

// The result points into the members vector, so adding members later can invalidate it.
const ActionMemberDescriptor* TypeDescriptor::FindMember(int key) const {
    for (const auto& m : members)
        if (m.key == key) return &m;
    return nullptr;
}

const ActionMemberDescriptor* TypeDescriptor::FindMemberByName(const std::string& name) const {
    for (const auto& m : members)
        if (m.name == name) return &m;
    return nullptr;
}

// Matches by descriptor address; an empty eventTypes list allows no event.
bool TypeDescriptor::AllowsEvent(const TypeDescriptor* eventType) const {
    for (const auto* e : eventTypes)
        if (e == eventType) return true;
    return false;
}

PropertyDescriptor& TypeDescriptor::AddProperty(std::string name, ValueKind valueKind, const TypeDescriptor* enumType,
                                                std::function<PropertyValue(const IConditionSource&)> getter) {
    if (FindProperty(name)) throw std::logic_error("Duplicate property '" + name + "' on " + shortName);
    auto p = std::make_unique<PropertyDescriptor>();
    p->declaringType = this;
    p->name = std::move(name);
    p->kind = valueKind;
    p->enumType = enumType;
    p->getter = std::move(getter);
    // Each property has its own heap allocation, so the returned reference and earlier property
    // pointers survive growth of the vector.
    properties.push_back(std::move(p));
    return *properties.back();
}

TypeDescriptor& TypeRegistry::Add(std::string qualifiedName, std::string shortName, TypeKind kind,
                                  std::type_index cppType) {
    // Checked before anything is stored, so a duplicate name leaves the registry unchanged.
    if (byName_.count(qualifiedName)) throw std::logic_error("Duplicate type name " + qualifiedName);
    // qualifiedName is copied rather than moved because it is still needed as the map key below.
    auto t = std::make_unique<TypeDescriptor>(qualifiedName, std::move(shortName), kind, cppType);
    auto* raw = t.get();
    types_.push_back(std::move(t));
    byName_[qualifiedName] = raw;
    // emplace keeps an existing entry: if two descriptors share a C++ type, FindByCppType goes on
    // returning the first one added.
    byCppType_.emplace(cppType, raw);
    return *raw;
}

void TypeRegistry::AddName(const std::string& name, const TypeDescriptor& type) {
    if (byName_.count(name)) throw std::logic_error("Duplicate type name " + name);
    // Only the address is kept, so the type must outlive its use through this registry.
    byName_[name] = &type;
}

const TypeDescriptor* TypeRegistry::FindByName(const std::string& qualifiedName) const {
    auto it = byName_.find(qualifiedName);
    return it == byName_.end() ? nullptr : it->second;
}

// Scans in order of registration and returns the first match; names added through AddName are not
// considered here.
const TypeDescriptor* TypeRegistry::FindByShortName(const std::string& shortName) const {
    for (const auto& t : types_)
        if (t->shortName == shortName) return t.get();
    return nullptr;
}

const TypeDescriptor* TypeRegistry::FindByCppType(std::type_index cppType) const {
    auto it = byCppType_.find(cppType);
    return it == byCppType_.end() ? nullptr : it->second;
}

}  // namespace Game::Libs::Behaviors

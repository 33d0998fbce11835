#pragma once
// The closed set of types a behaviour tree may name: event marker types, condition sources with
// their readable properties, enumerations and action classes. Tree files refer to types by their
// qualified names; the reader resolves those names here and constructs nothing it does not know.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <variant>
#include <vector>

namespace Game::Libs::Behaviors {

class TypeDescriptor;

// Marker for action objects; the tree passes them on without looking inside.
class IActionHandler {
public:
    virtual ~IActionHandler() = default;
};

// Marker for condition sources; property getters cast it to the interface that declares them.
class IConditionSource {
public:
    virtual ~IConditionSource() = default;
};

struct EnumValue {
    const TypeDescriptor* type = nullptr;
    std::int32_t value = 0;
    bool operator==(const EnumValue&) const = default;
};

// What reading a property yields: nothing, an integer, a truth value or an enumeration member.
using PropertyValue = std::variant<std::monostate, std::int32_t, bool, EnumValue>;

enum class TypeKind { Event, ConditionSource, Enumeration, Action, Other };
enum class ValueKind { Int32, Bool, Enum };

struct PropertyDescriptor {
    const TypeDescriptor* declaringType = nullptr;
    std::string name;
    ValueKind kind = ValueKind::Int32;
    const TypeDescriptor* enumType = nullptr;  // for ValueKind::Enum
    std::function<PropertyValue(const IConditionSource&)> getter;

    PropertyValue Read(const IConditionSource& source) const { return getter ? getter(source) : PropertyValue{}; }
};

struct ActionMemberDescriptor {
    int key = 0;
    std::string name;
    ValueKind kind = ValueKind::Int32;
    const TypeDescriptor* enumType = nullptr;
    std::function<std::int64_t(const IActionHandler&)> get;  // bools as 0/1, enums as their number
    std::function<void(IActionHandler&, std::int64_t)> set;
};

struct EnumMember {
    std::string name;
    std::int32_t value;
};

class TypeDescriptor {
public:
    TypeDescriptor(std::string qualifiedName, std::string shortName, TypeKind kind, std::type_index cppType)
        : qualifiedName(std::move(qualifiedName)), shortName(std::move(shortName)), kind(kind), cppType(cppType) {}

    std::string qualifiedName;  // "Namespace.Type, Module"
    std::string shortName;      // "Type"
    TypeKind kind;
    std::type_index cppType;

    // Condition sources: the events whose branches may test them (condition-handler attribute).
    // Actions: the events whose branches may hold them (action-handler attribute).
    std::vector<const TypeDescriptor*> eventTypes;
    bool hasActionHandlerAttribute = false;

    std::vector<std::unique_ptr<PropertyDescriptor>> properties;
    std::vector<EnumMember> enumMembers;
    std::function<std::unique_ptr<IActionHandler>()> factory;
    std::vector<ActionMemberDescriptor> members;

    const PropertyDescriptor* FindProperty(const std::string& name) const;
    std::optional<std::int32_t> ParseEnum(const std::string& memberName) const;  // exact, case-sensitive
    // The member's name, or the number as text when no member has that value.
    std::string EnumName(std::int32_t value) const;
    const ActionMemberDescriptor* FindMember(int key) const;
    const ActionMemberDescriptor* FindMemberByName(const std::string& name) const;
    bool AllowsEvent(const TypeDescriptor* eventType) const;

    PropertyDescriptor& AddProperty(std::string name, ValueKind kind, const TypeDescriptor* enumType,
                                    std::function<PropertyValue(const IConditionSource&)> getter);
};

class TypeRegistry {
public:
    TypeRegistry() = default;
    TypeRegistry(const TypeRegistry&) = delete;
    TypeRegistry& operator=(const TypeRegistry&) = delete;

    TypeDescriptor& Add(std::string qualifiedName, std::string shortName, TypeKind kind, std::type_index cppType);
    template <class T>
    TypeDescriptor& Add(std::string qualifiedName, std::string shortName, TypeKind kind) {
        return Add(std::move(qualifiedName), std::move(shortName), kind, std::type_index(typeid(T)));
    }
    // A further stored name under which an existing type is found.
    void AddName(const std::string& name, const TypeDescriptor& type);

    const TypeDescriptor* FindByName(const std::string& qualifiedName) const;
    const TypeDescriptor* FindByShortName(const std::string& shortName) const;
    const TypeDescriptor* FindByCppType(std::type_index cppType) const;
    template <class T>
    const TypeDescriptor* Find() const { return FindByCppType(std::type_index(typeid(T))); }
    const std::vector<std::unique_ptr<TypeDescriptor>>& Types() const { return types_; }

private:
    std::vector<std::unique_ptr<TypeDescriptor>> types_;
    std::map<std::string, const TypeDescriptor*, std::less<>> byName_;
    std::map<std::type_index, const TypeDescriptor*> byCppType_;
};

// Builds an enumeration member descriptor list from pairs.
inline std::vector<EnumMember> EnumMembers(std::initializer_list<EnumMember> members) { return members; }

// The source as its interface I. The cross-cast is costly and every condition of a tree run asks
// for it, so the last answer is kept per thread, keyed by the object and its dynamic type (one type
// always has its interface at the same place).
template <class I>
const I* SourceAs(const IConditionSource& s) {
    thread_local const IConditionSource* lastSource = nullptr;
    thread_local const std::type_info* lastType = nullptr;
    thread_local const I* lastSelf = nullptr;
    const std::type_info& type = typeid(s);
    if (&s != lastSource || &type != lastType) {
        lastSelf = dynamic_cast<const I*>(&s);
        lastSource = &s;
        lastType = &type;
    }
    return lastSelf;
}

// Property getter for a member function of an interface I returning int/bool/enum.
template <class I, class F>
std::function<PropertyValue(const IConditionSource&)> IntGetter(F fn) {
    return [fn](const IConditionSource& s) -> PropertyValue {
        auto* self = SourceAs<I>(s);
        if (!self) return {};
        return static_cast<std::int32_t>(fn(*self));
    };
}
template <class I, class F>
std::function<PropertyValue(const IConditionSource&)> BoolGetter(F fn) {
    return [fn](const IConditionSource& s) -> PropertyValue {
        auto* self = SourceAs<I>(s);
        if (!self) return {};
        return static_cast<bool>(fn(*self));
    };
}
template <class I, class F>
std::function<PropertyValue(const IConditionSource&)> EnumGetter(const TypeDescriptor* enumType, F fn) {
    return [fn, enumType](const IConditionSource& s) -> PropertyValue {
        auto* self = SourceAs<I>(s);
        if (!self) return {};
        return EnumValue{enumType, static_cast<std::int32_t>(fn(*self))};
    };
}

}  // namespace Game::Libs::Behaviors

#pragma once
// The behaviour-tree file: MessagePack values
//   array-1 header, type map {id: [qualified name, {property id: property name}]}, bin(root payload)
// or a single nil for "no tree". Nodes are [int32-fixed union key, body]; everything else refers to
// types and properties by their ids in the type map. The reader resolves names only through the
// registry (and the config's aliases), limits nesting depth, and checks every count against the
// bytes left, so a damaged file is an error, never undefined behaviour.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "ai/behaviors/BehaviorTree.h"
#include "ai/behaviors/TypeRegistry.h"

namespace Game::Libs::Behaviors {

class BehaviorTreeFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct BehaviorTreeSerializerConfig {
    // Stored type-name string -> type; consulted before the registry.
    std::unique_ptr<std::map<std::string, const TypeDescriptor*>> typeAliases;

    // Adding the same alias twice throws.
    BehaviorTreeSerializerConfig& WithTypeAlias(const std::string& typeAlias, const TypeDescriptor& type);
    const TypeDescriptor* GetTypeAlias(const std::string& typeAlias) const;
};

using SerializerConfigure = std::function<void(BehaviorTreeSerializerConfig&)>;

struct TypeInfo {
    const TypeDescriptor* type = nullptr;
    // Property id -> property; null for a stored name the type lacks.
    std::map<std::int32_t, const PropertyDescriptor*> properties;

    std::int32_t RegisterPropertyInfo(const PropertyDescriptor* property);
    const PropertyDescriptor* ResolvePropertyInfo(std::int32_t propertyId) const;  // throws for unknown ids
    std::int32_t GeneratePropertyInfoId() const;
};

class TypeMap {
public:
    std::map<std::int32_t, TypeInfo> types;

    std::pair<std::int32_t, TypeInfo*> RegisterType(const TypeDescriptor* type);
    std::pair<std::int32_t, std::int32_t> RegisterPropertyInfo(const PropertyDescriptor* property);
    const TypeInfo& ResolveTypeInfo(std::int32_t typeId) const;  // throws for unknown ids
    const PropertyDescriptor* ResolvePropertyInfo(std::int32_t typeId, std::int32_t propertyId) const;
    std::int32_t GenerateTypeId() const;
};

class BehaviorTreeSerializer {
public:
    // Deepest node nesting the reader accepts.
    static constexpr int MaxNodeDepth = 64;

    // Null for a file of a single nil. Throws BehaviorTreeFormatError or Core::MsgPackError.
    static std::unique_ptr<BehaviorTree> Deserialize(std::span<const std::uint8_t> data, const TypeRegistry& registry,
                                                     const SerializerConfigure& configure = {});
    // A null tree is written as nil. Throws BehaviorTreeFormatError for objects the format cannot hold.
    static std::vector<std::uint8_t> Serialize(const BehaviorTree* tree, const TypeRegistry& registry,
                                               const SerializerConfigure& configure = {});
};

}  // namespace Game::Libs::Behaviors

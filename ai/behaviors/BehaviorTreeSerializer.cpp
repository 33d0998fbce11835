/*
 * Converts behaviour trees to and from MessagePack. A file holds a type map, which gives numeric
 * ids to type and property names, followed by a binary payload whose nodes refer to those ids.
 * Deserialize reads the map first and hands it to Reader; Serialize runs Writer over the nodes
 * first, which fills the map, and only then writes the map ahead of the payload. Reader and Writer
 * must agree on the order of entries in each record. Node records may grow at their end, because
 * Reader skips extra entries and leaves missing ones at defaults.
 */
#include "ai/behaviors/BehaviorTreeSerializer.h"

#include <typeindex>

#include "core/Format.h"
#include "core/MsgPack.h"

namespace Game::Libs::Behaviors {
namespace {

// Stored in files as the first entry of each node pair, so changing a value makes existing files
// read as another node kind.
constexpr std::int32_t kUnionRoot = 0;
constexpr std::int32_t kUnionEvent = 1;
constexpr std::int32_t kUnionCondition = 2;
constexpr std::int32_t kUnionAction = 3;
// Stored as the first entry of each condition pair. The numbers are separate from the node keys
// above: 1 is an event node there and an integer condition here.
constexpr std::int64_t kIntUnion = 1;
constexpr std::int64_t kBoolUnion = 2;
constexpr std::int64_t kEnumUnion = 3;
constexpr int kSkipDepth = 64;

// Being noreturn, it lets callers use a checked iterator or pointer right after the call without a
// further branch.
[[noreturn]] void Fail(const std::string& message) { throw BehaviorTreeFormatError(message); }

// ---- reading -------------------------------------------------------------------------------

class Reader {
public:
    Reader(Core::MsgPackReader& in, const TypeMap& map) : in_(in), map_(map) {}

    // Nil reads as an empty list. A nil element becomes a null entry that keeps its place and that
    // the tree walk passes over, so indexes in debug paths still match the file.
    NodeList ReadNodeList(int depth) {
        NodeList list;
        if (in_.TryReadNil()) return list;
        std::uint32_t k = in_.ReadArrayHeader();
        list.reserve(k);
        for (std::uint32_t i = 0; i < k; ++i) list.push_back(ReadNode(depth));
        return list;
    }

    // A node is a pair of union key and record. The depth check bounds the recursion through
    // ReadNodeList on damaged input. Nodes directly under the root are at depth 1, so a node at
    // MaxNodeDepth is still accepted and one level more throws.
    std::unique_ptr<Node> ReadNode(int depth) {
        if (in_.TryReadNil()) return nullptr;
        if (depth > BehaviorTreeSerializer::MaxNodeDepth)
            Fail("The behaviour tree is nested deeper than " + std::to_string(BehaviorTreeSerializer::MaxNodeDepth) +
                 " levels.");
        if (in_.ReadArrayHeader() != 2) Fail("Invalid Union data was detected. Type:global::Game.Libs.Behaviors.Node");
        std::int32_t key = in_.ReadInt32();
        switch (key) {
            case kUnionRoot: return ReadRoot(depth);
            case kUnionEvent: return ReadEvent(depth);
            case kUnionCondition: return ReadCondition(depth);
            case kUnionAction: return ReadAction();
            // An unknown key costs its subtree but not the file: the record is skipped and the
            // entry becomes null. Without the skip the reader would take the record for the next
            // node.
            default: in_.Skip(kSkipDepth); return nullptr;
        }
    }

private:
    // Record bodies: members 0..n-1 in order, extra members skipped, missing ones left at defaults.
    std::uint32_t BeginRecord() { return in_.TryReadNil() ? 0 : in_.ReadArrayHeader(); }
    // With n = 4 and known = 2 it skips two values; with n at or below known it does nothing.
    // Extras left unread would shift each later read.
    void SkipExtra(std::uint32_t n, std::uint32_t known) {
        for (std::uint32_t i = known; i < n; ++i) in_.Skip(kSkipDepth);
    }

    std::unique_ptr<Node> ReadRoot(int depth) {
        auto node = std::make_unique<RootNode>();
        std::uint32_t n = BeginRecord();
        if (n > 0) node->childNodes = ReadNodeList(depth + 1);
        SkipExtra(n, 1);
        return node;
    }

    std::unique_ptr<Node> ReadEvent(int depth) {
        auto node = std::make_unique<EventNode>();
        std::uint32_t n = BeginRecord();
        if (n > 0) node->eventType = ReadTypeRef();
        if (n > 1) node->childNodes = ReadNodeList(depth + 1);
        SkipExtra(n, 2);
        return node;
    }

    std::unique_ptr<Node> ReadCondition(int depth) {
        auto node = std::make_unique<ConditionNode>();
        std::uint32_t n = BeginRecord();
        // Children come before the condition here, unlike the event record, where the list is
        // second.
        if (n > 0) node->childNodes = ReadNodeList(depth + 1);
        if (n > 1) node->condition = ReadConditionValue();
        SkipExtra(n, 2);
        return node;
    }

    std::unique_ptr<Node> ReadAction() {
        auto node = std::make_unique<ActionNode>();
        std::uint32_t n = BeginRecord();
        if (n > 0) node->actionHandler = ReadActionObject();
        SkipExtra(n, 1);
        return node;
    }

    // Nil stands for an event node without a type, which FindEventNode passes over. An id that is
    // not in the type map throws.
    const TypeDescriptor* ReadTypeRef() {
        if (in_.TryReadNil()) return nullptr;
        return map_.ResolveTypeInfo(in_.ReadInt32()).type;
    }

    // Two ids are needed because property ids are unique only within their type.
    const PropertyDescriptor* ReadPropertyRef() {
        if (in_.TryReadNil()) return nullptr;
        std::uint32_t n = in_.ReadArrayHeader();
        if (n < 2) Fail("A property reference needs a type id and a property id.");
        std::int32_t typeId = in_.ReadInt32();
        std::int32_t propertyId = in_.ReadInt32();
        SkipExtra(n, 2);
        return map_.ResolvePropertyInfo(typeId, propertyId);
    }

    std::unique_ptr<Condition> ReadConditionValue() {
        if (in_.TryReadNil()) return nullptr;
        std::uint32_t n = in_.ReadArrayHeader();
        // Too short to hold a kind and a body. The entries are still consumed to keep the reader
        // in step, and the node gets no condition, which the tree walk treats as not met.
        if (n < 2) {
            SkipExtra(n, 0);
            return nullptr;
        }
        std::int64_t kind = in_.ReadInt64();
        std::unique_ptr<Condition> result;
        if (kind == kIntUnion) {
            auto c = std::make_unique<IntCondition>();
            std::uint32_t m = BeginRecord();
            if (m > 0) c->propertyInfo = ReadPropertyRef();
            if (m > 1) c->value = in_.ReadInt32();
            if (m > 2) c->modifier = in_.ReadInt32();
            SkipExtra(m, 3);
            result = std::move(c);
        } else if (kind == kBoolUnion) {
            auto c = std::make_unique<BoolCondition>();
            std::uint32_t m = BeginRecord();
            if (m > 0) c->propertyInfo = ReadPropertyRef();
            if (m > 1) c->value = in_.ReadBool();
            SkipExtra(m, 2);
            result = std::move(c);
        } else if (kind == kEnumUnion) {
            // Unlike the other two kinds this body has no optional entries; fewer than five is an
            // error.
            std::uint32_t m = in_.ReadArrayHeader();
            if (m < 5) Fail("An enumeration condition needs five entries.");
            const TypeDescriptor* enumType = map_.ResolveTypeInfo(in_.ReadInt32()).type;
            std::int32_t declaringId = in_.ReadInt32();
            std::int32_t propertyId = in_.ReadInt32();
            std::int32_t modifier = in_.ReadInt32();
            // Stored by name, so renumbering the enumeration keeps old files readable, while
            // renaming a member does not.
            std::string member = in_.ReadString();
            SkipExtra(m, 5);
            if (!enumType || enumType->kind != TypeKind::Enumeration)
                Fail("The type '" + (enumType ? enumType->shortName : std::string("?")) + "' is not an enumeration.");
            auto c = std::make_unique<EnumCondition>(*enumType);
            c->modifier = modifier;
            c->propertyInfo = map_.ResolvePropertyInfo(declaringId, propertyId);
            // An unknown member name is a damaged file like any other: the reader's own error.
            try {
                c->SetFromStringValue(member);
            } catch (const std::invalid_argument& e) {
                Fail(e.what());
            }
            result = std::move(c);
        } else {
            // An unknown kind leaves the result null, so the file still loads but the node's
            // branch is not taken.
            in_.Skip(kSkipDepth);
        }
        SkipExtra(n, 2);
        return result;
    }

    std::unique_ptr<IActionHandler> ReadActionObject() {
        if (in_.TryReadNil()) return nullptr;
        std::uint32_t n = in_.ReadArrayHeader();
        if (n < 2) Fail("An action object needs a type id and its members.");
        const TypeDescriptor* type = map_.ResolveTypeInfo(in_.ReadInt32()).type;
        // The id comes from the file and can point at any type in the map, so the kind is checked
        // before the factory is used.
        if (!type || type->kind != TypeKind::Action)
            Fail("Unable to cast object of type '" + (type ? type->shortName : std::string("?")) +
                 "' to type 'IActionHandler'.");
        std::unique_ptr<IActionHandler> action = type->factory ? type->factory() : nullptr;
        if (!action) Fail("Could not create action handler of type '" + type->shortName + "'.");
        std::uint32_t c = in_.TryReadNil() ? 0 : in_.ReadArrayHeader();
        // The position in this array is the member's key. For c = 3 and members with keys 0 and 2,
        // entry 1 has no member and is skipped. Nil for a known member keeps the value the factory
        // gave it.
        for (std::uint32_t i = 0; i < c; ++i) {
            const ActionMemberDescriptor* member = type->FindMember(static_cast<int>(i));
            if (!member) {
                in_.Skip(kSkipDepth);
                continue;
            }
            if (in_.TryReadNil()) continue;
            member->set(*action, ReadMemberValue(*member));
        }
        SkipExtra(n, 2);
        return action;
    }

    // Brings each kind to std::int64_t, so one form of setter serves them all; a bool becomes 1 or
    // 0.
    std::int64_t ReadMemberValue(const ActionMemberDescriptor& member) {
        switch (member.kind) {
            case ValueKind::Bool: return in_.ReadBool() ? 1 : 0;
            case ValueKind::Int32: return in_.ReadInt32();
            case ValueKind::Enum:
                // Enumerations are written as numbers; a member name is accepted as well.
                if (in_.PeekType() == Core::MsgPackType::String) {
                    std::string name = in_.ReadString();
                    // A member without an enumeration descriptor gives nullopt as well and ends in
                    // the same error as an unknown name.
                    auto v = member.enumType ? member.enumType->ParseEnum(name) : std::nullopt;
                    if (!v) Fail("Requested value '" + name + "' was not found.");
                    return *v;
                }
                return in_.ReadInt32();
        }
        return 0;
    }

    Core::MsgPackReader& in_;
    const TypeMap& map_;
};

// Turns the names stored in the file into the descriptors of this run. Ids are kept as the file
// has them, so nodes can refer to them directly; a repeated type id replaces the earlier entry.
TypeMap ReadTypeMap(Core::MsgPackReader& in, const TypeRegistry& registry, const BehaviorTreeSerializerConfig& config) {
    TypeMap map;
    std::uint32_t n = in.ReadMapHeader();
    for (std::uint32_t i = 0; i < n; ++i) {
        std::int32_t id = in.ReadInt32();
        std::uint32_t entry = in.ReadArrayHeader();
        if (entry < 2) Fail("A type map entry needs a name and a property map.");
        std::string name = in.ReadString();
        // The alias is asked first, so a configured alias wins over a registered type of the same
        // name.
        const TypeDescriptor* type = config.GetTypeAlias(name);
        if (!type) type = registry.FindByName(name);
        if (!type)
            Fail("Could not find type with name " + name +
                 ". If the type namespace has changed, configure the serializer with config.UseTypeAlias<NewType>(\"" +
                 name + "\")");
        TypeInfo info;
        info.type = type;
        // Nil is taken as no properties; Serialize writes an empty map in that case.
        std::uint32_t m = in.TryReadNil() ? 0 : in.ReadMapHeader();
        for (std::uint32_t j = 0; j < m; ++j) {
            std::int32_t pid = in.ReadInt32();
            std::string pname = in.ReadString();
            info.properties[pid] = type->FindProperty(pname);
        }
        for (std::uint32_t j = 2; j < entry; ++j) in.Skip(kSkipDepth);
        map.types[id] = std::move(info);
    }
    return map;
}

// ---- writing -------------------------------------------------------------------------------

class Writer {
public:
    Writer(Core::MsgPackWriter& out, TypeMap& map, const TypeRegistry& registry)
        : out_(out), map_(map), registry_(registry) {}

    void WriteNodeList(const NodeList& list) {
        out_.WriteArrayHeader(static_cast<std::uint32_t>(list.size()));
        for (const auto& n : list) WriteNode(n.get());
    }

    void WriteNode(const Node* node) {
        if (!node) {
            out_.WriteNil();
            return;
        }
        // Each case must now write exactly two values, the key and the record, because MessagePack
        // counts entries up front and has no end mark.
        out_.WriteArrayHeader(2);
        switch (node->Kind()) {
            case NodeKind::Root:
                out_.WriteFixInt32(kUnionRoot);
                out_.WriteArrayHeader(1);
                WriteNodeList(node->Children());
                break;
            case NodeKind::Event: {
                auto* e = static_cast<const EventNode*>(node);
                out_.WriteFixInt32(kUnionEvent);
                out_.WriteArrayHeader(2);
                WriteTypeRef(e->eventType);
                WriteNodeList(e->Children());
                break;
            }
            case NodeKind::Condition: {
                auto* c = static_cast<const ConditionNode*>(node);
                out_.WriteFixInt32(kUnionCondition);
                out_.WriteArrayHeader(2);
                WriteNodeList(c->Children());
                WriteCondition(c->condition.get());
                break;
            }
            case NodeKind::Action:
                out_.WriteFixInt32(kUnionAction);
                out_.WriteArrayHeader(1);
                WriteAction(static_cast<const ActionNode*>(node)->actionHandler.get());
                break;
        }
    }

private:
    void WriteTypeRef(const TypeDescriptor* type) {
        if (!type) {
            out_.WriteNil();
            return;
        }
        // Registers the type on first use and gives the same id later, so a type is listed once in
        // the map.
        out_.WriteInt(map_.RegisterType(type).first);
    }

    void WritePropertyRef(const PropertyDescriptor* property) {
        if (!property) {
            out_.WriteNil();
            return;
        }
        auto [typeId, propertyId] = map_.RegisterPropertyInfo(property);
        out_.WriteArrayHeader(2);
        out_.WriteInt(typeId);
        out_.WriteInt(propertyId);
    }

    void WriteCondition(const Condition* condition) {
        if (!condition) {
            out_.WriteNil();
            return;
        }
        // A Fail further down leaves a half-written pair in the buffer; the exception leaves
        // Serialize before that buffer is returned.
        out_.WriteArrayHeader(2);
        if (auto* i = dynamic_cast<const IntCondition*>(condition)) {
            out_.WriteInt(kIntUnion);
            out_.WriteArrayHeader(3);
            WritePropertyRef(i->propertyInfo);
            out_.WriteInt(i->value);
            out_.WriteInt(i->modifier);
        } else if (auto* b = dynamic_cast<const BoolCondition*>(condition)) {
            out_.WriteInt(kBoolUnion);
            out_.WriteArrayHeader(2);
            WritePropertyRef(b->propertyInfo);
            out_.WriteBool(b->value);
        } else if (auto* e = dynamic_cast<const EnumCondition*>(condition)) {
            // The enumeration body stores the property's two ids inline with no nil form, so a
            // null property has no representation.
            if (!e->propertyInfo) Fail("An enumeration condition without a property cannot be written.");
            out_.WriteInt(kEnumUnion);
            out_.WriteArrayHeader(5);
            std::int32_t enumId = map_.RegisterType(&e->enumType()).first;
            auto [typeId, propertyId] = map_.RegisterPropertyInfo(e->propertyInfo);
            out_.WriteInt(enumId);
            out_.WriteInt(typeId);
            out_.WriteInt(propertyId);
            out_.WriteInt(e->modifier);
            out_.WriteString(e->GetEnumStringValue());
        } else {
            Fail("The condition class cannot be written.");
        }
    }

    void WriteAction(const IActionHandler* action) {
        if (!action) {
            out_.WriteNil();
            return;
        }
        // Looks up the dynamic class, so a subclass that is not registered itself is not found
        // under its base.
        const TypeDescriptor* type = registry_.FindByCppType(std::type_index(typeid(*action)));
        if (!type || !type->hasActionHandlerAttribute)
            Fail("The action handler '" + (type ? type->shortName : std::string(typeid(*action).name())) +
                 "' must use the attribute [ActionHandlerAttribute].");
        out_.WriteArrayHeader(2);
        out_.WriteInt(map_.RegisterType(type).first);
        // Keys become array positions, so negative and repeated keys are refused before the array
        // is written. With no members maxKey stays -1 and the array has length 0.
        int maxKey = -1;
        for (const auto& m : type->members) {
            if (m.key < 0) Fail("The member '" + m.name + "' on action handlers must use an integer [KeyAttribute].");
            for (const auto& other : type->members)
                if (&other != &m && other.key == m.key)
                    Fail("The member key " + std::to_string(m.key) + " is used twice on " + type->shortName + ".");
            maxKey = std::max(maxKey, m.key);
        }
        out_.WriteArrayHeader(static_cast<std::uint32_t>(maxKey + 1));
        // Gaps are filled with nil: keys 0 and 2 give three entries with nil in the middle, which
        // ReadActionObject skips.
        for (int k = 0; k <= maxKey; ++k) {
            const ActionMemberDescriptor* m = type->FindMember(k);
            if (!m) {
                out_.WriteNil();
            } else if (m->kind == ValueKind::Bool) {
                out_.WriteBool(m->get(*action) != 0);
            } else {
                // Covers enumerations too, which are written here as numbers, unlike the member of
                // an enumeration condition, which is written by name.
                out_.WriteInt(m->get(*action));
            }
        }
    }

    Core::MsgPackWriter& out_;
    TypeMap& map_;
    const TypeRegistry& registry_;
};

}  // namespace

// The map is created on first use. emplace does not overwrite, so repeating an alias throws and
// the first one stays. Only the descriptor's address is kept, so it must outlive the config and
// the trees read with it.
BehaviorTreeSerializerConfig& BehaviorTreeSerializerConfig::WithTypeAlias(const std::string& typeAlias,
                                                                          const TypeDescriptor& type) {
    if (!typeAliases) typeAliases = std::make_unique<std::map<std::string, const TypeDescriptor*>>();
    if (!typeAliases->emplace(typeAlias, &type).second)
        throw std::invalid_argument("An item with the same key has already been added. Key: " + typeAlias);
    return *this;
}

const TypeDescriptor* BehaviorTreeSerializerConfig::GetTypeAlias(const std::string& typeAlias) const {
    if (!typeAliases) return nullptr;
    auto it = typeAliases->find(typeAlias);
    return it == typeAliases->end() ? nullptr : it->second;
}

// Starts at size + 1 and moves up to a free id. For ids 1 and 3 it starts at 3, finds that taken
// and returns 4; the gap at 2 is not filled.
std::int32_t TypeInfo::GeneratePropertyInfoId() const {
    auto id = static_cast<std::int32_t>(properties.size()) + 1;
    while (properties.count(id)) ++id;
    return id;
}

// Compares descriptor addresses, so a property described by two objects would get two ids.
std::int32_t TypeInfo::RegisterPropertyInfo(const PropertyDescriptor* property) {
    for (const auto& [id, p] : properties)
        if (p == property) return id;
    std::int32_t id = GeneratePropertyInfoId();
    properties[id] = property;
    return id;
}

const PropertyDescriptor* TypeInfo::ResolvePropertyInfo(std::int32_t propertyId) const {
    auto it = properties.find(propertyId);
    if (it == properties.end())
        Fail(Core::Format("Could not find property with id {0} within the type {1}.", propertyId,
                          type ? type->shortName : std::string()));
    return it->second;
}

// In Serialize the map starts empty, so ids run 1, 2, 3 in the order in which types are first met.
std::int32_t TypeMap::GenerateTypeId() const {
    auto id = static_cast<std::int32_t>(types.size()) + 1;
    while (types.count(id)) ++id;
    return id;
}

std::pair<std::int32_t, TypeInfo*> TypeMap::RegisterType(const TypeDescriptor* type) {
    for (auto& [id, info] : types)
        if (info.type == type) return {id, &info};
    std::int32_t id = GenerateTypeId();
    auto& info = types[id];
    info.type = type;
    return {id, &info};
}

// Registers the declaring type first, since the property id belongs to it. The property must not
// be null.
std::pair<std::int32_t, std::int32_t> TypeMap::RegisterPropertyInfo(const PropertyDescriptor* property) {
    auto [typeId, info] = RegisterType(property->declaringType);
    return {typeId, info->RegisterPropertyInfo(property)};
}

const TypeInfo& TypeMap::ResolveTypeInfo(std::int32_t typeId) const {
    auto it = types.find(typeId);
    if (it == types.end()) Fail(Core::Format("Could not find type with id {0}.", typeId));
    return it->second;
}

const PropertyDescriptor* TypeMap::ResolvePropertyInfo(std::int32_t typeId, std::int32_t propertyId) const {
    return ResolveTypeInfo(typeId).ResolvePropertyInfo(propertyId);
}

std::unique_ptr<BehaviorTree> BehaviorTreeSerializer::Deserialize(std::span<const std::uint8_t> data,
                                                                  const TypeRegistry& registry,
                                                                  const SerializerConfigure& configure) {
    BehaviorTreeSerializerConfig config;
    if (configure) configure(config);
    Core::MsgPackReader in(data);
    // A lone nil is how Serialize stores a null tree.
    if (in.TryReadNil()) return nullptr;
    in.ReadArrayHeader();  // the header's count is not checked: two values follow it
    TypeMap map = ReadTypeMap(in, registry, config);
    if (in.AtEnd() || in.PeekType() != Core::MsgPackType::Binary) Fail("The behaviour tree file has no root payload.");
    std::vector<std::uint8_t> payload = in.ReadBinary();

    Core::MsgPackReader body(payload);
    Reader reader(body, map);
    auto tree = std::make_unique<BehaviorTree>();
    // Kept as a plain pointer, so the registry must outlive the tree.
    tree->registry = &registry;
    if (!body.TryReadNil()) {
        std::uint32_t n = body.ReadArrayHeader();
        // The payload holds the root's child list directly, not a root node, and its nodes start
        // at depth 1. A nil or empty payload leaves the default root as it is.
        if (n > 0) tree->rootNode->childNodes = reader.ReadNodeList(1);
        for (std::uint32_t i = 1; i < n; ++i) body.Skip(kSkipDepth);
    }
    return tree;
}

std::vector<std::uint8_t> BehaviorTreeSerializer::Serialize(const BehaviorTree* tree, const TypeRegistry& registry,
                                                            const SerializerConfigure& configure) {
    BehaviorTreeSerializerConfig config;
    if (configure) configure(config);
    Core::MsgPackWriter file;
    if (!tree) {
        file.WriteNil();
        return file.Take();
    }
    TypeMap map;
    Core::MsgPackWriter payload;
    Writer writer(payload, map, registry);
    payload.WriteArrayHeader(1);
    // A missing root is written as an empty list. The named object makes both branches of the
    // conditional lvalues, so no list is copied.
    static const NodeList kNone;
    writer.WriteNodeList(tree->rootNode ? tree->rootNode->Children() : kNone);

    file.WriteArrayHeader(1);
    // The map is complete by now, because writing the nodes has registered each type and property
    // they use; written earlier it would be empty.
    file.WriteMapHeader(static_cast<std::uint32_t>(map.types.size()));
    for (const auto& [id, info] : map.types) {
        file.WriteInt(id);
        file.WriteArrayHeader(2);
        // This is the name ReadTypeMap looks up, so a later rename of the type calls for an alias
        // when old files are read.
        file.WriteString(info.type->qualifiedName);
        file.WriteMapHeader(static_cast<std::uint32_t>(info.properties.size()));
        for (const auto& [pid, p] : info.properties) {
            file.WriteInt(pid);
            file.WriteString(p ? p->name : std::string());
        }
    }
    file.WriteBinary(payload.Bytes());
    return file.Take();
}

}  // namespace Game::Libs::Behaviors

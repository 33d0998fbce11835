/*
 * Builds a behaviour tree from its JSON source and prints a tree back as JSON. Compiling descends
 * from the event list through rules to tests and actions, handing down a location string for
 * messages and the event type that decides which properties and actions may be used. The first
 * mistake found throws TreeSourceError, and the half-built nodes are released by their unique_ptr
 * owners. Dumping walks the same shape in the other direction but writes placeholders where a part
 * is absent. The two directions have to agree on operator spelling and on the short form for
 * actions with one member, so change them together.
 */
#include "ai/behaviors/BehaviorTreeSource.h"

#include <charconv>

#include "core/NSJson.h"
#include <set>
#include <sstream>

namespace Game::Libs::Behaviors {
namespace {

using Json = nlohmann::ordered_json;

// Because this never returns, callers use a pointer or optional right after the check that calls
// it, with no else branch.
[[noreturn]] void Fail(const std::string& where, const std::string& message) {
    throw TreeSourceError(where + ": " + message);
}

struct Test {
    std::string property;
    std::string op;
    std::string value;
};

// Tokens are split on whitespace alone, so "count >= 3" gives three parts while "count>=3" is a
// single token and is refused.
Test SplitTest(const std::string& where, const std::string& text) {
    std::istringstream in(text);
    Test t;
    std::string extra;
    // The second read has to fail: a fourth token means trailing text, which would otherwise be
    // dropped silently.
    if (!(in >> t.property >> t.op >> t.value) || (in >> extra))
        Fail(where, "a test reads '<property> <operator> <value>', not '" + text + "'");
    return t;
}

// Accepts a decimal number only if it fills the whole string and fits 32 bits. "12x" stops before
// the end and "3000000000" is out of range, so both give nullopt; so do an empty string and a
// leading "+".
std::optional<std::int32_t> ParseInt(const std::string& s) {
    std::int32_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

// The "#" form carries modifiers that have no operator spelling: "#7" gives 7, and a bare "#"
// gives nullopt. DumpTest writes the same form, so such a condition can be printed and compiled
// again.
std::optional<std::int32_t> IntModifier(const std::string& op) {
    if (op == "==") return IntCondition::Equals;
    if (op == "!=") return IntCondition::NotEquals;
    if (op == "<") return IntCondition::LessThan;
    if (op == "<=") return IntCondition::LessThanOrEquals;
    if (op == ">") return IntCondition::GreaterThan;
    if (op == ">=") return IntCondition::GreaterThanOrEquals;
    if (op.size() > 1 && op[0] == '#') return ParseInt(op.substr(1));  // a raw modifier number
    return std::nullopt;
}

// Holds nothing but the registry reference, so no state passes from one event to the next. The
// methods call each other recursively: CompileRules calls CompileRule, which calls CompileRules
// again for a "then" list.
class Compiler {
public:
    explicit Compiler(const TypeRegistry& registry) : registry_(registry) {}

    std::unique_ptr<BehaviorTree> Compile(const Json& source) {
        if (!source.is_object() || !source.contains("events") || !source["events"].is_array())
            Fail("tree", "the source needs an \"events\" list");
        auto tree = std::make_unique<BehaviorTree>();
        // The tree keeps the address of the caller's registry, and its nodes point at descriptors
        // found there, so the registry must outlive the tree.
        tree->registry = &registry_;
        // Keyed by descriptor rather than by spelling, so an event type can own one entry at most.
        std::set<const TypeDescriptor*> seen;
        for (std::size_t i = 0; i < source["events"].size(); ++i) {
            const Json& e = source["events"][i];
            std::string where = "events[" + std::to_string(i) + "]";
            if (!e.is_object() || !e.contains("event") || !e["event"].is_string())
                Fail(where, "an event entry needs an \"event\" name");
            // Refusing other keys turns a misspelt "rules" into an error that names the key.
            for (const auto& [key, _] : e.items())
                if (key != "event" && key != "rules") Fail(where, "unknown key \"" + key + "\"");
            const std::string name = e["event"].get<std::string>();
            const TypeDescriptor* type = registry_.FindByShortName(name);
            if (!type || type->kind != TypeKind::Event) Fail(where, "unknown event '" + name + "'");
            if (!seen.insert(type).second) Fail(where, "event '" + name + "' appears twice; only the first would run");
            auto node = std::make_unique<EventNode>();
            node->eventType = type;
            // When "rules" is absent the reference binds to a temporary empty array, which lives
            // as long as the reference. The empty list is then turned down by the check on the
            // last rule.
            const Json& rules = e.contains("rules") ? e["rules"] : Json::array();
            node->childNodes = CompileRules(where + " " + name, rules, type);
            // Only the event's own list is held to this. A nested "then" list may be empty or end
            // in a condition, because the closing action of the outer list still follows it. The
            // null test comes before Kind() since a JSON null rule compiles to an empty entry.
            if (node->childNodes.empty() || !node->childNodes.back() ||
                node->childNodes.back()->Kind() != NodeKind::Action)
                Fail(where, "event '" + name + "' can end without an action: its last rule must be an unconditional \"do\"");
            tree->rootNode->childNodes.push_back(std::move(node));
        }
        return tree;
    }

private:
    // The location grows with each level: rule 0 inside rule 2 of the first event is reported as
    // "events[0] BidEvent rule 2 rule 0".
    NodeList CompileRules(const std::string& where, const Json& rules, const TypeDescriptor* event) {
        if (!rules.is_array()) Fail(where, "rules must be a list");
        NodeList list;
        for (std::size_t i = 0; i < rules.size(); ++i)
            list.push_back(CompileRule(where + " rule " + std::to_string(i), rules[i], event));
        return list;
    }

    // A null rule is kept as an empty entry instead of being skipped, so the rules after it keep
    // their positions; DumpNode prints it as null again.
    std::unique_ptr<Node> CompileRule(const std::string& where, const Json& rule, const TypeDescriptor* event) {
        if (rule.is_null()) return nullptr;
        if (!rule.is_object()) Fail(where, "a rule is an object with \"if\"/\"then\" or \"do\"");
        if (rule.contains("do")) {
            if (rule.size() != 1) Fail(where, "a \"do\" rule holds nothing else");
            return CompileAction(where, rule["do"], event);
        }
        // With both keys present, a size of two proves there is no third key.
        if (!rule.contains("if") || !rule.contains("then") || rule.size() != 2)
            Fail(where, "a condition rule holds exactly \"if\" and \"then\"");
        std::vector<std::string> tests;
        if (rule["if"].is_string()) {
            tests.push_back(rule["if"].get<std::string>());
        } else if (rule["if"].is_array() && !rule["if"].empty()) {
            for (const auto& t : rule["if"]) {
                if (!t.is_string()) Fail(where, "each test is a string");
                tests.push_back(t.get<std::string>());
            }
        } else {
            Fail(where, "\"if\" is a test or a non-empty list of tests");
        }
        // The "then" rules are compiled before the tests, so when both contain mistakes the one in
        // "then" is reported.
        NodeList inner = CompileRules(where, rule["then"], event);
        // Nest innermost first: the last test holds the "then" rules.
        std::unique_ptr<ConditionNode> node;
        // For tests [a, b] the first pass builds b and gives it the "then" rules, and the second
        // builds a with b as its only child; a is returned. node is null only on the first pass,
        // and tests is never empty here, so inner is placed exactly once.
        for (auto it = tests.rbegin(); it != tests.rend(); ++it) {
            auto c = std::make_unique<ConditionNode>();
            c->condition = CompileTest(where, *it, event);
            if (node) c->childNodes.push_back(std::move(node));
            else c->childNodes = std::move(inner);
            node = std::move(c);
        }
        return node;
    }

    // Searches the condition sources that allow this event in registry order. If two of them
    // declare the same property name, the earlier one wins.
    const PropertyDescriptor* FindProperty(const std::string& name, const TypeDescriptor* event) const {
        for (const auto& t : registry_.Types()) {
            if (t->kind != TypeKind::ConditionSource || !t->AllowsEvent(event)) continue;
            if (auto* p = t->FindProperty(name)) return p;
        }
        return nullptr;
    }

    std::unique_ptr<Condition> CompileTest(const std::string& where, const std::string& text,
                                           const TypeDescriptor* event) {
        Test t = SplitTest(where, text);
        const PropertyDescriptor* p = FindProperty(t.property, event);
        if (!p) Fail(where, "no condition property '" + t.property + "' is declared for " + event->shortName);
        switch (p->kind) {
            case ValueKind::Bool: {
                if (t.op != "==" && t.op != "!=") Fail(where, "'" + t.property + "' is a truth value: use == or !=");
                if (t.value != "true" && t.value != "false")
                    Fail(where, "'" + t.property + "' is compared with true or false");
                auto c = std::make_unique<BoolCondition>();
                c->propertyInfo = p;
                // Folds the operator into the stored value: "x != false" compares false with false
                // and stores true. The original operator is not kept, so DumpTest prints that test
                // as "x == true".
                c->value = (t.value == "true") == (t.op == "==");
                return c;
            }
            case ValueKind::Int32: {
                auto modifier = IntModifier(t.op);
                if (!modifier) Fail(where, "unknown operator '" + t.op + "'");
                auto value = ParseInt(t.value);
                if (!value) Fail(where, "'" + t.property + "' is an integer; '" + t.value + "' is not");
                auto c = std::make_unique<IntCondition>();
                c->propertyInfo = p;
                c->value = *value;
                c->modifier = *modifier;
                return c;
            }
            case ValueKind::Enum: {
                if (t.op != "==" && t.op != "!=") Fail(where, "'" + t.property + "' is an enumeration: use == or !=");
                // Checked before the condition is built, so SetFromStringValue receives only names
                // that ParseEnum accepts.
                if (!p->enumType->ParseEnum(t.value))
                    Fail(where, "'" + t.value + "' is not a member of " + p->enumType->shortName);
                auto c = std::make_unique<EnumCondition>(*p->enumType);
                c->propertyInfo = p;
                c->modifier = t.op == "==" ? EnumCondition::Equals : EnumCondition::NotEquals;
                c->SetFromStringValue(t.value);
                return c;
            }
        }
        return nullptr;
    }

    // Whatever the member's kind, its value travels as a 64-bit integer, the common form that the
    // descriptor's set and get use: true becomes 1, and an enumeration name becomes its number.
    std::int64_t MemberValue(const std::string& where, const ActionMemberDescriptor& m, const Json& v) {
        switch (m.kind) {
            case ValueKind::Bool:
                if (!v.is_boolean()) Fail(where, "'" + m.name + "' takes true or false");
                return v.get<bool>() ? 1 : 0;
            case ValueKind::Int32:
                if (!v.is_number_integer()) Fail(where, "'" + m.name + "' takes an integer");
                return v.get<std::int32_t>();
            case ValueKind::Enum: {
                if (!v.is_string()) Fail(where, "'" + m.name + "' takes a member name of " + m.enumType->shortName);
                auto parsed = m.enumType->ParseEnum(v.get<std::string>());
                if (!parsed)
                    Fail(where, "'" + v.get<std::string>() + "' is not a member of " + m.enumType->shortName);
                return *parsed;
            }
        }
        return 0;
    }

    // The action's arguments take three forms: an object naming members, a bare value for a class
    // with exactly one member, as in {"BidAction": "Hokum"}, or null to set nothing.
    std::unique_ptr<Node> CompileAction(const std::string& where, const Json& action, const TypeDescriptor* event) {
        if (!action.is_object() || action.size() != 1) Fail(where, "\"do\" names one action class");
        const std::string className = action.begin().key();
        const Json& args = action.begin().value();
        const TypeDescriptor* type = registry_.FindByShortName(className);
        // A type without a factory is refused as well, since the handler is created by calling it
        // below.
        if (!type || type->kind != TypeKind::Action || !type->factory) Fail(where, "unknown action '" + className + "'");
        if (!type->AllowsEvent(event)) Fail(where, "action '" + className + "' is not declared for " + event->shortName);
        auto node = std::make_unique<ActionNode>();
        node->actionHandler = type->factory();
        // Members left out of the object keep the values the factory gave them.
        if (args.is_object()) {
            for (const auto& [name, value] : args.items()) {
                const ActionMemberDescriptor* m = type->FindMemberByName(name);
                if (!m) Fail(where, "action '" + className + "' has no member '" + name + "'");
                m->set(*node->actionHandler, MemberValue(where, *m, value));
            }
        } else if (!args.is_null()) {
            // A bare value does not say which member it belongs to, so it is accepted only when
            // there is a single candidate.
            if (type->members.size() != 1) Fail(where, "action '" + className + "' needs its members named");
            const auto& m = type->members.front();
            m.set(*node->actionHandler, MemberValue(where, m, args));
        }
        return node;
    }

    const TypeRegistry& registry_;
};

Json DumpValue(const ActionMemberDescriptor& m, std::int64_t v) {
    switch (m.kind) {
        case ValueKind::Bool: return v != 0;
        case ValueKind::Int32: return v;
        case ValueKind::Enum: {
            std::string name = m.enumType->EnumName(static_cast<std::int32_t>(v));
            // The name is parsed back to tell a real member name from whatever EnumName returns
            // for other numbers. Those are printed as plain numbers, which MemberValue refuses for
            // an enumeration.
            if (m.enumType->ParseEnum(name)) return name;
            return v;  // a number that is no member
        }
    }
    return nullptr;
}

std::string DumpTest(const Condition& c) {
    std::string property = c.propertyInfo ? c.propertyInfo->name : "<missing>";
    if (auto* b = dynamic_cast<const BoolCondition*>(&c)) return property + " == " + (b->value ? "true" : "false");
    if (auto* i = dynamic_cast<const IntCondition*>(&c)) {
        // Indexed by the modifier itself, so the order must match the numeric values of the
        // IntCondition constants, and the bounds test below must match the table's length.
        static const char* ops[] = {"==", "!=", "<", "<=", ">", ">="};
        std::string op;
        if (i->modifier >= 0 && i->modifier <= 5) {
            op = ops[i->modifier];
        } else {
            // A modifier of 7 is printed as "#7", which IntModifier reads back as 7.
            op = std::to_string(i->modifier);
            op.insert(op.begin(), '#');
        }
        return property + " " + op + " " + std::to_string(i->value);
    }
    if (auto* e = dynamic_cast<const EnumCondition*>(&c))
        return property + " " + (e->modifier == EnumCondition::Equals ? "==" : "!=") + " " + e->GetEnumStringValue();
    return property + " ?";
}

// Declared ahead because DumpList and DumpNode call each other.
Json DumpNode(const Node* node, const TypeRegistry& registry);

Json DumpList(const NodeList& list, const TypeRegistry& registry) {
    Json out = Json::array();
    for (const auto& n : list) out.push_back(DumpNode(n.get(), registry));
    return out;
}

Json DumpNode(const Node* node, const TypeRegistry& registry) {
    if (!node) return nullptr;
    switch (node->Kind()) {
        case NodeKind::Condition: {
            auto* c = static_cast<const ConditionNode*>(node);
            Json j;
            j["if"] = c->condition ? DumpTest(*c->condition) : "<no condition>";
            j["then"] = DumpList(c->Children(), registry);
            return j;
        }
        case NodeKind::Action: {
            const IActionHandler* a = static_cast<const ActionNode*>(node)->actionHandler.get();
            Json j;
            if (!a) {
                j["do"] = nullptr;
                return j;
            }
            // typeid on the dereferenced handler gives its run-time class, which is how a handler
            // held through its interface leads back to its descriptor.
            const TypeDescriptor* type = registry.FindByCppType(std::type_index(typeid(*a)));
            if (!type) {
                j["do"] = "<unregistered action>";
                return j;
            }
            Json args;
            // Mirrors the short form in CompileAction. A class with no members prints an empty
            // object, which compiles back as nothing to set.
            if (type->members.size() == 1) {
                args = DumpValue(type->members.front(), type->members.front().get(*a));
            } else {
                args = Json::object();
                for (const auto& m : type->members) args[m.name] = DumpValue(m, m.get(*a));
            }
            j["do"][type->shortName] = args;
            return j;
        }
        case NodeKind::Event: {
            auto* e = static_cast<const EventNode*>(node);
            Json j;
            j["event"] = e->eventType ? Json(e->eventType->shortName) : Json(nullptr);
            j["rules"] = DumpList(e->Children(), registry);
            return j;
        }
        // Reached only for a root node nested inside a tree, as DumpTreeSource starts from the
        // root's children.
        case NodeKind::Root: {
            Json j;
            j["root"] = DumpList(node->Children(), registry);
            return j;
        }
    }
    return nullptr;
}

}  // namespace

std::unique_ptr<BehaviorTree> CompileTreeSource(const nlohmann::ordered_json& source, const TypeRegistry& registry) {
    return Compiler(registry).Compile(source);
}

// Parse failures are rethrown as TreeSourceError, so callers handle one error type for bad syntax
// and bad content alike. Comments in the JSON text are allowed.
std::unique_ptr<BehaviorTree> CompileTreeSourceText(std::string_view text, const TypeRegistry& registry) {
    Json source;
    try {
        source = Core::ParseJsonDocument<Json>(text, /*ignoreComments=*/true);
    } catch (const Core::JsonException& e) {
        throw TreeSourceError(std::string("tree: not valid JSON: ") + e.what());
    }
    return CompileTreeSource(source, registry);
}

// A tree without a root gives an empty "events" list. An empty entry among the events is printed
// as null, which Compile does not accept as an event.
nlohmann::ordered_json DumpTreeSource(const BehaviorTree& tree, const TypeRegistry& registry) {
    Json out;
    out["events"] = Json::array();
    if (!tree.rootNode) return out;
    for (const auto& n : tree.rootNode->Children()) out["events"].push_back(DumpNode(n.get(), registry));
    return out;
}

}  // namespace Game::Libs::Behaviors

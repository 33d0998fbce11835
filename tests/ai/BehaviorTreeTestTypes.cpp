/*
 * Builds the type registry that the tree tests share, and small helpers that assemble nodes by
 * hand and run a finished tree. The registry ties names to events, an enumeration, readable
 * properties and actions. The node builders look their descriptors up in it, so hand-made nodes
 * and compiled ones refer to the same types. RunTree turns the actions a tree yields into plain
 * integers that a test can compare.
 */
#include "BehaviorTreeTestTypes.h"

namespace BtTest {

// The lambda runs once, on the first call. The registry is never deleted, so descriptor pointers
// kept in trees stay valid until the process ends.
const B::TypeRegistry& Registry() {
    static const B::TypeRegistry* registry = [] {
        auto* r = new B::TypeRegistry();
        // The address of this descriptor is stored further down, after more Add calls, so Add has
        // to keep earlier descriptors where they are.
        auto& testEvent = r->Add<TestEvent>(kTestEventName, "TestEvent", B::TypeKind::Event);
        auto& otherEvent = r->Add<OtherEvent>("BtTest.OtherEvent, BtTest", "OtherEvent", B::TypeKind::Event);
        auto& colour = r->Add<Colour>("BtTest.Colour, BtTest", "Colour", B::TypeKind::Enumeration);
        // The numbers must match the Colour enumerators, because values are cast straight between
        // the two.
        colour.enumMembers = {{"Red", 0}, {"Green", 1}, {"Blue", 2}};
        auto& source = r->Add<ITestConditions>("BtTest.ITestConditions, BtTest", "ITestConditions",
                                               B::TypeKind::ConditionSource);
        // Conditions may be used under both events while the actions below list TestEvent alone.
        // That lets a test show an action refused under OtherEvent for its own sake.
        source.eventTypes = {&testEvent, &otherEvent};
        source.AddProperty("count", B::ValueKind::Int32, nullptr,
                           B::IntGetter<ITestConditions>([](const ITestConditions& s) { return s.count(); }));
        source.AddProperty("flag", B::ValueKind::Bool, nullptr,
                           B::BoolGetter<ITestConditions>([](const ITestConditions& s) { return s.flag(); }));
        source.AddProperty("colour", B::ValueKind::Enum, &colour,
                           B::EnumGetter<ITestConditions>(&colour, [](const ITestConditions& s) { return s.colour(); }));
        // The getter ignores its source and returns a default-built PropertyValue, although the
        // property is declared as Int32.
        source.AddProperty("nothing", B::ValueKind::Int32, nullptr,
                           [](const B::IConditionSource&) { return B::PropertyValue{}; });
        // This property and the next declare one kind and read another: here a Bool is read by an
        // integer getter that yields 1, below an Int32 is read by a bool getter that yields true.
        source.AddProperty("intAsBool", B::ValueKind::Bool, nullptr,
                           B::IntGetter<ITestConditions>([](const ITestConditions& s) { return s.boolish(); }));
        source.AddProperty("boolAsInt", B::ValueKind::Int32, nullptr,
                           B::BoolGetter<ITestConditions>([](const ITestConditions&) { return true; }));

        auto& pick = r->Add<PickAction>(kPickActionName, "PickAction", B::TypeKind::Action);
        pick.eventTypes = {&testEvent};
        pick.hasActionHandlerAttribute = true;
        pick.factory = [] { return std::make_unique<PickAction>(); };
        // Member values travel as 64-bit integers whatever their real type. The accessors downcast
        // with static_cast, which checks nothing, so they must be handed a PickAction and no other
        // handler.
        pick.members.push_back({0, "colour", B::ValueKind::Enum, &colour,
                                [](const B::IActionHandler& a) {
                                    return static_cast<std::int64_t>(static_cast<const PickAction&>(a).colour);
                                },
                                [](B::IActionHandler& a, std::int64_t v) {
                                    static_cast<PickAction&>(a).colour = static_cast<Colour>(v);
                                }});
        auto& two = r->Add<TwoFieldAction>("BtTest.TwoFieldAction, BtTest", "TwoFieldAction", B::TypeKind::Action);
        two.eventTypes = {&testEvent};
        two.hasActionHandlerAttribute = true;
        two.factory = [] { return std::make_unique<TwoFieldAction>(); };
        two.members.push_back({0, "amount", B::ValueKind::Int32, nullptr,
                               [](const B::IActionHandler& a) {
                                   return static_cast<std::int64_t>(static_cast<const TwoFieldAction&>(a).amount);
                               },
                               [](B::IActionHandler& a, std::int64_t v) {
                                   static_cast<TwoFieldAction&>(a).amount = static_cast<std::int32_t>(v);
                               }});
        // The keys run 0 then 2, so code that takes a key for a position in the list goes wrong on
        // this type.
        two.members.push_back({2, "loud", B::ValueKind::Bool, nullptr,
                               [](const B::IActionHandler& a) {
                                   return static_cast<std::int64_t>(static_cast<const TwoFieldAction&>(a).loud);
                               },
                               [](B::IActionHandler& a, std::int64_t v) { static_cast<TwoFieldAction&>(a).loud = v != 0; }});
        // Has a factory, but hasActionHandlerAttribute and eventTypes keep their defaults, unlike
        // the two actions above.
        auto& plain = r->Add<NoAttributeAction>("BtTest.NoAttributeAction, BtTest", "NoAttributeAction",
                                                B::TypeKind::Action);
        plain.factory = [] { return std::make_unique<NoAttributeAction>(); };
        return r;
    }();
    return *registry;
}

// The result of Find is dereferenced without a check, which relies on Registry having added
// ITestConditions.
const B::PropertyDescriptor* Property(const char* name) {
    return Registry().Find<ITestConditions>()->FindProperty(name);
}

// The modifier is passed through as a raw number. The condition is filled in before the move,
// since c is empty afterwards. Nothing but the condition is set on the node; the caller links it
// into a tree.
std::unique_ptr<B::ConditionNode> IntNode(const char* property, std::int32_t value, std::int32_t modifier) {
    auto c = std::make_unique<B::IntCondition>();
    c->propertyInfo = Property(property);
    c->value = value;
    c->modifier = modifier;
    auto n = std::make_unique<B::ConditionNode>();
    n->condition = std::move(c);
    return n;
}

// Takes no modifier, so the node tests the property against the value alone.
std::unique_ptr<B::ConditionNode> BoolNode(const char* property, bool value) {
    auto c = std::make_unique<B::BoolCondition>();
    c->propertyInfo = Property(property);
    c->value = value;
    auto n = std::make_unique<B::ConditionNode>();
    n->condition = std::move(c);
    return n;
}

std::unique_ptr<B::ConditionNode> EnumNode(const char* property, Colour value, std::int32_t modifier) {
    // Unlike the other conditions, this one needs the enumeration's descriptor when it is
    // constructed.
    auto c = std::make_unique<B::EnumCondition>(*Registry().Find<Colour>());
    c->propertyInfo = Property(property);
    c->value = static_cast<std::int32_t>(value);
    c->modifier = modifier;
    auto n = std::make_unique<B::ConditionNode>();
    n->condition = std::move(c);
    return n;
}

std::unique_ptr<B::ActionNode> Pick(Colour colour) {
    auto a = std::make_unique<PickAction>();
    a->colour = colour;
    auto n = std::make_unique<B::ActionNode>();
    n->actionHandler = std::move(a);
    return n;
}

std::unique_ptr<B::EventNode> Event(const B::TypeDescriptor* type) {
    auto e = std::make_unique<B::EventNode>();
    // A plain pointer: the registry keeps ownership of the descriptor.
    e->eventType = type;
    return e;
}

std::vector<int> RunTree(const B::BehaviorTree& tree, const TestSource& source) {
    std::vector<int> seen;
    tree.RunEvent<TestEvent>(source, [&](B::IActionHandler* a) {
        // The cast gives null both for a null handler and for an action of another type, so a
        // TwoFieldAction is recorded as -1 as well. A Blue pick is recorded as 2.
        auto* pick = dynamic_cast<PickAction*>(a);
        seen.push_back(pick ? static_cast<int>(pick->colour) : -1);
    });
    return seen;
}

}  // namespace BtTest

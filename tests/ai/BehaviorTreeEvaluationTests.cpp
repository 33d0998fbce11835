/*
 * Checks how a tree picks its action: single conditions are first tested directly against values,
 * then whole trees are run against a source whose properties the test sets. Trees are built by
 * hand from nodes, and RunTree gives back the picked colours as numbers, with Red 0, Green 1 and
 * Blue 2. Most trees place a pick that must not be reached ahead of the one expected, so a
 * condition that is wrongly met shows up as a different number.
 */
#include <gtest/gtest.h>

#include "BehaviorTreeTestTypes.h"

namespace B = Game::Libs::Behaviors;
using namespace BtTest;

namespace {

const B::TypeDescriptor* TestEventType() { return Registry().Find<TestEvent>(); }
const B::TypeDescriptor* OtherEventType() { return Registry().Find<OtherEvent>(); }

// One row of the comparison table. The modifier is a plain number, so that values outside the
// named comparisons can be tested as well.
struct ModifierCase {
    std::int32_t modifier;
    std::int32_t value;
    std::int32_t actual;
    bool met;
};
// GoogleTest finds this by argument-dependent lookup and uses it in failure messages, so it must
// stay in the namespace of ModifierCase.
void PrintTo(const ModifierCase& c, std::ostream* os) {
    *os << "modifier " << c.modifier << ", value " << c.value << ", actual " << c.actual << (c.met ? ": met" : ": not met");
}

class IntConditionTable : public ::testing::TestWithParam<ModifierCase> {};

// The actual value stands on the left: modifier 4 with value 3 asks whether the actual value is
// greater than 3, so 4 meets it and 3 does not.
TEST_P(IntConditionTable, ComparesByModifier) {
    const auto& c = GetParam();
    B::IntCondition condition;
    condition.value = c.value;
    condition.modifier = c.modifier;
    EXPECT_EQ(condition.DoesMeetCondition(B::PropertyValue{c.actual}), c.met);
    // A missing value or one of another kind is never met, whatever the modifier.
    EXPECT_FALSE(condition.DoesMeetCondition(B::PropertyValue{}));
    EXPECT_FALSE(condition.DoesMeetCondition(B::PropertyValue{true}));
}

// Modifiers 0 to 5 are tried on both sides of their boundary. The rows for 6 and -1 fix the rule
// that a number outside that range is met by any integer, even -100 against 3.
INSTANTIATE_TEST_SUITE_P(Modifiers, IntConditionTable,
                         ::testing::Values(ModifierCase{0, 3, 3, true}, ModifierCase{0, 3, 4, false},
                                           ModifierCase{1, 3, 4, true}, ModifierCase{1, 3, 3, false},
                                           ModifierCase{2, 3, 2, true}, ModifierCase{2, 3, 0, true},
                                           ModifierCase{2, 3, -5, true}, ModifierCase{2, 3, 3, false},
                                           ModifierCase{3, 3, 3, true}, ModifierCase{3, 3, 4, false},
                                           ModifierCase{4, 3, 4, true}, ModifierCase{4, 3, 3, false},
                                           ModifierCase{5, 3, 3, true}, ModifierCase{5, 3, 2, false},
                                           ModifierCase{6, 3, -100, true}, ModifierCase{-1, 3, 100, true}),
                         [](const ::testing::TestParamInfo<ModifierCase>& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // sign is spelled out: the row {2, 3, -5} becomes
                             // Modifier2Value3ActualMinus5.
                             auto number = [](int v) { return v < 0 ? "Minus" + std::to_string(-v) : std::to_string(v); };
                             const auto& c = info.param;
                             // All three numbers go into the name because names within a suite
                             // must be unique.
                             return "Modifier" + number(c.modifier) + "Value" + number(c.value) + "Actual" + number(c.actual);
                         });

TEST(Conditions, BoolAndEnumAreGuarded) {
    B::BoolCondition b;
    b.value = false;
    EXPECT_TRUE(b.DoesMeetCondition(B::PropertyValue{false}));
    EXPECT_FALSE(b.DoesMeetCondition(B::PropertyValue{true}));
    // An integer 0 is not taken for false; the kind of the value has to match before the values
    // are compared.
    EXPECT_FALSE(b.DoesMeetCondition(B::PropertyValue{std::int32_t{0}}));
    EXPECT_FALSE(b.DoesMeetCondition(B::PropertyValue{}));

    const auto* colour = Registry().Find<Colour>();
    B::EnumCondition e(*colour);
    e.value = 1;
    for (std::int32_t modifier : {0, 1, 2, -3}) {
        e.modifier = modifier;
        // Modifier 0 tests for equality and the other numbers tried, 2 and -3 included, act as
        // NotEquals. This differs from the integer condition, where an unknown modifier is met by
        // any integer.
        bool equalsMode = modifier == 0;
        EXPECT_EQ(e.DoesMeetCondition(B::EnumValue{colour, 1}), equalsMode) << modifier;
        EXPECT_EQ(e.DoesMeetCondition(B::EnumValue{colour, 2}), !equalsMode) << modifier;
        // Absent, another kind, or a member of another enumeration: never met, not even NotEquals.
        EXPECT_FALSE(e.DoesMeetCondition(B::PropertyValue{})) << modifier;
        EXPECT_FALSE(e.DoesMeetCondition(B::PropertyValue{std::int32_t{2}})) << modifier;
        EXPECT_FALSE(e.DoesMeetCondition(B::EnumValue{nullptr, 2})) << modifier;
    }
    EXPECT_EQ(e.GetEnumStringValue(), "Green");
    e.SetFromStringValue("Blue");
    EXPECT_EQ(e.value, 2);
    // Member names are matched with their case, and an unknown name throws rather than leaving the
    // old value silently in place.
    EXPECT_THROW(e.SetFromStringValue("blue"), std::invalid_argument);
}

// The root's children are searched for the first event node of the right type, and the search ends
// there even if further nodes match. Inside it the children are tried in order until one yields an
// action.
TEST(Evaluation, FirstMatchingEventNodeOnlyAndFallThrough) {
    B::BehaviorTree tree;
    auto& root = tree.rootNode->childNodes;
    root.push_back(Pick(Colour::Blue));  // not an event node: passed over
    auto other = Event(OtherEventType());
    other->childNodes.push_back(Pick(Colour::Blue));
    root.push_back(std::move(other));

    auto first = Event(TestEventType());
    // A holds, its only child B does not: the walk leaves A without an action and takes Y.
    auto a = BoolNode("flag", true);
    auto b = IntNode("count", 5, B::IntCondition::GreaterThan);
    b->childNodes.push_back(Pick(Colour::Blue));
    a->childNodes.push_back(std::move(b));
    first->childNodes.push_back(std::move(a));
    first->childNodes.push_back(nullptr);  // an empty entry is a failed child
    auto nested = Event(TestEventType());   // an event node below the top level never matches
    nested->childNodes.push_back(Pick(Colour::Blue));
    first->childNodes.push_back(std::move(nested));
    first->childNodes.push_back(Pick(Colour::Green));
    root.push_back(std::move(first));

    auto second = Event(TestEventType());
    second->childNodes.push_back(Pick(Colour::Red));
    root.push_back(std::move(second));

    TestSource source;
    source.flagValue = true;
    source.countValue = 3;
    // With count 3 the flag test holds, but 3 > 5 fails beneath it. The walk then passes the null
    // entry and the nested event node and reaches Green. The second TestEvent node is not run, or
    // a 0 would follow.
    EXPECT_EQ(RunTree(tree, source), std::vector<int>{1});  // Green, once
    source.countValue = 6;
    // With count 6 the inner test holds as well, so Blue ends the walk before Green is tried.
    EXPECT_EQ(RunTree(tree, source), std::vector<int>{2});  // Blue
}

// Goes through three ways of finding nothing: no event node, an event node without children, and a
// condition that fails. In none of them is the callback invoked.
TEST(Evaluation, NoActionReachedMeansNoCallback) {
    B::BehaviorTree tree;
    TestSource source;
    EXPECT_TRUE(RunTree(tree, source).empty());  // no event node at all
    tree.rootNode->childNodes.push_back(Event(TestEventType()));
    EXPECT_TRUE(RunTree(tree, source).empty());  // event node without children
    auto e = Event(TestEventType());
    auto c = BoolNode("flag", true);
    c->childNodes.push_back(Pick(Colour::Blue));
    e->childNodes.push_back(std::move(c));
    tree.rootNode->childNodes.clear();
    tree.rootNode->childNodes.push_back(std::move(e));
    EXPECT_TRUE(RunTree(tree, source).empty());  // its only condition fails
}

// Each condition placed before the empty action guards a Blue pick, so if one of them were met the
// result would be 2 instead of -1.
TEST(Evaluation, MissingOrWrongKindValuesAndEmptyParts) {
    B::BehaviorTree tree;
    auto e = Event(TestEventType());
    for (const char* p : {"nothing", "intAsBool"}) {
        auto c = BoolNode(p, true);
        c->childNodes.push_back(Pick(Colour::Blue));
        e->childNodes.push_back(std::move(c));
    }
    auto ne = IntNode("boolAsInt", 0, B::IntCondition::NotEquals);  // a truth value never meets an int test
    ne->childNodes.push_back(Pick(Colour::Blue));
    e->childNodes.push_back(std::move(ne));
    auto noCondition = std::make_unique<B::ConditionNode>();
    noCondition->childNodes.push_back(Pick(Colour::Blue));
    e->childNodes.push_back(std::move(noCondition));
    // Modifier 6 is met by any integer, so the missing property is the only thing that can make
    // this node fail.
    auto noProperty = IntNode("count", 0, 6);  // always met, but reads no property
    noProperty->condition->propertyInfo = nullptr;
    noProperty->childNodes.push_back(Pick(Colour::Blue));
    e->childNodes.push_back(std::move(noProperty));
    e->childNodes.push_back(std::make_unique<B::ActionNode>());  // empty action still ends the walk
    e->childNodes.push_back(Pick(Colour::Green));
    tree.rootNode->childNodes.push_back(std::move(e));
    TestSource source;
    // The -1 stands for the action node without a handler; Green after it is not reached, as the
    // walk has already ended.
    EXPECT_EQ(RunTree(tree, source), std::vector<int>{-1});
}

TEST(Evaluation, EnumConditionReadsTheSource) {
    B::BehaviorTree tree;
    auto e = Event(TestEventType());
    auto c = EnumNode("colour", Colour::Green, B::EnumCondition::NotEquals);
    c->childNodes.push_back(Pick(Colour::Blue));
    e->childNodes.push_back(std::move(c));
    e->childNodes.push_back(Pick(Colour::Red));
    tree.rootNode->childNodes.push_back(std::move(e));
    TestSource source;
    source.colourValue = Colour::Green;
    // The source's Green equals the tested Green, so NotEquals fails and the walk falls through to
    // Red; with Blue below, the condition holds.
    EXPECT_EQ(RunTree(tree, source), std::vector<int>{0});
    source.colourValue = Colour::Blue;
    EXPECT_EQ(RunTree(tree, source), std::vector<int>{2});
}

TEST(Evaluation, ErrorsFromTheCallbackPropagate) {
    B::BehaviorTree tree;
    auto e = Event(TestEventType());
    e->childNodes.push_back(Pick(Colour::Red));
    tree.rootNode->childNodes.push_back(std::move(e));
    TestSource source;
    EXPECT_THROW(tree.RunEvent<TestEvent>(source, [](B::IActionHandler*) { throw std::runtime_error("x"); }),
                 std::runtime_error);
    // Running the same tree again shows that an exception leaving the callback does not spoil
    // later runs.
    EXPECT_EQ(RunTree(tree, source), std::vector<int>{0});  // the tree is unaffected
}

}  // namespace

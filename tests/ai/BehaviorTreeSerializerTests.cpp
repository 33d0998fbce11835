/*
 * Checks the binary form of behaviour trees in both directions: trees built in code are written
 * and compared byte for byte, and byte sequences put together by hand are read back. A file pairs
 * a map of type ids and names with a separate binary payload that refers to those ids, so FileWith
 * wraps a payload in a fixed map and the tests vary one part at a time. Loaded trees are mostly
 * judged by running them, not just by their shape. The later tests cover tolerated differences,
 * damaged input, renamed types and renamed properties.
 */
#include <gtest/gtest.h>

#include "BehaviorTreeTestTypes.h"
#include "ai/behaviors/BehaviorTreeSerializer.h"
#include "core/MsgPack.h"

namespace B = Game::Libs::Behaviors;
using namespace BtTest;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Must stay in step with WorkedExampleTree, whose serialized payload has to equal these bytes, and
// with the type ids that FileWith assigns.
const Bytes kWorkedPayload = {0x91, 0x91, 0x92, 0xd2, 0x00, 0x00, 0x00, 0x01, 0x92, 0x01, 0x91,
                              0x92, 0xd2, 0x00, 0x00, 0x00, 0x03, 0x91, 0x92, 0x02, 0x91, 0x00};

// The smallest tree that does something: one TestEvent node holding a Red pick, so a run gives 0.
B::BehaviorTree WorkedExampleTree() {
    B::BehaviorTree tree;
    auto e = Event(Registry().Find<TestEvent>());
    e->childNodes.push_back(Pick(Colour::Red));
    tree.rootNode->childNodes.push_back(std::move(e));
    return tree;
}

// A file around a payload, with the test registry's event and action as types 1 and 2.
Bytes FileWith(const Bytes& payload, const std::string& eventName = kTestEventName) {
    Core::MsgPackWriter w;
    // The one-element array holds just the type map; the payload written at the end follows the
    // array and is not an element of it.
    w.WriteArrayHeader(1);
    w.WriteMapHeader(2);
    // Maps a type id to a pair of type name and property map. The ids 1 and 2 are the ones the
    // payloads use, and the empty property maps mean that a payload wrapped here can name no valid
    // property.
    w.WriteInt(1);
    w.WriteArrayHeader(2);
    w.WriteString(eventName);
    w.WriteMapHeader(0);
    w.WriteInt(2);
    w.WriteArrayHeader(2);
    w.WriteString(kPickActionName);
    w.WriteMapHeader(0);
    w.WriteBinary(payload);
    return w.Take();
}

// Turns a failed load into its message so that the failure table can compare texts. The loaded
// tree itself is dropped.
std::string ReadError(const Bytes& file) {
    try {
        B::BehaviorTreeSerializer::Deserialize(file, Registry());
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

TEST(Serializer, WorkedExampleIsByteExact) {
    auto tree = WorkedExampleTree();
    Bytes file = B::BehaviorTreeSerializer::Serialize(&tree, Registry());
    EXPECT_EQ(file, FileWith(kWorkedPayload));
    ASSERT_GE(file.size(), 4u);
    EXPECT_EQ((Bytes{file.begin(), file.begin() + 4}), (Bytes{0x91, 0x82, 0x01, 0x92}));
    // The payload has 22 bytes and its binary header two more, a marker and the length 0x16, so
    // the last 24 bytes of the file hold both.
    Bytes tail(file.end() - 24, file.end());
    EXPECT_EQ(tail[0], 0xc4);
    EXPECT_EQ(tail[1], 0x16);

    auto back = B::BehaviorTreeSerializer::Deserialize(file, Registry());
    ASSERT_TRUE(back);
    ASSERT_EQ(back->rootNode->Children().size(), 1u);
    TestSource source;
    // Reading back must also restore the behaviour, so the tree is run: Red is 0.
    EXPECT_EQ(RunTree(*back, source), std::vector<int>{0});
}

// A nil file is a valid way to say that there is no tree, and reading it gives null without an
// error. An input with no bytes at all is different and counts as a failure further down.
TEST(Serializer, NilFileIsNoTreeAndNullTreeWritesNil) {
    EXPECT_EQ(B::BehaviorTreeSerializer::Deserialize(Bytes{0xc0}, Registry()), nullptr);
    EXPECT_EQ(B::BehaviorTreeSerializer::Serialize(nullptr, Registry()), Bytes{0xc0});
}

TEST(Serializer, RoundTripKeepsConditionsAndRegistersOnce) {
    B::BehaviorTree tree;
    auto e = Event(Registry().Find<TestEvent>());
    auto a = IntNode("count", 3, B::IntCondition::LessThan);
    auto b = EnumNode("colour", Colour::Blue, B::EnumCondition::Equals);
    b->childNodes.push_back(Pick(Colour::Green));
    a->childNodes.push_back(std::move(b));
    e->childNodes.push_back(std::move(a));
    // The count property was already used above, and the type map is expected to list it just
    // once.
    auto c = IntNode("count", 9, B::IntCondition::GreaterThanOrEquals);  // same property again
    auto d = BoolNode("flag", true);
    d->childNodes.push_back(Pick(Colour::Blue));
    c->childNodes.push_back(std::move(d));
    e->childNodes.push_back(std::move(c));
    e->childNodes.push_back(Pick(Colour::Red));
    tree.rootNode->childNodes.push_back(std::move(e));

    Bytes file = B::BehaviorTreeSerializer::Serialize(&tree, Registry());
    auto back = B::BehaviorTreeSerializer::Deserialize(file, Registry());
    ASSERT_TRUE(back);
    // Writing the loaded tree again must give the same bytes, which would expose a field lost or
    // changed while reading.
    EXPECT_EQ(B::BehaviorTreeSerializer::Serialize(back.get(), Registry()), file);

    // Type map: event 1, action 2, colour enum 3, the condition interface 4 with count 1, flag 2, colour 3.
    Core::MsgPackReader r(file);
    r.ReadArrayHeader();
    ASSERT_EQ(r.ReadMapHeader(), 4u);
    std::vector<std::string> names;
    std::vector<std::string> props;
    for (int i = 0; i < 4; ++i) {
        // Ids run from 1 without gaps, for types here and for properties in the inner loop. The
        // properties come out as colour 1, count 2 and flag 3.
        EXPECT_EQ(r.ReadInt32(), i + 1);
        r.ReadArrayHeader();
        names.push_back(r.ReadString());
        auto m = r.ReadMapHeader();
        for (std::uint32_t j = 0; j < m; ++j) {
            EXPECT_EQ(r.ReadInt32(), static_cast<std::int32_t>(j + 1));
            props.push_back(r.ReadString());
        }
    }
    EXPECT_EQ(names, (std::vector<std::string>{kTestEventName, kPickActionName, "BtTest.Colour, BtTest",
                                               "BtTest.ITestConditions, BtTest"}));
    // The condition node writes its children first, so the inner enum test registers before count.
    EXPECT_EQ(props, (std::vector<std::string>{"colour", "count", "flag"}));

    // The tree picks Green when count is below 3 and the colour is Blue, Blue when count is at
    // least 9 and the flag is set, and Red otherwise. In the last row count 9 passes its test but
    // the flag beneath it does not, so the walk falls back to Red.
    for (auto [count, colour, flag, expect] : std::vector<std::tuple<int, Colour, bool, int>>{
             {2, Colour::Blue, false, 1}, {2, Colour::Red, false, 0}, {9, Colour::Red, true, 2}, {9, Colour::Red, false, 0}}) {
        TestSource s;
        s.countValue = count;
        s.colourValue = colour;
        s.flagValue = flag;
        EXPECT_EQ(RunTree(*back, s), std::vector<int>{expect});
    }
}

TEST(Serializer, ActionMembersArrayHasGapsAsNil) {
    B::BehaviorTree tree;
    auto e = Event(Registry().Find<TestEvent>());
    auto n = std::make_unique<B::ActionNode>();
    auto a = std::make_unique<TwoFieldAction>();
    a->amount = 300;
    a->loud = true;
    n->actionHandler = std::move(a);
    e->childNodes.push_back(std::move(n));
    tree.rootNode->childNodes.push_back(std::move(e));
    Bytes file = B::BehaviorTreeSerializer::Serialize(&tree, Registry());
    // The handler's two fields fill the first and third slots and nil holds the unused one between
    // them. The amount 300 appears as 0x01, 0x2c, that is 1 * 256 + 44.
    const Bytes members = {0x93, 0xcd, 0x01, 0x2c, 0xc0, 0xc3};
    // The record lies somewhere inside the payload, so it is searched for instead of being
    // compared at a fixed offset.
    EXPECT_NE(std::search(file.begin(), file.end(), members.begin(), members.end()), file.end());
    auto back = B::BehaviorTreeSerializer::Deserialize(file, Registry());
    // The pointer leads into back, which must stay alive while the fields are checked. The dynamic
    // cast gives null if another handler type was created.
    auto* action = dynamic_cast<const TwoFieldAction*>(
        static_cast<const B::ActionNode*>(back->rootNode->Children()[0]->Children()[0].get())->actionHandler.get());
    ASSERT_TRUE(action);
    EXPECT_EQ(action->amount, 300);
    EXPECT_TRUE(action->loud);

    B::BehaviorTree bad;
    auto be = Event(Registry().Find<TestEvent>());
    auto bn = std::make_unique<B::ActionNode>();
    // A handler type without the attribute cannot be written, so the error has to come from
    // Serialize and not from a later load.
    bn->actionHandler = std::make_unique<NoAttributeAction>();
    be->childNodes.push_back(std::move(bn));
    bad.rootNode->childNodes.push_back(std::move(be));
    try {
        B::BehaviorTreeSerializer::Serialize(&bad, Registry());
        // Reached only if nothing was thrown; an exception of another type is not caught here and
        // fails the test as well.
        FAIL();
    } catch (const B::BehaviorTreeFormatError& ex) {
        EXPECT_STREQ(ex.what(), "The action handler 'NoAttributeAction' must use the attribute [ActionHandlerAttribute].");
    }
}

// Reading is lenient about record length and about node kinds it does not know, so such a file
// still loads and its remaining nodes work.
TEST(Serializer, ToleratesShortAndLongRecordsAndUnknownUnionKeys) {
    // Event with children [unknown key 7 with a body, action with 3 members (extras skipped)],
    // then an int condition with only two payload entries (modifier Equals).
    Bytes payload = {0x91, 0x92,                                   // root, two nodes
                     0x92, 0xd2, 0, 0, 0, 1, 0x92, 0x01, 0x92,     // event type 1, two children
                     0x92, 0xd2, 0, 0, 0, 7, 0x93, 0x01, 0x02, 0x03,  // unknown key 7: skipped
                     0x92, 0xd2, 0, 0, 0, 3, 0x92, 0x92, 0x02, 0x93, 0x02, 0xc3, 0xa1, 'x', 0x05,  // action + extra
                     0x92, 0xd2, 0, 0, 0, 1, 0x91, 0x02};          // a second event node with no children list
    auto tree = B::BehaviorTreeSerializer::Deserialize(FileWith(payload), Registry());
    ASSERT_TRUE(tree);
    const auto& events = tree->rootNode->Children();
    ASSERT_EQ(events.size(), 2u);
    const auto& kids = events[0]->Children();
    ASSERT_EQ(kids.size(), 2u);
    // The unknown node keeps its place as a null child and does not shift the ones after it.
    // Evaluation treats null as a failed child, so the Blue pick behind it is still reached.
    EXPECT_EQ(kids[0], nullptr);
    ASSERT_TRUE(kids[1]);
    TestSource s;
    EXPECT_EQ(RunTree(*tree, s), std::vector<int>{2});
    // A record that ends before its child list gives a node with no children.
    EXPECT_TRUE(events[1]->Children().empty());
}

// One damaged file and a piece of the message its load must produce; a fragment is enough, so
// wording around it may change.
struct FailureCase {
    const char* name;
    Bytes file;
    const char* message;  // a fragment of the error text
};

// An event holding one integer condition whose property reference is filled in by the caller. With
// 1 and 4 it names a type that is in the map of FileWith but has no property 4.
Bytes IntConditionPayload(std::uint8_t typeId, std::uint8_t propertyId) {
    return {0x91, 0x91, 0x92, 0xd2, 0, 0, 0, 1, 0x92, 0x01, 0x91,
            0x92, 0xd2, 0, 0, 0, 2, 0x92, 0x90, 0x92, 0x01, 0x93, 0x92, typeId, propertyId, 0x03, 0x00};
}

// Nests the given number of condition nodes under one event. A node stores its children before its
// condition, so the openings come first, then one empty child list for the innermost node, and
// then one nil condition for each level. Depth 2 gives two openings, the empty list and two nils.
Bytes DeepPayload(int depth) {
    Bytes p = {0x91, 0x91, 0x92, 0xd2, 0, 0, 0, 1, 0x92, 0x01};
    for (int i = 0; i < depth; ++i) {
        Bytes cond = {0x91, 0x92, 0xd2, 0, 0, 0, 2, 0x92};
        p.insert(p.end(), cond.begin(), cond.end());
    }
    p.push_back(0x90);
    // Without one nil per level the payload would be cut short, and the test would fail for that
    // reason instead of for its depth.
    for (int i = 0; i < depth; ++i) p.push_back(0xc0);
    return p;
}

TEST(Serializer, HostileAndDamagedFilesAreClearErrors) {
    Bytes truncated = FileWith(kWorkedPayload);
    // The binary header still promises 22 bytes, but only 17 of them are left.
    truncated.resize(truncated.size() - 5);
    // Announces a map of 0x7fffffff entries and then ends, so the count must be held against the
    // remaining input and not be trusted for its size.
    Bytes hugeCount = {0x91, 0xdf, 0x7f, 0xff, 0xff, 0xff};
    Bytes noBin = {0x91, 0x80, 0x91};
    std::vector<FailureCase> cases = {
        {"unknown type name", FileWith(kWorkedPayload, "Evil.Type, Evil"),
         "Could not find type with name Evil.Type, Evil. If the type namespace has changed, configure the serializer "
         "with config.UseTypeAlias<NewType>(\"Evil.Type, Evil\")"},
        {"node array of three", FileWith({0x91, 0x91, 0x93, 0xd2, 0, 0, 0, 1, 0x92, 0x01, 0x90, 0xc0}),
         "Invalid Union data was detected. Type:global::Game.Libs.Behaviors.Node"},
        {"unknown type id", FileWith({0x91, 0x91, 0x92, 0xd2, 0, 0, 0, 1, 0x92, 0x09, 0x90}),
         "Could not find type with id 9."},
        {"unknown property id", FileWith(IntConditionPayload(0x01, 0x04)),
         "Could not find property with id 4 within the type TestEvent."},
        {"action of a non-action type", FileWith({0x91, 0x91, 0x92, 0xd2, 0, 0, 0, 1, 0x92, 0x01, 0x91, 0x92, 0xd2, 0,
                                                  0, 0, 3, 0x91, 0x92, 0x01, 0x90}),
         "to type 'IActionHandler'"},
        {"truncated", truncated, ""},
        {"count beyond the bytes left", hugeCount, ""},
        {"no root payload", noBin, "no root payload"},
        {"too deep", FileWith(DeepPayload(200)), "nested deeper"},
        {"empty input", Bytes{}, ""},
    };
    // Each case has to end in an exception with a text, and the case name is attached so that a
    // failing row can be told from the others.
    for (const auto& c : cases) {
        std::string error = ReadError(c.file);
        EXPECT_FALSE(error.empty()) << c.name;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
    }
    // Nesting within the limit reads fine.
    EXPECT_EQ(ReadError(FileWith(DeepPayload(40))), "");
}

// An alias ties a type name found in a file to a registered type, which lets files written under
// an older name still load.
TEST(Serializer, AliasesResolveBeforeRegisteredNames) {
    Bytes file = FileWith(kWorkedPayload, "Old.Name.Event, Old");
    const auto* other = Registry().Find<OtherEvent>();
    auto tree = B::BehaviorTreeSerializer::Deserialize(file, Registry(), [&](B::BehaviorTreeSerializerConfig& c) {
        c.WithTypeAlias("Old.Name.Event, Old", *Registry().Find<TestEvent>());
        // A name can be given an alias once; a second one for another type throws instead of
        // replacing the first.
        EXPECT_THROW(c.WithTypeAlias("Old.Name.Event, Old", *other), std::invalid_argument);
    });
    ASSERT_TRUE(tree);
    TestSource s;
    EXPECT_EQ(RunTree(*tree, s), std::vector<int>{0});

    // An alias wins over a registered type of the same name.
    auto swapped = B::BehaviorTreeSerializer::Deserialize(
        FileWith(kWorkedPayload), Registry(),
        [&](B::BehaviorTreeSerializerConfig& c) { c.WithTypeAlias(kTestEventName, *other); });
    // The file's event node is now an OtherEvent node, so running a TestEvent finds nothing to
    // match.
    EXPECT_TRUE(RunTree(*swapped, s).empty());
}

// An unknown property name is tolerated, while an unknown property id, tested above, is an error.
// The map is written by hand because type 2 has to be the condition interface here and not the
// action of FileWith.
TEST(Serializer, PropertyNameTheTypeLacksLoadsAsEmptyReference) {
    Core::MsgPackWriter w;
    w.WriteArrayHeader(1);
    w.WriteMapHeader(2);
    w.WriteInt(1);
    w.WriteArrayHeader(2);
    w.WriteString(kTestEventName);
    w.WriteMapHeader(0);
    w.WriteInt(2);
    w.WriteArrayHeader(2);
    w.WriteString("BtTest.ITestConditions, BtTest");
    w.WriteMapHeader(1);
    w.WriteInt(1);
    w.WriteString("renamedAway");
    // event 1: [condition on (2,1) Equals 0 holding nothing], the int payload has only two entries
    w.WriteBinary(Bytes{0x91, 0x91, 0x92, 0xd2, 0, 0, 0, 1, 0x92, 0x01, 0x91, 0x92, 0xd2, 0, 0, 0, 2, 0x92, 0x90, 0x92,
                        0x01, 0x92, 0x92, 0x02, 0x01, 0x00});
    auto tree = B::BehaviorTreeSerializer::Deserialize(w.Take(), Registry());
    ASSERT_TRUE(tree);
    auto* cn = static_cast<const B::ConditionNode*>(tree->rootNode->Children()[0]->Children()[0].get());
    ASSERT_TRUE(cn->condition);
    // The condition is kept but refers to no property; the evaluation tests show that such a
    // condition is not met.
    EXPECT_EQ(cn->condition->propertyInfo, nullptr);
    // The record stops before the modifier, which therefore reads as Equals.
    EXPECT_EQ(static_cast<const B::IntCondition*>(cn->condition.get())->modifier, B::IntCondition::Equals);
}

}  // namespace

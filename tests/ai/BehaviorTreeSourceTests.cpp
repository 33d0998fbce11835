/*
 * Compiles rule lists written as JSON against the made-up test registry and checks both what the
 * resulting tree does and what is refused. The first test runs the tree, then sends it through
 * serialised bytes, a dump back to JSON and a second compile, and compares the bytes at both ends.
 * The second test feeds in broken sources and expects a TreeSourceError, in the table cases with a
 * message that names the problem.
 */
#include <gtest/gtest.h>

#include "BehaviorTreeTestTypes.h"
#include "ai/behaviors/BehaviorTreeSerializer.h"
#include "ai/behaviors/BehaviorTreeSource.h"

namespace B = Game::Libs::Behaviors;
using namespace BtTest;

namespace {

// Rules are tried from the top, and the last one has no condition, so the event cannot end without
// an action. A list under "if" needs all its conditions to hold.
const char* kSource = R"({
  "events": [
    {"event": "TestEvent", "rules": [
      {"if": ["flag == true", "count >= 3"], "then": [{"do": {"PickAction": "Blue"}}]},
      {"if": "colour != Red", "then": [{"do": {"TwoFieldAction": {"amount": 7, "loud": true}}}]},
      {"do": {"PickAction": "Green"}}
    ]}
  ]
})";

TEST(TreeSource, CompilesEvaluatesAndRoundTripsThroughDump) {
    auto tree = B::CompileTreeSourceText(kSource, Registry());
    TestSource s;
    s.flagValue = true;
    s.countValue = 3;
    // With flag true and count 3 the first rule picks Blue, which is 2. With count 2 that rule
    // fails, the colour is still Red so the second fails too, and the last rule gives Green, which
    // is 1.
    EXPECT_EQ(RunTree(*tree, s), std::vector<int>{2});
    s.countValue = 2;
    EXPECT_EQ(RunTree(*tree, s), std::vector<int>{1});

    auto bytes = B::BehaviorTreeSerializer::Serialize(tree.get(), Registry());
    auto read = B::BehaviorTreeSerializer::Deserialize(bytes, Registry());
    auto dumped = B::DumpTreeSource(*read, Registry());
    auto again = B::CompileTreeSource(dumped, Registry());
    // Bytes are compared rather than JSON text, because the dump need not look like the source it
    // came from.
    EXPECT_EQ(B::BehaviorTreeSerializer::Serialize(again.get(), Registry()), bytes);
    EXPECT_EQ(dumped["events"][0]["rules"][1]["if"], "colour != Red");
    // The two conditions of the first rule come back nested: the flag test stays on the rule and
    // the count test becomes an "if" on the first entry of its "then".
    EXPECT_EQ(dumped["events"][0]["rules"][0]["then"][0]["if"], "count >= 3");
}

struct BadSource {
    const char* name;
    std::string rules;  // the TestEvent rule list
    // A fragment looked for inside what(), so the rest of the wording may change freely.
    const char* message;
};

TEST(TreeSource, RefusesUnknownNamesWrongKindsAndOpenEnds) {
    // The conditional cases about names and kinds end with an unconditional rule, so the check for
    // open ends cannot be what refuses them.
    std::vector<BadSource> cases = {
        {"unknown property", R"([{"if": "countt >= 1", "then": [{"do": {"PickAction": "Red"}}]}, {"do": {"PickAction": "Red"}}])",
         "no condition property 'countt'"},
        {"bool with >=", R"([{"if": "flag >= 1", "then": [{"do": {"PickAction": "Red"}}]}, {"do": {"PickAction": "Red"}}])",
         "is a truth value"},
        {"unknown enum member", R"([{"if": "colour == Purple", "then": [{"do": {"PickAction": "Red"}}]}, {"do": {"PickAction": "Red"}}])",
         "not a member of Colour"},
        {"unknown action member", R"([{"do": {"PickAction": "Pink"}}])", "not a member of Colour"},
        {"unknown action", R"([{"do": {"JumpAction": "Red"}}])", "unknown action 'JumpAction'"},
        {"int not a number", R"([{"if": "count > many", "then": []}, {"do": {"PickAction": "Red"}}])", "is an integer"},
        {"last rule conditional", R"([{"if": "flag == true", "then": [{"do": {"PickAction": "Red"}}]}])",
         "can end without an action"},
        {"no rules", R"([])", "can end without an action"},
        {"stray key", R"([{"do": {"PickAction": "Red"}, "else": 1}])", "holds nothing else"},
    };
    for (const auto& c : cases) {
        std::string text = R"({"events": [{"event": "TestEvent", "rules": )" + c.rules + "}]}";
        try {
            B::CompileTreeSourceText(text, Registry());
            // Reached when nothing was thrown. The failure is not fatal, so the remaining cases
            // still run.
            ADD_FAILURE() << c.name << " compiled";
        } catch (const B::TreeSourceError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.name << ": " << e.what();
        }
    }
    EXPECT_THROW(B::CompileTreeSourceText(R"({"events": [{"event": "NoSuchEvent", "rules": []}]})", Registry()),
                 B::TreeSourceError);
    // Malformed JSON must surface as TreeSourceError too, so callers have one type to catch.
    EXPECT_THROW(B::CompileTreeSourceText("{not json", Registry()), B::TreeSourceError);
    // An action declared for another event is refused.
    EXPECT_THROW(B::CompileTreeSourceText(R"({"events": [{"event": "OtherEvent", "rules": [{"do": {"PickAction": "Red"}}]}]})",
                                          Registry()),
                 B::TreeSourceError);
}

}  // namespace

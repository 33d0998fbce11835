#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "ai/behaviors/BehaviorTreeSerializer.h"
#include "ai/behaviors/BehaviorTreeSource.h"
#include "ai/zorva/ZorvaBehaviorTypes.h"

namespace B = Game::Libs::Behaviors;
using Game::Zorva::ZorvaBehaviorRegistry;

namespace {

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ShippedTree : public ::testing::TestWithParam<const char*> {};

TEST_P(ShippedTree, BuiltFileMatchesSourceAndDumpRoundTrips) {
    const std::string name = GetParam();
    const std::string source = ReadText(std::string(ZORVA_SOURCE_DIR) + "/assets/ai/" + name + ".tree.json");
    ASSERT_FALSE(source.empty());
    auto tree = B::CompileTreeSourceText(source, ZorvaBehaviorRegistry());
    auto bytes = B::BehaviorTreeSerializer::Serialize(tree.get(), ZorvaBehaviorRegistry());

    const std::string built = ReadText(std::string(ZORVA_BINARY_DIR) + "/assets/ai/" + name + ".bt");
    EXPECT_EQ(std::vector<std::uint8_t>(built.begin(), built.end()), bytes) << "the build step compiled another tree";

    auto read = B::BehaviorTreeSerializer::Deserialize(bytes, ZorvaBehaviorRegistry());
    ASSERT_TRUE(read);
    auto again = B::CompileTreeSource(B::DumpTreeSource(*read, ZorvaBehaviorRegistry()), ZorvaBehaviorRegistry());
    EXPECT_EQ(B::BehaviorTreeSerializer::Serialize(again.get(), ZorvaBehaviorRegistry()), bytes);

    std::vector<std::string> events;
    for (const auto& n : read->rootNode->Children())
        events.push_back(static_cast<const B::EventNode*>(n.get())->eventType->shortName);
    EXPECT_EQ(events, (std::vector<std::string>{"BidEvent", "SuitEvent", "DoubleEvent", "PlayEvent"}));
}

INSTANTIATE_TEST_SUITE_P(Trees, ShippedTree, ::testing::Values("zorva", "least"));

TEST(ZorvaRegistry, NamesTheFileVocabulary) {
    const auto& r = ZorvaBehaviorRegistry();
    const auto* bid = r.FindByName("Game.Zorva.IBidConditions, Game.Zorva");
    const auto* play = r.FindByName("Game.Zorva.IPlayConditions, Game.Zorva");
    ASSERT_TRUE(bid && play);
    EXPECT_EQ(bid->properties.size(), 38u);
    EXPECT_EQ(play->properties.size(), 44u);
    for (const char* name : {"isEligibleForHarts", "numShayi5SequenceNotCountingAceAshkal", "currentWinningBid"})
        EXPECT_TRUE(bid->FindProperty(name)) << name;
    for (const char* name : {"AreRemaingEnemiesCutting", "AmICurrentBidder", "numOfMyRulers", "currentBid"})
        EXPECT_TRUE(play->FindProperty(name)) << name;
    EXPECT_EQ(r.FindByName("Game.Zorva.PlayAction+PlayType, Game.Zorva")->enumMembers.size(), 22u);
    // The tree source refuses a play-time property under BidEvent.
    EXPECT_THROW(B::CompileTreeSourceText(
                     R"({"events": [{"event": "BidEvent", "rules": [
                        {"if": "canEat == true", "then": [{"do": {"BidAction": "San"}}]}, {"do": {"BidAction": "Pass"}}]}]})",
                     r),
                 B::TreeSourceError);
}

}  // namespace

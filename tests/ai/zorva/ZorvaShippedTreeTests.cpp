/*
 * Checks the tree files the build produces against their sources and tests how the reader copes
 * with damage. A source is compiled again, serialized and compared byte for byte with the built
 * file, then taken through a read, a dump back to source and one more compile. The damage test
 * feeds cut and altered copies of one built file to the reader and lets a few survivors play whole
 * games. Compiler, serializer and reader share one registry of names, part of whose contents the
 * last test pins.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>

#include "ZorvaMatch.h"
#include "core/MsgPack.h"

#include "ai/behaviors/BehaviorTreeSerializer.h"
#include "ai/behaviors/BehaviorTreeSource.h"
#include "ai/zorva/ZorvaBehaviorTypes.h"

namespace B = Game::Libs::Behaviors;
using Game::Zorva::ZorvaBehaviorRegistry;

namespace {

// Reads in binary, so the bytes are the file's own. A file that cannot be opened gives an empty
// string, which callers have to check.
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
    // Comparing bytes once more shows that the dump lost nothing the format stores, without
    // needing an equality test on trees.
    auto again = B::CompileTreeSource(B::DumpTreeSource(*read, ZorvaBehaviorRegistry()), ZorvaBehaviorRegistry());
    EXPECT_EQ(B::BehaviorTreeSerializer::Serialize(again.get(), ZorvaBehaviorRegistry()), bytes);

    std::vector<std::string> events;
    // The cast is unchecked: it relies on the root having just event nodes as children.
    for (const auto& n : read->rootNode->Children())
        events.push_back(static_cast<const B::EventNode*>(n.get())->eventType->shortName);
    EXPECT_EQ(events, (std::vector<std::string>{"BidEvent", "SuitEvent", "DoubleEvent", "PlayEvent"}));
}

INSTANTIATE_TEST_SUITE_P(Trees, ShippedTree, ::testing::Values("zorva", "least"));

// Every cut of the shipped file, and a few thousand seeded one-byte changes, either load or fail
// with the reader's own errors; a damaged tree that still loads plays whole games.
TEST(ShippedTreeDamage, EveryCutAndFlippedByteIsAClearErrorOrAPlayableTree) {
    const std::string built = ReadText(std::string(ZORVA_BINARY_DIR) + "/assets/ai/zorva.bt");
    const std::vector<std::uint8_t> file(built.begin(), built.end());
    // Without this, a missing file would skip the loop over cuts, and `file.size() - 1` below
    // would wrap round.
    ASSERT_GT(file.size(), 1000u);
    // Returns an empty string on success and the error text otherwise. An exception of some other
    // type escapes and fails the test.
    auto read = [](std::span<const std::uint8_t> bytes, std::shared_ptr<const B::BehaviorTree>* out) {
        try {
            auto tree = B::BehaviorTreeSerializer::Deserialize(bytes, ZorvaBehaviorRegistry());
            if (out) *out = std::move(tree);
            return std::string();
        } catch (const B::BehaviorTreeFormatError& e) {
            return std::string(e.what());
        } catch (const Core::MsgPackError& e) {
            return std::string(e.what());
        }
    };
    // The whole file is not among the cuts: n stops one byte short of it.
    for (std::size_t n = 0; n < file.size(); ++n)
        EXPECT_NE(read(std::span(file).first(n), nullptr), "") << "cut at " << n;

    std::mt19937 rng(20261226);
    std::uniform_int_distribution<std::size_t> at(0, file.size() - 1);
    std::uniform_int_distribution<int> value(0, 255);
    std::vector<std::shared_ptr<const B::BehaviorTree>> loaded;
    int failed = 0;
    for (int i = 0; i < 3000; ++i) {
        auto damaged = file;
        damaged[at(rng)] = static_cast<std::uint8_t>(value(rng));
        std::shared_ptr<const B::BehaviorTree> tree;
        if (!read(damaged, &tree).empty()) ++failed;
        else if (tree && damaged != file && loaded.size() < 6) loaded.push_back(tree);
    }
    EXPECT_GT(failed, 0);
    ASSERT_FALSE(loaded.empty());
    for (std::size_t i = 0; i < loaded.size(); ++i) {
        auto r = ZorvaMatch::Play(static_cast<std::int32_t>(40 + i), ZorvaMatch::Policy::Tree(loaded[i]),
                                  ZorvaMatch::Policy::Random());
        EXPECT_TRUE(r.finished) << "damaged tree " << i;
    }
}

TEST(ZorvaRegistry, NamesTheFileVocabulary) {
    const auto& r = ZorvaBehaviorRegistry();
    const auto* bid = r.FindByName("Game.Zorva.IBidConditions, Game.Zorva");
    const auto* play = r.FindByName("Game.Zorva.IPlayConditions, Game.Zorva");
    ASSERT_TRUE(bid && play);
    // Exact counts, so adding or removing a property in the registry means changing these numbers
    // as well.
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

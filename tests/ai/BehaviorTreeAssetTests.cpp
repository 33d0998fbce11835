/*
 * Checks how a behaviour tree is loaded from a binary asset and how its debug hooks report and
 * hold back actions. The loading tests serialize a small tree, hand it over through an asset that
 * counts its reads, and compare the loaded tree and its version identity with values worked out
 * again from the same bytes. The hook tests first take a pending action through its life alone,
 * then run a whole tree with a recording listener and a controller that can pause the chosen
 * action. That last test depends on shared debug state, so it resets it at both ends.
 */
#include <gtest/gtest.h>

#include "BehaviorTreeTestTypes.h"
#include "ai/behaviors/BehaviorTreeConfig.h"
#include "core/Sha256.h"

namespace B = Game::Libs::Behaviors;
using namespace BtTest;
using Bytes = std::vector<std::uint8_t>;

namespace {

// An asset held in memory whose read counter shows whether a load came from the cache or went back
// to the bytes.
class CountingAsset : public B::BinaryAsset {
public:
    CountingAsset(std::string name, std::string identity, std::vector<std::uint8_t> bytes)
        : B::BinaryAsset(std::move(name), std::move(identity)), bytes_(std::move(bytes)) {}
    std::vector<std::uint8_t> Bytes() const override {
        ++reads;
        return bytes_;
    }
    // Mutable because Bytes is const yet has to count its calls.
    mutable int reads = 0;

private:
    std::vector<std::uint8_t> bytes_;
};

// Builds root, TestEvent, one pick of the given colour. The same colour gives the same bytes each
// time, which the hash check below relies on.
Bytes SimpleTreeBytes(Colour colour) {
    B::BehaviorTree tree;
    auto e = Event(Registry().Find<TestEvent>());
    e->childNodes.push_back(Pick(colour));
    tree.rootNode->childNodes.push_back(std::move(e));
    return B::BehaviorTreeSerializer::Serialize(&tree, Registry());
}

TEST(BehaviorTreeConfig, LoadCachesPerAssetAndStampsIdentity) {
    B::BehaviorTreeConfig config("ZorvaBehaviorTree", Registry());
    EXPECT_EQ(config.Load(true), nullptr);  // no tree asset
    auto asset = std::make_shared<CountingAsset>("zorva.bt", "assets/ai/zorva.bt", SimpleTreeBytes(Colour::Green));
    config.behaviorTreeAsset = asset;
    config.activeVersionId = "v3";

    auto first = config.Load(true);
    auto second = config.Load(true);
    ASSERT_TRUE(first);
    // Compares pointers: the second cached load must hand out the very same tree, with the asset
    // read once.
    EXPECT_EQ(first, second);
    EXPECT_EQ(asset->reads, 1);

    const auto& id = first->DebugVersionIdentity;
    EXPECT_EQ(id.ConfigName, "ZorvaBehaviorTree");
    EXPECT_EQ(id.ConfigGuid, "");
    EXPECT_EQ(id.ActiveVersionId, "v3");
    EXPECT_EQ(id.TreeAssetName, "zorva.bt");
    EXPECT_EQ(id.TreeAssetGuid, "");
    Bytes bytes = SimpleTreeBytes(Colour::Green);
    // The hash covers the serialized bytes, not the tree object, so the test can build the bytes
    // afresh and digest them itself.
    EXPECT_EQ(id.TreeBytesHash, Core::ToHex(Core::Sha256(bytes)));
    // A SHA-256 digest has 32 bytes and takes two hex digits for each, hence 64 characters, in
    // lower case.
    EXPECT_EQ(id.TreeBytesHash.size(), 64u);
    EXPECT_EQ(id.TreeBytesHash.find_first_of("ABCDEF"), std::string::npos);

    // Passing false goes around the cache: a different tree object comes back and the read count
    // rises from 1 to 2.
    auto fresh = config.Load(false);
    EXPECT_NE(fresh, first);
    EXPECT_EQ(asset->reads, 2);

    // Another asset is read on the next cached load.
    config.behaviorTreeAsset = std::make_shared<CountingAsset>("b.bt", "assets/ai/b.bt", SimpleTreeBytes(Colour::Blue));
    auto replaced = config.Load(true);
    TestSource s;
    // RunTree lists the picked colours as numbers, and Blue is 2; the Green tree loaded before
    // would give 1.
    EXPECT_EQ(RunTree(*replaced, s), std::vector<int>{2});
    EXPECT_EQ(replaced->DebugVersionIdentity.TreeAssetName, "b.bt");
}

TEST(BehaviorTreeConfig, IdentityValueSemantics) {
    B::BehaviorTreeDebugVersionIdentity a, b;
    EXPECT_TRUE(a.IsEmpty());
    EXPECT_EQ(B::BehaviorTreeDebugVersionIdentity::HashBytes({}), "");
    // The well-known digest of "abc".
    const Bytes abc = {'a', 'b', 'c'};
    EXPECT_EQ(B::BehaviorTreeDebugVersionIdentity::HashBytes(abc),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    b.ActiveVersionId = "x";
    EXPECT_FALSE(b.IsEmpty());
    // Differing in one field is enough to make two identities unequal; once the fields agree, the
    // hash codes must agree too.
    EXPECT_NE(a, b);
    a.ActiveVersionId = "x";
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.GetHashCode(), b.GetHashCode());
}

TEST(DebugHooks, PendingActionLifecycle) {
    // Both callbacks are required: the constructor refuses a missing execute callback here and a
    // missing re-run callback on the next line.
    EXPECT_THROW(B::BehaviorTreePendingAction(1, "0/0", "E", "A", {}, nullptr, nullptr, [] {}), std::invalid_argument);
    EXPECT_THROW(B::BehaviorTreePendingAction(1, "0/0", "E", "A", {}, nullptr, [] {}, nullptr), std::invalid_argument);
    int executed = 0, reruns = 0;
    B::BehaviorTreePendingAction once(1, "0/0", "E", "A", {}, nullptr, [&] { ++executed; }, [&] { ++reruns; });
    EXPECT_TRUE(once.Execute());
    // Executing uses the object up, so neither a second Execute nor a re-run is accepted
    // afterwards.
    EXPECT_FALSE(once.Execute());
    EXPECT_FALSE(once.RerunEvent());
    EXPECT_EQ(executed, 1);
    B::BehaviorTreePendingAction invalid(1, "0/0", "E", "A", {}, nullptr, [&] { ++executed; }, [&] { ++reruns; });
    // Invalidating blocks execution alone; the event can still be run again. The final count of 1
    // also shows that the refused re-run above never reached its callback.
    invalid.InvalidateExecution();
    EXPECT_FALSE(invalid.CanExecute());
    EXPECT_FALSE(invalid.Execute());
    EXPECT_TRUE(invalid.CanRerunEvent());
    EXPECT_TRUE(invalid.RerunEvent());
    EXPECT_EQ(reruns, 1);
}

// Copies each trace as it arrives, so the test can inspect the whole sequence after the run has
// ended.
struct Recorder : B::IBehaviorTreeDebugListener {
    std::vector<B::BehaviorTreeDebugTrace> traces;
    void OnBehaviorTreeTrace(const B::BehaviorTreeDebugTrace& t) override { traces.push_back(t); }
};

TEST(DebugHooks, TracedRunReportsPathsAndCanHoldTheAction) {
    // The test expects run ids 1 and 2, so numbering left over from an earlier traced run has to
    // be cleared.
    B::BehaviorTreeDebug::ResetForTests();
    B::BehaviorTree tree;
    tree.registry = &Registry();
    auto e = Event(Registry().Find<TestEvent>());
    auto c = IntNode("count", 3, B::IntCondition::GreaterThan);
    c->childNodes.push_back(Pick(Colour::Blue));
    e->childNodes.push_back(std::move(c));
    e->childNodes.push_back(Pick(Colour::Green));
    tree.rootNode->childNodes.push_back(Event(Registry().Find<OtherEvent>()));
    tree.rootNode->childNodes.push_back(std::move(e));

    Recorder recorder;
    B::BehaviorTreeDebugActionController controller;
    controller.SetAutoExecuteActions(false);
    int changes = 0;
    auto sub = controller.PendingActionChanged().Subscribe([&] { ++changes; });
    B::BehaviorTreeDebugOptions options{&recorder, &controller};
    TestSource source;
    // 2 is not greater than 3, so the Blue branch fails and the walk moves on to Green.
    source.countValue = 2;
    std::vector<int> picked;
    tree.RunEvent<TestEvent>(source, [&](B::IActionHandler* a) { picked.push_back(int(static_cast<PickAction*>(a)->colour)); },
                             &options);
    EXPECT_TRUE(picked.empty());  // held back
    ASSERT_TRUE(controller.PendingAction());
    // A path lists child positions from the root's 0: the TestEvent node is the root's second
    // child (0/1) and the Green pick is that node's second child (0/1/1).
    EXPECT_EQ(controller.PendingAction()->Path, "0/1/1");
    EXPECT_EQ(changes, 1);

    using K = B::BehaviorTreeDebugTraceKind;
    std::vector<std::pair<K, std::string>> seen;
    for (const auto& t : recorder.traces) seen.emplace_back(t.TraceKind, t.Path);
    std::vector<std::pair<K, std::string>> expected = {
        {K::EventStarted, "0"},       {K::EventMatched, "0/1"},        {K::NodeEntered, "0/1"},
        {K::NodeEntered, "0/1/0"},    {K::ConditionEvaluated, "0/1/0"}, {K::NodeExited, "0/1/0"},
        {K::NodeEntered, "0/1/1"},    {K::ActionSelected, "0/1/1"},     {K::ActionPaused, "0/1/1"},
        {K::NodeExited, "0/1/1"},     {K::NodeExited, "0/1"},           {K::EventEnded, "0"}};
    EXPECT_EQ(seen, expected);
    // Entry 4 is the ConditionEvaluated trace and entry 7 below is ActionSelected. This is a
    // reference into the vector, so it must be read before traces is cleared.
    const auto& cond = recorder.traces[4];
    EXPECT_EQ(cond.ConditionName, "count");
    EXPECT_EQ(cond.ExpectedValue, "GreaterThan 3");
    EXPECT_EQ(cond.ActualValue, "2");
    EXPECT_EQ(cond.ConditionResult, std::optional<bool>(false));
    EXPECT_FALSE(recorder.traces[0].ConditionResult.has_value());
    EXPECT_EQ(recorder.traces[7].ActionTypeName, "PickAction");
    EXPECT_EQ(recorder.traces[0].RunId, 1);
    EXPECT_EQ(recorder.traces[0].EventTypeName, "TestEvent");

    recorder.traces.clear();
    // Releases the held Green pick: the callback runs now, a single ActionInvoked trace follows,
    // and a second request finds nothing left to execute.
    EXPECT_TRUE(controller.ExecutePendingAction());
    EXPECT_EQ(picked, std::vector<int>{1});
    ASSERT_EQ(recorder.traces.size(), 1u);
    EXPECT_EQ(recorder.traces[0].TraceKind, K::ActionInvoked);
    EXPECT_FALSE(controller.ExecutePendingAction());

    // A re-run evaluates again (a new run id) and, with auto-execute on, acts at once.
    controller.SetAutoExecuteActions(true);
    // 5 is greater than 3, so this run takes the Blue branch, and 2 joins the 1 already in picked.
    source.countValue = 5;
    tree.RunEvent<TestEvent>(source, [&](B::IActionHandler* a) { picked.push_back(int(static_cast<PickAction*>(a)->colour)); },
                             &options);
    EXPECT_EQ(picked, (std::vector<int>{1, 2}));
    EXPECT_EQ(recorder.traces.back().RunId, 2);
    EXPECT_FALSE(controller.PendingAction());
    B::BehaviorTreeDebug::ResetForTests();
}

}  // namespace

/*
 * Exercises the object pool, the object switchers and the serialized dictionary. The pool tests
 * share a fixture whose pool builds cells under one list node, and they judge the pool by its
 * active list, the node's child count and the fixture log. The switcher test uses that fixture
 * only for its world and list node. The dictionary tests need no world; they compare lookups by
 * key with reads of the key and value arrays.
 */
#include "UiTestSupport.h"
#include "ui/views/ObjectPool.h"
#include "ui/views/ObjectSwitcher.h"
#include "ui/views/SerializedDictionary.h"

using namespace Velmo::Frontend;
using namespace UiTest;

namespace {

class Cell : public Engine::Component {};

// Members initialise in declaration order, so list has to stay above pool, whose initialiser takes
// it as the parent for new cells.
struct PoolFixture : UiFixture {
    Engine::Node& list = world.CreateNode("List", &Root());
    ObjectPool<Cell> pool{Template<Cell>(TemplateRef(
                              [](Engine::World& w, Engine::Node* parent) -> Engine::Node& {
                                  Engine::Node& n = w.CreateNode("Cell", parent);
                                  n.AddComponent<Cell>();
                                  return n;
                              },
                              "Cell")),
                          list};
};

}  // namespace

TEST_F(PoolFixture, GetAfterPoolReturnsTheSameCellActiveAgain) {
    Cell& a = pool.Get();
    EXPECT_EQ(a.node().parent(), &list);
    pool.Pool(a);
    EXPECT_FALSE(a.node().activeSelf());
    EXPECT_TRUE(pool.ActiveObjects().empty());
    Cell& again = pool.Get();
    EXPECT_EQ(&again, &a);
    EXPECT_TRUE(a.node().activeSelf());
    EXPECT_EQ(pool.ActiveObjects(), (std::vector<Cell*>{&a}));
    // One child after two Get calls shows that the second call reused the node instead of building
    // another.
    EXPECT_EQ(list.childCount(), 1u);
}

TEST_F(PoolFixture, PoolAllReturnsCellsLastFirstAndTwiceIsRefused) {
    Cell& a = pool.Get();
    Cell& b = pool.Get();
    Cell& c = pool.Get();
    std::vector<Cell*> order;
    pool.OnPooled.SubscribeForever([&](Cell& cell) { order.push_back(&cell); });
    pool.PoolAll();
    // Cells go back from the newest, c, to the oldest, a, which leaves a as the first one to be
    // handed out below.
    EXPECT_EQ(order, (std::vector<Cell*>{&c, &b, &a}));
    EXPECT_TRUE(pool.ActiveObjects().empty());
    pool.Pool(a);  // not handed out: refused, so it can never be handed out twice
    EXPECT_EQ(order.size(), 3u);
    EXPECT_TRUE(log.Contains("is not handed out"));
    EXPECT_EQ(&pool.Get(), &a) << "the most recently returned cell first";
}

TEST_F(PoolFixture, ADestroyedCellIsSkipped) {
    Cell& a = pool.Get();
    pool.Pool(a);
    a.node().DestroyImmediate();
    Cell& fresh = pool.Get();
    // The destroyed cell has left the list, so the single child is the fresh one; handing out the
    // dead entry would give the caller a destroyed object.
    EXPECT_EQ(list.childCount(), 1u);
    EXPECT_TRUE(fresh.node().activeSelf());
}

TEST_F(PoolFixture, SwitchersActivateExactlyOne) {
    auto make = [&](const char* name) { return Engine::Ref<Cell>(&world.CreateNode(name, &list).AddComponent<Cell>()); };
    ObjectSwitcher<Cell, Cell> two{make("One"), make("Two")};
    EXPECT_EQ(two.ActivateSecondObject(), two.object2.Get());
    EXPECT_FALSE(two.object1->node().activeSelf());
    EXPECT_TRUE(two.object2->node().activeSelf());
    ObjectSwitcher<Cell, Cell, Cell> three{make("A"), make("B"), make("C")};
    three.ActivateThirdObject();
    // Going from third to first checks that an earlier choice is switched off again.
    three.ActivateFirstObject();
    EXPECT_TRUE(three.object1->node().activeSelf());
    EXPECT_FALSE(three.object2->node().activeSelf());
    EXPECT_FALSE(three.object3->node().activeSelf());
}

TEST(SerializedDictionaryTest, ArraysFollowTheDictionary) {
    SerializedDictionary<int, std::string> d;
    d.Set(17, "seven of spades");
    d.Set(12, "ace of hearts");
    // Keys come back in ascending order although 17 was set first, and the values line up with
    // them by position.
    EXPECT_EQ(d.Keys(), (std::vector<int>{12, 17}));
    EXPECT_EQ(d.Values(), (std::vector<std::string>{"ace of hearts", "seven of spades"}));
    d.OverrideKey(12, 40);
    EXPECT_EQ(d[12], "ace of hearts");
    // Overriding a key adds the value under 40 and leaves 12 readable.
    EXPECT_EQ(d[40], "ace of hearts");
    d.OverrideKeyAndValue(17, 41, "joker");
    EXPECT_EQ(d[17], "seven of spades");
    EXPECT_EQ(d[41], "joker");
    EXPECT_THROW(d.Add(41, "again"), std::invalid_argument);
    EXPECT_THROW((void)d[99], std::out_of_range);
    EXPECT_TRUE(d.Remove(41));
    EXPECT_FALSE(d.Remove(41));
    // The keys left are 12, 17 and 40; the second Remove found nothing and changed nothing.
    EXPECT_EQ(d.Count(), 3u);
    EXPECT_EQ(d.Keys().size(), 3u);
}

TEST(SerializedDictionaryTest, LoadingKeepsTheLaterOfRepeatedKeysAndPositionsReadTheArrays) {
    SerializedDictionary<int, std::string> d;
    d.LoadArrays({1, 2, 1}, {"a", "b", "c"});
    EXPECT_EQ(d[1], "c");
    EXPECT_EQ(d.Count(), 2u);
    EXPECT_EQ(d.ValueAt(0), "a") << "by position: the stored array, not the dictionary";
    d.SetValueAt(1, "B");
    // SetValueAt wrote to the stored array only, so the lookup by key still gives the loaded
    // value.
    EXPECT_EQ(d[2], "b");
    // Three pairs were stored, so positions 0 to 2 are valid even though the dictionary counts two
    // entries.
    EXPECT_THROW((void)d.ValueAt(3), std::out_of_range);
    d.LoadArrays({5, 6, 7}, {"x"});  // a short value array: only complete pairs load
    EXPECT_EQ(d.Count(), 1u);
    // This rebuilds the arrays from the dictionary, so keys 6 and 7, which had no value,
    // disappear.
    d.OnBeforeSerialize();
    EXPECT_EQ(d.Keys(), (std::vector<int>{5}));
}

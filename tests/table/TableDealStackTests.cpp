// The deal stack at the dealer's seat: cards of the opposite hand's size, each a step over the last.
#include "TableLifeSupport.h"
#include "table/cards/UICard.h"

using namespace TableLife;

// ---- the deal stack

TEST_F(SinglePlayerTable, TheDealStackIsSizedToTheOppositeSeatAndStepsBothWays) {
    ZorvaOptions options = BriskOptions();
    // Stretches the pause after the first deal from the brisk 0.2 s to 2.2 s.
    options.playTimers->delayAfterDealingPhase1 = 2.2f;
    ZorvaGameScene& scene = NewTable(options, 3, true);
    ZorvaTable& table = *scene.table();
    ASSERT_TRUE(RunUntil([&] { return table.StackCount() > 0; }, 10));
    Engine::Node& stack = *table.parts().dealStack.Get();
    const Engine::Vec2 size = table.Seat(2)->cardLayout->GetCardSize();
    std::vector<Engine::Vec3> at;
    // Inactive children and those without a UICard are passed over. Positions are kept in child
    // order, which the step checks rely on.
    for (Engine::Node* child : stack.children())
        if (auto* card = child->GetComponent<UICard>(); card && child->activeSelf()) {
            EXPECT_EQ(card->rectTransform().sizeDelta(), size);
            at.push_back(card->rectTransform().localPosition());
        }
    // With fewer than two cards the loop below would compare nothing and pass.
    ASSERT_GE(at.size(), 2u);
    for (std::size_t i = 1; i < at.size(); ++i) {
        // The same step applies to x and y, so card i lies i offsets from the first along both.
        EXPECT_NEAR(at[i].x - at[i - 1].x, ZorvaTable::DealStackOffsetPixels, 1e-3);
        EXPECT_NEAR(at[i].y - at[i - 1].y, ZorvaTable::DealStackOffsetPixels, 1e-3);
    }
}

// The trick pile's slot for each seat on the real table: whichever seat the local player holds, a
// card lands in the slot on the side of the hand that played it (screen index = seat − local seat,
// modulo four), and the pile remembers it at that table position.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "CardTestSupport.h"
#include "SeatTestSupport.h"
#include "table/pile/UIPile.h"

using namespace Velmo::Frontend;

namespace {

struct PileSeatSlot : SeatTest::Fixture {
    ZorvaUIPile& pile = *world.Instantiate(BuildZorvaPile, &canvas).GetComponent<ZorvaUIPile>();
    UIDeck& deck = Kit::At(world, "Deck", &canvas).Add<UIDeck>();

    PileSeatSlot() { deck.deckConfig = CardTest::NamedFaces(); }

    // Four seat widgets around the table with the local player in `localSeat`.
    ZorvaUIPlayerHandler& SeatsAround(int localSeat) {
        auto& root = world.Instantiate(
            [](Engine::World& w, Engine::Node* parent) -> Engine::Node& { return BuildZorvaSeats(w, parent); }, &canvas);
        auto& handler = *root.GetComponent<ZorvaUIPlayerHandler>();
        handler.Initialize(game.AllPlayers());
        handler.SetLocalPlayer(localSeat, &pile);
        return handler;
    }

    // The pile slot in the direction of a seat's hand from the pile's middle.
    int SlotToward(const ZorvaUIPlayer& seat) const {
        const Engine::Vec2 middle = pile.rectTransform().position().xy();
        const Engine::Vec2 hand = seat.cardLayout->rectTransform().position().xy();
        const float toward = std::atan2(hand.y - middle.y, hand.x - middle.x);
        int best = -1;
        float bestGap = 10;
        for (std::size_t i = 0; i < pile.cardRoots.size(); ++i) {
            const Engine::Vec2 slot = pile.cardRoots[i]->rect().position().xy();
            float gap = std::fabs(std::atan2(slot.y - middle.y, slot.x - middle.x) - toward);
            gap = std::min(gap, 2 * 3.14159265f - gap);
            if (gap < bestGap) {
                bestGap = gap;
                best = static_cast<int>(i);
            }
        }
        return best;
    }
};

TEST_F(PileSeatSlot, EachSeatsCardLandsOnItsSideForEveryLocalSeat) {
    for (int local = 0; local < 4; ++local) {
        ZorvaUIPlayerHandler& seats = SeatsAround(local);
        for (int order = 0; order < 4; ++order) {
            const int seat = (local + 1 + order) % 4;  // the trick led by the seat after the local one
            SCOPED_TRACE("local seat " + std::to_string(local) + ", seat " + std::to_string(seat));
            const int expected = (seat - local + 4) % 4;
            ASSERT_EQ(SlotToward(seats[seat]), expected) << "the table's seats and slots agree";
            UICard& view = deck.GetCard(Card(static_cast<CardRank>(5 + order), CardSuit::Clubs));
            pile.AddCard(view, seats[seat], local, false);
            EXPECT_EQ(pile.translatedIndex, expected);
            EXPECT_EQ(view.node().parent(), pile.cardRoots[static_cast<std::size_t>(expected)].Get());
            EXPECT_EQ(pile.GetCardsInLocalSeatingOrder()[static_cast<std::size_t>(expected)], &view);
        }
        deck.PoolCards(pile.PopAllCards());
        seats.node().DestroyImmediate();
    }
}

}  // namespace

// The shipped tree's card judgement on positions laid out in a real engine: the card it plays
// through the whole turn (tree, chooser, engine).
#include "CardShorthand.h"
#include "ZorvaTableFixture.h"

#include "ZorvaMatch.h"

namespace ZorvaTest {
namespace {

using namespace CardShorthand;

// The suits of a position: the trump (the shown suit under Hokum) and three others.
struct Suits {
    CardSuit t, a, b, c;
    // The three other suits follow the trump's number, wrapping at four: a trump numbered 3 gives
    // a = 0, b = 1 and c = 2. The four differ from one another as long as the suits are numbered 0
    // to 3.
    explicit Suits(CardSuit trump)
        : t(trump),
          a(static_cast<CardSuit>((static_cast<int>(trump) + 1) % 4)),
          b(static_cast<CardSuit>((static_cast<int>(trump) + 2) % 4)),
          c(static_cast<CardSuit>((static_cast<int>(trump) + 3) % 4)) {}
};

struct Case {
    const char* what;
    ZorvaBidType contract;
    int played;  // cards already in the trick, from the leader's hand of the layout
    // A function rather than a finished list, because the trump is known only once the engine has
    // been through the bidding. The seat at index `played` is the one whose card is judged.
    std::vector<std::vector<Card>> (*hands)(const Suits&);
    Card (*expected)(const Suits&);
};

const Case kCases[] = {
    {"the bidder without the master trump leads a low trump while an opponent holds one", ZorvaBidType::Hokum, 0,
     [](const Suits& s) -> std::vector<std::vector<Card>> {
         // Opponents are at indexes 1 and 3, the partner at 2. The Jack of trumps lies at index 1,
         // so leading the Ten could lose it; the Eight is expected.
         return {{C(R::Num10, s.t), C(R::Num8, s.t), C(R::Ace, s.a), C(R::Num7, s.b)},
                 {C(R::Jack, s.t), C(R::Num7, s.a), C(R::Num8, s.b), C(R::Num9, s.c)},
                 {C(R::Queen, s.t), C(R::King, s.a), C(R::Num9, s.b), C(R::Num7, s.c)},
                 {C(R::Num7, s.t), C(R::Num8, s.a), C(R::Ace, s.b), C(R::Num8, s.c)}};
     },
     [](const Suits& s) { return C(R::Num8, s.t); }},
    {"without trumps a Ten stays behind the opponents' Ace: the low card of its suit is led", ZorvaBidType::San, 0,
     [](const Suits& s) -> std::vector<std::vector<Card>> {
         return {{C(R::Num10, s.a), C(R::Num7, s.a), C(R::Num8, s.b), C(R::Num7, s.b)},
                 {C(R::Ace, s.a), C(R::Num9, s.a), C(R::Ace, s.b), C(R::Num7, s.c)},
                 {C(R::Num8, s.a), C(R::King, s.b), C(R::Num8, s.c), C(R::Num9, s.c)},
                 {C(R::Queen, s.a), C(R::Num10, s.b), C(R::Ace, s.c), C(R::King, s.c)}};
     },
     [](const Suits& s) { return C(R::Num7, s.a); }},
    {"without trumps a long suit is set up before the short suit's master is cashed", ZorvaBidType::San, 0,
     [](const Suits& s) -> std::vector<std::vector<Card>> {
         // Four cards of suit a stand against a lone Ace of s.t. The Ace of suit a is at index 1,
         // so the low Seven is expected to go out while King, Queen and Jack stay behind.
         return {{C(R::Ace, s.t), C(R::King, s.a), C(R::Queen, s.a), C(R::Jack, s.a), C(R::Num7, s.a)},
                 {C(R::Ace, s.a), C(R::Num7, s.t), C(R::Num8, s.b), C(R::Num9, s.b), C(R::Num7, s.c)},
                 {C(R::Num8, s.a), C(R::Num8, s.t), C(R::Ace, s.b), C(R::Num8, s.c), C(R::Num9, s.c)},
                 {C(R::Num9, s.a), C(R::Num9, s.t), C(R::Num10, s.b), C(R::Ace, s.c), C(R::King, s.c)}};
     },
     [](const Suits& s) { return C(R::Num7, s.a); }},
    {"on the partner's Ace that no one can beat, the Ten that is now master is kept", ZorvaBidType::San, 2,
     [](const Suits& s) -> std::vector<std::vector<Card>> {
         return {{C(R::Ace, s.a), C(R::Num8, s.b)},
                 {C(R::Num9, s.a), C(R::Num7, s.b)},
                 {C(R::Num10, s.a), C(R::Num7, s.a), C(R::Ace, s.c)},
                 {C(R::Num8, s.a), C(R::King, s.b)}};
     },
     [](const Suits& s) { return C(R::Num7, s.a); }},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

// Table already is a gtest Test, so the parameter comes from WithParamInterface; TestWithParam
// would bring in a second Test base.
class ShippedJudgement : public Table, public ::testing::WithParamInterface<Case> {};

TEST_P(ShippedJudgement, PlaysTheSoundCard) {
    const Case& c = GetParam();
    ReachPlay(21, c.contract);
    // Has to follow ReachPlay, since the trump is settled by the bidding. With no trump set,
    // Hearts stands in and s.t is a plain suit.
    const Suits s(TrumpOrHearts());
    // The layout starts with the seat to lead; the first `played` seats play their first card.
    Layout(c.hands(s), c.played);
    ai->SetBehaviorTree(ZorvaMatch::LoadBuiltTree("zorva"));
    if (c.contract == ZorvaBidType::Hokum && c.played == 0) {
        ASSERT_TRUE(ai->AmICurrentBidder());
    }
    std::vector<Card> cards;
    // Subscribed after Layout, so the cards already laid in the trick are not counted.
    auto sub = game->OnPlayerDidPlayCard.Subscribe([&](ZorvaPlayer&, const Card& card) { cards.push_back(card); });
    ai->RunPlayEvent();
    ASSERT_EQ(cards.size(), 1u) << c.what;
    EXPECT_EQ(cards[0], c.expected(s)) << c.what;
    // A right card found by the fallback, or after a refused one, would not show the tree's own
    // judgement.
    EXPECT_EQ(ai->FallbackCount(), 0);
    EXPECT_EQ(ai->RefusedCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Positions, ShippedJudgement, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

}  // namespace
}  // namespace ZorvaTest

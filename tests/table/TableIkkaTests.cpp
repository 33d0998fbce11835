// The Ikka offer of the local seat's Hokum lead: the answers with their log lines, the bubble and the
// button, a silent Ikka, and an announcement that comes while the trick ends.
#include "OnlineTableSupport.h"
#include "TableLifeSupport.h"
#include "table/widgets/ZorvaIkkaHud.h"

using namespace OnlineTest;
using namespace TableLife;

// ---- the Ikka offer

namespace {
// Every test starts from ToLocalIkka, which leaves the offer open, then sends one answer and reads
// the button, the bubble or the log. The lead is a member so that the hand, the play, the offer
// and the expected log line all name the same card.
struct IkkaTable : OnlineTableFixture {
    const Card lead{CardRank::King, CardSuit::Hearts};
    // A Hokum hand (hearts, the public card's suit) in which the local seat leads its king.
    void ToLocalIkka() {
        Lobby(2);
        StartMatch(55);
        const std::vector<Card> own{lead,
                                    Card(CardRank::Num7, CardSuit::Hearts),
                                    Card(CardRank::Num9, CardSuit::Spades),
                                    Card(CardRank::Num8, CardSuit::Clubs),
                                    Card(CardRank::Jack, CardSuit::Clubs),
                                    Card(CardRank::Num10, CardSuit::Diamonds),
                                    Card(CardRank::Queen, CardSuit::Spades),
                                    Card(CardRank::Ace, CardSuit::Clubs)};
        // The first deal takes the first five cards of the list, K and 7 of hearts, 9 of spades, 8
        // and J of clubs. The second deal below passes all eight, so the first five must stay at
        // the front.
        scope->DealCardsPhase1(Card(CardRank::Num8, CardSuit::Hearts), {own.begin(), own.begin() + 5}, 3);
        screen.Seconds(0.5);
        scope->BidPhase1Started();
        scope->PlayerDidBid(0, Game::Zorva::ZorvaBidType::Hokum);
        for (int s = 1; s < 4; ++s) scope->PlayerDidBid(s, Game::Zorva::ZorvaBidType::Pass);
        scope->BidPhase1Ended();
        scope->DealCardsPhase2(own);
        screen.Seconds(0.5);
        scope->DeclareProjectsPhaseStarted();
        // The bundle holds the king alone, so it is the one card offered for this lead.
        scope->PlayerShouldPlayCard(0, CardBundle{lead});
        screen.Frames(2);
        scope->PlayerDidPlayCard(0, lead);
        screen.Frames(2);
        // The offer follows the play of the card it is about; the frames in between let the table
        // take in the play first.
        scope->PlayerShouldAnnounceIkka(0, lead);
        screen.Frames(2);
    }
    ZorvaIkkaHud& Ikka() const { return *table()->table()->parts().ikka; }
    ZorvaUIPlayer& LocalSeat() const { return *table()->table()->Seat(0); }
    // Gives an empty string both for a hidden bubble and for a missing label, so a comparison with
    // the Ikka text fails in either case instead of crashing.
    std::string BubbleText() const {
        const auto& label = LocalSeat().bidIndicator.bidLabel;
        return LocalSeat().IsBidIndicatorVisible() && label ? label->text() : std::string();
    }
};
}  // namespace

TEST_F(IkkaTable, AnAnnouncementDuringTheTrickMarksTheButtonAndShowsTheBubble) {
    ToLocalIkka();
    ASSERT_EQ(Ikka().state, ZorvaIkkaHud::HudState::Offered);
    ASSERT_TRUE(table()->table()->awaitingIkkaResolutionForLocal()) << "the local lead of a Hokum trick";
    // The arguments after the seat are whether Ikka was called, the card, and whether the call is
    // silent. The tests below vary these two flags.
    scope->PlayerDidAnnounceIkka(0, true, lead, false);
    screen.Frames(2);
    EXPECT_EQ(Ikka().state, ZorvaIkkaHud::HudState::Called);
    screen.Seconds(0.2);  // the bubble blinks to its new text
    EXPECT_EQ(BubbleText(), Language::Translate("Games/Zorva", "IkkaLabel"));
    EXPECT_EQ(Logged(screen.log, "player 0 announced Ikka on " + lead.ToString()), 1u);
}

TEST_F(IkkaTable, ASilentIkkaShowsNoBubbleAndDoesNotMarkTheButton) {
    ToLocalIkka();
    screen.Seconds(0.2);
    // The bubble may still carry something from the bidding, so the silent call is checked against
    // this text and not against an empty one. The wait before it lets a blink under way finish.
    const std::string before = BubbleText();
    scope->PlayerDidAnnounceIkka(0, true, lead, true);
    screen.Seconds(0.2);
    EXPECT_NE(Ikka().state, ZorvaIkkaHud::HudState::Called);
    EXPECT_EQ(Ikka().state, ZorvaIkkaHud::HudState::Idle) << "the offer ended";
    EXPECT_EQ(BubbleText(), before) << "no Ikka bubble";
    EXPECT_EQ(Logged(screen.log, "player 0 silent Ikka on " + lead.ToString()), 1u);
}

TEST_F(IkkaTable, ASkippedIkkaEndsTheOfferAndIsLogged) {
    ToLocalIkka();
    scope->PlayerDidAnnounceIkka(0, false, lead, false);
    screen.Frames(2);
    EXPECT_EQ(Ikka().state, ZorvaIkkaHud::HudState::Idle);
    // The button going idle is not enough: the table's own waiting flag must drop too.
    EXPECT_FALSE(table()->table()->awaitingIkkaResolutionForLocal());
    EXPECT_EQ(Logged(screen.log, "player 0 skipped Ikka"), 1u);
}

TEST_F(IkkaTable, AnAnnouncementWhileTheTrickEndsLeavesTheOfferToItsWindow) {
    ToLocalIkka();
    // This order is the case under test. With the trick already ending, the announcement still
    // changes the bubble but leaves the button's state alone.
    scope->TrickWillEnd(0);
    scope->PlayerDidAnnounceIkka(0, true, lead, false);
    screen.Seconds(0.2);
    EXPECT_EQ(Ikka().state, ZorvaIkkaHud::HudState::Offered) << "neither ended nor marked";
    EXPECT_EQ(BubbleText(), Language::Translate("Games/Zorva", "IkkaLabel"));
}

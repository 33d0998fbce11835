// Whole-table pictures for review, in English and in Arabic: the table with the shipped theme,
// four seats with their hands, bubbles and marks, the score header, the pile, the previous trick,
// the declared combinations, the Ikka button and an open turn view.
#include <gtest/gtest.h>

#include "SeatTestSupport.h"
#include "TableTestSupport.h"
#include "app/state/GameItemCatalog.h"
#include "table/cards/UIDeck.h"
#include "table/pile/UIPile.h"
#include "table/scene/UIGameBackground.h"
#include "table/turns/ZorvaTurnViews.h"
#include "table/widgets/PreviousRoundCards.h"
#include "table/widgets/ZorvaIkkaHud.h"
#include "table/widgets/ZorvaRoundScoreIndicator.h"
#include "ui/text/LanguageExtensions.h"

using namespace Velmo::Frontend;
using Game::Common::Card;
using Game::Common::CardRank;
using Game::Common::CardSuit;
using Game::Zorva::ProjectType;
using Game::Zorva::ZorvaBidType;
using Game::Zorva::ZorvaDoublingType;
using Game::Zorva::ZorvaProject;

namespace {

using R = CardRank;
using S = CardSuit;

// Build fills these pointers with components that live under the canvas, and SaveAndClear destroys
// the canvas's children. They can therefore be used only between those two calls, and Deal and
// Play must not run before Build has made the deck and the pile.
struct WholeTablePicture : SeatTest::Fixture {
    TableTest::ShippedArt art;
    UIGameBackground* background = nullptr;
    ZorvaUIPile* pile = nullptr;
    UIDeck* deck = nullptr;
    ZorvaRoundScoreIndicator* header = nullptr;
    PreviousRoundCards* previous = nullptr;
    ZorvaIkkaHud* ikka = nullptr;
    std::shared_ptr<ZorvaMiniCardSpriteConfig> minis;

    // Nothing in this method goes back to English, so both tests run the English pass first and
    // the Arabic one second. The ASSERT lines leave only this method when they fail, so a caller
    // has to check HasFatalFailure before it touches the table.
    void Build(bool arabic) {
        if (arabic) Arabic();
        ASSERT_TRUE(art.Load([this] { screen.Frames(1); }));
        auto& catalog = GameItemCatalog::Shared();
        game[0].SetToLocal("Layla", 4);
        game[1].SetToComputer("Falcon", 1);
        game[2].SetToComputer("Pearl Diver", 2);
        game[3].SetToComputer("Merchant", 3);

        background = world.Instantiate(BuildTableBackground, &canvas).GetComponent<UIGameBackground>();
        pile = world.Instantiate(BuildZorvaPile, &canvas).GetComponent<ZorvaUIPile>();
        // The background gets the pile's card roots before LoadCurrentTheme, so the list is
        // already filled when the theme is loaded.
        for (auto& root : pile->cardRoots) background->pileCardParents.push_back(root);
        background->LoadCurrentTheme();
        Kit::B pool = Kit::At(world, "Deck", &canvas).Pos({0, 900});
        // The deck takes its faces and its back from the same table option, so fronts and backs
        // belong together. Each card view that Deal and Play use later comes from this one deck.
        deck = &pool.Add<UIDeck>();
        deck->deckConfig = TableTest::ShippedArt::TableOptions(1).faces;
        deck->cardBackSprite = TableTest::ShippedArt::TableOptions(1).back;
        ASSERT_TRUE(deck->deckConfig);
        // One mini card set is made from a catalogue card front and shared by the four seats and
        // the previous trick's view, so small cards look alike wherever they are drawn.
        minis = std::make_shared<ZorvaMiniCardSpriteConfig>(ZorvaMiniCardSpriteConfig::FromCardFronts(*catalog.GetCardFrontGameItem(-1)));

        auto& seats = Seats();
        // Seat 0 is made the local one before the player UIs are updated. The same seat was set to
        // local in the game at the top of this method, and both must name the same seat.
        seats.SetLocalPlayer(0, pile);
        seats.UpdatePlayerUIs();
        // The computer seats are named after their characters (the back end's item list, which this
        // headless table does not hold; the catalogue has the same names).
        for (int seat = 1; seat < 4; ++seat)
            if (auto item = catalog.GetAvatarGameItem(game[seat].avatarID))
                LanguageExtensions::SetPreTranslatedText(*seats[seat].namePanel->nameLabel,
                                                         LanguageExtensions::GetTranslationText(item->name()));
        for (auto& s : seats.players) s->miniCardSprites = minis;
        header = world.Instantiate(BuildScoreHeader, &canvas).GetComponent<ZorvaRoundScoreIndicator>();
        previous = world.Instantiate(BuildPreviousRoundCards, &canvas).GetComponent<PreviousRoundCards>();
        previous->miniCardSprites = minis;
        ikka = world.Instantiate(BuildIkkaHud, &canvas).GetComponent<ZorvaIkkaHud>();
        header->Initialize(152);
        header->ShowImmediately();
        header->SetRoundScores(64, 38);
        screen.Frames(1);
    }

    // Face-up cards are looked up by rank and suit. For a face-down hand the deck is asked for a
    // card without a value, so the contents of the list are ignored and only its length counts:
    // std::vector<Card>(5) gives five backs.
    void Deal(int seat, const std::vector<Card>& cards, bool faceUp) {
        auto& hand = *Seats()[seat].cardLayout;
        std::vector<UICard*> views;
        for (const Card& c : cards) views.push_back(faceUp ? &deck->GetCard(c) : &deck->GetCard(std::nullopt));
        hand.AddCards(views, faceUp, faceUp);
    }

    // The view comes from the deck and not from the seat's hand, so playing a card does not
    // shorten that hand. Deal has to be given the cards that are left after the play. The flip
    // comes first, so the card is already face up when the pile receives it.
    void Play(int seat, const Card& card) {
        auto& view = deck->GetCard(card);
        view.FlipImmediately(true);
        pile->AddCard(view, Seats()[seat], 0, false);
    }

    // Lets every animation come to rest, writes the picture, then clears the table for the next language.
    void SaveAndClear(const std::string& name, bool arabic) {
        screen.Seconds(2.5);
        // The language is added to the name, so "table-bidding" becomes "table-bidding-en" and
        // then "table-bidding-ar", and the second pass does not overwrite the first picture.
        const auto file = screen.SavePicture(Kit::PicturePath(name + (arabic ? "-ar" : "-en")));
        EXPECT_TRUE(std::filesystem::exists(file));
        // The loop runs over a copy of the child list, because destroying a node at once takes it
        // out of the canvas's own list and would upset an iteration over that.
        for (auto* n : std::vector<Engine::Node*>(canvas.children())) n->DestroyImmediate();
        // The old seats went with the canvas's children. With the pointer cleared, the next Build
        // does not go on working with them.
        seats = nullptr;
    }
};

TEST_F(WholeTablePicture, BiddingWithTheBidViewOpen) {
    for (bool arabic : {false, true}) {
        SCOPED_TRACE(arabic ? "Arabic" : "English");
        Build(arabic);
        // A failed ASSERT in Build has returned only from Build. Without this check the test would
        // go on with pointers that may still be null.
        if (HasFatalFailure()) return;
        auto& table = Seats();
        Deal(0, {{R::Ace, S::Spades}, {R::Num10, S::Spades}, {R::King, S::Hearts}, {R::Queen, S::Hearts},
                 {R::Jack, S::Diamonds}},
             true);
        for (int s = 1; s < 4; ++s) Deal(s, std::vector<Card>(5), false);
        // The open card is the nine of hearts, the same suit as the Hokum bid that seat 2 shows
        // below.
        auto& publicView = deck->GetCard(Card(R::Num9, S::Hearts));
        publicView.FlipImmediately(true);
        pile->ShowPublicCard(publicView);
        table[3].SetDealerIndicatorVisible(true);
        table[1].ShowBid(ZorvaBidType::Pass, std::nullopt, ZorvaDoublingType::None);
        table[2].ShowBid(ZorvaBidType::Hokum, CardSuit::Hearts, ZorvaDoublingType::None);
        table[0].EnablePlayerTurn(10, false);
        header->HideWinningBid();

        // The bubbles above are only drawn. The bid view takes its legal bids from this tracker,
        // so the same two bids, a pass by seat 1 and Hokum by seat 2, are entered here again.
        // Change both places together, or the picture contradicts itself. The dealer set on the
        // game is likewise the seat that wears the dealer mark.
        Game::Zorva::ZorvaBidTracker tracker(game, Game::Zorva::GhablekMode::Disabled);
        game.Dealer = &game[3];
        tracker.MakeBid(game[1], std::nullopt, ZorvaBidType::Pass);
        tracker.MakeBid(game[2], std::nullopt, ZorvaBidType::Hokum);
        auto& view = *world.Instantiate(BuildBidView, &canvas).GetComponent<ZorvaBidView>();
        view.Show();
        view.SetLegalBids(game[0], tracker, [](ZorvaBidType) {});
        // With Hokum already bid by seat 2, the local player's Hokum button is dimmed to 0.4. This
        // confirms that the tracker's bids reached the view before the picture is taken.
        EXPECT_FLOAT_EQ(view.hokumButton->node().GetComponent<Engine::Image>()->alpha(), 0.4f);
        SaveAndClear("table-bidding", arabic);
    }
}

TEST_F(WholeTablePicture, MidHandWithThePreviousTrickAndTheIkkaButton) {
    for (bool arabic : {false, true}) {
        SCOPED_TRACE(arabic ? "Arabic" : "English");
        Build(arabic);
        if (HasFatalFailure()) return;
        auto& table = Seats();
        Deal(0, {{R::Ace, S::Hearts}, {R::Num10, S::Hearts}, {R::King, S::Spades}, {R::Num8, S::Spades},
                 {R::Queen, S::Clubs}, {R::Num7, S::Diamonds}},
             true);
        Deal(1, std::vector<Card>(5), false);
        Deal(2, std::vector<Card>(5), false);
        Deal(3, std::vector<Card>(6), false);
        // The trick runs from seat 3 over 0 to 1, so seat 2 is next, and it is the seat whose turn
        // is switched on below.
        Play(3, {R::Jack, S::Spades});
        Play(0, {R::Num9, S::Spades});
        Play(1, {R::Ace, S::Spades});

        Game::Zorva::ZorvaTrick last;
        // Each card is added with the player who laid it, in playing order, so the view can place
        // all four cards by seat.
        last.Add({R::Num7, S::Clubs}, &game[2]);
        last.Add({R::Ace, S::Clubs}, &game[3]);
        last.Add({R::Num10, S::Clubs}, &game[0]);
        last.Add({R::Jack, S::Hearts}, &game[1]);
        previous->Show(true);
        previous->Initialize(table, last);

        table[2].SetDealerIndicatorVisible(true);
        table[3].ShowBid(ZorvaBidType::Hokum, CardSuit::Hearts, ZorvaDoublingType::Double);
        table[2].EnablePlayerTurn();
        // The projects are stored on the player first, because the seat is then given that player
        // to read them from. One is a run of four diamonds and the other a run of three spades.
        game[3].projects = {ZorvaProject(ProjectType::Fifty, {{R::Num9, S::Diamonds}, {R::Num10, S::Diamonds},
                                                              {R::Jack, S::Diamonds}, {R::Queen, S::Diamonds}}),
                            ZorvaProject(ProjectType::Sira, {{R::Num7, S::Spades}, {R::Num8, S::Spades}, {R::Num9, S::Spades}})};
        table[3].ShowDeclaredProjects(&game[3], true);
        // The header states the same contract as seat 3's bubble, doubled Hokum in hearts. The
        // label comes from the seat UI's own formatter, so the wording is not repeated here.
        header->ShowWinningBid(ZorvaUIPlayer::FormatBidLabelWithDoubling(ZorvaBidType::Hokum, ZorvaDoublingType::Double),
                               CardSuit::Hearts);
        ikka->SetVisible(true);
        ikka->BeginOffer(4, [] {}, nullptr);
        SaveAndClear("table-playing", arabic);
    }
}

}  // namespace

// The set-based project search against the sort-based list search it replaced, over random hands:
// the same projects, in the same order, with the same cards in the same order.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "rules/zorva/ZorvaProject.h"

using namespace Game::Zorva;
using Game::Common::Card;
using R = Game::Common::CardRank;
using S = Game::Common::CardSuit;

namespace {
int Rank(const Card& c) { return static_cast<int>(c.Rank); }
int Suit(const Card& c) { return static_cast<int>(c.Suit); }

// Looks for four of a kind first, from the highest rank down, and only then for a run. The first
// four found settles the result even when GetProject turns it down, so an empty answer here does
// not mean that the hand has no run.
std::optional<ZorvaProject> ReferenceFind(const std::vector<Card>& cards, ZorvaBidType bid) {
    std::vector<Card> copy = cards;
    // The stable sort keeps cards of equal rank in hand order, which decides which four are taken
    // when a rank appears five times.
    std::stable_sort(copy.begin(), copy.end(), [](const Card& a, const Card& b) { return Rank(a) > Rank(b); });
    // Written as i + 4 <= size because size - 4 would wrap round for lists shorter than four.
    for (std::size_t i = 0; i + 4 <= copy.size(); ++i) {
        if (copy[i].Rank == copy[i + 1].Rank && copy[i].Rank == copy[i + 2].Rank && copy[i].Rank == copy[i + 3].Rank)
            return ZorvaProject::GetProject({copy.begin() + static_cast<long>(i), copy.begin() + static_cast<long>(i) + 4}, bid);
    }
    // Suits ascend and ranks descend within a suit, so a run shows up as neighbours, each one rank
    // below the last. Of several runs, the one in the lowest-numbered suit is found first, and
    // within that suit the highest.
    std::sort(copy.begin(), copy.end(), [](const Card& a, const Card& b) {
        return Suit(a) != Suit(b) ? Suit(a) < Suit(b) : Rank(a) > Rank(b);
    });
    // True when card i continues the run from card i - 1. It must not be called with 0; an index
    // past the end answers false, so callers need no bounds check of their own.
    auto follows = [&](std::size_t i) {
        return i < copy.size() && Suit(copy[i]) == Suit(copy[i - 1]) && Rank(copy[i]) == Rank(copy[i - 1]) - 1;
    };
    for (std::size_t i = 0; i + 3 <= copy.size(); ++i) {
        if (!follows(i + 1) || !follows(i + 2)) continue;
        // A run is cut at five cards. Eight in a row from ace to seven give ace to ten first, and
        // the nine, eight and seven are left for the next search.
        std::size_t len = 3;
        if (follows(i + 3)) {
            len = 4;
            if (follows(i + 4)) len = 5;
        }
        return ZorvaProject::GetProject({copy.begin() + static_cast<long>(i), copy.begin() + static_cast<long>(i + len)}, bid);
    }
    return std::nullopt;
}

// Repeats the single search on what is left of the hand. It stops at the first search without a
// project, so a four of a kind that makes none also hides whatever runs remain.
std::vector<ZorvaProject> ReferenceFindAll(const std::vector<Card>& cards, ZorvaBidType bid) {
    std::vector<ZorvaProject> result;
    std::vector<Card> copy = cards;
    while (auto p = ReferenceFind(copy, bid)) {
        for (const Card& c : p->cards) {
            // Erases one occurrence per project card, so a second copy of the same card stays
            // available to later searches.
            auto it = std::find(copy.begin(), copy.end(), c);
            if (it != copy.end()) copy.erase(it);
        }
        result.push_back(std::move(*p));
    }
    return result;
}

std::string Describe(const std::vector<ZorvaProject>& projects) {
    std::string s;
    for (const auto& p : projects) s += p.ToString() + " ";
    return s;
}

constexpr ZorvaBidType kBids[] = {ZorvaBidType::Pass, ZorvaBidType::Hokum, ZorvaBidType::San, ZorvaBidType::Ashkal};

// Runs each bid through both searches and compares the full list, the first project and the
// yes-or-no answer. A failed ASSERT returns from this helper only, so the caller's loop goes on to
// its next hand.
void ExpectSameSearch(const std::vector<Card>& hand) {
    for (ZorvaBidType bid : kBids) {
        const auto expected = ReferenceFindAll(hand, bid);
        const auto actual = ZorvaProject::FindAllValidProjects(hand, bid);
        // Comparing text checks type, cards and order together, and prints both lists on a
        // mismatch.
        ASSERT_EQ(Describe(actual), Describe(expected)) << "bid " << ToString(bid);
        const auto first = ZorvaProject::FindValidProject(hand, bid);
        const auto expectedFirst = ReferenceFind(hand, bid);
        ASSERT_EQ(first.has_value(), expectedFirst.has_value());
        if (first) {
            ASSERT_EQ(*first, *expectedFirst);
        }
        // The set form's yes-or-no answer, for hands of distinct plain cards.
        std::uint64_t set = 0;
        bool plain = true;
        for (const Card& c : hand) {
            // Once false, `plain` stays false. The range checks stand before Mask(), so a joker or
            // other out-of-range card is never asked for its mask; a repeated card is caught by
            // its bit already being in the set.
            plain = plain && Rank(c) >= 0 && Rank(c) <= 12 && Suit(c) >= 0 && Suit(c) <= 3 && !(set & c.Mask());
            if (plain) set |= c.Mask();
        }
        if (plain) {
            ASSERT_EQ(ZorvaProject::AnyValidProjectInSet(set, bid), expectedFirst.has_value()) << "bid " << ToString(bid);
        }
    }
}
}  // namespace

TEST(ProjectSearch, MatchesListSearchOnDealtHands) {
    std::vector<Card> deck;
    for (int s = 0; s < 4; ++s)
        for (int r = static_cast<int>(R::Num7); r <= static_cast<int>(R::Ace); ++r) deck.emplace_back(static_cast<R>(r), static_cast<S>(s));
    // A fixed seed repeats the same hands on each run, though std::shuffle may order them
    // differently under another standard library.
    std::mt19937 rng(12345);
    for (int round = 0; round < 3000; ++round) {
        std::shuffle(deck.begin(), deck.end(), rng);
        const std::size_t n = 5 + static_cast<std::size_t>(round % 4);  // five to eight cards, as in a hand
        ExpectSameSearch({deck.begin(), deck.begin() + static_cast<long>(n)});
    }
}

TEST(ProjectSearch, MatchesListSearchOnCrowdedAndUnusualLists) {
    std::mt19937 rng(777);
    // Long runs and many four-of-a-kinds from the full 52 cards.
    std::vector<Card> full;
    for (int s = 0; s < 4; ++s)
        for (int r = 0; r <= static_cast<int>(R::Ace); ++r) full.emplace_back(static_cast<R>(r), static_cast<S>(s));
    for (int round = 0; round < 1500; ++round) {
        std::shuffle(full.begin(), full.end(), rng);
        // Takes 10 to 39 cards, far more than a hand holds, so one list can yield many projects in
        // a row.
        ExpectSameSearch({full.begin(), full.begin() + static_cast<long>(10 + round % 30)});
    }
    // Lists the set form cannot hold: repeated cards and jokers keep the general search.
    const std::vector<std::vector<Card>> unusual = {
        {{R::Num7, S::Hearts}, {R::Num8, S::Hearts}, {R::Num8, S::Hearts}, {R::Num9, S::Hearts}},
        {{R::King, S::Hearts}, {R::King, S::Hearts}, {R::King, S::Spades}, {R::King, S::Clubs}, {R::King, S::Diamonds}},
        {{R::Num10, S::Clubs}, {R::Jack, S::Clubs}, {R::Queen, S::Clubs}, {R::BlackJoker, S::Jokers}, {R::RedJoker, S::Jokers}},
        {{R::Ace, S::Hearts}, {R::Ace, S::Spades}, {R::Ace, S::Diamonds}, {R::Ace, S::Clubs}, {R::Ace, S::Clubs}},
    };
    // In the first list the doubled eight sorts to 9, 8, 8, 7 and breaks the run. The last has
    // five aces, so one remains after four are taken.
    for (const auto& list : unusual) ExpectSameSearch(list);
}

TEST(ProjectSearch, HighestFourOfAKindDecidesAlone) {
    // Four nines outrank the run below them in the search and make no project themselves.
    const std::vector<Card> hand = {{R::Num9, S::Hearts}, {R::Num9, S::Spades}, {R::Num9, S::Diamonds}, {R::Num9, S::Clubs},
                                    {R::Num7, S::Clubs}, {R::Num8, S::Clubs}, {R::Num10, S::Clubs}};
    // Sorted by rank, the nines are the only four of a kind and San gives them no project. The
    // search ends there, although 7, 8, 9 and 10 of clubs form a run.
    EXPECT_FALSE(ZorvaProject::FindValidProject(hand, ZorvaBidType::San));
    const std::vector<Card> kings = {{R::King, S::Clubs}, {R::King, S::Hearts}, {R::King, S::Diamonds}, {R::King, S::Spades},
                                     {R::Num7, S::Hearts}, {R::Num8, S::Hearts}, {R::Num9, S::Hearts}};
    const auto all = ZorvaProject::FindAllValidProjects(kings, ZorvaBidType::Hokum);
    ASSERT_EQ(all.size(), 2u);
    // The cards are listed in the project's own suit order, not in the order of the hand, which
    // began with clubs.
    EXPECT_EQ(all[0].ToString(), "[ZorvaProject: type=Hundred, cards=[K-Hearts, K-Spades, K-Diamonds, K-Clubs]]");
    // With the kings removed, the seven, eight and nine of hearts are left as a run of three.
    EXPECT_EQ(all[1].type, ProjectType::Sira);
}

TEST(ProjectSearch, ProjectTypeMatchesGetProject) {
    std::mt19937 rng(4242);
    std::vector<Card> full;
    for (int s = 0; s < 4; ++s)
        for (int r = static_cast<int>(R::Num7); r <= static_cast<int>(R::Ace); ++r) full.emplace_back(static_cast<R>(r), static_cast<S>(s));
    auto check = [](const std::vector<Card>& cards) {
        for (ZorvaBidType bid : kBids) {
            const auto project = ZorvaProject::GetProject(cards, bid);
            // GetProjectType must answer None exactly where GetProject yields nothing, and
            // otherwise the same type.
            ASSERT_EQ(ZorvaProject::GetProjectType(cards, bid), project ? project->type : ProjectType::None);
        }
    };
    for (int round = 0; round < 4000; ++round) {
        // Runs and four-of-a-kinds come up often among few cards of few suits.
        std::vector<Card> pool(full.begin(), full.begin() + 8 * (1 + round % 4));
        std::shuffle(pool.begin(), pool.end(), rng);
        // Takes none to six cards, so the empty list is covered too. The pool cycles through one
        // to four suits, and since 4 and 7 share no factor, each pool size meets each length.
        check({pool.begin(), pool.begin() + static_cast<long>(round % 7)});
    }
    check({{R::Num7, S::Hearts}, {R::Num8, S::Hearts}, {R::Num8, S::Hearts}});                        // repeated card
    check({{R::King, S::Hearts}, {R::King, S::Hearts}, {R::King, S::Spades}, {R::King, S::Clubs}});    // repeated rank
    std::vector<Card> nine;
    for (int r = 0; r < 9; ++r) nine.emplace_back(static_cast<R>(r), S::Clubs);  // longer than any hand
    check(nine);
    // A run of five given out of order: both functions must agree without the caller sorting
    // first.
    check({{R::Num9, S::Clubs}, {R::Jack, S::Clubs}, {R::Num10, S::Clubs}, {R::Queen, S::Clubs}, {R::King, S::Clubs}});
}

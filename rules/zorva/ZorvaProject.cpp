/*
 * Classifies, finds, values and splits card combinations, keeping no state between calls. A search
 * first tries to pack the cards into a 52-bit set and work with shifts; lists that do not fit go
 * through a sorting search, and both routes must agree. GetProject is the gate for one exact
 * combination: it sorts the cards and lets ClassifySorted name the type, and the sorting search
 * and the two-part split both build their results through it. Searching for several combinations
 * takes the first one found, removes its cards and searches the rest, so each find limits the
 * next.
 */
#include "rules/zorva/ZorvaProject.h"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>

#include "core/Format.h"
#include "rules/zorva/ZorvaPlayer.h"

namespace Game::Zorva {

namespace {
int Rank(const Card& c) { return static_cast<int>(c.Rank); }
int Suit(const Card& c) { return static_cast<int>(c.Suit); }

// This order puts a run's cards side by side with rising ranks, which ClassifySorted relies on. It
// also gives equal groups of cards one common order for CanonicalKey.
bool BySuitThenRankAsc(const Card& a, const Card& b) {
    return Suit(a) != Suit(b) ? Suit(a) < Suit(b) : Rank(a) < Rank(b);
}

// Sorts a copy first, so the same cards give the same text in whatever order they were picked. The
// type is not part of the key.
std::string CanonicalKey(const ZorvaProject& p) {
    std::vector<Card> cards = p.cards;
    std::sort(cards.begin(), cards.end(), BySuitThenRankAsc);
    std::string key;
    for (std::size_t i = 0; i < cards.size(); ++i) {
        if (i) key += ",";
        key += Common::SuitName(cards[i].Suit) + ":" + std::to_string(Rank(cards[i]));
    }
    return key;
}
}  // namespace

// The value in game points. Each bid other than Hokum gets the second number, Pass included.
// FourHundred is worth nothing under Hokum because ClassifySorted calls four aces a Hundred there.
int ZorvaProject::GetScore(ZorvaBidType bid) const {
    const bool hokum = bid == ZorvaBidType::Hokum;
    switch (type) {
        case ProjectType::Sira: return hokum ? 2 : 4;
        case ProjectType::Fifty: return hokum ? 5 : 10;
        case ProjectType::Hundred: return hokum ? 10 : 20;
        case ProjectType::FourHundred: return hokum ? 0 : 40;
        case ProjectType::Zorva: return hokum ? 2 : 0;
        default: return 0;
    }
}

// Raw points stand to GetScore as 10 to 1 under Hokum and 5 to 1 otherwise. A Fifty is 50 raw,
// which matches 5 points under Hokum and 10 under San. The two tables have to be changed together.
int ZorvaProject::GetRawTablePoints(ZorvaBidType bid) const {
    const bool hokum = bid == ZorvaBidType::Hokum;
    switch (type) {
        case ProjectType::Sira: return 20;
        case ProjectType::Fifty: return 50;
        case ProjectType::Hundred: return 100;
        // 200 raw converts under San to 40 game points, the value GetScore shows; 400 would award 80.
        case ProjectType::FourHundred: return hokum ? 0 : 200;
        case ProjectType::Zorva: return hokum ? 20 : 0;
        default: return 0;
    }
}

std::string ZorvaProject::ToString() const {
    std::string list;
    for (std::size_t i = 0; i < cards.size(); ++i) {
        if (i) list += ", ";
        list += cards[i].ToString();
    }
    return Core::Format("[ZorvaProject: type={0}, cards=[{1}]]", Game::Zorva::ToString(type), list);
}

namespace {
// The type of a combination given its cards sorted by suit, then rank upwards (None: no project).
ProjectType ClassifySorted(const Card* sorted, std::size_t n, ZorvaBidType bid) {
    // The size check also makes sorted[0] valid for the code below.
    if (bid == ZorvaBidType::Pass || n < 3) return ProjectType::None;
    bool run = true, sameRank = true;
    for (std::size_t i = 1; i < n; ++i) {
        // Each rank must be exactly one above the one before, so a repeated card breaks the run,
        // and nothing wraps from the highest rank to the lowest.
        if (Suit(sorted[i]) != Suit(sorted[0]) || Rank(sorted[i]) != Rank(sorted[i - 1]) + 1) run = false;
        if (sorted[i].Rank != sorted[0].Rank) sameRank = false;
    }
    // With at least three cards, run and sameRank cannot both hold, so the order of the two tests
    // does not affect the answer.
    if (run) {
        switch (n) {
            case 3: return ProjectType::Sira;
            case 4: return ProjectType::Fifty;
            case 5: return ProjectType::Hundred;
            // Six or more cards in sequence are no single combination; callers have to pass at
            // most five of them.
            default: return ProjectType::None;
        }
    }
    if (sameRank && n == 4) {
        const CardRank r = sorted[0].Rank;
        // Four aces are the one group whose type depends on the bid: Hundred under Hokum,
        // FourHundred otherwise. Four of a rank below 10 fall through to None.
        if (r == CardRank::Ace) return bid == ZorvaBidType::Hokum ? ProjectType::Hundred : ProjectType::FourHundred;
        if (r == CardRank::Num10 || r == CardRank::Jack || r == CardRank::Queen || r == CardRank::King) return ProjectType::Hundred;
    }
    return ProjectType::None;
}
}  // namespace

// Judges the whole list as one combination and ignores the suit argument. The project holds its
// own sorted copy, so its cards may stand in another order than the caller's.
std::optional<ZorvaProject> ZorvaProject::GetProject(const std::vector<Card>& cards, ZorvaBidType bid, std::optional<CardSuit>) {
    if (bid == ZorvaBidType::Pass || cards.size() < 3) return std::nullopt;
    std::vector<Card> sorted = cards;
    std::sort(sorted.begin(), sorted.end(), BySuitThenRankAsc);
    const ProjectType type = ClassifySorted(sorted.data(), sorted.size(), bid);
    if (type == ProjectType::None) return std::nullopt;
    return ZorvaProject(type, std::move(sorted));
}

// Has to give the same type as GetProject for the same input, which is why both end in
// ClassifySorted with the same order.
ProjectType ZorvaProject::GetProjectType(const std::vector<Card>& cards, ZorvaBidType bid) {
    if (bid == ZorvaBidType::Pass || cards.size() < 3) return ProjectType::None;
    // The array below has eight places, so longer lists take the allocating route.
    if (cards.size() > 8) {
        const auto project = GetProject(cards, bid);
        return project ? project->type : ProjectType::None;
    }
    // Insertion into a fixed array: a declaration is a few cards, and this check runs for each one.
    std::array<Card, 8> sorted{};
    std::size_t n = 0;
    for (const Card& c : cards) {
        std::size_t j = n++;
        // Moves the greater cards one place up until the new card fits. With 7 and 9 of one suit
        // in place, adding the 8 moves the 9 from place 1 to place 2 and puts the 8 in place 1.
        for (; j > 0 && BySuitThenRankAsc(c, sorted[j - 1]); --j) sorted[j] = sorted[j - 1];
        sorted[j] = c;
    }
    return ClassifySorted(sorted.data(), n, bid);
}

// The one source of the Zorva type in this code: ClassifySorted does not return it, so the
// searches below do not report king and queen of trump. The cards are stored king first, not in
// GetProject's rising order.
std::optional<ZorvaProject> ZorvaProject::GetZorvaProject(const std::vector<Card>& allPlayerCards, std::optional<CardSuit> trumpSuit) {
    if (!trumpSuit) return std::nullopt;
    std::optional<Card> king, queen;
    for (const Card& c : allPlayerCards) {
        if (c.Suit != *trumpSuit) continue;
        if (c.Rank == CardRank::King && !king) king = c;
        if (c.Rank == CardRank::Queen && !queen) queen = c;
    }
    if (!king || !queen) return std::nullopt;
    return ZorvaProject(ProjectType::Zorva, {*king, *queen});
}

namespace {
// The general search, for lists holding repeated cards or cards outside the 52 plain ones.
std::optional<ZorvaProject> FindValidProjectInList(const std::vector<Card>& cards, ZorvaBidType bid, std::optional<CardSuit> trump) {
    std::vector<Card> copy = cards;
    // The stable sort keeps cards of equal rank in input order, so when a rank occurs more than
    // four times the earliest four are taken.
    std::stable_sort(copy.begin(), copy.end(), [](const Card& a, const Card& b) { return Rank(a) > Rank(b); });
    // Adding to i instead of subtracting from size() matters, since size() - 4 would wrap round
    // for a list of fewer than four cards.
    for (std::size_t i = 0; i + 4 <= copy.size(); ++i) {
        if (copy[i].Rank == copy[i + 1].Rank && copy[i].Rank == copy[i + 2].Rank && copy[i].Rank == copy[i + 3].Rank)
            return ZorvaProject::GetProject({copy.begin() + static_cast<long>(i), copy.begin() + static_cast<long>(i) + 4}, bid, trump);
    }
    // Suits rise but ranks fall, so the scan meets the top card of a run first. With 9 to Ace of
    // one suit it takes 10 to Ace and leaves the 9.
    std::sort(copy.begin(), copy.end(), [](const Card& a, const Card& b) {
        return Suit(a) != Suit(b) ? Suit(a) < Suit(b) : Rank(a) > Rank(b);
    });
    // Tells whether card i continues the run of card i - 1. The bound check lets callers ask past
    // the end, but i must be at least 1.
    auto follows = [&](std::size_t i) {
        return i < copy.size() && Suit(copy[i]) == Suit(copy[i - 1]) && Rank(copy[i]) == Rank(copy[i - 1]) - 1;
    };
    for (std::size_t i = 0; i + 3 <= copy.size(); ++i) {
        if (!follows(i + 1) || !follows(i + 2)) continue;
        // Grows the run to five cards at the most, the longest length ClassifySorted accepts.
        std::size_t len = 3;
        if (follows(i + 3)) {
            len = 4;
            if (follows(i + 4)) len = 5;
        }
        return ZorvaProject::GetProject({copy.begin() + static_cast<long>(i), copy.begin() + static_cast<long>(i + len)}, bid, trump);
    }
    return std::nullopt;
}

// Thirteen one bits, the width of one suit in the set form.
constexpr std::uint64_t kSuitBits = 0x1FFF;

// The set form of a list of distinct plain cards (ranks 2 to Ace, suits Hearts to Clubs); false for
// any other list. On such a set the search below gives what the general one gives on the list, with
// no sort and no copy: every step of the general search depends only on which cards are present.
bool ToPlainSet(const std::vector<Card>& cards, std::uint64_t& set) {
    std::uint64_t m = 0;
    for (const Card& c : cards) {
        const auto r = static_cast<std::uint32_t>(c.Rank), s = static_cast<std::uint32_t>(c.Suit);
        // The casts to unsigned turn a negative value into a large one, so this test refuses it as
        // well.
        if (r > 12 || s > 3) return false;
        // Each suit takes 13 bits in a row. Rank 12 of suit 3 is bit 12 + 39 = 51, the highest one
        // used.
        const std::uint64_t bit = std::uint64_t{1} << (r + 13 * s);
        // A set cannot count copies, so a repeated card sends the list to the general search. The
        // output is written only once the whole list has passed.
        if (m & bit) return false;
        m |= bit;
    }
    set = m;
    return true;
}

// Where the general search stops on a plain set: the highest rank held in all four suits decides
// alone (four of a kind, or nothing when that rank makes none); else the lowest suit holding a run of
// three, from the run's top down, at most five cards.
struct SetProject {
    ProjectType type = ProjectType::None;
    bool fourOfKind = false;
    int suit = 0, low = 0, top = 0;  // a run: its suit and ranks; four of a kind: the rank in low
};

SetProject LocateProjectInSet(std::uint64_t set, ZorvaBidType bid) {
    if (bid == ZorvaBidType::Pass) return {};
    // The shifts lay the four suits over each other, so bit r survives only if rank r is held in
    // each of them.
    const std::uint64_t fourOfKind = set & (set >> 13) & (set >> 26) & (set >> 39) & kSuitBits;
    if (fourOfKind) {
        // This is the index of the highest one bit. It needs a non-zero value, which the test
        // above ensures.
        const int r = 63 - std::countl_zero(fourOfKind);
        if (r == static_cast<int>(CardRank::Ace))
            return {bid == ZorvaBidType::Hokum ? ProjectType::Hundred : ProjectType::FourHundred, true, 0, r, r};
        if (r >= static_cast<int>(CardRank::Num10) && r <= static_cast<int>(CardRank::King)) return {ProjectType::Hundred, true, 0, r, r};
        return {};
    }
    // The first suit with a run ends the search, even if a later suit holds a longer one.
    for (int s = 0; s < 4; ++s) {
        const std::uint64_t suit = (set >> (13 * s)) & kSuitBits;
        // Bit r stays set only if ranks r, r + 1 and r + 2 are all held. The suit was cut out
        // first, so a run cannot reach into the next one.
        const std::uint64_t runStarts = suit & (suit >> 1) & (suit >> 2);
        if (!runStarts) continue;
        // Starts from the highest run of three and extends it downwards by up to two ranks. With
        // ranks 5 to 10 held, the starts are 5 to 8, so low is 8 and top is 10; two steps down
        // give 6 to 10, a Hundred.
        int low = 63 - std::countl_zero(runStarts);
        const int top = low + 2;
        // Testing low first keeps the shift count from going negative at the lowest rank.
        if (low >= 1 && (suit >> (low - 1)) & 1u) {
            --low;
            if (low >= 1 && (suit >> (low - 1)) & 1u) --low;
        }
        const int n = top - low + 1;
        return {n == 3 ? ProjectType::Sira : n == 4 ? ProjectType::Fifty : ProjectType::Hundred, false, s, low, top};
    }
    return {};
}

// The general search on a plain set. Cards come out in the order GetProject sorts them into.
std::optional<ZorvaProject> FindValidProjectInSet(std::uint64_t set, ZorvaBidType bid) {
    const SetProject found = LocateProjectInSet(set, bid);
    if (found.type == ProjectType::None) return std::nullopt;
    std::vector<Card> cards;
    if (found.fourOfKind) {
        cards.reserve(4);
        for (int s = 0; s < 4; ++s) cards.emplace_back(static_cast<CardRank>(found.low), static_cast<CardSuit>(s));
    } else {
        cards.reserve(static_cast<std::size_t>(found.top - found.low + 1));
        for (int r = found.low; r <= found.top; ++r) cards.emplace_back(static_cast<CardRank>(r), static_cast<CardSuit>(found.suit));
    }
    return ZorvaProject(found.type, std::move(cards));
}
}  // namespace

bool ZorvaProject::AnyValidProjectInSet(std::uint64_t set, ZorvaBidType bid) {
    // LocateProjectInSet's answer without locating: the highest rank held four times decides alone
    // (10 to Ace make a project), else any run of three within one suit does.
    if (bid == ZorvaBidType::Pass) return false;
    const std::uint64_t fourOfKind = set & (set >> 13) & (set >> 26) & (set >> 39) & kSuitBits;
    if (fourOfKind) return 63 - std::countl_zero(fourOfKind) >= static_cast<int>(CardRank::Num10);
    // Each suit gets eleven start bits, ranks 0 to 10. Without this mask, ranks 11 and 12 of one
    // suit and rank 0 of the next would pass as a run, as their bits are neighbours.
    constexpr std::uint64_t kRunStarts = 0x7FFull | 0x7FFull << 13 | 0x7FFull << 26 | 0x7FFull << 39;
    return (set & (set >> 1) & (set >> 2) & kRunStarts) != 0;
}

// Adds to out without clearing it. The loop ends because each find takes at least three cards from
// the set.
void ZorvaProject::AppendValidProjectsInSet(std::uint64_t set, ZorvaBidType bid, std::vector<ZorvaProject>& out, std::size_t limit) {
    for (std::size_t n = 0; n < limit; ++n) {
        auto p = FindValidProjectInSet(set, bid);
        if (!p) return;
        // The mask from CardsToMask must use the same bit for a card as ToPlainSet, or the wrong
        // cards would leave the set.
        set &= ~Common::CardsToMask(p->cards);
        out.push_back(std::move(*p));
    }
}

std::optional<ZorvaProject> ZorvaProject::FindValidProject(const std::vector<Card>& cards, ZorvaBidType bid, std::optional<CardSuit> trump) {
    std::uint64_t set = 0;
    if (ToPlainSet(cards, set)) return FindValidProjectInSet(set, bid);
    return FindValidProjectInList(cards, bid, trump);
}

std::vector<ZorvaProject> ZorvaProject::FindAllValidProjects(const std::vector<Card>& cards, ZorvaBidType bid, std::optional<CardSuit> trump) {
    std::vector<ZorvaProject> result;
    std::uint64_t set = 0;
    if (ToPlainSet(cards, set)) {
        AppendValidProjectsInSet(set, bid, result, std::numeric_limits<std::size_t>::max());
        return result;
    }
    std::vector<Card> copy = cards;
    while (auto p = FindValidProjectInList(copy, bid, trump)) {
        for (const Card& c : p->cards) {
            // Removes one copy for each card used, so a second copy of the same card stays
            // available for the next search.
            auto it = std::find(copy.begin(), copy.end(), c);
            if (it != copy.end()) copy.erase(it);
        }
        result.push_back(std::move(*p));
    }
    return result;
}

// Reads the selection as one combination or as two that use up all its cards, and picks the best
// reading. An empty selection succeeds with no project and score 0. It returns false, with the
// outputs reset, if nothing fits or if different splits tie for best.
bool ZorvaProject::TryFindBestTwoProjectPartition(const std::vector<Card>& selected, ZorvaBidType bid, std::optional<CardSuit> trump,
                                                  std::optional<ZorvaProject>& first, std::optional<ZorvaProject>& second,
                                                  int& totalScore) {
    first.reset();
    second.reset();
    totalScore = 0;
    if (selected.empty()) return true;

    struct Candidate {
        int score = -1, primary = -1, secondary = -1;
        std::string key;
        std::optional<ZorvaProject> a, b;
        bool aHoldsLast = false;  // part a holds the last selected card
    };
    Candidate best;
    bool found = false, ambiguous = false;
    // Compares by score, then the higher type value, then the lower one. Equal rating with another
    // key means a real choice between splits, hence ambiguous; an equal key is the same split
    // again, and the first one stays. A better candidate clears an earlier tie.
    auto consider = [&](Candidate c) {
        const auto cmp = std::tie(c.score, c.primary, c.secondary) <=> std::tie(best.score, best.primary, best.secondary);
        if (!found || cmp > 0) {
            best = std::move(c);
            found = true;
            ambiguous = false;
        } else if (cmp == 0 && c.key != best.key) {
            ambiguous = true;
        }
    };
    if (auto whole = GetProject(selected, bid, trump)) {
        Candidate c;
        c.score = whole->GetScore(bid);
        c.primary = c.secondary = static_cast<int>(whole->type);
        c.key = CanonicalKey(*whole);
        c.a = std::move(whole);
        c.aHoldsLast = true;
        consider(std::move(c));
    }
    const std::size_t n = selected.size();
    // Two parts of three need at least six cards, so this branch and a whole combination of three
    // to five cannot both succeed. The upper bound keeps the shift and the mask within 32 bits.
    if (n > 5 && n < 31) {
        const std::uint32_t full = (1u << n) - 1;
        // Each bit sends one card to part A or B. For six cards full is 63, and mask 7 puts the
        // first three in A and the others in B. Mask 56 later gives the same split with the parts
        // swapped.
        for (std::uint32_t mask = 1; mask < full; ++mask) {
            std::vector<Card> partA, partB;
            for (std::size_t i = 0; i < n; ++i) ((mask >> i) & 1u ? partA : partB).push_back(selected[i]);
            if (partA.size() < 3 || partB.size() < 3) continue;
            auto pa = GetProject(partA, bid, trump);
            if (!pa) continue;
            auto pb = GetProject(partB, bid, trump);
            if (!pb) continue;
            Candidate c;
            c.score = pa->GetScore(bid) + pb->GetScore(bid);
            c.primary = std::max(static_cast<int>(pa->type), static_cast<int>(pb->type));
            c.secondary = std::min(static_cast<int>(pa->type), static_cast<int>(pb->type));
            const std::string ka = CanonicalKey(*pa), kb = CanonicalKey(*pb);
            // Putting the smaller key first gives a mask and its complement the same text, so the
            // mirrored split does not count as ambiguous.
            c.key = ka < kb ? ka + "|" + kb : kb + "|" + ka;
            c.aHoldsLast = ((mask >> (n - 1)) & 1u) != 0;
            c.a = std::move(pa);
            c.b = std::move(pb);
            consider(std::move(c));
        }
    }
    if (!found || ambiguous) return false;
    totalScore = best.score;
    if (!best.b) {
        first = std::move(best.a);
        return true;
    }
    ZorvaProject& a = *best.a;
    ZorvaProject& b = *best.b;
    bool aFirst;
    // The part with the higher score goes first, then the one with the higher type value. In a
    // full tie, the part holding the last selected card goes second.
    if (a.GetScore(bid) != b.GetScore(bid)) aFirst = a.GetScore(bid) > b.GetScore(bid);
    else if (a.type != b.type) aFirst = static_cast<int>(a.type) > static_cast<int>(b.type);
    else aFirst = !best.aHoldsLast;
    first = aFirst ? std::move(a) : std::move(b);
    second = aFirst ? std::move(b) : std::move(a);
    return true;
}

// Sums the game points of the players' projects into two totals indexed by team. The pointers must
// not be null and teamIndex must be 0 or 1, since both are used directly.
std::vector<int> ZorvaProject::GetTotalProjectScores(const std::vector<ZorvaPlayer*>& players, ZorvaBidType bid) {
    std::vector<int> totals{0, 0};
    for (const ZorvaPlayer* p : players) {
        for (const auto& project : p->projects) totals[static_cast<std::size_t>(p->teamIndex())] += project.GetScore(bid);
    }
    return totals;
}

}  // namespace Game::Zorva

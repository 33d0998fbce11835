/*
 * Builds and orders a deck with a seeded generator, hands out its cards, and manages the seed and
 * settings of a game. DealCards and PopCard walk nextCardPosition through cards without erasing
 * anything, while dealCard cuts out a seat's slice and ignores that position. Replacing, clearing
 * or reordering the cards leaves nextCardPosition alone; only Reset takes it back to the start.
 */
#include "rules/common/Deck.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace Game::Common {

Deck::Deck(std::int32_t seed) : cards(52), randomGen(seed) {}
Deck::Deck(const SubtractiveRandom& generator) : cards(52), randomGen(generator) {}

void Deck::AddSuit(CardSuit suit, CardRank firstCard, CardRank lastCard) {
    // Both ends are included; a first rank above the last adds nothing.
    for (int r = static_cast<int>(firstCard); r <= static_cast<int>(lastCard); ++r)
        cards.emplace_back(static_cast<CardRank>(r), suit);
}

void Deck::addCards(const std::vector<Card>& list, int playerIndex, int playerCards) {
    // playerIndex counts from 0: index 2 with 8 cards each inserts before position 16. A position
    // outside the deck appends instead.
    const long pos = static_cast<long>(playerIndex) * playerCards;
    if (pos >= 0 && pos < static_cast<long>(cards.size()))
        cards.insert(cards.begin() + pos, list.begin(), list.end());
    else
        addCards(list);
}

void Deck::replaceDeck(const std::vector<Card>& list) {
    cards.clear();
    addCards(list);
}

std::optional<CardBundle> Deck::dealCard(int playerPosition, int numCardsToDeal) const {
    // Positions count from 1 here: position 3 with 8 cards takes indexes 16 to 23 and needs at
    // least 24 cards.
    if (playerPosition <= 0 || numCardsToDeal < 0) return std::nullopt;
    if (static_cast<long>(cards.size()) < static_cast<long>(playerPosition) * numCardsToDeal) return std::nullopt;
    const long start = static_cast<long>(numCardsToDeal) * (playerPosition - 1);
    return CardBundle(cards.begin() + start, cards.begin() + start + numCardsToDeal);
}

void Deck::DealCards(CardHolder& target, int numCardsToDeal) {
    // at() throws std::out_of_range when the deck runs out; the position moves only after the
    // whole hand is dealt.
    for (int i = 0; i < numCardsToDeal; ++i) target.AddCard(cards.at(static_cast<std::size_t>(nextCardPosition + i)));
    nextCardPosition += numCardsToDeal;
}

Card Deck::PopCard() { return cards.at(static_cast<std::size_t>(nextCardPosition++)); }

CardBundle Deck::PeekRemainingCards() const {
    // Clamped at both ends, so a position past the last card gives an empty bundle.
    const auto start = std::min(static_cast<std::size_t>(std::max(nextCardPosition, 0)), cards.size());
    return CardBundle(cards.begin() + static_cast<long>(start), cards.end());
}

void Deck::randomize() {
    // Swaps from the last card down, with one draw per step: 32 cards take 31 draws. Changing the
    // direction or the number of draws would change the deal for a seed.
    for (int n = static_cast<int>(cards.size()); n > 1; --n) {
        const int j = randomGen.Next(n);
        std::swap(cards[static_cast<std::size_t>(n - 1)], cards[static_cast<std::size_t>(j)]);
    }
}

void Deck::shuffle() {
    const int cuts = randomGen.Next(1, 4);
    const int count = static_cast<int>(cards.size());
    for (int k = 0; k < cuts; ++k) {
        const int len = randomGen.Next(5, 16);
        // Draws must stay in the order cuts, then length and start for each cut. With 32 cards and
        // a length of 10 the upper bound is 21; a deck hardly longer than the cut leaves no valid
        // range.
        const int start = randomGen.Next(1, count - len - 1);
        // Move [start, start + len) to the end, keeping order.
        std::rotate(cards.begin() + start, cards.begin() + start + len, cards.end());
    }
}

// Removes the first equal card only; further duplicates stay.
bool Deck::removeCard(const Card& card) {
    for (auto it = cards.begin(); it != cards.end(); ++it) {
        if (*it == card) {
            cards.erase(it);
            return true;
        }
    }
    return false;
}

void Deck::removeCards(const std::vector<Card>& list) {
    for (const Card& c : list) removeCard(c);
}

void ZorvaDeck::InitializeCards(bool randomizeCards) {
    // Appends in this suit order, which is where randomize starts, so another order would give
    // other hands for the same seed.
    for (CardSuit s : {CardSuit::Hearts, CardSuit::Spades, CardSuit::Diamonds, CardSuit::Clubs})
        AddSuit(s, CardRank::Num7, CardRank::Ace);
    if (randomizeCards) randomize();
}

void GameSeed::Reset(std::int32_t gameSeed) {
    baseSeed_ = currentSeed_ = gameSeed;
    rand_ = SubtractiveRandom(gameSeed);
}

GameSeed GameSeed::Random() {
    // Static, so successive calls continue one sequence instead of starting a new generator each
    // time.
    static SubtractiveRandom constructorRandomizer;
    return GameSeed(constructorRandomizer.Next());
}

void GameSeed::UpdateStep() {
    // Seeds before counting up: from seed 7, the first call seeds with 7 and leaves 8 for the
    // next.
    rand_ = SubtractiveRandom(currentSeed_);
    // Unsigned addition lets INT32_MAX wrap to INT32_MIN without signed overflow.
    currentSeed_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(currentSeed_) + 1u);
}

std::int32_t GameConfig::ResolveGameSeed() const {
    if (gameSeed) return *gameSeed;
    // The drawn seed is not stored, so another call draws again; callers must keep the result.
    SubtractiveRandom r;
    return r.Next(INT32_MIN, INT32_MAX);
}

// Absent keys and values of another JSON type keep their defaults, but an unknown debugMode name
// or an out-of-range number throws.
GameConfig GameConfig::FromJson(const std::string& text) {
    const auto j = nlohmann::json::parse(text);
    GameConfig c;
    if (!j.is_object()) return c;
    auto readBool = [&](const char* key, bool& out) {
        if (j.contains(key) && j[key].is_boolean()) out = j[key].get<bool>();
    };
    readBool("fastAIPlayers", c.fastAIPlayers);
    readBool("disableAutoPlayTimeouts", c.disableAutoPlayTimeouts);
    if (j.contains("debugMode")) {
        const auto& v = j["debugMode"];
        if (v.is_string()) {
            const auto s = v.get<std::string>();
            if (s == "Disabled") c.debugMode = DebugMode::Disabled;
            else if (s == "FinishImmediatelyAlwaysWin") c.debugMode = DebugMode::FinishImmediatelyAlwaysWin;
            else if (s == "FinishImmediatelyAlwaysLose") c.debugMode = DebugMode::FinishImmediatelyAlwaysLose;
            else throw std::invalid_argument("Unknown debugMode " + s);
        } else if (v.is_number_integer()) {
            const auto n = v.get<long long>();
            if (n < 0 || n > 2) throw std::invalid_argument("debugMode out of range");
            c.debugMode = static_cast<DebugMode>(n);
        }
    }
    if (j.contains("gameSeed") && j["gameSeed"].is_number_integer()) {
        // Read as long long so the range is checked before narrowing.
        const auto n = j["gameSeed"].get<long long>();
        if (n < INT32_MIN || n > INT32_MAX) throw std::invalid_argument("gameSeed out of range");
        c.gameSeed = static_cast<std::int32_t>(n);
    }
    return c;
}

}  // namespace Game::Common

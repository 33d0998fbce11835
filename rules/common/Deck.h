#pragma once
// The seeded deck, the per-game random source and the two small records built on them. The order of
// every draw here is part of the saved-game format: replay deals the same hands only if it holds.
#include <cstdint>
#include <memory>
#include <optional>

#include "rules/common/CardHolder.h"
#include "rules/common/SubtractiveRandom.h"

namespace Game::Common {

class Deck {
public:
    explicit Deck(std::int32_t seed);
    // A deck drawing from a copy of `generator` (a copy of a fresh one is the same as seeding anew).
    explicit Deck(const SubtractiveRandom& generator);
    virtual ~Deck() = default;

    CardBundle cards;
    int nextCardPosition = 0;
    SubtractiveRandom randomGen;

    virtual void InitializeCards(bool randomize) = 0;

    void AddSuit(CardSuit suit, CardRank firstCard, CardRank lastCard);
    void addCard(CardSuit suit, CardRank rank) { cards.emplace_back(rank, suit); }
    void addCard(const Card& card) { cards.push_back(card); }
    void addCards(const std::vector<Card>& list) { cards.insert(cards.end(), list.begin(), list.end()); }
    void addCards(const std::vector<Card>& list, int playerIndex, int playerCards);
    void clearDeck() { cards.clear(); }
    void replaceDeck(const std::vector<Card>& list);
    // A copy of the numCardsToDeal cards of one seat's slice; none when out of range.
    std::optional<CardBundle> dealCard(int playerPosition, int numCardsToDeal) const;
    void DealCards(CardHolder& target, int numCardsToDeal);
    Card PopCard();
    // The cards from the deal position to the end, without dealing them.
    CardBundle PeekRemainingCards() const;
    void randomize();
    void shuffle();
    bool removeCard(const Card& card);
    void removeCards(const std::vector<Card>& list);
    void Reset() { nextCardPosition = 0; }
};

class ZorvaDeck : public Deck {
public:
    explicit ZorvaDeck(std::int32_t seed) : Deck(seed) {}
    explicit ZorvaDeck(const SubtractiveRandom& generator) : Deck(generator) {}
    void InitializeCards(bool randomize) override;
};

class GameSeed {
public:
    explicit GameSeed(std::int32_t seed) : baseSeed_(seed), currentSeed_(seed), rand_(seed) {}

    std::int32_t baseSeed() const { return baseSeed_; }
    std::int32_t currentSeed() const { return currentSeed_; }

    void Reset(std::int32_t gameSeed);
    static GameSeed Random();
    void UpdateStep();
    std::int32_t Next() { return rand_.Next(); }
    std::int32_t Next(std::int32_t maxValue) { return rand_.Next(maxValue); }
    std::int32_t Next(std::int32_t minValue, std::int32_t maxValue) { return rand_.Next(minValue, maxValue); }
    // The generator in its present state (as seeded until the first draw).
    const SubtractiveRandom& Generator() const { return rand_; }

private:
    std::int32_t baseSeed_ = 0;
    std::int32_t currentSeed_ = 0;
    SubtractiveRandom rand_;
};

// A deck with a seed; kept for completeness of the shared model.
class Game {
public:
    Game(std::int32_t seed, std::unique_ptr<Deck> deck) : deck(std::move(deck)), gameSeed(seed) {}
    std::unique_ptr<Deck> deck;
    GameSeed gameSeed;
    void startShuffle() { deck->shuffle(); }
    void randomizeDeck() { deck->randomize(); }
};

enum class DebugMode : std::int32_t { Disabled = 0, FinishImmediatelyAlwaysWin = 1, FinishImmediatelyAlwaysLose = 2 };

struct GameConfig {
    bool fastAIPlayers = false;
    bool disableAutoPlayTimeouts = false;
    DebugMode debugMode = DebugMode::Disabled;
    std::optional<std::int32_t> gameSeed;

    std::int32_t ResolveGameSeed() const;
    // Reads a venue's settings JSON (keys are the member names); throws on malformed text.
    static GameConfig FromJson(const std::string& json);
};

}  // namespace Game::Common

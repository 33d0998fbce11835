#pragma once
// A headless screen with a card pool whose faces are plain sprites named "face <code>" and whose
// back is named "back", for the tests of card views, hands and the pile.
#include <memory>
#include <string>
#include <vector>

#include "kit/ScreenTest.h"
#include "media/Audio.h"
#include "table/cards/UIDeck.h"

namespace CardTest {

using Velmo::Frontend::Card;
using Velmo::Frontend::CardRank;
using Velmo::Frontend::CardSuit;

inline Card C(CardRank rank, CardSuit suit) { return Card(rank, suit); }

// An audio output that writes down the name of every clip started on it.
struct SoundLog final : Media::IAudioOutput {
    std::vector<std::string> played;
    int Start(Media::AudioClip& clip, float, bool) override {
        played.push_back(clip.name);
        return static_cast<int>(played.size());
    }
    void Stop(int) override {}
    void SetVolume(int, float) override {}
    bool IsAlive(int) const override { return true; }
    // Clips whose name starts with `prefix`.
    int Count(const std::string& prefix) const {
        int n = 0;
        for (const auto& p : played) n += p.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }
};

inline std::shared_ptr<Engine::Sprite> NamedSprite(const std::string& name) {
    auto s = std::make_shared<Engine::Sprite>();
    s->name = name;
    return s;
}

// Every code of a full set (13 ranks of four suits, two jokers) to "face <code>".
inline std::shared_ptr<Velmo::Frontend::UIDeckConfig> NamedFaces(const std::string& prefix = "face ") {
    auto config = std::make_shared<Velmo::Frontend::UIDeckConfig>();
    for (int suit = 0; suit < 5; ++suit)
        for (int rank = 0; rank < (suit == 4 ? 2 : 13); ++rank) {
            const auto code = Card::ToShort(static_cast<CardRank>(rank), static_cast<CardSuit>(suit));
            config->defaultCardDictionary.Set(code, NamedSprite(prefix + std::to_string(code)));
        }
    return config;
}

struct Fixture : Kit::ScreenTest {
    std::shared_ptr<Engine::Sprite> back = NamedSprite("back");
    Velmo::Frontend::UIDeck* deck = nullptr;

    Velmo::Frontend::UIDeck& Deck() {
        if (!deck) {
            Kit::B pool = Kit::At(world, "Deck", &canvas).Pos({-700, 300});
            deck = &pool.Add<Velmo::Frontend::UIDeck>();
            deck->deckConfig = NamedFaces();
            deck->cardBackSprite = back;
        }
        return *deck;
    }
    std::shared_ptr<Engine::Sprite> FaceOf(const Card& c) { return Deck().GetCardSprite(c); }
};

}  // namespace CardTest

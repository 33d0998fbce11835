#pragma once
// Wire forms of a card (int16 short code = rank + 16 x suit) and a card bundle (uint8 count, then the
// codes). Generic over the card type, which the rules engine provides: ToShort() and FromShort(code).
// A code read from the wire must name one of the 32 cards of the game (ranks 7 to ace of the four
// suits) or one of the two jokers; any other code would index past the game's tables and masks.
#include <concepts>
#include <cstdint>
#include <ranges>
#include <vector>

#include "online/scopes/CompiledProperty.h"
#include "online/scopes/SignalReader.h"
#include "online/scopes/SignalWriter.h"

namespace Multiplayer::Shared {

template <class C>
concept ShortCodeCard = requires(const C card, std::int16_t code) {
    { card.ToShort() } -> std::convertible_to<std::int16_t>;
    { C::FromShort(code) } -> std::convertible_to<C>;
};

constexpr bool IsValidCardCode(std::int64_t code) {
    if (code < 0) return false;
    const std::int64_t suit = code / 16, rank = code % 16;
    if (suit <= 3) return rank >= 5 && rank <= 12;
    return suit == 4 && rank <= 1;
}

inline std::int16_t ReadCardCode(NetworkScopes::SignalReader& reader) {
    const auto code = reader.ReadInt16();
    if (!IsValidCardCode(code)) reader.Fail("card code " + std::to_string(code) + " names no card");
    return code;
}

struct CardSerializer {
    template <ShortCodeCard C>
    static void Serialize(NetworkScopes::SignalWriter& writer, const C& card) {
        writer.Write(static_cast<std::int16_t>(card.ToShort()));
    }
    template <ShortCodeCard C>
    static C Deserialize(NetworkScopes::SignalReader& reader) {
        return C::FromShort(ReadCardCode(reader));
    }
};

struct CardBundleSerializer {
    template <std::ranges::sized_range R>
        requires ShortCodeCard<std::ranges::range_value_t<R>>
    static void Serialize(NetworkScopes::SignalWriter& writer, const R& cards) {
        const auto n = std::ranges::size(cards);
        if (n > 255) throw std::length_error("a card bundle holds at most 255 cards");
        writer.Write(static_cast<std::uint8_t>(n));
        for (const auto& card : cards) CardSerializer::Serialize(writer, card);
    }
    // Exactly the announced number of cards; a message that ends early is a decoding error.
    template <ShortCodeCard C>
    static std::vector<C> Deserialize(NetworkScopes::SignalReader& reader) {
        const auto n = reader.ReadByte();
        reader.CheckCount(n, 1);
        std::vector<C> cards;
        cards.reserve(n);
        for (int i = 0; i < n; ++i) cards.push_back(CardSerializer::Deserialize<C>(reader));
        return cards;
    }
};

template <ShortCodeCard C>
void SerializeCard(NetworkScopes::SignalWriter& writer, const C& card) { CardSerializer::Serialize(writer, card); }
template <ShortCodeCard C>
C DeserializeCard(NetworkScopes::SignalReader& reader) { return CardSerializer::Deserialize<C>(reader); }
template <class R>
void SerializeCardBundle(NetworkScopes::SignalWriter& writer, const R& cards) { CardBundleSerializer::Serialize(writer, cards); }
template <ShortCodeCard C>
std::vector<C> DeserializeCardBundle(NetworkScopes::SignalReader& reader) { return CardBundleSerializer::Deserialize<C>(reader); }

}  // namespace Multiplayer::Shared

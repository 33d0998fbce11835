#pragma once
// The spoken lines of a seat, keyed in an avatar's voice set by the member's name.
#include <cstdint>

#include "core/NSJson.h"
#include "rules/common/Card.h"
#include "rules/zorva/ZorvaTypes.h"

namespace Velmo::Frontend {

enum class ZorvaVoiceCue : std::int32_t {
    Pass = 0, Hokum = 1, San = 2, Ashkal = 3,
    Suit_Hearts = 4, Suit_Spades = 5, Suit_Diamonds = 6, Suit_Clubs = 7,
    Double = 8, Triple = 9, Quad = 10, Gahwa = 11,
    Awwal = 12, Thani = 13, Wala = 14, SecondHokum = 15, AnnounceIkka = 16, ScoreInquiry = 17, LeaveGame = 18,
    Sira = 19, Fifty = 20, Hundred = 21, FourHundred = 22, Zorva = 23,
    Taunt1 = 24, Taunt2 = 25, Taunt3 = 26, Taunt4 = 27, Taunt5 = 28,
};
NSJSON_ENUM(ZorvaVoiceCue, Pass, Hokum, San, Ashkal, Suit_Hearts, Suit_Spades, Suit_Diamonds, Suit_Clubs, Double,
            Triple, Quad, Gahwa, Awwal, Thani, Wala, SecondHokum, AnnounceIkka, ScoreInquiry, LeaveGame, Sira, Fifty,
            Hundred, FourHundred, Zorva, Taunt1, Taunt2, Taunt3, Taunt4, Taunt5)

// The line of a value of a rules enumeration: the bid types map one to one, a suit starts at
// Suit_Hearts, a doubling step at Double (type + 6), a project at Sira (type + 18).
constexpr ZorvaVoiceCue CueWithOffset(ZorvaVoiceCue first, int offset) {
    return static_cast<ZorvaVoiceCue>(static_cast<std::int32_t>(first) + offset);
}
constexpr ZorvaVoiceCue SuitCue(Game::Common::CardSuit suit) {
    return CueWithOffset(ZorvaVoiceCue::Suit_Hearts, static_cast<int>(suit));
}
constexpr ZorvaVoiceCue DoublingCue(Game::Zorva::ZorvaDoublingType type) {
    return static_cast<ZorvaVoiceCue>(static_cast<int>(type) + 6);
}
constexpr ZorvaVoiceCue ProjectCue(Game::Zorva::ProjectType type) {
    return static_cast<ZorvaVoiceCue>(static_cast<int>(type) + 18);
}

}  // namespace Velmo::Frontend

#pragma once
// Match-scope signal ids missing from the shared table (the names with a phase number), held to the
// signal name hash like the rest.
#include <cstdint>

#include "online/scopes/SignalHash.h"

namespace Multiplayer::Shared::SignalIds {

inline constexpr std::int32_t DealCardsPhase1 = -614212380;
inline constexpr std::int32_t DealCardsPhase2 = -210927850;
inline constexpr std::int32_t BidPhase1Started = -243627476;
inline constexpr std::int32_t BidPhase1Ended = -7553837;
inline constexpr std::int32_t BidPhase2Ended = -7554990;
static_assert(NetworkScopes::SignalNameHash("DealCardsPhase1") == DealCardsPhase1);
static_assert(NetworkScopes::SignalNameHash("DealCardsPhase2") == DealCardsPhase2);
static_assert(NetworkScopes::SignalNameHash("BidPhase1Started") == BidPhase1Started);
static_assert(NetworkScopes::SignalNameHash("BidPhase1Ended") == BidPhase1Ended);
static_assert(NetworkScopes::SignalNameHash("BidPhase2Ended") == BidPhase2Ended);

}  // namespace Multiplayer::Shared::SignalIds

#pragma once
// The values the matchmaker scope shares with the server.
#include <cstdint>
#include <string>

namespace Multiplayer::Client {

// uint8 on the wire.
enum class MatchmakingResult : std::uint8_t {
    Success = 0,
    AlreadyMatchmaking = 1,
    VenueDoesNotExist = 2,
    VenueValidationFailed = 3,
    ConnectionError = 4,
    UndefinedCommand = 5,
    TeamIsFull = 6,
    Canceled = 7,
    MaintenanceMode = 8,
    MatchDoesNotExist = 9,
    UnknownError = 10,
};

// int32 on the wire; a value outside the list is passed on unchanged.
enum class InviteResult : std::int32_t {
    InviteSuccessful = 0,
    PlayerOffline = 1,
    PlayerInGame = 2,
    PlayerDoesNotMeetCoinRequirements = 3,
    PlayerDoesNotMeetLevelRequirements = 4,
    TeamIsFull = 5,
};

// int32 on the wire.
enum class RemotePlayerEvent : std::int32_t { FriendStatusChanged = 0, FriendSentGift = 1, CancelMatchInvite = 2 };

std::string ToString(MatchmakingResult result);
std::string ToString(InviteResult result);

}  // namespace Multiplayer::Client

/*
 * Turns matchmaker results into the names of their enumerators, for display or logs; both
 * overloads are pure functions that fall back to the number for a value they do not know.
 */
#include "online/client/MatchmakingTypes.h"

namespace Multiplayer::Client {

std::string ToString(MatchmakingResult result) {
    switch (result) {
        case MatchmakingResult::Success: return "Success";
        case MatchmakingResult::AlreadyMatchmaking: return "AlreadyMatchmaking";
        case MatchmakingResult::VenueDoesNotExist: return "VenueDoesNotExist";
        case MatchmakingResult::VenueValidationFailed: return "VenueValidationFailed";
        case MatchmakingResult::ConnectionError: return "ConnectionError";
        case MatchmakingResult::UndefinedCommand: return "UndefinedCommand";
        case MatchmakingResult::TeamIsFull: return "TeamIsFull";
        case MatchmakingResult::Canceled: return "Canceled";
        case MatchmakingResult::MaintenanceMode: return "MaintenanceMode";
        case MatchmakingResult::MatchDoesNotExist: return "MatchDoesNotExist";
        case MatchmakingResult::UnknownError: return "UnknownError";
    }
    // Reached for a number outside the list, which an enum read from the wire can hold: 42 gives
    // "42". With no default case, compilers can warn when a new enumerator has no name here.
    return std::to_string(static_cast<int>(result));
}

std::string ToString(InviteResult result) {
    switch (result) {
        case InviteResult::InviteSuccessful: return "InviteSuccessful";
        case InviteResult::PlayerOffline: return "PlayerOffline";
        case InviteResult::PlayerInGame: return "PlayerInGame";
        case InviteResult::PlayerDoesNotMeetCoinRequirements: return "PlayerDoesNotMeetCoinRequirements";
        case InviteResult::PlayerDoesNotMeetLevelRequirements: return "PlayerDoesNotMeetLevelRequirements";
        case InviteResult::TeamIsFull: return "TeamIsFull";
    }
    // The server may send values this client does not list, so 9 comes back as "9" rather than as
    // a wrong name.
    return std::to_string(static_cast<int>(result));
}

}  // namespace Multiplayer::Client

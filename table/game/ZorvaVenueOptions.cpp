/*
 * Turns a venue's stored options JSON into rules options; missing or unreadable JSON ends in
 * logged defaults, so GetVenueMaxScore still has a winning score to return for such a venue.
 */
#include "table/game/ZorvaVenueOptions.h"

#include <exception>

#include "core/Format.h"
#include "core/Log.h"

namespace Velmo::Frontend {

namespace {
const Core::Logger kZorvaVenueOptionsLog("[ZorvaVenueOptions] ");
}

Game::Zorva::ZorvaOptions ZorvaVenueOptions::Deserialize(const API::Contracts::Venue& venue) {
    if (!venue.gameOptionsJson) {
        kZorvaVenueOptionsLog.Warning(Core::Format("Venue {0} has no game options; using the defaults", venue.id));
        return {};
    }
    try {
        return Game::Zorva::ReadZorvaOptionsJson(*venue.gameOptionsJson);
    } catch (const std::exception& e) {
        kZorvaVenueOptionsLog.Warning(Core::Format("Venue {0} has unreadable game options ({1}); using the defaults", venue.id, e.what()));
        return {};
    }
}

// Parses the JSON again on each call, and repeats the warning with it.
int ZorvaVenueOptions::GetVenueMaxScore(const API::Contracts::Venue& venue) { return Deserialize(venue).winningScore; }

}  // namespace Velmo::Frontend

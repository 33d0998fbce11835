#pragma once
// A venue's game options: its options JSON read as rules options, and the winning score the play
// tab groups venues by.
#include "api/contracts/ConfigContracts.h"
#include "rules/zorva/ZorvaOptions.h"

namespace Velmo::Frontend {

class ZorvaVenueOptions {
public:
    // The venue's options. A venue without options JSON, or with JSON that does not read as options
    // (malformed text, a value out of range, a name that is no member), gets the default options and
    // a warning naming the venue: one bad record from the back end must not break the other venues.
    static Game::Zorva::ZorvaOptions Deserialize(const API::Contracts::Venue& venue);
    static int GetVenueMaxScore(const API::Contracts::Venue& venue);
};

}  // namespace Velmo::Frontend

/*
 * Turns enumeration values into text by looking them up in name arrays through one shared helper.
 */
#include "rules/zorva/ZorvaTypes.h"

namespace Game::Zorva {

namespace {
// An array must follow its enumeration's order without gaps, since v less first is the index. With
// first 1, Double (2) reads index 1, while 9 falls outside the five names and comes back as "9".
template <std::size_t N>
std::string Named(int v, const char* const (&names)[N], int first = 0) {
    const int i = v - first;
    if (i >= 0 && i < static_cast<int>(N)) return names[i];
    return std::to_string(v);
}
}  // namespace

std::string ToString(ZorvaBidType v) {
    static const char* const n[] = {"Pass", "Hokum", "San", "Ashkal"};
    return Named(static_cast<int>(v), n);
}
// This enumeration starts at 1, hence the last argument; without it None would read as Double.
std::string ToString(ZorvaDoublingType v) {
    static const char* const n[] = {"None", "Double", "Triple", "Quad", "Gahwa"};
    return Named(static_cast<int>(v), n, 1);
}
std::string ToString(ProjectType v) {
    static const char* const n[] = {"None", "Sira", "Fifty", "Hundred", "FourHundred", "Zorva"};
    return Named(static_cast<int>(v), n);
}
std::string ToString(GhablekMode v) {
    static const char* const n[] = {"Disabled", "Enabled"};
    return Named(static_cast<int>(v), n);
}
std::string ToString(ZorvaGameState v) {
    static const char* const n[] = {"Ready", "Dealing", "Bidding", "PickingTrumpSuit", "Doubling", "ReadyForPlaying",
                                    "DeclaringProjects", "Playing", "TrickEnding", "RoundEnded", "StartingNewHand", "GameOver"};
    return Named(static_cast<int>(v), n);
}

}  // namespace Game::Zorva

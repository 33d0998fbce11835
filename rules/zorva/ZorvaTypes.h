#pragma once
// The enumerations of the Zorva rules shared by the engine, its records and the computer player.
#include <cstdint>
#include <string>

namespace Game::Zorva {

enum class ZorvaBidType : std::int16_t { Pass = 0, Hokum = 1, San = 2, Ashkal = 3 };
enum class ZorvaDoublingType : std::int32_t { None = 1, Double = 2, Triple = 3, Quad = 4, Gahwa = 5 };
enum class ProjectType : std::int32_t { None = 0, Sira = 1, Fifty = 2, Hundred = 3, FourHundred = 4, Zorva = 5 };
enum class GhablekMode : std::int16_t { Disabled = 0, Enabled = 1 };
enum class GhablekResponseResult : std::int16_t { None = 0, AdvancedToNextResponder = 1, ProvisionalRetained = 2, Claimed = 3 };

// The phase of a game (also reachable as ZorvaGameCore::State).
enum class ZorvaGameState : std::int32_t {
    Ready = 0, Dealing = 1, Bidding = 2, PickingTrumpSuit = 3, Doubling = 4, ReadyForPlaying = 5,
    DeclaringProjects = 6, Playing = 7, TrickEnding = 8, RoundEnded = 9, StartingNewHand = 10, GameOver = 11,
};

enum class ZorvaAction : std::int32_t {
    None = 0, StartBidding = 1, StartDeclaringProjects = 2, StartPlaying = 3, RunBidEvent = 4, RunDoubleEvent = 5,
    RunSuitEvent = 6, RunPlayEvent = 7, EndTrick = 8, StartNextTrick = 9, StartNewHand = 10, GameOver = 11,
    // Not a step of the rules: the automatic last card, run on the step runner so disposal cancels it.
    AutoPlayLastCard = 100,
};

enum class ZorvaTimeoutAction : std::int32_t { None = 0, AutoBidTimeout = 1, AutoMiscTimeout = 2, AutoPlayTimeout = 3, IkkaTimeout = 4 };

// Member names as text; a value outside the enumeration gives its number.
std::string ToString(ZorvaBidType v);
std::string ToString(ZorvaDoublingType v);
std::string ToString(ProjectType v);
std::string ToString(GhablekMode v);
std::string ToString(ZorvaGameState v);

}  // namespace Game::Zorva

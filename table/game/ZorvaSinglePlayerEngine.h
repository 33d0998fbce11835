#pragma once
// The rules engine as the table runs it for one player against three computer seats: timers from
// the options, the computer player with the shipped tree, autoplay time-outs off, the saved game
// written into the persistent-data folder.
#include <filesystem>
#include <memory>

#include "ai/behaviors/BehaviorTreeConfig.h"
#include "rules/zorva/ZorvaGameCore.h"
#include "rules/zorva/ZorvaGameHistory.h"

namespace Velmo::Frontend {

class ZorvaSinglePlayerEngine {
public:
    // The computer player's tree asset (assets/ai/zorva.bt of the read-only asset folder).
    static Game::Libs::Behaviors::BehaviorTreeConfig& BehaviorTreeAsset();
    // Where the saved game and the match history go: the persistent-data folder.
    static std::filesystem::path SaveFolder();

    // Throws std::runtime_error when the computer player's tree cannot be loaded: a table whose
    // computer seats never answer would hang at the first bid.
    static std::unique_ptr<Game::Zorva::ZorvaGameCore> CreateConfiguredSinglePlayerGame(
        const Game::Zorva::ZorvaOptions& options, std::int32_t seed, std::filesystem::path saveFolder = SaveFolder());
    // The saved game replayed (reverting until ResumeAfterRestore), configured like a new one.
    // Throws what LoadGame throws.
    static std::unique_ptr<Game::Zorva::ZorvaGameCore> LoadConfiguredGame(
        std::shared_ptr<Game::Zorva::ZorvaGameHistory> history, std::filesystem::path saveFolder = SaveFolder());

    // Seat 0 becomes the local player with the signed-in user's name and avatar ("Guest" and the
    // first avatar without a loaded profile).
    static void SeatLocalPlayer(Game::Zorva::ZorvaGameCore& engine);
    // The computer seats take characters from the avatar items of the catalogue.
    static void AssignComputerCharacters(Game::Zorva::ZorvaGameCore& engine);

    // A seed drawn from a new random source: the next non-negative integer.
    static std::int32_t NewSeed();

private:
    static void AttachComputerPlayer(Game::Zorva::ZorvaGameCore& engine);
};

}  // namespace Velmo::Frontend

// The saved game and match-history files: read, written back, and replayed into a game as the menu's
// "continue" does.
#include "FuzzInput.h"
#include "core/Loop.h"
#include "rules/zorva/ZorvaGameCore.h"
#include "rules/zorva/ZorvaGameHistory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::shared_ptr<Game::Zorva::ZorvaGameHistory> history;
    try {
        history = Game::Zorva::ZorvaGameHistory::Deserialize(Fuzz::Bytes(data, size));
    } catch (const Game::Zorva::ZorvaHistoryFormatError&) {
        return 0;
    }
    if (!history) return 0;
    // What is read is written back in a form that reads again (a re-saved game is never lost).
    const auto again = history->Serialize();
    try {
        Game::Zorva::ZorvaGameHistory::Deserialize(again);
    } catch (const Game::Zorva::ZorvaHistoryFormatError&) {
        __builtin_trap();
    }
    Core::Loop loop;
    Core::LoopScope scope(loop);
    try {
        auto game = Game::Zorva::ZorvaGameCore::LoadGame(history);
        if (game) game->ResumeAfterRestore();
        loop.AdvanceTime(0.05, 0.01);
    } catch (const std::exception&) {
        // a refused replay: the menu drops the saved game
    }
    return 0;
}

// The writes a kill must never damage, through the game's own code, over and over until killed:
//   zorva_kill_writer saved-game|settings|content <folder> [once]
// Each round writes version A, then version B (different sizes), so a kill lands in either. "once"
// writes version A and exits (the driver's starting state).
//   zorva_kill_writer game <folder>
// plays a single-player game with a save folder (a scripted player in every seat) and prints
// "tricks N" once N tricks have ended, until killed.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "../rules/ScriptedPlayer.h"
#include "KillVersions.h"
#include "core/Loop.h"
#include "io/Settings.h"
#include "io/ZipExtractor.h"
#include "rules/zorva/ZorvaGameHistory.h"

namespace fs = std::filesystem;

namespace {

void WriteSavedGame(const fs::path& folder, int version) {
    // Built once, so the loop spends its time writing.
    static const std::shared_ptr<Game::Zorva::ZorvaGameHistory> games[2] = {KillTest::SavedGame(0), KillTest::SavedGame(1)};
    games[version]->WriteToLastSavedGame(folder);
}

void WriteSettings(const fs::path& folder, int version) {
    Io::JsonSettingsStore store(folder / "settings.json");
    store.SetString("version", std::to_string(version));
    store.SetString("payload", KillTest::SettingsPayload(version));
    store.Save();
}

void ExtractContent(const fs::path& folder, int version) {
    Io::Zip::ExtractFromMemory(KillTest::ContentArchive(version), folder / "content" / "item");
}

[[noreturn]] void PlayGame(const fs::path& folder) {
    Core::Loop loop;
    Core::LoopScope scope(loop);
    for (int seed = 1;; ++seed) {
        auto game = Game::Zorva::ZorvaGameCore::CreateSinglePlayerGame(Game::Zorva::ZorvaOptions(), seed,
                                                                        ZorvaTest::FastTimers(), folder);
        game->EnableAIBehaviors(std::make_unique<ZorvaTest::ScriptedPlayer>(*game, seed));
        int tricks = 0, told = 0;
        auto ended = game->OnTrickDidEnd.Subscribe([&](Game::Zorva::ZorvaPlayer&) { ++tricks; });
        game->StartGame();
        while (game->state() != Game::Zorva::ZorvaGameState::GameOver) {
            loop.AdvanceTime(0.01, 0.01);
            // Told after the step that ended the trick has returned, so its save is on disk.
            if (tricks != told) {
                told = tricks;
                std::printf("tricks %d\n", told);
                std::fflush(stdout);
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4 || (argc == 4 && std::strcmp(argv[3], "once") != 0)) {
        std::fprintf(stderr, "usage: %s saved-game|settings|content <folder> [once] | game <folder>\n", argv[0]);
        return 2;
    }
    const std::string what = argv[1];
    const fs::path folder = argv[2];
    if (what == "game" && argc == 3) {
        fs::create_directories(folder);
        PlayGame(folder);
    }
    void (*write)(const fs::path&, int) = nullptr;
    if (what == "saved-game") write = WriteSavedGame;
    else if (what == "settings") write = WriteSettings;
    else if (what == "content") write = ExtractContent;
    if (!write) {
        std::fprintf(stderr, "usage: %s saved-game|settings|content <folder> [once] | game <folder>\n", argv[0]);
        return 2;
    }
    fs::create_directories(folder);
    if (argc == 4) {
        write(folder, 0);
        return 0;
    }
    std::printf("writing\n");
    std::fflush(stdout);
    for (int round = 1;; ++round) write(folder, round % 2);
}

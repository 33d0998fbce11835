#pragma once
// The one entry to a single-player game at the table: the single-player set-up of the main menu
// asks for the score options and whether a saved game exists, and starts a new game or continues
// the saved one. Each start shows a new table scene through the scene host.
#include <vector>

namespace Engine {
class World;
}

namespace Velmo::Frontend {

class ZorvaGameScene;

class ZorvaSinglePlayer {
public:
    // The winning scores the set-up offers (one: 152).
    static const std::vector<int>& ScoreOptions();
    // Whether an unfinished single-player game was saved.
    static bool HasSavedGame();
    // A new game to `maxScore` with the default options and a fresh seed. Null when there is no
    // scene host, or when the game could not be set up (logged).
    static ZorvaGameScene* StartNewGame(int maxScore);
    // The saved game continued where it stopped. Null when it cannot be: a record that does not read
    // or does not replay is set aside (never offered again) and the user is told on the current scene.
    static ZorvaGameScene* ContinueGame();
    // Registers the table's templates with the world and names them in the asset registry's game
    // group (where not set yet). The starts above do this themselves.
    static void RegisterTemplates(Engine::World& world);

private:
    static void TellContinueFailed();
};

}  // namespace Velmo::Frontend

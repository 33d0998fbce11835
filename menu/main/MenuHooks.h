#pragma once
// What the menus need from units that are wired at start-up: the offline-mode state and the way
// back online (the shell's connection handling), and the single-player game on the card table.
// Each has a plain default, so the menus run before the other units are wired. Main thread only.
#include <functional>
#include <memory>
#include <vector>

namespace Velmo::Frontend {

// The single-player game of the card table, as the set-up page starts it.
class ISingleplayerGame {
public:
    virtual ~ISingleplayerGame() = default;
    // The winning-score choices in display order (at least one).
    virtual std::vector<int> ScoreOptions() const = 0;
    virtual bool HasSavedGame() const = 0;
    // A new game to `maxScore` against three computer players on the table scene.
    virtual void StartNewGame(int maxScore) = 0;
    // The saved game continued on the table scene.
    virtual void ContinueGame() = 0;
};

struct MenuHooks {
    // Default: GameServices::IsOfflineMode.
    std::function<bool()> isOfflineMode;
    // Leaves offline mode and returns to the sign-in scene; default: logged as unavailable.
    std::function<void()> goOnline;
    // None until the table's game is wired: the set-up page then cannot start anything.
    std::shared_ptr<ISingleplayerGame> singleplayerGame;

    static MenuHooks& Get();
    static bool IsOfflineMode();
};

}  // namespace Velmo::Frontend

#pragma once
// What the shell needs of the card table's scene: whether it holds a game against computer players,
// building the table for an online match scope, and leaving through the table's own path (which
// disposes the game, so an unfinished single-player game is saved, before the main menu shows).
// The table's scene implements it; the shell tests whether the current scene does.
#include <memory>

#include "online/scopes/IClientScope.h"

namespace Velmo::Frontend {

class ICardTableScene {
public:
    virtual ~ICardTableScene() = default;
    virtual bool IsSinglePlayerGame() const = 0;
    // A fresh match, or the snapshot of a rejoined one when the match is already running.
    virtual void InitializeMultiplayerGame(std::shared_ptr<NetworkScopes::IClientScope> scope) = 0;
    virtual void LeaveGameImmediately() = 0;
};

}  // namespace Velmo::Frontend

#pragma once
// The base of every card-table scene: it reports which kind of game the table shows, and while an
// online match runs it asks to be put back into the match after each reconnection, leaving for the
// main menu when the server says the match is gone.
#include <functional>
#include <memory>

#include "core/Event.h"
#include "ui/views/Scene.h"

namespace Multiplayer::Client {
class IClientMatch;
}

namespace Velmo::Frontend {

// What the table needs of the match-server client to rejoin (the running client by default).
class IMatchRejoinLink {
public:
    virtual ~IMatchRejoinLink() = default;
    virtual bool IsMatchScopeActive() = 0;
    // Raised when the client enters the matchmaking scope (after every reconnection and login).
    virtual Core::Event<>* MatchmakerEntered() = 0;
    virtual Core::Event<>* MatchRejoinFailed() = 0;
    virtual void SendRejoinMatch() = 0;
};

class GameScene : public Scene {
public:
    bool autoRejoinMatchOnReconnect = true;

    virtual void InitializeMultiplayerGame(Multiplayer::Client::IClientMatch* match);
    virtual void InitializeTutorial();
    void InitializeSinglePlayerGame();

    bool IsSubscribedToRejoin() const { return entered_.Active() || failed_.Active(); }

    // The link every table uses (over GameServices' client unless replaced, e.g. by tests).
    static std::shared_ptr<IMatchRejoinLink>& RejoinLink();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnTeardown() override;

private:
    static void SendScreenView(const char* mode);
    void OnRejoinAttempt();
    void OnRejoinFailed();
    Core::Subscription entered_, failed_;
};

}  // namespace Velmo::Frontend

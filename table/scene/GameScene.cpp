/*
 * Connects a table scene to the match-server client through a replaceable link. On enable, and
 * only if a match scope is active at that moment, it subscribes to two events: entering
 * matchmaking asks for the match back, and a failed rejoin shows a message whose callback opens
 * the main menu. Disabling and teardown both drop the subscriptions.
 */
#include "table/scene/GameScene.h"

#include "app/shell/LocalizationExtensions.h"
#include "app/state/AppState.h"
#include "app/state/GameAssets.h"
#include "app/state/GameServices.h"
#include "online/client/GameClient.h"
#include "services/analytics/AnalyticsService.h"
#include "ui/views/SceneState.h"

namespace Velmo::Frontend {

namespace {
// Looks up the client and its matchmaker on each call, since either may be null; the event getters
// then return null and SendRejoinMatch does nothing.
class ClientRejoinLink final : public IMatchRejoinLink {
public:
    bool IsMatchScopeActive() override {
        auto* client = GameServices::GameClient();
        if (!client) return false;
        auto scope = client->GetMatchScope();
        return scope && scope->IsActive();
    }
    Core::Event<>* MatchmakerEntered() override {
        auto* m = Matchmaker();
        return m ? &m->OnEnterScopeEvent() : nullptr;
    }
    Core::Event<>* MatchRejoinFailed() override {
        auto* m = Matchmaker();
        return m ? &m->OnMatchRejoinFailed : nullptr;
    }
    void SendRejoinMatch() override {
        if (auto* m = Matchmaker()) m->SendToServer().RejoinMatch();
    }

private:
    static Multiplayer::Client::ClientMatchmakerScope* Matchmaker() {
        auto* client = GameServices::GameClient();
        return client ? client->Matchmaker.get() : nullptr;
    }
};
}  // namespace

// Returns a reference to the one shared link, so assigning through it replaces the link for every
// table; a null link turns rejoining off.
std::shared_ptr<IMatchRejoinLink>& GameScene::RejoinLink() {
    static std::shared_ptr<IMatchRejoinLink> link = std::make_shared<ClientRejoinLink>();
    return link;
}

void GameScene::SendScreenView(const char* mode) {
    if (auto* analytics = GameServices::Analytics()) {
        Services::AnalyticsEventProperties properties{{"mode", std::string(mode)}};
        analytics->SendScreenView("GameScene", &properties);
    }
}

void GameScene::InitializeSinglePlayerGame() { SendScreenView("singleplayer"); }
void GameScene::InitializeMultiplayerGame(Multiplayer::Client::IClientMatch*) { SendScreenView("multiplayer"); }
void GameScene::InitializeTutorial() { SendScreenView("tutorial"); }

void GameScene::OnEnable() {
    Scene::OnEnable();
    auto link = RejoinLink();
    // A scene enabled before the match scope is active stays unsubscribed until it is enabled
    // again.
    if (!link || !link->IsMatchScopeActive()) return;
    // The scene may be destroyed while the client lives on: the subscriptions end with the scene.
    if (auto* failed = link->MatchRejoinFailed()) failed_ = failed->Subscribe([this] { OnRejoinFailed(); });
    if (auto* entered = link->MatchmakerEntered()) entered_ = entered->Subscribe([this] { OnRejoinAttempt(); });
}

void GameScene::OnDisable() {
    failed_.Unsubscribe();
    entered_.Unsubscribe();
    Scene::OnDisable();
}

void GameScene::OnTeardown() {
    failed_.Unsubscribe();
    entered_.Unsubscribe();
    Scene::OnTeardown();
}

void GameScene::OnRejoinAttempt() {
    // Read at each event, so the flag can change while the subscriptions stay.
    if (!autoRejoinMatchOnReconnect) return;
    if (auto link = RejoinLink()) link->SendRejoinMatch();
}

void GameScene::OnRejoinFailed() {
    auto* host = AppState::scene();
    if (!host) return;
    // The callback captures nothing and looks the scene host up again, because it may run after
    // this scene is gone.
    LocalizationExtensions::ShowMatchNoLongerExists(*host, [] {
        if (auto* h = AppState::scene(); h && GameAssets::Templates.MainMenu.Scene)
            h->ShowScene(Template<Scene>(GameAssets::Templates.MainMenu.Scene));
    });
}

}  // namespace Velmo::Frontend

/*
 * Losses come in two ways here: through the scripted adapter, as on a real connection, or raised
 * directly on the client's OnDisconnected event. Each test then runs the manual clock forward and
 * checks what the shell shows, records and attempts. A scene has to be shown first, because the
 * reconnecting popup is looked up on the current scene, and dropping the adapter needs an earlier
 * ConnectOnce. Tests of offline play press the popup's button or switch the mode directly, and
 * wait for the loading to settle before they read the profile, the catalogue or the scene.
 */
#include "ConnectionTestSupport.h"

#include "api/QzCoreAPI.h"
#include "app/state/UserState.h"
#include "ui/text/Localizations.h"

using namespace Velmo::Frontend;
using namespace ConnectionTest;
using NetworkScopes::DisconnectReason;

namespace {

// Looks expected wording up by its term, so a reworded translation does not break the comparisons.
std::string T(const char* group, const char* term) { return Term(group, term).Translate(); }

struct LossFixture : ConnectionFixture {
    // Null both without a current scene and when the scene holds no such popup.
    ReconnectingPopup* Popup() {
        auto* scene = host->currentScene();
        return scene ? scene->FindSubView<ReconnectingPopup>() : nullptr;
    }
    // A lost connection on the main menu, with every later attempt refused.
    ReconnectingPopup& LoseConnectionOnMenu() {
        Show<MenuStandIn>("MenuStandIn");
        ConnectOnce();
        // Refusal is set after the one good connection and before the drop, so an attempt made in
        // answer to the loss is logged but never left pending.
        factory.adapter->refuse = true;
        factory.adapter->Drop();
        Frames(1);
        EXPECT_NE(Popup(), nullptr);
        return *Popup();
    }
    // A failed ASSERT leaves only this helper; the calling test goes on with its own checks.
    void PlayOfflineAfterTheCountdown() {
        ReconnectingPopup* popup = Popup();
        ASSERT_NE(popup, nullptr);
        // The button appears 10 s after the loss, so 10.1 s from here is late enough even when no
        // frame has run since.
        Seconds(10.1);
        ASSERT_TRUE(popup->playOfflineButton->node().activeSelf());
        popup->playOfflineButton->onClick.Raise();
        ASSERT_TRUE(SettleLoading());
        Seconds(1);
    }
};

}  // namespace

TEST_F(LossFixture, EachReasonGetsItsDialogOrOneReconnectingPopup) {
    // The name is also the value expected in the diagnostic event. Reason 9 has no name, so the
    // event carries the number as text.
    const struct {
        std::uint8_t reason;
        const char* name;
        bool dialog;
    } cases[] = {
        {0, "ConnectionLost", false},       {1, "UserDisconnected", false},
        {2, "IncompatibleVersion", true},   {3, "InvalidCredentials", true},
        {4, "AccessTokenExpired", false},   {5, "LoginFromAnotherDevice", true},
        {9, "9", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Show<MenuStandIn>("MenuStandIn");
        Client().OnDisconnected.Raise(c.reason);
        Client().OnDisconnected.Raise(c.reason);  // a second loss while the first is handled
        Frames(2);
        EXPECT_TRUE(HasEvent("Client disconnected", c.name));
        if (c.dialog) {
            EXPECT_EQ(ReconnectingPopups(), 0);
            // Two losses were raised and the number of dialogs is left open; the next test pins it
            // to one for a single loss.
            EXPECT_GE(Dialogs().size(), 1u);
        } else {
            EXPECT_EQ(ReconnectingPopups(), 1) << "one popup, never two";
            EXPECT_TRUE(Dialogs().empty());
        }
    }
}

TEST_F(LossFixture, TheLoginElsewhereDialogOffersPlayingHere) {
    Show<MenuStandIn>("MenuStandIn");
    Client().OnDisconnected.Raise(static_cast<std::uint8_t>(DisconnectReason::LoginFromAnotherDevice));
    Frames(2);
    ASSERT_EQ(Dialogs().size(), 1u);
    EXPECT_EQ(Dialogs()[0]->titleLabel->text(), T("Authentication/Messages", "LoginFromAnotherDeviceTitle"));
    // Comparing the whole list also proves that no second button is active.
    EXPECT_EQ(ActiveCaptions(*Dialogs()[0]), std::vector<std::string>{T("Authentication/Messages", "PlayHereButtonLabel")});
}

TEST_F(LossFixture, OnTheSignInSceneALossIsOnlyRecorded) {
    Show<AuthenticationScene>(ViewSystemAssets::kStartingScene);
    // Only the change counts, so a dialog that is already open does not fail the test.
    const auto dialogsBefore = Dialogs().size();
    // On the menu, 0 brings the reconnecting popup and 2 and 5 bring a dialog; here neither may
    // appear.
    for (std::uint8_t reason : {0, 2, 5}) Client().OnDisconnected.Raise(reason);
    Frames(2);
    EXPECT_EQ(ReconnectingPopups(), 0);
    EXPECT_EQ(Dialogs().size(), dialogsBefore);
    EXPECT_TRUE(HasEvent("Client disconnected", "ConnectionLost"));
    EXPECT_TRUE(HasEvent("Client disconnected", "LoginFromAnotherDevice"));
}

TEST_F(LossFixture, AttemptsEveryThreeSecondsAndPlayOfflineAtTen) {
    ReconnectingPopup& popup = LoseConnectionOnMenu();
    // Read one frame after the drop; the 0.05 s tolerance below has to absorb that difference.
    const double lost = shell.loop.Clock().Time();
    EXPECT_FALSE(popup.playOfflineButton->node().activeSelf());
    Seconds(9.9);
    EXPECT_FALSE(popup.playOfflineButton->node().activeSelf()) << "not before 10 s";
    // The log holds absolute clock times. ConnectOnce emptied it before the drop, so what is in it
    // was attempted after the loss.
    std::vector<double> since;
    for (double t : factory.log.attempts) since.push_back(t - lost);
    // The client's own automatic retry may add an attempt; the popup's come every 3 s.
    for (double expected : {3.0, 6.0, 9.0}) {
        bool found = false;
        // An attempt at 3.02 s counts as the one expected at 3.0 s, one at 3.10 s does not.
        for (double t : since) found = found || std::abs(t - expected) < 0.05;
        EXPECT_TRUE(found) << "an attempt at " << expected << " s";
    }
    // 9.9 + 0.2 = 10.1 s since the loss, just past the threshold.
    Seconds(0.2);
    EXPECT_TRUE(popup.playOfflineButton->node().activeSelf());
    EXPECT_EQ(ReconnectingPopups(), 1);
}

TEST_F(LossFixture, AConnectionAtFourSecondsHidesThePopupAndTheButtonNeverShows) {
    ReconnectingPopup& popup = LoseConnectionOnMenu();
    // The handle can still be asked after the node is destroyed and then gives null, while the
    // popup reference would dangle.
    const Engine::NodeHandle node = popup.node().Handle();
    Seconds(3.05);
    factory.adapter->refuse = false;
    Seconds(0.5);  // the attempt at 6 s is not reached; this one was started at 3 s
    ASSERT_FALSE(factory.log.attempts.empty());
    // The attempt at 3 s ran while refusal was still on, so it was logged without staying pending.
    // The connection is reported open at about 3.55 s, well before the next attempt.
    factory.adapter->Open();
    Seconds(1);
    EXPECT_EQ(ReconnectingPopups(), 0);
    EXPECT_TRUE(log.Contains("StartPlayOfflineButtonCountdown task")) << "the cancelled countdown says so";
    const auto attempts = factory.log.attempts.size();
    // Long enough for three more attempts at 3 s intervals, had the timer survived.
    Seconds(10);
    EXPECT_EQ(node.Get(), nullptr);
    EXPECT_EQ(factory.log.attempts.size(), attempts) << "no attempt after the popup is gone";
}

TEST_F(LossFixture, PlayOfflineLoadsTheShippedItemsAndNoPopupComesBack) {
    ShipItems();
    LoseConnectionOnMenu();
    PlayOfflineAfterTheCountdown();
    EXPECT_TRUE(GameServices::IsOfflineMode());
    EXPECT_TRUE(HasEvent("IsOfflineMode", "True"));
    EXPECT_NE(dynamic_cast<MenuStandIn*>(host->currentScene()), nullptr);
    const auto& profile = *UserState::Profile().value();
    EXPECT_EQ(profile.username, "Player");
    EXPECT_EQ(profile.level, 1);
    EXPECT_EQ(profile.userType, API::Contracts::UserType::User);
    // First means first in the shipped records, not the lowest id: 5 is listed before 2.
    EXPECT_EQ(profile.cardBackId, 5) << "the first shipped card back";
    EXPECT_EQ(profile.avatarId, 7);
    EXPECT_EQ(profile.themeId, 9);
    EXPECT_EQ(GameItemCatalog::Shared().gameItems().size(), 4u);

    // The client's pending attempt was cancelled; a late loss is only recorded.
    const auto attempts = factory.log.attempts.size();
    Seconds(10);
    EXPECT_EQ(factory.log.attempts.size(), attempts);
    // With refusal off an attempt would be accepted, so the unchanged count shows that none is
    // started.
    factory.adapter->refuse = false;
    Client().OnDisconnected.Raise(0);
    Seconds(5);
    EXPECT_EQ(ReconnectingPopups(), 0);
    EXPECT_EQ(factory.log.attempts.size(), attempts);
}

TEST_F(LossFixture, PlayOfflineKeepsASinglePlayerTableAndLeavesAnOnlineOneItsOwnWay) {
    ShipItems();
    for (bool singlePlayer : {true, false}) {
        SCOPED_TRACE(singlePlayer ? "single-player" : "online");
        // The first pass ends in offline mode, which would otherwise carry over into the second.
        GameServices::SetIsOfflineMode(false);
        TableStandIn::singlePlayer = singlePlayer;
        TableStandIn::leaves = 0;
        TableStandIn& table = Show<TableStandIn>("TableStandIn");
        Client().OnDisconnected.Raise(0);
        Frames(2);
        PlayOfflineAfterTheCountdown();
        EXPECT_EQ(host->currentScene(), &table) << "the offline loading never replaces the table itself";
        EXPECT_EQ(TableStandIn::leaves, singlePlayer ? 0 : 1);
    }
}

TEST_F(LossFixture, AFailedOfflineLoadingReturnsToTheSignInSceneWithAnError) {
    Show<MenuStandIn>("MenuStandIn");  // nothing shipped
    GameServices::SetOfflineMode(true);
    // True also for a failed loading, since it waits only for the loading flag to clear; the
    // checks below tell the outcome.
    ASSERT_TRUE(SettleLoading());
    Seconds(1);
    EXPECT_FALSE(GameServices::IsOfflineMode());
    EXPECT_EQ(host->loadingView(), nullptr);
    EXPECT_NE(dynamic_cast<AuthenticationScene*>(host->currentScene()), nullptr);
    ASSERT_EQ(Dialogs().size(), 1u);
    EXPECT_EQ(Dialogs()[0]->titleLabel->text(), T("OfflineMode", "OfflineLoadingFailedTitle"));
    EXPECT_TRUE(log.Contains("Baked game items are missing."));
    EXPECT_TRUE(GameItemCatalog::Shared().gameItems().empty());
}

TEST_F(LossFixture, GoingOnlineRefetchesTheItemListAndStartsFromAnEmptyCatalogue) {
    ShipItems();
    Show<MenuStandIn>("MenuStandIn");
    GameServices::SetOfflineMode(true);
    ASSERT_TRUE(SettleLoading());
    // The same list is inspected before and after the switch, so its dirty flag is seen to change.
    auto& items = GameServices::API()->GameItems().VirtualGameItems();
    ASSERT_TRUE(items.HasValue());
    EXPECT_FALSE(items.isDirty()) << "the shipped list stands in for the server's";
    ASSERT_FALSE(GameItemCatalog::Shared().gameItems().empty());

    GameServices::SetOfflineMode(false);
    Seconds(1);
    EXPECT_FALSE(GameServices::IsOfflineMode());
    EXPECT_TRUE(HasEvent("IsOfflineMode", "False"));
    EXPECT_NE(dynamic_cast<AuthenticationScene*>(host->currentScene()), nullptr);
    EXPECT_TRUE(items.isDirty()) << "the next loading asks the server again";
    EXPECT_TRUE(UserState::Profile().isDirty());
    EXPECT_TRUE(GameItemCatalog::Shared().gameItems().empty()) << "no item made from a shipped record survives";
}

TEST_F(LossFixture, EnteringAMatchOpensTheTableAtEachInitialisationOrRevert) {
    ConnectOnce();
    // Match is reached through the concrete client type, which the factory's ScriptedClient
    // derives from.
    auto* client = dynamic_cast<Multiplayer::Client::ZorvaGameClient*>(GameServices::GameClient());
    ASSERT_NE(client, nullptr);
    client->Match->OnEnterScopeEvent().Raise();
    Game::Zorva::ZorvaOptions options;
    client->Match->InitializeGame(0, options, "Ann", 1, 3, 41, 7);
    Seconds(1);
    EXPECT_NE(dynamic_cast<TableStandIn*>(host->currentScene()), nullptr);
    EXPECT_EQ(TableStandIn::multiplayerInits, 1);
    // 41 is the sixth argument given to InitializeGame above.
    EXPECT_TRUE(HasEvent("VenueID", "41"));
}

// The social screens with two or three players on the match-server double and its back end: a
// lobby filled by invitation and emptied by a decline and by leaving, a friend request that reaches
// the other player's main menu, and presence polled once per 5 s however often the tab is shown.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "SocialTestSupport.h"
#include "engine/TestInput.h"
#include "peers/backend/GameStore.h"
#include "menu/friends/FriendsView.h"
#include "menu/lobby/FriendlyVenueView.h"
#include "menu/lobby/InvitePlayerPopup.h"
#include "support/Patience.h"
#include "menu/play/PlayView.h"

using namespace Velmo::Frontend;
using namespace SocialTest;
using Multiplayer::Client::RemotePlayerEvent;
using Multiplayer::Shared::GameUser;
using Multiplayer::Shared::PlayerOnlineStatus;
using NavTab = IMainMenuScene::NavigationTab;

namespace {

struct Social : SocialFixture {
    void Post(Player& as, const std::string& path, int target) {
        httplib::Headers h{{"Authorization", "Bearer " + as.token}};
        auto r = http->Post(path, h, "{\"targetUserId\":" + std::to_string(target) + "}", "application/json");
        ASSERT_TRUE(r && r->status == 200) << path << " " << (r ? std::to_string(r->status) + " " + r->body : "no answer " + httplib::to_string(r.error()) + " " + backend.BaseUrl());
    }
    void BeFriends(Player& a, Player& b) {
        Post(a, "/friends/add", b.id);
        Post(b, "/friends/accept", a.id);
    }
    // The profile record the back end keeps once a player has read its own profile.
    void Appear(Player& p) {
        httplib::Headers h{{"Authorization", "Bearer " + p.token}};
        http->Get("/profile/current", h);
    }
    void LoadFriends() {
        auto fetch = Api().UserFriends().UserFriends().Fetch(true);
        ASSERT_TRUE(WaitFor([&] { return fetch.IsCompleted(); }));
    }
    // B and C friends of A, all three connected; the screens act as A.
    void ThreeFriends(Player& a, Player& b, Player& c) {
        BeFriends(a, b);
        BeFriends(a, c);
        for (Player* p : {&a, &b, &c}) ASSERT_TRUE(Connect(*p)) << p->name;
        ActAs(a);
        SetProfile(12);
        LoadFriends();
    }
    // The lobby of the friendly venue, shown on a new scene of the template.
    FriendlyVenueView& ShowLobby(const std::string& sceneTemplate) {
        Scene& scene = host->ShowScene(Template<Scene>(TemplateRef(sceneTemplate)));
        Seconds(0.5);
        auto* lobby = world->Instantiate(FriendlyVenueView::kTemplate, &scene.node()).GetComponent<FriendlyVenueView>();
        lobby->Initialize(Peers::MatchServer::DefaultVenues()[1]);
        lobby->Show();
        Seconds(0.5);
        return *lobby;
    }
};

}  // namespace

TEST_F(Social, ALobbyFilledByInvitationEmptiedByADeclineAndLeftByTheLeader) {
    auto& a = NewPlayer("amal");
    auto& b = NewPlayer("badr");
    auto& c = NewPlayer("ceren");
    ASSERT_NO_FATAL_FAILURE(ThreeFriends(a, b, c));
    FriendlyVenueView* lobby = &ShowLobby(MainMenuScene::kTemplate);

    std::vector<std::string> bSaw, cSaw;
    Core::SubscriptionBag subs;
    subs += b.mm().OnMatchInviteReceived.Subscribe([&](const std::string& from, std::int32_t, std::int32_t, std::int32_t, std::int32_t venue,
                                                       TeamPreference team) {
        bSaw.push_back("invite " + from + " " + std::to_string(venue) + " " + std::to_string(static_cast<int>(team)));
    });
    subs += b.mm().OnPlayerLeftGroup.Subscribe([&](const GameUser& u) { bSaw.push_back("left " + u.userName()); });
    subs += c.mm().OnMatchInviteReceived.Subscribe(
        [&](const std::string& from, std::int32_t, std::int32_t, std::int32_t, std::int32_t, TeamPreference) { cSaw.push_back("invite " + from); });
    subs += c.mm().OnVelmioEventReceived.Subscribe([&](RemotePlayerEvent e) { cSaw.push_back("event " + std::to_string(static_cast<int>(e))); });

    const auto invite = [&](InvitePlayerSlot& slot, int userId) {
        slot.inviteButton->Press();
        Seconds(0.5);
        auto popups = Popups<InvitePlayerPopup>();
        ASSERT_EQ(popups.size(), 1u);
        for (auto* row : popups[0]->Rows())
            if (row->friendRecord().profile.userId == userId) row->inviteButton->Press();
        Seconds(0.5);
    };

    // A invites B as partner; B accepts: pending, then filled, and the start enables.
    invite(*lobby->teammateSlot, b.id);
    EXPECT_TRUE(lobby->teammateSlot->IsPending());
    EXPECT_FALSE(lobby->startGameButton->interactable());
    ASSERT_TRUE(WaitFor([&] { return !bSaw.empty(); }));
    EXPECT_EQ(bSaw[0], "invite amal 2 1");
    ASSERT_TRUE(WaitFor([&] { return lobby->joinedPlayersIdList->size() == 1; })) << "the invitation's result";
    b.mm().SendToServer().AcceptMatchInvite(a.id, TeamPreference::Team1);
    ASSERT_TRUE(WaitFor([&] { return !lobby->teammateSlot->IsPending(); }));
    EXPECT_FALSE(lobby->teammateSlot->IsEmpty());
    EXPECT_EQ(lobby->teammateSlot->profile()->userId, b.id);
    EXPECT_TRUE(lobby->startGameButton->interactable());

    // C is invited as an opponent and declines: the seat empties.
    invite(*lobby->opponentSlots[0], c.id);
    ASSERT_TRUE(WaitFor([&] { return !cSaw.empty(); }));
    c.mm().SendToServer().RejectMatchInvite(a.id);
    ASSERT_TRUE(WaitFor([&] { return lobby->opponentSlots[0]->IsEmpty(); }));
    EXPECT_EQ(*lobby->joinedPlayersIdList, (std::vector<std::int32_t>{b.id}));

    // Invited again, then the leader leaves: each occupied seat is uninvited, then the group left.
    invite(*lobby->opponentSlots[0], c.id);
    ASSERT_TRUE(WaitFor([&] { return cSaw.size() == 2; }));
    lobby->Hide();
    ASSERT_TRUE(WaitFor([&] { return bSaw.size() >= 2 && cSaw.size() >= 3; }));
    EXPECT_EQ(bSaw[1], "left badr") << "the partner was uninvited";
    EXPECT_EQ(cSaw[2], "event " + std::to_string(static_cast<int>(RemotePlayerEvent::CancelMatchInvite))) << "the pending invitation withdrawn";
    // Nothing of the group is left on the server: B can be invited into a new one.
    std::vector<Multiplayer::Client::InviteResult> results;
    subs += a.mm().OnMatchInviteResultReceived.Subscribe([&](std::int32_t, Multiplayer::Client::InviteResult r) { results.push_back(r); });
    a.mm().SendToServer().InvitePlayer(b.id, 2, TeamPreference::Team1);
    ASSERT_TRUE(WaitFor([&] { return !results.empty(); }));
    EXPECT_EQ(results[0], Multiplayer::Client::InviteResult::InviteSuccessful);
}

// From the lobby the player goes to Friends to find someone to invite (the invite popup's own
// button): the lobby, its group and its seats wait on the play tab, which brings them back; leaving
// the lobby afterwards still leaves the group.
TEST_F(Social, TheLobbyWaitsOnThePlayTabWhileThePlayerLooksForFriends) {
    auto& a = NewPlayer("fadia");
    auto& b = NewPlayer("ghazi");
    BeFriends(a, b);
    ASSERT_TRUE(Connect(a));
    ASSERT_TRUE(Connect(b));
    ActAs(a);
    SetProfile(12);
    LoadFriends();
    MainMenuScene& menu = ShowMenu();
    auto* play = dynamic_cast<PlayView*>(menu.CurrentNavigationView());
    ASSERT_NE(play, nullptr);
    auto& lobby = play->ShowNavigationView(Template<FriendlyVenueView>(TemplateRef(FriendlyVenueView::kTemplate)));
    lobby.Initialize(Peers::MatchServer::DefaultVenues()[1]);
    Seconds(0.5);

    std::vector<std::string> bSaw;
    Core::SubscriptionBag subs;
    subs += b.mm().OnMatchInviteReceived.Subscribe(
        [&](const std::string& from, std::int32_t, std::int32_t, std::int32_t, std::int32_t, TeamPreference) { bSaw.push_back("invite " + from); });
    subs += b.mm().OnPlayerLeftGroup.Subscribe([&](const GameUser& u) { bSaw.push_back("left " + u.userName()); });
    lobby.teammateSlot->inviteButton->Press();
    Seconds(0.5);
    ASSERT_EQ(Popups<InvitePlayerPopup>().size(), 1u);
    for (auto* row : Popups<InvitePlayerPopup>()[0]->Rows())
        if (row->friendRecord().profile.userId == b.id) row->inviteButton->Press();
    ASSERT_TRUE(WaitFor([&] { return !bSaw.empty(); }));
    ASSERT_TRUE(WaitFor([&] { return lobby.joinedPlayersIdList->size() == 1; }));
    b.mm().SendToServer().AcceptMatchInvite(a.id, TeamPreference::Team1);
    ASSERT_TRUE(WaitFor([&] { return !lobby.teammateSlot->IsPending() && !lobby.teammateSlot->IsEmpty(); }));

    // To Friends through the invite popup of an open seat.
    lobby.opponentSlots[0]->inviteButton->Press();
    Seconds(0.5);
    ASSERT_EQ(Popups<InvitePlayerPopup>().size(), 1u);
    Popups<InvitePlayerPopup>()[0]->addFriendButton->Press();
    Seconds(1.0);
    ASSERT_NE(dynamic_cast<FriendsView*>(menu.CurrentNavigationView()), nullptr);
    Run(1.0);
    EXPECT_EQ(bSaw, (std::vector<std::string>{"invite fadia"})) << "the group is kept";

    // Back on the play tab: the same lobby with its partner, ready to start.
    EXPECT_EQ(menu.NavigateToTab(NavTab::Play), play);
    Seconds(1.0);
    ASSERT_FALSE(play->navViews.empty());
    EXPECT_EQ(play->navViews.back().Get(), &lobby);
    EXPECT_TRUE(lobby.isVisible());
    EXPECT_TRUE(lobby.node().activeInHierarchy());
    EXPECT_EQ(lobby.Canvas().alpha, 1.0f);
    ASSERT_FALSE(lobby.teammateSlot->IsEmpty());
    EXPECT_EQ(lobby.teammateSlot->profile()->userId, b.id);
    EXPECT_EQ(*lobby.joinedPlayersIdList, (std::vector<std::int32_t>{b.id}));
    EXPECT_TRUE(lobby.startGameButton->interactable());
    EXPECT_FALSE(play->Canvas().blocksRaycasts) << "the covered root stays covered";

    // Leaving the lobby is still leaving the group: the partner is uninvited.
    lobby.NavigateBack();
    ASSERT_TRUE(WaitFor([&] { return bSaw.size() >= 2; }));
    EXPECT_EQ(bSaw[1], "left ghazi");
    Seconds(0.5);
    EXPECT_TRUE(play->navViews.empty() || play->navViews.back().Get() != &lobby);
}

// A seat whose invitation the server holds (the invitee has not answered) turns its spinner, and its
// invite button is closed until the answer comes: a tap on the seat asks nobody; an acceptance keeps
// it closed on the filled seat, which shows the player's avatar and level as the back end holds them;
// a decline opens it again. Every tap is a pointer press on the screen.
TEST_F(Social, ASeatWaitingForItsAnswerTakesNoInvitationUntilAnswered) {
    auto& a = NewPlayer("inas");
    auto& b = NewPlayer("jamil");
    auto& c = NewPlayer("karima");
    // B's profile as the back end holds it: the lobby shows B as the match server describes B.
    backend.Game().EnsureUser(b.id);
    backend.Game().Transaction([&](sqlite3* db) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "UPDATE profiles SET avatar = 4, xp = 1400 WHERE user_id = ?1", -1, &st, nullptr);
        sqlite3_bind_int(st, 1, b.id);
        sqlite3_step(st);
        sqlite3_finalize(st);
    });
    ASSERT_NO_FATAL_FAILURE(ThreeFriends(a, b, c));
    // A bare scene: nothing of the main menu (its announcements) lies over the lobby.
    world->RegisterTemplate("LobbyScene", [](Engine::World& w, Engine::Node* parent) -> Engine::Node& {
        Engine::Node& n = w.CreateNode("LobbyScene", parent);
        n.rect().StretchToParent();
        n.AddComponent<Scene>();
        return n;
    });
    FriendlyVenueView* lobby = &ShowLobby("LobbyScene");

    int bInvites = 0, cInvites = 0;
    Core::SubscriptionBag subs;
    subs += b.mm().OnMatchInviteReceived.Subscribe(
        [&](const std::string&, std::int32_t, std::int32_t, std::int32_t, std::int32_t, TeamPreference) { ++bInvites; });
    subs += c.mm().OnMatchInviteReceived.Subscribe(
        [&](const std::string&, std::int32_t, std::int32_t, std::int32_t, std::int32_t, TeamPreference) { ++cInvites; });

    const auto tap = [&](const Engine::Node& node) {
        const auto p = Engine::Testing::VisiblePoint(*world, node);
        ASSERT_TRUE(p.has_value()) << node.name << " is covered";
        Engine::Testing::Tap(*world, *p);
        Seconds(0.5);
    };
    // A press in the middle of a seat, whatever it shows.
    const auto tapSeat = [&](InvitePlayerSlot& slot) {
        Engine::Testing::Tap(*world, Engine::Testing::ScreenCenter(slot.node()));
        Seconds(0.5);
    };
    const auto invitePopupOpen = [&] { return !Popups<InvitePlayerPopup>().empty(); };
    const auto invite = [&](InvitePlayerSlot& slot, int userId) {
        tap(slot.inviteButton->node());
        ASSERT_TRUE(invitePopupOpen());
        InviteFriendCell* chosen = nullptr;
        for (auto* row : Popups<InvitePlayerPopup>()[0]->Rows())
            if (row->friendRecord().profile.userId == userId) chosen = row;
        ASSERT_NE(chosen, nullptr);
        tap(chosen->inviteButton->node());
        ASSERT_FALSE(invitePopupOpen());
    };
    const auto shown = [](const Engine::NodeHandle& h) { return h.Get() && h.Get()->activeInHierarchy(); };
    // While the answer is outstanding: pending, the spinner turning, the seat closed to taps.
    const auto expectWaiting = [&](InvitePlayerSlot& slot, int invitesSeen, const int& invites) {
        EXPECT_TRUE(slot.IsPending());
        EXPECT_FALSE(slot.inviteButton->interactable());
        EXPECT_TRUE(shown(slot.loadingIcon));
        EXPECT_FALSE(shown(slot.acceptedIcon));
        const float before = slot.loadingIcon.Get()->rect().localEulerAngles().z;
        Seconds(0.2);
        EXPECT_NE(slot.loadingIcon.Get()->rect().localEulerAngles().z, before) << "the spinner turns";
        tapSeat(slot);
        EXPECT_FALSE(invitePopupOpen()) << "a pending seat opens no second invitation";
        Run(1.0);
        EXPECT_EQ(invites, invitesSeen) << "the invitee was asked once";
        EXPECT_TRUE(slot.IsPending());
    };

    // The partner's seat: the server has sent its result, the invitee's answer is still out.
    InvitePlayerSlot& mate = *lobby->teammateSlot;
    invite(mate, b.id);
    ASSERT_TRUE(WaitFor([&] { return bInvites == 1 && lobby->joinedPlayersIdList->size() == 1; }));
    Run(1.0);
    expectWaiting(mate, 1, bInvites);
    EXPECT_FALSE(lobby->startGameButton->interactable());
    // Answered yes: filled with the accepted mark, still closed to another invitation.
    b.mm().SendToServer().AcceptMatchInvite(a.id, TeamPreference::Team1);
    ASSERT_TRUE(WaitFor([&] { return !mate.IsPending(); }));
    EXPECT_FALSE(mate.IsEmpty());
    EXPECT_EQ(mate.profile()->avatarId, 4);
    EXPECT_EQ(mate.profile()->level, 6);
    EXPECT_EQ(mate.playerPanel->levelText->text(), "6");
    EXPECT_TRUE(shown(mate.acceptedIcon));
    EXPECT_FALSE(shown(mate.loadingIcon));
    EXPECT_FALSE(mate.inviteButton->interactable());
    tapSeat(mate);
    EXPECT_FALSE(invitePopupOpen());
    EXPECT_TRUE(lobby->startGameButton->interactable());

    // An opponent's seat: waiting, then answered no; the seat opens and the friend can be asked again.
    InvitePlayerSlot& opponent = *lobby->opponentSlots[0];
    invite(opponent, c.id);
    ASSERT_TRUE(WaitFor([&] { return cInvites == 1 && lobby->joinedPlayersIdList->size() == 2; }));
    expectWaiting(opponent, 1, cInvites);
    c.mm().SendToServer().RejectMatchInvite(a.id);
    ASSERT_TRUE(WaitFor([&] { return opponent.IsEmpty(); }));
    EXPECT_FALSE(opponent.IsPending());
    EXPECT_TRUE(opponent.inviteButton->interactable());
    invite(opponent, c.id);
    ASSERT_TRUE(WaitFor([&] { return cInvites == 2; })) << "asked again";
    EXPECT_TRUE(opponent.IsPending());
}

TEST_F(Social, AFriendRequestReachesTheOtherPlayersMenuWhichReloadsAndShowsTheBadge) {
    auto& a = NewPlayer("duha");
    auto& b = NewPlayer("essam");
    Appear(b);
    ASSERT_TRUE(Connect(a));
    ASSERT_TRUE(Connect(b));
    SetProfile(12);
    // B's main menu, listening on B's connection.
    ActAs(b);
    MainMenuScene& menu = ShowMenu();
    LoadFriends();
    Pump();
    EXPECT_FALSE(menu.pendingFriendRequestBadge->node().activeSelf());

    // A finds B and sends the request from the friends tab.
    ActAs(a);
    LoadFriends();
    auto* view = dynamic_cast<FriendsView*>(menu.NavigateToTab(NavTab::Friends));
    ASSERT_NE(view, nullptr);
    Seconds(0.6);
    view->SelectTab(FriendsView::SearchTab);
    view->searchFriendsInput->SetText("essam");
    view->searchFriendsButton->Press();
    ASSERT_TRUE(WaitFor([&] { return !view->friendCells.empty(); }));
    view->friendCells[0]->addFriendButton->Press();
    Seconds(0.5);
    ASSERT_EQ(Popups<DialogPopup>().size(), 1u);
    const auto addsBefore = backend.Count("POST", "/friends/add");
    Popups<DialogPopup>()[0]->confirmButton->Press();
    ASSERT_TRUE(WaitFor([&] { return backend.Count("POST", "/friends/add") == addsBefore + 1; }));
    // From here the menu's web calls are B's again: B's menu reloads B's list when told.
    webUser = &b;
    const auto listsBefore = backend.Count("GET", "/friends/list");
    ASSERT_TRUE(WaitFor([&] { return menu.pendingFriendRequestBadge->node().activeSelf(); }))
        << "the notice reached B's menu, which reloaded its friends list";
    EXPECT_GT(backend.Count("GET", "/friends/list"), listsBefore);
    EXPECT_EQ(menu.pendingFriendRequestBadge->label->text(), "1");
    EXPECT_TRUE(log.Contains("Received friend status changed event. Reloading friends."));
}

TEST_F(Social, PresenceIsAskedOncePer5SecondsHoweverOftenTheTabIsShown) {
    auto& a = NewPlayer("farid");
    auto& b = NewPlayer("ghada");
    auto& c = NewPlayer("hatem");
    BeFriends(a, b);
    BeFriends(a, c);  // c stays offline
    ASSERT_TRUE(Connect(a));
    ASSERT_TRUE(Connect(b));
    ActAs(a);
    SetProfile(12);
    int answers = 0;
    Core::SubscriptionBag subs;
    subs += a.mm().OnPlayerStatusesReceived.Subscribe([&](const Multiplayer::Shared::PlayerStatusCollection&) { ++answers; });
    MainMenuScene& menu = ShowMenu();
    FriendsView* view = nullptr;
    for (int i = 0; i < 3; ++i) {
        view = dynamic_cast<FriendsView*>(menu.NavigateToTab(NavTab::Friends));
        Run(0.7);
        menu.NavigateToTab(NavTab::Play);
        Run(0.7);
    }
    view = dynamic_cast<FriendsView*>(menu.NavigateToTab(NavTab::Friends));
    ASSERT_NE(view, nullptr);
    Run(1.0);
    // The online friend and the offline one; a user the server did not list reads as offline.
    const auto statusOf = [&](int id) {
        for (auto& cell : view->friendCells)
            if (cell->friendRecord().profile.userId == id) return cell->statusIndicator->currentStatus();
        return PlayerOnlineStatus::InGame;
    };
    ASSERT_TRUE(WaitFor([&] { return view->friendCells.size() == 2 && answers > 0 && statusOf(b.id) == PlayerOnlineStatus::InMatchmaker; }))
        << "the online friend shown in the matchmaker";
    EXPECT_EQ(statusOf(c.id), PlayerOnlineStatus::Offline);
    EXPECT_EQ(a.mm().lastPlayerStatusesReceived.GetPlayerStatus(424242), PlayerOnlineStatus::Offline);

    // The answers to polls already made arrive without the clock moving (so no further poll falls
    // due): waited for until there are `atLeast` since `from`, then a moment more for any extra one.
    const auto tick = [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        shell.loop.Tick(0.0);
    };
    const auto drain = [&](int from, int atLeast) {
        const bool reached = TestSupport::StepUntil(tick, [&] { return answers - from >= atLeast; });
        for (int i = 0; i < 200; ++i) tick();
        return reached;
    };

    // 20 s on the tab: four more polls, whatever the earlier switches left behind.
    int before = answers;
    Run(20.0);
    EXPECT_TRUE(drain(before, 4)) << answers - before << " answers";
    EXPECT_EQ(answers - before, 4);

    // The same screen disabled and enabled again keeps one loop, and asks nothing while disabled.
    for (int i = 0; i < 3; ++i) {
        view->node().SetActive(false);
        Run(0.1);
        view->node().SetActive(true);
        Run(0.1);
    }
    view->node().SetActive(false);
    before = answers;
    Run(11.0);
    drain(before, 0);
    EXPECT_EQ(answers, before) << "no poll while disabled";
    view->node().SetActive(true);
    before = answers;
    Run(15.2);
    EXPECT_TRUE(drain(before, 3)) << answers - before << " answers";
    EXPECT_EQ(answers - before, 3);
}

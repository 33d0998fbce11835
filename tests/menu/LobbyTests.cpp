// The friendly-match lobby and its invite popup on the screens alone: the matchmaker's group events
// are raised on the client's scope, so each case is a sequence of events and the seats it leaves.
#include <gtest/gtest.h>

#include "MenuTestSupport.h"
#include "menu/friends/FriendsView.h"
#include "menu/lobby/FriendlyVenueView.h"
#include "menu/lobby/InvitePlayerPopup.h"

using namespace Velmo::Frontend;
using namespace MenuTest;
using API::Contracts::FriendStatus;
using Multiplayer::Client::InviteResult;
using Multiplayer::Shared::GameUser;
using Multiplayer::Shared::PlayerOnlineStatus;

namespace {

// The friendship record's id is ten times the user id, so friend 20 has record 200. Code that
// matches by the record id instead of the profile's userId therefore finds nobody.
API::Contracts::UserFriend Friend(int id, const std::string& name, FriendStatus status = FriendStatus::Accepted) {
    API::Contracts::UserFriend f;
    f.id = id * 10;
    f.profile.id = f.profile.userId = id;
    f.profile.username = name;
    f.profile.userType = API::Contracts::UserType::User;
    f.profile.level = 4;
    f.status = status;
    return f;
}

// The tests depend on just the id and the name; the remaining arguments are the same for every
// user.
GameUser User(int id, const std::string& name) { return GameUser(id, name, false, 2, 7, 0); }

// Each test starts as the leader of an empty lobby with three seats, one teammate and two
// opponents, in venue 2. Three friends are accepted and a fourth, 23, is still pending.
struct Lobby : MenuFixture {
    Scene* scene = nullptr;
    FriendlyVenueView* lobby = nullptr;
    Lobby() {
        SetProfile(12);
        Api().UserFriends().UserFriends().OverrideValue(
            {Friend(20, "hala"), Friend(21, "imad"), Friend(22, "jana"), Friend(23, "kamal", FriendStatus::Pending)});
        // The scene merely hosts the lobby view here. Tests that need menu navigation open their
        // own menu with ShowMenu.
        scene = &host->ShowScene(Template<Scene>(TemplateRef(MainMenuScene::kTemplate)));
        Seconds(0.5);
        lobby = world->Instantiate(FriendlyVenueView::kTemplate, &scene->node()).GetComponent<FriendlyVenueView>();
        lobby->Initialize(MakeVenue(2, false, 152, 0, 0));
        Frames(2);
    }
    // The lobby handles these events during Raise, so seats can be checked on the next line
    // without running frames.
    Multiplayer::Client::ClientMatchmakerScope& mm() { return *GameServices::GameClient()->Matchmaker; }
    // Exactly one invite popup may be open, so an earlier one must be hidden and given time to
    // close first. The count is a non-fatal check; if no popup opened, at(0) throws instead of
    // reading past the end.
    InvitePlayerPopup& OpenInvite(InvitePlayerSlot& slot) {
        slot.inviteButton->Press();
        Seconds(0.5);
        auto popups = Popups<InvitePlayerPopup>();
        EXPECT_EQ(popups.size(), 1u);
        return *popups.at(0);
    }
    // Returns null for a friend the popup does not list, such as a pending one, so the id must
    // belong to an accepted friend before the result is dereferenced.
    InviteFriendCell* RowOf(InvitePlayerPopup& popup, int userId) {
        for (auto* row : popup.Rows())
            if (row->friendRecord().profile.userId == userId) return row;
        return nullptr;
    }
    // A failed ASSERT leaves only this helper, and the calling test goes on. The wait after the
    // press lets the popup close, which the next OpenInvite depends on.
    void Invite(InvitePlayerSlot& slot, int userId) {
        auto& popup = OpenInvite(slot);
        ASSERT_NE(RowOf(popup, userId), nullptr);
        RowOf(popup, userId)->inviteButton->Press();
        Seconds(0.5);
    }
    InvitePlayerSlot& Mate() { return *lobby->teammateSlot; }
    InvitePlayerSlot& Opp(int i) { return *lobby->opponentSlots[static_cast<std::size_t>(i)]; }
    // "empty", "pending <name>" or "filled <name>" per seat in seat order.
    std::vector<std::string> Seats() const {
        // The order is teammate first, then the two opponents, so index 0 is the teammate and
        // index 2 the second opponent. Emptiness is tested first because an empty seat has no
        // profile to read, whereas a pending seat already holds the invited friend's.
        std::vector<std::string> out;
        for (auto* s : lobby->GetAllSlots()) {
            if (s->IsEmpty()) out.push_back("empty");
            else out.push_back(std::string(s->IsPending() ? "pending " : "filled ") + s->profile()->username.value_or("?"));
        }
        return out;
    }
    bool StartOn() const { return lobby->startGameButton->interactable(); }
};

}  // namespace

// A seat goes from empty to pending when the invitation is sent, and to filled when the player
// joins the group. The start button depends on joined players alone, so two pending seats do not
// enable it by themselves, and one filled seat is enough.
TEST_F(Lobby, InvitationsGoPendingThenFilledAndTheStartFollowsTheFilledSeats) {
    EXPECT_FALSE(StartOn());
    Invite(Mate(), 20);
    Invite(Opp(0), 21);
    EXPECT_EQ(Seats(), (std::vector<std::string>{"pending hala", "pending imad", "empty"}));
    // A pending seat locks its invite button, so a second friend cannot be invited to it.
    EXPECT_FALSE(Mate().inviteButton->interactable());
    // A successful result says that the invitation was delivered. It records the id in
    // joinedPlayersIdList before the player has joined.
    mm().OnMatchInviteResultReceived.Raise(20, InviteResult::InviteSuccessful);
    mm().OnMatchInviteResultReceived.Raise(21, InviteResult::InviteSuccessful);
    EXPECT_EQ(*lobby->joinedPlayersIdList, (std::vector<std::int32_t>{20, 21}));
    // The leader's side is Team1 here, so a Team1 player takes the teammate seat and a Team2
    // player an opponent seat.
    mm().OnPlayerJoinedGroup.Raise(User(20, "hala"), TeamPreference::Team1);
    mm().OnPlayerJoinedGroup.Raise(User(21, "imad"), TeamPreference::Team2);
    EXPECT_EQ(Seats(), (std::vector<std::string>{"filled hala", "filled imad", "empty"}));
    EXPECT_TRUE(StartOn());
    // Leaving frees the seat and also drops the id from the list, which is why the list is empty
    // once both are gone.
    mm().OnPlayerLeftGroup.Raise(User(20, "hala"));
    EXPECT_EQ(Seats(), (std::vector<std::string>{"empty", "filled imad", "empty"}));
    EXPECT_TRUE(StartOn()) << "imad is still there";
    mm().OnPlayerLeftGroup.Raise(User(21, "imad"));
    EXPECT_FALSE(StartOn());
    EXPECT_TRUE(lobby->joinedPlayersIdList->empty());
}

TEST_F(Lobby, ADeclinedOrFailedInvitationFreesTheSeatAndTheFriendCanBeAskedAgain) {
    Invite(Mate(), 20);
    mm().OnMatchInviteResultReceived.Raise(20, InviteResult::InviteSuccessful);
    {
        // While an invitation is pending, the popup of another seat marks that friend as invited,
        // which guards against asking the same friend for two seats.
        auto& popup = OpenInvite(Opp(0));
        EXPECT_TRUE(RowOf(popup, 20)->IsShownInvited());
        EXPECT_FALSE(RowOf(popup, 21)->IsShownInvited());
        // The popup is hidden without inviting anyone, so that the next OpenInvite finds just one.
        popup.Hide();
        Seconds(0.5);
    }
    // A decline carries only the player's name, not an id. The lobby has to find the seat by name
    // and still remove id 20 from its list.
    mm().OnMatchInviteDeclinedReceived.Raise(std::string("hala"));
    EXPECT_EQ(Seats()[0], "empty");
    EXPECT_TRUE(lobby->joinedPlayersIdList->empty());

    // A failed invitation: the seat empties, the error shows, and the friend is not marked invited.
    Invite(Opp(1), 22);
    // Any result other than success must undo the pending seat at once; the dialog with the reason
    // needs time to appear, hence the wait before it is looked up.
    mm().OnMatchInviteResultReceived.Raise(22, InviteResult::PlayerOffline);
    EXPECT_EQ(Seats()[2], "empty");
    Seconds(0.5);
    ASSERT_EQ(Popups<DialogPopup>().size(), 1u);
    EXPECT_EQ(Popups<DialogPopup>()[0]->messageLabel->text(),
              Term("Matchmaking/Errors", "InviteResult.PlayerOffline").Translate());
    Popups<DialogPopup>()[0]->Hide();
    Seconds(0.5);
    // The teammate seat can be opened again only because the decline freed it. Both friends must
    // be offered as not invited, whichever way their invitation ended.
    auto& popup = OpenInvite(Mate());
    EXPECT_FALSE(RowOf(popup, 20)->IsShownInvited()) << "declined";
    EXPECT_FALSE(RowOf(popup, 22)->IsShownInvited()) << "failed";
}

// Sides are relative to the local player. This invitee is on Team2, so mona of Team2 becomes the
// teammate and the Team1 leader an opponent, the reverse of the placement in the leader's lobby.
TEST_F(Lobby, AnInviteesLobbyPlacesEachSideByItsOwnTeam) {
    API::Contracts::PublicUserProfile inviter;
    inviter.userId = 30;
    lobby->InitializeReceivedInvite(MakeVenue(2, false, 152, 0, 0), inviter, TeamPreference::Team2);
    EXPECT_FALSE(lobby->IsGroupLeader);
    mm().OnPlayerJoinedGroup.Raise(User(31, "mona"), TeamPreference::Team2);
    mm().OnPlayerJoinedGroup.Raise(User(30, "leader"), TeamPreference::Team1);
    EXPECT_EQ(Seats(), (std::vector<std::string>{"filled mona", "filled leader", "empty"}));
    mm().OnPlayerJoinedGroup.Raise(User(32, "nabil"), TeamPreference::Team1);
    // The button is switched off by hand because the earlier joins had already enabled it;
    // otherwise the check below could not tell whether omar's join enables it.
    lobby->startGameButton->SetInteractable(false);
    mm().OnPlayerJoinedGroup.Raise(User(33, "omar"), TeamPreference::Team1);  // both opponent seats taken
    EXPECT_EQ(Seats(), (std::vector<std::string>{"filled mona", "filled leader", "filled nabil"}));
    EXPECT_TRUE(StartOn()) << "a join enables the start even when it fills no seat";
    // Somebody who holds no seat can leave the group without disturbing the seats.
    mm().OnPlayerLeftGroup.Raise(User(99, "stranger"));
    EXPECT_EQ(Seats(), (std::vector<std::string>{"filled mona", "filled leader", "filled nabil"}));
}

// The statuses are chosen so that the right order, 22, 21, 20, reverses the order of the friends
// list. A popup that did not sort would fail.
TEST_F(Lobby, TheInvitePopupListsAcceptedFriendsOnlineFirst) {
    auto& popup = OpenInvite(Mate());
    ASSERT_EQ(popup.Rows().size(), 3u) << "the pending request is not listed";
    mm().OnPlayerStatusesReceived.Raise(Multiplayer::Shared::PlayerStatusCollection(
        {{20, PlayerOnlineStatus::Offline}, {21, PlayerOnlineStatus::InGame}, {22, PlayerOnlineStatus::InMatchmaker}}));
    // The order is read from the child nodes, since that is what the player sees; Rows() need not
    // follow it. Inactive children are not displayed and are skipped.
    std::vector<std::int32_t> order;
    for (Engine::Node* child : popup.Rows().front()->node().parent()->children())
        if (child->activeSelf())
            if (auto* row = child->GetComponent<InviteFriendCell>()) order.push_back(row->friendRecord().profile.userId);
    EXPECT_EQ(order, (std::vector<std::int32_t>{22, 21, 20}));
    // A player in the matchmaker is labelled "Online", not with a status of its own.
    EXPECT_EQ(RowOf(popup, 22)->statusIndicator->playerStatusLabel->text(), "Online");
    EXPECT_EQ(RowOf(popup, 21)->statusIndicator->playerStatusLabel->text(), "In game");
    EXPECT_EQ(RowOf(popup, 20)->statusIndicator->playerStatusLabel->text(), "Offline");
    // A second delivery lists each friend once, in the known presence order at once.
    Api().UserFriends().UserFriends().OverrideValue({Friend(20, "hala"), Friend(21, "imad"), Friend(22, "jana")});
    popup.BuildRows(*Api().UserFriends().UserFriends().value());
    EXPECT_EQ(popup.Rows().size(), 3u);
    // No new statuses were raised after the rebuild, so this row can have its status only from
    // those the popup remembered.
    EXPECT_EQ(RowOf(popup, 22)->statusIndicator->currentStatus(), PlayerOnlineStatus::InMatchmaker);
}

// The list is not empty, yet nothing in it can be invited. The no-content state therefore has to
// follow from the filtered rows, not from the length of the delivered list.
TEST_F(Lobby, OnlyPendingRequestsShowTheNoContentState) {
    Api().UserFriends().UserFriends().OverrideValue({Friend(23, "kamal", FriendStatus::Pending)});
    auto& popup = OpenInvite(Mate());
    popup.BuildRows(*Api().UserFriends().UserFriends().value());
    EXPECT_TRUE(popup.ShowsNoContent());
    EXPECT_TRUE(popup.Rows().empty());
}

TEST_F(Lobby, TheAddFriendButtonLandsOnTheSearchSubTab) {
    SetProfile(12);
    MainMenuScene& menu = ShowMenu();
    // The fixture's lobby sits in a different scene, so this test places a second one under the
    // menu whose navigation it checks.
    auto* page = world->Instantiate(FriendlyVenueView::kTemplate, &menu.node()).GetComponent<FriendlyVenueView>();
    page->Initialize(MakeVenue(2, false, 152, 0, 0));
    Frames(2);
    page->teammateSlot->inviteButton->Press();
    Seconds(0.5);
    ASSERT_EQ(Popups<InvitePlayerPopup>().size(), 1u);
    Popups<InvitePlayerPopup>()[0]->addFriendButton->Press();
    // The longer wait covers the popup closing and the menu changing tabs. If another tab is
    // showing, the cast below gives null and the test stops there.
    Seconds(1.0);
    auto* friends = dynamic_cast<FriendsView*>(menu.CurrentNavigationView());
    ASSERT_NE(friends, nullptr);
    EXPECT_EQ(friends->SelectedTab(), FriendsView::SearchTab);
}

// A join without an earlier invitation is enough to enable the start. The requested venue must be
// 2, the one given to Initialize in the fixture; if nothing was requested, the empty optional
// fails the comparison.
TEST_F(Lobby, TheStartButtonAsksForMatchmakingInTheLobbysVenue) {
    mm().OnPlayerJoinedGroup.Raise(User(20, "hala"), TeamPreference::Team1);
    ASSERT_TRUE(StartOn());
    lobby->startGameButton->Press();
    EXPECT_EQ(mm().LastMatchmakingVenueID, std::optional<std::int32_t>(2));
}

TEST_F(Lobby, AnInvitationOpensTheDialogAndAcceptingOpensTheInviteesLobby) {
    // Venue 2 is the only one listed, so the lookup of 99 fails while the invitation to 2 can be
    // resolved.
    Api().Venues().Venues().OverrideValue({MakeVenue(2, false, 152, 0, 0)});
    MainMenuScene& menu = ShowMenu();
    // A venue the matchmaker does not list is dropped with a log line.
    menu.OnMatchInviteReceived("hala", 20, 3, 7, 99, TeamPreference::Team2);
    Seconds(0.5);
    EXPECT_TRUE(Popups<DialogPopup>().empty());
    EXPECT_TRUE(log.Contains("Could not find venue with id 99 when receiving matchmaking invite."));

    // Shows the dialog directly instead of through the menu's handler; the sender, venue and team
    // given here must carry over into the lobby that opens on confirm.
    InvitationDialog::ShowInviteReceivedPopup(*host, "hala", 20, 3, 7, 2, TeamPreference::Team2);
    Seconds(0.5);
    ASSERT_EQ(Popups<DialogPopup>().size(), 1u);
    EXPECT_EQ(Popups<DialogPopup>()[0]->titleLabel->text(), "Match invitation");
    EXPECT_EQ(Popups<DialogPopup>()[0]->messageLabel->text(), "hala invites you to a friendly match.");
    Popups<DialogPopup>()[0]->confirmButton->Press();
    Seconds(0.6);
    ASSERT_EQ(Popups<FriendlyVenuePopup>().size(), 1u);
    FriendlyVenueView& invitee = *Popups<FriendlyVenuePopup>()[0]->friendlyVenueView;
    EXPECT_FALSE(invitee.IsGroupLeader);
    EXPECT_EQ(invitee.myTeamPreference, TeamPreference::Team2);
    EXPECT_EQ(invitee.venue()->id, 2);
    // A second accepted invitation replaces the open lobby.
    InvitationDialog::ShowInviteReceivedPopup(*host, "imad", 21, 3, 7, 2, TeamPreference::Team1);
    Seconds(0.5);
    Popups<DialogPopup>()[0]->confirmButton->Press();
    // The wait has to cover the old lobby closing and the new one opening. The count of one rules
    // out a stacked popup, and Team1 shows that it is the second invitation's lobby, not the first
    // one left open.
    Seconds(0.8);
    ASSERT_EQ(Popups<FriendlyVenuePopup>().size(), 1u);
    EXPECT_EQ(Popups<FriendlyVenuePopup>()[0]->friendlyVenueView->myTeamPreference, TeamPreference::Team1);
}

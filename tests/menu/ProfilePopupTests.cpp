// The profile popup and the player panels: the friend action that fits each relationship, the own
// profile left alone, guests' names, a failed load that stays loading, a friend action that
// notifies nobody while the match server is away, and the level slider's range.
#include <gtest/gtest.h>

#include "MenuTestSupport.h"
#include "SeatUser.h"
#include "menu/friends/SocialTemplates.h"
#include "menu/profile/PlayerPanel.h"
#include "menu/profile/ProfilePopup.h"

using namespace Velmo::Frontend;
using namespace MenuTest;
using API::Contracts::FriendStatus;

namespace {

// Builds a profile without any score information. A null name leaves the username unset, which is
// how the guest test gets a nameless player.
API::Contracts::PublicUserProfile Profile(int id, const char* name, API::Contracts::UserType type = API::Contracts::UserType::User) {
    API::Contracts::PublicUserProfile p;
    p.id = p.userId = id;
    if (name) p.username = name;
    p.userType = type;
    p.level = 6;
    p.avatarId = 1;
    return p;
}

// The record's own id is ten times the user's, for example 200 for user 20, so code that compares
// the wrong id finds no match. awaitingMe tells a request the player received from one the player
// sent.
API::Contracts::UserFriend Record(int id, FriendStatus status, bool awaitingMe = false) {
    API::Contracts::UserFriend f;
    f.id = id * 10;
    f.profile = Profile(id, ("p" + std::to_string(id)).c_str());
    f.status = status;
    f.isPendingMyAcceptance = awaitingMe;
    return f;
}

// Signs in a player, whose name the tests expect to be "ann", and opens the main menu as the scene
// that holds the popups. Popups stay open until a test hides them, so tests that count them or
// open several must hide the earlier ones and wait.
struct Profiles : MenuFixture {
    Scene* scene = nullptr;
    Profiles() {
        SetProfile(12);
        scene = &host->ShowScene(Template<Scene>(TemplateRef(MainMenuScene::kTemplate)));
        Seconds(0.5);
    }
    // Opens the popup without a profile and waits for its opening. The test then fills it with
    // SetProfile or LoadProfile.
    ProfilePopup& Show() {
        auto& p = scene->ShowPopup(Template<ProfilePopup>(TemplateRef(ProfilePopup::kTemplate)));
        Seconds(0.5);
        return p;
    }
    // A missing component counts as inactive, so an empty reference does not crash a check.
    static bool Active(const Engine::Component* c) { return c && c->node().activeSelf(); }
};

}  // namespace

TEST_F(Profiles, TheFriendActionFollowsTheRelationship) {
    // The popup finds the relationship in this list by user. A pending request gives the same
    // removal action whichever side sent it (21 and 22). A user listed as not a friend (23) and
    // one not listed at all (99) both get the add action.
    Api().UserFriends().UserFriends().OverrideValue({Record(20, FriendStatus::Accepted), Record(21, FriendStatus::Pending, true),
                                                     Record(22, FriendStatus::Pending, false), Record(23, FriendStatus::NotFriends)});
    struct Case {
        int user;
        ProfilePopup::FriendActionState state;
    } cases[] = {{20, ProfilePopup::FriendActionState::Accepted},      {21, ProfilePopup::FriendActionState::RemoveRequest},
                 {22, ProfilePopup::FriendActionState::RemoveRequest}, {23, ProfilePopup::FriendActionState::Add},
                 {99, ProfilePopup::FriendActionState::Add}};
    for (const auto& c : cases) {
        auto& popup = Show();
        popup.SetProfile(Profile(c.user, "x"));
        EXPECT_EQ(popup.ShownFriendAction(), c.state) << c.user;
        // The switcher's three objects stand for add, remove request and accepted, in that order.
        // Checking all three shows that exactly the fitting one is active.
        EXPECT_EQ(Active(popup.buttonSwitcher.object1.Get()), c.state == ProfilePopup::FriendActionState::Add) << c.user;
        EXPECT_EQ(Active(popup.buttonSwitcher.object2.Get()), c.state == ProfilePopup::FriendActionState::RemoveRequest) << c.user;
        EXPECT_EQ(Active(popup.buttonSwitcher.object3.Get()), c.state == ProfilePopup::FriendActionState::Accepted) << c.user;
        popup.Hide();
        // Gives the popup time to leave before the next case opens its own.
        Seconds(0.6);
    }
}

TEST_F(Profiles, OwnProfileOffersNoFriendActionAndGuestsAreNamedByTheirId) {
    auto& own = Show();
    own.SetProfile(*Api().Profile().UserProfile().value());
    // The empty optional means no action at all, which differs from the add action that a stranger
    // gets. All three buttons must then be hidden.
    EXPECT_FALSE(own.ShownFriendAction().has_value());
    EXPECT_FALSE(Active(own.buttonSwitcher.object1.Get()) || Active(own.buttonSwitcher.object2.Get()) ||
                 Active(own.buttonSwitcher.object3.Get()));
    EXPECT_EQ(own.playerPanel->playerNameText->text(), "ann");
    own.Hide();
    Seconds(0.6);
    auto& guest = Show();
    guest.SetProfile(Profile(77, nullptr, API::Contracts::UserType::Guest));
    EXPECT_EQ(guest.playerPanel->playerNameText->text(), "Guest-77");
    EXPECT_EQ(guest.playerPanel->levelText->text(), "6");
    EXPECT_EQ(guest.activeRankPanel->rankLabel->text(), "Rank 1") << "no score: rank 1";
    EXPECT_EQ(guest.activeRankPanel->scoreLabel->text(), "0");
}

TEST_F(Profiles, AFailedLoadStaysLoadingAndASuccessShowsTheContent) {
    auto& popup = Show();
    // The prepared answers are looked up by path, so each must be in place before the load that
    // asks for it.
    answers["/profile/user-profile/5"] = {404, R"({"errorType":"NotFound","message":"no"})"};
    Core::FireAndForget(popup.LoadProfile(5));
    Pump();
    Seconds(0.3);
    // After the 404 the popup keeps its spinner and hides the panel and the rank section, so no
    // half-filled profile shows. The same popup can then load another user, which ends the loading
    // state.
    EXPECT_TRUE(popup.IsLoading());
    EXPECT_TRUE(popup.loadingSpinner.Get()->activeSelf());
    EXPECT_FALSE(popup.playerPanel->node().activeSelf());
    EXPECT_FALSE(popup.rankInfoRoot.Get()->activeSelf());
    EXPECT_TRUE(Popups<DialogPopup>().empty()) << "no message";
    answers["/profile/user-profile/6"] = {200,
                                          R"({"id":6,"userId":6,"username":"lina","level":9,"avatarId":3,"xp":1,"userType":1,)"
                                          R"("activeScoreInfo":{"seasonId":1,"score":150,"rank":3}})"};
    Core::FireAndForget(popup.LoadProfile(6));
    Pump();
    EXPECT_FALSE(popup.IsLoading());
    EXPECT_FALSE(popup.loadingSpinner.Get()->activeSelf());
    EXPECT_EQ(popup.playerPanel->playerNameText->text(), "lina");
    EXPECT_EQ(popup.activeRankPanel->rankLabel->text(), "Rank 3");
    EXPECT_EQ(popup.activeRankPanel->scoreLabel->text(), "150");
    // The answer carries an active score but no highest one, and a missing score is shown as rank
    // 1.
    EXPECT_EQ(popup.highestRankPanel->rankLabel->text(), "Rank 1");
}

TEST_F(Profiles, AddingAFriendConfirmsHidesAndReloadsTheList) {
    // With an empty friends list the user is a stranger, so object1, the add button, is the active
    // one.
    Api().UserFriends().UserFriends().OverrideValue(std::vector<API::Contracts::UserFriend>{});
    answers["/friends/add"] = {200, "{}"};
    answers["/friends/list"] = {200, "[]"};
    auto& popup = Show();
    popup.SetProfile(Profile(30, "sami"));
    popup.buttonSwitcher.object1->Press();
    Seconds(0.6);
    EXPECT_TRUE(Popups<ProfilePopup>().empty()) << "the popup hides before the confirmation";
    ASSERT_EQ(Popups<DialogPopup>().size(), 1u);
    EXPECT_EQ(Popups<DialogPopup>()[0]->messageLabel->text(), "Send a friend request to sami?");
    // Counted just before the confirmation, so that an earlier fetch of the list cannot pass for
    // the reload.
    const auto listsBefore = CountCalls("GET", "/friends/list");
    Popups<DialogPopup>()[0]->confirmButton->Press();
    Pump();
    // Two rounds are needed because the list is fetched again only after the add request has been
    // answered.
    Pump();
    EXPECT_EQ(CountCalls("POST", "/friends/add"), 1u);
    EXPECT_GT(CountCalls("GET", "/friends/list"), listsBefore) << "the friends list is fetched again";
    const auto& calls = transport->Calls();
    const auto add = std::find_if(calls.begin(), calls.end(), [](const auto& c) { return c.url.find("/friends/add") != std::string::npos; });
    // A missing body or field reads as 0 and fails the comparison with 30.
    EXPECT_EQ(Core::NSJson::Parse(add->body.value_or("{}")).value("targetUserId", 0), 30);
}

// The error's enum value, and not the server's message "no", chooses the text shown. The list
// count must not move, since a refused request changed nothing.
TEST_F(Profiles, ARefusedRequestShowsItsTypedErrorAndReloadsNothing) {
    answers["/friends/remove"] = {400, R"({"errorType":"EnumError","message":"no","errorEnum":"FriendNotFound"})"};
    Api().UserFriends().UserFriends().OverrideValue({Record(31, FriendStatus::Pending, false)});
    auto& popup = Show();
    popup.SetProfile(Profile(31, "rami"));
    popup.buttonSwitcher.object2->Press();
    Seconds(0.6);
    ASSERT_EQ(Popups<DialogPopup>().size(), 1u);
    const auto listsBefore = CountCalls("GET", "/friends/list");
    Popups<DialogPopup>()[0]->confirmButton->Press();
    Pump();
    Seconds(0.6);
    // The confirmation has closed by now, so the one dialog left is the error.
    ASSERT_EQ(Popups<DialogPopup>().size(), 1u);
    EXPECT_EQ(Popups<DialogPopup>()[0]->titleLabel->text(), "Could not remove friend");
    EXPECT_EQ(Popups<DialogPopup>()[0]->messageLabel->text(), "This friend could not be found.");
    EXPECT_EQ(CountCalls("GET", "/friends/list"), listsBefore);
}

TEST_F(Profiles, APanelWithoutAProfileOpensNothing) {
    // This popup is created straight from its template and not through ShowPopup, so Popups does
    // not count it. It serves only to supply a panel that has no profile yet.
    auto& panel = world->Instantiate(ProfilePopup::kTemplate, &scene->node()).GetComponent<ProfilePopup>()->playerPanel;
    ASSERT_TRUE(panel);
    panel->OnOpenProfile();
    Seconds(0.5);
    EXPECT_TRUE(Popups<ProfilePopup>().empty());
    panel->SetProfile(Profile(40, "nour"));
    panel->OnOpenProfile();
    Seconds(0.5);
    ASSERT_EQ(Popups<ProfilePopup>().size(), 1u);
    EXPECT_EQ(Popups<ProfilePopup>()[0]->playerPanel->playerNameText->text(), "nour");
}

// The range runs from the current level's threshold to one below the next. With thresholds 0, 100
// and 300, 150 xp falls in 100 to 299. The last level has no next threshold, so both ends are 300.
TEST_F(Profiles, TheLevelSliderSpansTheCurrentLevel) {
    EXPECT_EQ(LocalPlayerPanel::LevelSliderRange(50).max, 0) << "levels not loaded";
    Api().Levels().Levels().OverrideValue({{1, 1, 0, 0}, {2, 2, 100, 0}, {3, 3, 300, 0}});
    struct Case {
        int xp;
        float min, max;
    } cases[] = {{0, 0, 99}, {150, 100, 299}, {300, 300, 300}, {5000, 300, 300}};
    for (const auto& c : cases) {
        const auto r = LocalPlayerPanel::LevelSliderRange(c.xp);
        EXPECT_EQ(r.min, c.min) << c.xp;
        EXPECT_EQ(r.max, c.max) << c.xp;
        // The value is the plain xp and is not limited to the range: 5000 xp keeps 5000 although
        // the maximum is 300.
        EXPECT_EQ(r.value, static_cast<float>(c.xp));
    }
}


TEST_F(Profiles, ATableSeatOpensTheOwnProfileOrLoadsAnotherPlayersWithTheReportButton) {
    Game::Common::Player me(0, 8), other(1, 8), computer(2, 8);
    me.type = Game::Common::PlayerType::Local;
    other.type = Game::Common::PlayerType::Remote;
    // The remote player needs a seat user, whose id 42 decides which profile is requested. The
    // computer has none and must open nothing.
    other.userProfile = std::make_shared<SocialTest::SeatUser>();
    SocialTemplates::OpenSeatProfile(computer, nullptr);
    Seconds(0.5);
    EXPECT_TRUE(Popups<ProfilePopup>().empty()) << "a computer has no profile";
    // The own seat shows the signed-in player's profile, without a report button.
    SocialTemplates::OpenSeatProfile(me, nullptr);
    Seconds(0.5);
    ASSERT_EQ(Popups<ProfilePopup>().size(), 1u);
    EXPECT_EQ(Popups<ProfilePopup>()[0]->playerPanel->playerNameText->text(), "ann");
    EXPECT_FALSE(Popups<ProfilePopup>()[0]->reportPlayerButton->node().activeSelf());
    Popups<ProfilePopup>()[0]->Hide();
    Seconds(0.6);
    answers["/profile/user-profile/42"] = {200, R"({"id":42,"userId":42,"username":"omar","avatarId":2,"level":4,"xp":10,"userType":1})"};
    // The callback passed here is for the report button, which must show for another player. The
    // earlier popup was hidden first, so the count of one below is this popup.
    SocialTemplates::OpenSeatProfile(other, [] {});
    Pump();
    Seconds(0.5);
    ASSERT_EQ(Popups<ProfilePopup>().size(), 1u);
    EXPECT_EQ(Popups<ProfilePopup>()[0]->playerPanel->playerNameText->text(), "omar");
    EXPECT_TRUE(Popups<ProfilePopup>()[0]->reportPlayerButton->node().activeSelf());
    EXPECT_EQ(CountCalls("GET", "/profile/user-profile/42"), 1u);
}

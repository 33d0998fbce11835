// The friends tab, the friendly-match lobby with an invitation pending and the profile popup with its
// statistics chart, drawn offscreen in both languages for a look (build/<tree>/test/pictures/social-*.png).
#include <gtest/gtest.h>

#include "MenuTestSupport.h"
#include "menu/friends/FriendsView.h"
#include "menu/lobby/FriendlyVenueView.h"
#include "menu/lobby/InvitePlayerPopup.h"
#include "menu/profile/ProfilePopup.h"

using namespace Velmo::Frontend;
using namespace MenuTest;
using Multiplayer::Shared::PlayerOnlineStatus;
using NavTab = IMainMenuScene::NavigationTab;

namespace {

// Level and score are worked out from the arguments, so rows differ in the picture: id 21 with
// rank 2 gets level 3 + 21 % 17 = 7 and score 2 * 100 + 40 = 240. The name goes into the JSON
// unescaped and must not contain quotes or backslashes.
std::string Profile(int id, const std::string& name, int avatar, int rank) {
    return "{\"id\":" + std::to_string(id) + ",\"userId\":" + std::to_string(id) + ",\"username\":\"" + name +
           "\",\"level\":" + std::to_string(3 + id % 17) + ",\"xp\":0,\"avatarId\":" + std::to_string(avatar) +
           ",\"userType\":1,\"activeScoreInfo\":{\"seasonId\":1,\"score\":" + std::to_string(rank * 100 + 40) +
           ",\"rank\":" + std::to_string(rank) + "}}";
}
// The record's own id is ten times the user's, 210 for user 21, so the two can't be confused
// unnoticed. For a pending record, awaitingMe tells a request the user has to answer from one the
// user sent.
std::string Record(int id, const std::string& name, const char* status, bool awaitingMe, int rank) {
    return "{\"id\":" + std::to_string(id * 10) + ",\"profile\":" + Profile(id, name, id % 6, rank) + ",\"status\":\"" + status +
           "\",\"isPendingMyAcceptance\":" + (awaitingMe ? "true" : "false") + ",\"createdAt\":\"2026-05-01T10:00:00Z\"}";
}

// Prepares everything in the constructor, before the test shows the menu, so the friends list is
// already scripted when the tab asks for it.
struct SocialPictures : MenuFixture {
    SocialPictures() {
        UsePictures();
        // Only the static assets are taken from the shipped set; the templates stay as the base
        // fixture made them.
        GameAssets::StaticAssets = LoadShippedGameAssets(std::filesystem::path(ZORVA_BINARY_DIR) / "assets").staticAssets;
        SetProfile(12);
        SetWallet(5000, 20);
        // Three accepted friends, one request to answer (Jana) and one sent (Kamal), so both the
        // friends and the requests sub-tabs have rows to draw.
        answers["/friends/list"] = {200, "[" + Record(20, "Hala", "Accepted", false, 4) + "," + Record(21, "Imad", "Accepted", false, 2) +
                                             "," + Record(25, "Yasmin", "Accepted", false, 7) + "," +
                                             Record(22, "Jana", "Pending", true, 1) + "," + Record(23, "Kamal", "Pending", false, 3) + "]"};
    }
    // The assets are static and would otherwise stay loaded for later tests in the process.
    ~SocialPictures() override { GameAssets::StaticAssets = {}; }
    // Dereferences the game client without a check, so it may be called only while one exists.
    Multiplayer::Client::ClientMatchmakerScope& mm() { return *GameServices::GameClient()->Matchmaker; }
    // Raises the event a matchmaking server's message would cause, with one status for each
    // accepted friend, so three different states appear together. The test calls it once the view
    // that should show them is open, and again for the invite popup.
    void Statuses() {
        mm().OnPlayerStatusesReceived.Raise(Multiplayer::Shared::PlayerStatusCollection(
            {{20, PlayerOnlineStatus::InMatchmaker}, {21, PlayerOnlineStatus::InGame}, {25, PlayerOnlineStatus::Offline}}));
    }
};

}  // namespace

// Walks one menu through friends, requests, search, lobby, invitation and profile, then goes back
// to the start for the second language. Each step builds on the one before, so the order matters,
// and the waits let transitions finish before a picture is saved.
TEST_F(SocialPictures, FriendsTabLobbyAndProfileInBothLanguages) {
    for (LanguageName language : {LanguageName::English, LanguageName::Arabic}) {
        const std::string suffix = language == LanguageName::Arabic ? "ar" : "en";
        Language::SetLanguage(language);
        MainMenuScene& menu = ShowMenu();
        // The cast gives null if the tab opened some other view, which the check below reports
        // before anything is dereferenced.
        auto* friends = dynamic_cast<FriendsView*>(menu.NavigateToTab(NavTab::Friends));
        ASSERT_NE(friends, nullptr);
        Seconds(0.8);
        Pump();
        Statuses();
        Seconds(0.5);
        // Five records are scripted but two are pending, which leaves three rows here. A wrong
        // count stops the test before it saves a misleading picture.
        ASSERT_EQ(friends->friendCells.size(), 3u);
        Save("social-friends-" + suffix);
        friends->SelectTab(FriendsView::RequestsTab);
        Seconds(0.6);
        Save("social-requests-" + suffix);
        friends->SelectTab(FriendsView::SearchTab);
        // The answer is scripted under the exact text typed next and must be there before the
        // button is pressed. Neither user 40 nor user 41 is in the friends list, so both appear.
        answers["/profile/search/oma"] = {200, "[" + Profile(40, "Omar", 4, 2) + "," + Profile(41, "Omayma", 5, 6) + "]"};
        friends->searchFriendsInput->SetText("oma");
        friends->searchFriendsButton->Press();
        Pump();
        Seconds(0.6);
        // The same cell list now holds the search results in place of the friends.
        ASSERT_EQ(friends->friendCells.size(), 2u);
        Save("social-search-" + suffix);

        // The lobby on the play tab with the partner invited and waiting.
        menu.NavigateToTab(NavTab::Play);
        Seconds(0.8);
        auto* root = dynamic_cast<NavigationRootView*>(menu.CurrentNavigationView());
        ASSERT_NE(root, nullptr);
        auto venue = MakeVenue(2, false, 152, 0, 0);
        // English first and Arabic second, so the venue's name follows the language of the pass.
        venue.name = {"Friends' table", "طاولة الأصدقاء"};
        auto& lobby = root->ShowNavigationView(Template<FriendlyVenueView>(TemplateRef(FriendlyVenueView::kTemplate)));
        lobby.Initialize(venue);
        Seconds(0.8);
        lobby.teammateSlot->inviteButton->Press();
        Seconds(0.6);
        ASSERT_EQ(Popups<InvitePlayerPopup>().size(), 1u);
        // Raised again because the popup opened after the first call.
        Statuses();
        Seconds(0.3);
        Save("social-invite-" + suffix);
        Popups<InvitePlayerPopup>()[0]->Rows()[0]->inviteButton->Press();
        Seconds(0.6);
        // Stands in for the server's report that Imad was added to the group. It follows the press
        // on the invitation, and the partner's slot must then show as pending, since he has been
        // invited but has not yet accepted.
        mm().OnPlayerJoinedGroup.Raise(Multiplayer::Shared::GameUser(21, "Imad", false, 3, 8, 0), TeamPreference::Team2);
        Seconds(0.6);
        ASSERT_TRUE(lobby.teammateSlot->IsPending());
        Save("social-lobby-" + suffix);

        // The profile popup with ranks and the statistics chart.
        API::Contracts::PublicUserProfile p;
        // Both ids name the Imad of the friends list and the lobby, with the avatar (21 % 6 = 3)
        // that Record gives him.
        p.id = p.userId = 21;
        p.username = "Imad";
        p.level = 8;
        p.avatarId = 3;
        p.userType = API::Contracts::UserType::User;
        p.activeScoreInfo = API::Contracts::SeasonScoreInfo{1, 240, 3};
        // Differs from the active season in score and rank, so the picture shows whether the two
        // were mixed up.
        p.highestScoreInfo = API::Contracts::SeasonScoreInfo{1, 410, 5};
        // The adjacent literals join into a single JSON object; a comma lost at the end of one
        // piece would break the whole text.
        p.statisticsJson = R"({"totalWins":42,"totalLosses":31,"sanBidWins":9,"sanBidLosses":4,"ashkalBidWins":3,"ashkalBidLosses":2,)"
                           R"("hokumBidWins":14,"hokumBidLosses":8,"totalProjectsDeclared":57,"totalKabbootCount":6,)"
                           R"("heartsCardsPlayed":410,"spadesCardsPlayed":388,"diamondsCardsPlayed":402,"clubsCardsPlayed":379,)"
                           R"("highestWinStreak":7,"highestScoreInMatch":231})";
        auto& profile = menu.ShowPopup(Template<ProfilePopup>(TemplateRef(ProfilePopup::kTemplate)));
        profile.SetProfile(p);
        profile.EnableReportButton(-1, nullptr);
        // The longest wait in the test, for the popup to open and its chart to be drawn.
        Seconds(2.0);
        Save("social-profile-" + suffix);
        profile.Hide();
        Seconds(0.6);
        // Closing the popup and leaving the lobby lets the Arabic pass begin from the play tab's
        // root, without the English screens on top.
        root->NavigateToRoot();
        Seconds(0.6);
    }
}

// The main menu, the play road and the inbox as a player meets them, headless, with the web API
// answered by script and the match-server client offline.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "MenuTestSupport.h"
#include "app/shell/DialogPopup.h"
#include "menu/inbox/InboxMessagePopup.h"
#include "menu/leaderboards/LeaderboardCell.h"
#include "menu/profile/PlayerPanel.h"
#include "menu/inbox/InboxPopup.h"
#include "menu/play/MatchmakingPopup.h"
#include "app/shell/AccountPopups.h"
#include "menu/play/PlayFlow.h"
#include "menu/play/PlayView.h"
#include "menu/play/SingleplayerView.h"
#include "menu/play/VenueView.h"
#include "media/Renderers.h"
#include "ui/widgets/UIKit.h"
#include "ui/text/Localizations.h"

using namespace Velmo::Frontend;
using namespace MenuTest;
using L = Localizations;
using NavTab = IMainMenuScene::NavigationTab;

namespace {

// The enum value is the index into the tab buttons. This asks whether the button can be pressed,
// not whether it is visible: a disabled tab stays on the bar.
bool TabEnabled(MainMenuScene& scene, NavTab tab) {
    return scene.navigationBar->tabButtons[static_cast<std::size_t>(tab)].button->IsInteractable();
}

// Passes true to the fixture so that the menu starts in offline mode; the other tests here use the
// default.
struct OfflineMenu : MenuFixture {
    OfflineMenu() : MenuFixture(true) {}
};

}  // namespace

TEST_F(OfflineMenu, OnlyPlayAndSupportCanBeChosenAndNothingConnects) {
    // Both screens are registered and linked, so the store tab cannot be disabled for want of a
    // screen. Being offline is the one reason left.
    RegisterTab("TestSupportView");
    RegisterTab("TestStoreView");
    GameAssets::Templates.MainMenu.SupportTicketsView = TemplateRef("TestSupportView");
    GameAssets::Templates.MainMenu.StoreView = TemplateRef("TestStoreView");
    MainMenuScene& scene = ShowMenu();
    EXPECT_TRUE(TabEnabled(scene, NavTab::Play));
    EXPECT_TRUE(TabEnabled(scene, NavTab::Support));
    EXPECT_FALSE(TabEnabled(scene, NavTab::Store)) << "built, but not offline";
    EXPECT_FALSE(TabEnabled(scene, NavTab::Season));
    EXPECT_FALSE(TabEnabled(scene, NavTab::Friends));
    EXPECT_EQ(GameServices::GameClient()->State(), NetworkScopes::NetworkState::Offline);
    // The scripted transport records what is sent, so an empty list shows that opening the menu
    // asked the web API for nothing.
    EXPECT_TRUE(transport->Calls().empty()) << "no announcement, friends or message request";
    // The play page offline: no venues, no inbox, the way back online instead.
    auto* play = dynamic_cast<PlayView*>(scene.CurrentNavigationView());
    // An assertion, not an expectation, because the lines below read through the pointer.
    ASSERT_NE(play, nullptr);
    EXPECT_FALSE(play->rankedVenuesButton->IsInteractable());
    EXPECT_FALSE(play->friendlyVenuesButton->IsInteractable());
    EXPECT_FALSE(play->inboxButton->node().activeSelf());
    EXPECT_FALSE(play->rewardButtonsRoot.Get()->activeSelf());
    EXPECT_TRUE(play->goOnlineButton->node().activeSelf());
}

TEST_F(MenuFixture, ATabWithoutItsScreenKeepsItsButtonAndOpensNothing) {
    SetProfile(3);
    // Names a template that is not registered, so the tab has a reference but no screen behind it.
    GameAssets::Templates.MainMenu.FriendsView = TemplateRef("ScreenNotInThisBuild");
    MainMenuScene& scene = ShowMenu();
    BaseView* play = scene.CurrentNavigationView();
    ASSERT_NE(dynamic_cast<PlayView*>(play), nullptr);
    EXPECT_TRUE(scene.navigationBar->tabButtons[static_cast<std::size_t>(NavTab::Friends)].button->node().activeSelf());
    EXPECT_FALSE(TabEnabled(scene, NavTab::Friends));
    // A refused navigation returns the view that is already showing. The check is repeated after
    // half a second, so that a delayed switch would be noticed too.
    EXPECT_EQ(scene.NavigateToTab(NavTab::Friends), play);
    Seconds(0.5);
    EXPECT_EQ(scene.CurrentNavigationView(), play);
}

TEST_F(MenuFixture, TheSeasonTabNeedsSeasonsAndAGuestIsKeptOutOfFriends) {
    // The guest's tap opens this popup, so its template has to be registered and linked before the
    // menu is used.
    UpgradeGuestAccountPopup::RegisterTemplate(*world);
    GameAssets::Templates.Authentication.UpgradeGuestAccountPopup = TemplateRef(UpgradeGuestAccountPopup::kTemplate);
    RegisterTab("TestSeasonView");
    RegisterTab("TestFriendsView");
    // With both screens available, the season tab can be closed only by the missing seasons, and
    // the friends tab only by the guest account.
    GameAssets::Templates.MainMenu.SeasonView = TemplateRef("TestSeasonView");
    GameAssets::Templates.MainMenu.FriendsView = TemplateRef("TestFriendsView");
    SetProfile(3, 1, API::Contracts::UserType::Guest);
    {
        // The inner block keeps references to this first scene from being used after ShowMenu runs
        // again below.
        MainMenuScene& scene = ShowMenu();
        EXPECT_FALSE(TabEnabled(scene, NavTab::Season)) << "no seasons loaded";
        EXPECT_TRUE(scene.navigationBar->IsRestricted(static_cast<int>(NavTab::Friends)));
        BaseView* before = scene.CurrentNavigationView();
        EXPECT_EQ(scene.NavigateToTab(NavTab::Friends), before) << "a guest's tap opens the upgrade popup instead";
        Seconds(0.5);
        // The form comes with the reason it opened.
        auto upgrades = Popups<UpgradeGuestAccountPopup>();
        ASSERT_EQ(upgrades.size(), 1u);
        // The reason is looked up by node name inside the popup; a null result means that the form
        // opened without it.
        Engine::Node* why = upgrades[0]->node().Find(MainMenuScene::kGuestUpgradeReason);
        ASSERT_NE(why, nullptr);
        auto* label = why->GetComponent<Engine::TextLabel>();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), L::Authentication::SignupPanelButtonTooltip().Translate());
        // Closed before the second menu is shown, so the guest's popup does not carry over into
        // the signed-in half of the test.
        upgrades[0]->Hide(false);
        Seconds(0.5);
    }
    // A single default season is enough to open the tab. It is set before ShowMenu, so the new
    // menu finds it when it decides which tabs to enable.
    Api().Seasons().Seasons().OverrideValue({API::Contracts::Season{}});
    SetProfile(3);
    MainMenuScene& again = ShowMenu();
    EXPECT_TRUE(TabEnabled(again, NavTab::Season));
    EXPECT_FALSE(again.navigationBar->IsRestricted(static_cast<int>(NavTab::Friends)));
}

TEST_F(MenuFixture, TheFriendBadgeCountsRequestsAwaitingThisUser) {
    SetProfile(3);
    MainMenuScene& scene = ShowMenu();
    // Each request is pending; the flag tells those waiting for this user's answer from those this
    // user sent to somebody else.
    auto request = [](bool mine) {
        API::Contracts::UserFriend f;
        f.status = API::Contracts::FriendStatus::Pending;
        f.isPendingMyAcceptance = mine;
        return f;
    };
    // Two of the three wait for this user, so the badge says 2. The menu is already open, so the
    // change is also announced by hand with TriggerValueChanged.
    Api().UserFriends().UserFriends().OverrideValue({request(true), request(true), request(false)});
    Api().UserFriends().UserFriends().TriggerValueChanged();
    ASSERT_TRUE(scene.pendingFriendRequestBadge->node().activeSelf());
    EXPECT_EQ(scene.pendingFriendRequestBadge->label->text(), "2");
    // The remaining request waits for the other side: the count falls to 0 and the badge
    // disappears instead of showing a zero.
    Api().UserFriends().UserFriends().OverrideValue({request(false)});
    Api().UserFriends().UserFriends().TriggerValueChanged();
    EXPECT_FALSE(scene.pendingFriendRequestBadge->node().activeSelf());
}

namespace {
// The window reaches a day to either side of the real current time, so the announcement is open
// whenever the test runs. Fixed dates would expire.
API::Contracts::UserAnnouncement Announcement(int id, std::string imageUrl = {}) {
    API::Contracts::UserAnnouncement a;
    a.announcement.id = id;
    a.announcement.title = {"News " + std::to_string(id), "خبر " + std::to_string(id)};
    a.announcement.message = {"What is new", "ما الجديد"};
    a.announcement.availableFrom = Core::DateTime::FromUtc(Core::UtcNow() - std::chrono::hours(24));
    a.announcement.availableTo = Core::DateTime::FromUtc(Core::UtcNow() + std::chrono::hours(24));
    if (!imageUrl.empty()) a.announcement.imageUrl = imageUrl;
    return a;
}
}  // namespace

TEST_F(MenuFixture, ThreeUnreadAnnouncementsShowOneAfterAnotherAndNeverTwice) {
    SetProfile(3);
    // Set before the menu opens, so the first announcement is already up when round 0 begins.
    Api().Announcements().UserAnnouncements().OverrideValue({Announcement(1), Announcement(2), Announcement(3)});
    MainMenuScene& scene = ShowMenu();
    std::vector<int> shown;
    for (int round = 0; round < 3; ++round) {
        // Exactly one popup per round: the others have to wait in the queue until the current one
        // is confirmed.
        auto popups = Popups<InboxMessagePopup>();
        ASSERT_EQ(popups.size(), 1u) << "round " << round;
        shown.push_back(popups[0]->announcement->announcement.id);
        // The play tab's refetch delivers the list again while the popup is up, still unread on the server.
        Api().Announcements().UserAnnouncements().OverrideValue({Announcement(1), Announcement(2), Announcement(3)});
        Api().Announcements().UserAnnouncements().TriggerValueChanged();
        // In round 0, 1 is on screen while 2 and 3 are queued. The repeated delivery contains
        // nothing new, so no second popup may open.
        EXPECT_EQ(Popups<InboxMessagePopup>().size(), 1u);
        // Confirming marks the announcement as read on the server and closes the popup. The pause
        // afterwards lets the next one open before the following round looks for it.
        popups[0]->confirmButton->onClick.Raise();
        Pump();
        Seconds(0.6);
    }
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(Popups<InboxMessagePopup>().empty());
    // One read request per announcement, although the list was delivered again in each round.
    EXPECT_EQ(CountCalls("POST", "/announcements/user-announcements/read/1"), 1u);
    EXPECT_EQ(CountCalls("POST", "/announcements/user-announcements/read/3"), 1u);
    EXPECT_FALSE(scene.IsShowingAnnouncement());
}

TEST_F(MenuFixture, AnAnnouncementWithABlankPictureAddressShowsNoPicture) {
    SetProfile(3);
    // Three spaces are not an empty string, so the helper does set the address. The popup itself
    // has to recognise it as blank, and must not leave a spinner turning for a picture that will
    // not come.
    Api().Announcements().UserAnnouncements().OverrideValue({Announcement(4, "   ")});
    ShowMenu();
    auto popups = Popups<InboxMessagePopup>();
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_FALSE(popups[0]->messageImage->node().activeSelf());
    EXPECT_FALSE(popups[0]->loadingSpinner->node().activeSelf());
}

namespace {
// Answers every picture request with one scripted answer and keeps what was asked.
class PictureServer final : public Io::HttpService {
public:
    // What was asked for, in order. The test clears it before each case so that the count belongs
    // to that case alone.
    std::vector<Io::HttpRequest> requests;
    Io::HttpResponse answer;
    // Gives the prepared answer whatever the address is, and finishes without suspending.
    Core::Task<Io::HttpResponse> SendAsync(Io::HttpRequest request, Core::CancellationToken) override {
        requests.push_back(request);
        co_return answer;
    }
};

// Encodes a real picture, so the decoder runs for real. The buffer needs four bytes per pixel: 64
// by 32 takes 8192 bytes. The cast comes first so that the product is computed as size_t, not int.
Io::HttpResponse Png(int width, int height) {
    Io::HttpResponse r;
    r.status = 200;
    r.body = Media::EncodePng(width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4, 200));
    return r;
}
}  // namespace

TEST_F(MenuFixture, AnnouncementPicturesComeOnlyOverHttpsWithinTheirCaps) {
    // Has an error text and no body, as when a transfer is given up.
    Io::HttpResponse timedOut;
    timedOut.error = "Timeout was reached";
    // The two flags separate the places where a picture can be refused. Not requested means that
    // the address was turned down before any traffic; requested but not shown means that the
    // answer was turned down.
    const struct {
        const char* name;
        std::string url;
        Io::HttpResponse answer;
        bool requested, shown;
    } cases[] = {
        {"https", "https://cdn.zorva.example/news.png", Png(64, 32), true, true},
        {"http to this machine (the loopback double)", "http://127.0.0.1:6502/content/news.png", Png(64, 32), true, true},
        {"plain http elsewhere", "http://cdn.zorva.example/news.png", Png(64, 32), false, false},
        {"a local file", "file:///etc/passwd", Png(64, 32), false, false},
        {"no scheme", "cdn.zorva.example/news.png", Png(64, 32), false, false},
        {"wider than the cap", "https://cdn.zorva.example/wide.png", Png(4097, 8), true, false},
        {"not a picture", "https://cdn.zorva.example/page.html", Io::HttpResponse{200, {}, {'<', 'h', '1', '>'}, ""}, true, false},
        {"no answer in time", "https://cdn.zorva.example/slow.png", timedOut, true, false},
    };
    SetProfile(3);
    PictureServer pictures;
    // Http() returns a reference to the shared client pointer, so this assignment sends the
    // picture requests to the local double instead of the network.
    RawImageExtensions::Http() = &pictures;
    MainMenuScene& scene = ShowMenu();
    (void)scene;
    // Counts up before use, so the first announcement has id 11 and no two cases share one.
    int id = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pictures.requests.clear();
        pictures.answer = c.answer;
        // Opened directly instead of through the announcement queue, which would hold back a
        // second popup and skip announcements it has already shown.
        auto& popup = host->currentScene()->ShowPopup(Template<InboxMessagePopup>(InboxMessagePopup::kTemplate));
        popup.InitializeAnnouncement(Announcement(++id, c.url));
        Seconds(1.2);
        // Asserts the count because the block below reads the first request. For a refused address
        // it must be exactly 0.
        ASSERT_EQ(pictures.requests.size(), c.requested ? 1u : 0u);
        if (c.requested) {
            const Io::HttpRequest& r = pictures.requests[0];
            EXPECT_EQ(r.url, c.url);
            // The limits travel with the request, so the HTTP layer can stop an oversized answer
            // while it is arriving. The product is 8388608 bytes.
            EXPECT_EQ(r.maxResponseBytes, 8u * 1024 * 1024) << "the byte cap";
            EXPECT_GT(r.timeoutSeconds, 0.0);
            EXPECT_LE(r.timeoutSeconds, 30.0) << "the time cap";
        }
        // A picture counts as shown only if its node is active and it has a texture; an active
        // node without one would be an empty frame.
        EXPECT_EQ(popup.messageImage->node().activeSelf() && popup.messageImage->texture != nullptr, c.shown);
        EXPECT_FALSE(popup.loadingSpinner->node().activeSelf()) << "the spinner stops either way";
        // Closed before the next case, so that popups do not pile up over one another.
        popup.Hide(false);
        Seconds(0.4);
    }
    RawImageExtensions::Http() = nullptr;
}

TEST_F(MenuFixture, MatchmakingResults) {
    using Multiplayer::Client::MatchmakingResult;
    SetProfile(3);
    MainMenuScene& scene = ShowMenu();
    scene.OnMatchmakingResultReceived(MatchmakingResult::Success);
    // The popup from the first success is still open, and the scene has to notice that instead of
    // stacking another.
    scene.OnMatchmakingResultReceived(MatchmakingResult::Success);
    Seconds(0.5);
    EXPECT_EQ(Popups<MatchmakingPopup>().size(), 1u) << "a second success opens no second popup";
    // Canceled is not treated as an error: it opens no dialog, and it leaves the open popup alone.
    scene.OnMatchmakingResultReceived(MatchmakingResult::Canceled);
    Seconds(0.5);
    EXPECT_EQ(Popups<MatchmakingPopup>().size(), 1u);
    EXPECT_TRUE(Popups<DialogPopup>().empty());
    // The matchmaker's own event reaches the scene while it is enabled.
    GameServices::GameClient()->Matchmaker->OnMatchmakingResultReceived.Raise(MatchmakingResult::TeamIsFull);
    Seconds(0.5);
    EXPECT_TRUE(Popups<MatchmakingPopup>().empty());
    auto dialogs = Popups<DialogPopup>();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0]->messageLabel->text(), Term("Matchmaking/Errors", "MatchmakingResult.TeamIsFull").Translate());
    // If the term were missing, both sides of the comparison above could be empty and still match,
    // so the text is checked on its own.
    EXPECT_FALSE(dialogs[0]->messageLabel->text().empty());
    EXPECT_EQ(dialogs[0]->titleLabel->text(), L::Matchmaking::Errors::MatchmakingErrorTitle().Translate());
}

// Opens the popup twice, because closing it by the button and closing it by leaving the
// matchmaker's scope are separate paths.
TEST_F(MenuFixture, TheMatchmakingPopupClosesOnCancelAndWhenTheScopeIsLeft) {
    SetProfile(3);
    MainMenuScene& scene = ShowMenu();
    scene.OnMatchmakingResultReceived(Multiplayer::Client::MatchmakingResult::Success);
    Seconds(0.5);
    ASSERT_EQ(Popups<MatchmakingPopup>().size(), 1u);
    // The reference is to the popup itself, so it remains valid after the temporary list of
    // pointers is gone. It must not be used once the popup has closed.
    MatchmakingPopup& popup = *Popups<MatchmakingPopup>()[0];
    EXPECT_FALSE(popup.matchmakingPlayers[0].rotatingAvatar->isAnimating) << "the player's own slot stands still";
    // The three other slots keep turning while the search for players goes on.
    for (std::size_t i = 1; i < 4; ++i) EXPECT_TRUE(popup.matchmakingPlayers[i].rotatingAvatar->isAnimating) << i;
    popup.playAloneButton->onClick.Raise();
    Seconds(0.5);
    EXPECT_EQ(Popups<MatchmakingPopup>().size(), 1u) << "play alone does nothing";
    popup.cancelButton->onClick.Raise();
    Seconds(0.5);
    EXPECT_TRUE(Popups<MatchmakingPopup>().empty());
    // A popup that was cancelled must not block the next one: the check against a second popup
    // looks for an open one.
    scene.OnMatchmakingResultReceived(Multiplayer::Client::MatchmakingResult::Success);
    Seconds(0.5);
    ASSERT_EQ(Popups<MatchmakingPopup>().size(), 1u);
    // Leaving the scope means that the search is over from the client's side, so the popup has to
    // go without any press of a button.
    GameServices::GameClient()->Matchmaker->OnExitScopeEvent().Raise();
    Seconds(0.5);
    EXPECT_TRUE(Popups<MatchmakingPopup>().empty());
}

TEST_F(MenuFixture, TheBalanceTestShowsTheRightDialog) {
    SetProfile(3);
    ShowMenu();
    SetWallet(100, 0);
    // Exactly the price is enough, and the call opens no dialog.
    EXPECT_TRUE(PlayFlow::UserHasEnoughBalance({100, 0}));
    Seconds(0.5);
    EXPECT_TRUE(Popups<DialogPopup>().empty());

    SetWallet(50, 0);
    // Short of both, 50 of 100 coins and 0 of 5 gems. Coins are tested first, so there is one
    // dialog and it is about coins.
    EXPECT_FALSE(PlayFlow::UserHasEnoughBalance({100, 5}));
    Seconds(0.5);
    auto dialogs = Popups<DialogPopup>();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0]->messageLabel->text(), L::Venue::InsufficientCoinsMessage().Translate());
    // The coins dialog offers a way to get more, so it has two buttons: that offer and a cancel.
    EXPECT_EQ(dialogs[0]->confirmButton->Text(), L::Store::GetMoreCoins().Translate());
    EXPECT_TRUE(dialogs[0]->cancelButton->node().activeSelf());
    // Closed here so that the count of one dialog further down refers to the gems dialog alone.
    dialogs[0]->cancelButton->onClick.Raise();
    Seconds(0.5);
    EXPECT_TRUE(Popups<DialogPopup>().empty());

    // 500 coins cover the 100, so the test moves on to the gems, where 0 is less than 5. This
    // dialog has no cancel button.
    SetWallet(500, 0);
    EXPECT_FALSE(PlayFlow::UserHasEnoughBalance({100, 5}));
    Seconds(0.5);
    dialogs = Popups<DialogPopup>();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0]->messageLabel->text(), L::Venue::InsufficientGemsMessage().Translate());
    EXPECT_FALSE(dialogs[0]->cancelButton->node().activeSelf());
}

// Confirm comes first in reading order: at the left in English, at the right in Arabic.
TEST_F(MenuFixture, TheDialogsConfirmButtonComesFirstOnTheReadingSide) {
    SetProfile(3);
    ShowMenu();
    SetWallet(50, 0);
    for (const auto language : {LanguageName::English, LanguageName::Arabic}) {
        // Switched before the dialog is opened, so that its buttons are laid out for this reading
        // direction.
        Language::SetLanguage(language);
        EXPECT_FALSE(PlayFlow::UserHasEnoughBalance({100, 0}));
        Seconds(0.5);
        auto dialogs = Popups<DialogPopup>();
        ASSERT_EQ(dialogs.size(), 1u);
        // Compares where the buttons are actually placed, with x growing to the right. Confirm has
        // the larger x in Arabic and the smaller one in English.
        const float confirm = dialogs[0]->confirmButton->node().rect().position().x;
        const float cancel = dialogs[0]->cancelButton->node().rect().position().x;
        if (language == LanguageName::Arabic) EXPECT_GT(confirm, cancel);
        else EXPECT_LT(confirm, cancel);
        // Has to be closed before the next language, whose round expects exactly one dialog.
        dialogs[0]->cancelButton->onClick.Raise();
        Seconds(0.5);
    }
}

namespace {

// A loopback port nobody listens on: bound once, then released.
int FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zero-initialised, so the port is 0, which asks the system to pick a free one.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    // Both input and output for getsockname: it goes in as the size of the buffer and comes back
    // as the size written.
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    // The socket address keeps the port in network byte order. The socket is closed by now, so a
    // connection to this port is refused unless another process has taken it since.
    return ntohs(addr.sin_port);
}

struct VenueScreen : MenuFixture {
    // Opens the venue page for a player of the given level with 1000 coins and no gems. Level,
    // wallet and venues are set before the menu is shown, so the page is built from them. The
    // final wait lets the page finish opening.
    VenueScoreView& Open(bool ranked, int level) {
        // Whatever else runs on this machine, the menu's match server is one nobody listens on.
        if (auto* client = GameServices::GameClient()) client->LocalGameServerAddress = {"127.0.0.1", FreePort(), FreePort()};
        SetProfile(level);
        SetWallet(1000, 0);
        // Ranked venues for two scores and one friendly venue. Venue 8 is the one that costs gems,
        // 5 of them, which this wallet cannot pay.
        Api().Venues().Venues().OverrideValue({MakeVenue(1, true, 152, 0, 100), MakeVenue(2, true, 252, 5, 500),
                                               MakeVenue(3, true, 152, 10, 1000), MakeVenue(4, false, 152, 0, 0),
                                               MakeVenue(7, true, 252, 0, 200), MakeVenue(8, true, 252, 0, 50, 5)});
        MainMenuScene& scene = ShowMenu();
        auto* play = dynamic_cast<PlayView*>(scene.CurrentNavigationView());
        EXPECT_NE(play, nullptr);
        VenueView* view = play->ShowVenuesView(ranked);
        Seconds(1.0);
        return *dynamic_cast<VenueScoreView*>(view);
    }
    // Reads the cells in the order they are displayed, so a comparison also covers the sorting.
    static std::vector<int> CellIds(VenueScoreView& view) {
        std::vector<int> ids;
        for (VenueCell* c : view.venueList->Cells()) ids.push_back(c->venue.id);
        return ids;
    }
};

}  // namespace

TEST_F(VenueScreen, ScoreButtonsPreselectionAndCellOrder) {
    VenueScoreView& view = Open(true, 6);
    const auto buttons = view.scoreLimitSelector->ScoreButtons();
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0]->node().GetComponentInChildren<Engine::TextLabel>()->text(), "152");
    EXPECT_EQ(buttons[1]->node().GetComponentInChildren<Engine::TextLabel>()->text(), "252");
    // Level 6: 152's last unlocked is venue 1 (level 0), 252's is venue 8 (level 0): the tie picks 252.
    EXPECT_EQ(view.scoreLimitSelector->lastSelectedScore, 252);
    // 7 and 8 are both level 0, but 7 costs coins only and goes first. Venue 2 needs level 5 and
    // comes last.
    EXPECT_EQ(CellIds(view), (std::vector<int>{7, 8, 2}));
    // The last unlocked cell is expanded: venue 2 (level 5).
    std::vector<bool> expanded;
    for (VenueCell* c : view.venueList->Cells()) expanded.push_back(c->isExpanded);
    EXPECT_EQ(expanded, (std::vector<bool>{false, false, true}));
    // The cell widens over time, so its width is measured after another pause and with a small
    // tolerance.
    Seconds(0.5);
    EXPECT_NEAR(view.venueList->Cells()[2]->layoutElement->preferredWidthValue, VenueCell::ExpandedWidth, 0.5);
    // Choosing the other score fills the list again; choosing it twice changes nothing.
    buttons[0]->onClick.Raise();
    EXPECT_EQ(CellIds(view), (std::vector<int>{1, 3}));
    // Remembers the cell object. If pressing the selected score again rebuilt the list, a
    // different cell would stand in this place.
    VenueCell* first = view.venueList->Cells()[0];
    buttons[0]->onClick.Raise();
    EXPECT_EQ(view.venueList->Cells()[0], first);
    EXPECT_TRUE(view.venueList->Cells()[1]->isLocked) << "venue 3 needs level 10";
    EXPECT_FALSE(view.venueList->Cells()[1]->button->IsInteractable());
}

// A venue opens at its own minimum level: at level 5 venue 2 (level 5) is playable like the level-0
// venues beside it, venue 3 (level 10) is not.
TEST_F(VenueScreen, AVenueOpensAtItsOwnMinimumLevel) {
    // At level 5 the last unlocked venue is 1 for score 152 and 8 for score 252, both level 0. The
    // tie selects 252, which is the list expected next.
    VenueScoreView& view = Open(true, 5);
    ASSERT_EQ(CellIds(view), (std::vector<int>{7, 8, 2}));
    for (VenueCell* cell : view.venueList->Cells()) {
        EXPECT_FALSE(cell->isLocked) << "venue " << cell->venue.id;
        EXPECT_TRUE(cell->button->IsInteractable()) << "venue " << cell->venue.id;
    }
    // Switches to score 152, where the lock on venue 3 can be seen: 5 is less than 10.
    view.scoreLimitSelector->ScoreButtons()[0]->onClick.Raise();
    ASSERT_EQ(CellIds(view), (std::vector<int>{1, 3}));
    EXPECT_FALSE(view.venueList->Cells()[0]->isLocked);
    EXPECT_TRUE(view.venueList->Cells()[1]->isLocked);
}

// The day's leaders are leaderboard rows with the player panel; a row the server sent without a
// rank shows its place in the list.
TEST_F(VenueScreen, TheDaysLeadersAreLeaderboardRowsThatShowTheirPlace) {
    API::Contracts::VenueLeaderboardOverview overview;
    // Rank 0 stands for a row that came without a rank. The user id and the profile id are the
    // same here.
    auto row = [](int id, const char* name, int avatar, int rank, int score) {
        API::Contracts::UserLeaderboardScore s;
        API::Contracts::PublicUserProfile p;
        p.id = p.userId = id;
        p.username = name;
        p.avatarId = avatar;
        p.level = 9;
        p.userType = API::Contracts::UserType::User;
        s.profile = p;
        s.rank = rank;
        s.score = score;
        return s;
    };
    overview.daily.topScores = {row(30, "hala", 4, 1, 900), row(31, "omar", 2, 0, 640)};
    // Put into the cache before the page opens, so the venue's panel has its leaders without an
    // answer from the server.
    Api().VenueLeaderboards().GetCachedVenueLeaderboardOverview(7, 7, 3).OverrideValue(overview);
    VenueScoreView& view = Open(true, 6);
    VenueCell& cell = *view.venueList->Cells()[0];
    ASSERT_EQ(cell.venue.id, 7);
    const auto& leaders = cell.activePanel->leaderboardCells;
    // The panel has three rows and the data fills two, which leaves one to check for the empty
    // case.
    ASSERT_EQ(leaders.size(), 3u);
    const auto& medals = leaders[0]->rankingSprites;
    ASSERT_GE(medals.size(), 2u);
    const char* names[] = {"hala", "omar"};
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(names[i]);
        LeaderboardCell& leader = *leaders[i];
        EXPECT_TRUE(leader.node().activeSelf());
        EXPECT_EQ(leader.playerPanel->playerNameText->text(), names[i]);
        EXPECT_EQ(leader.playerPanel->profile()->avatarId, i == 0 ? 4 : 2);
        EXPECT_TRUE(leader.rankingImage->node().activeSelf());
        // hala has rank 1 and gets the first medal. omar has rank 0, so his medal must come from
        // his position, index 1, which is second place.
        EXPECT_EQ(leader.rankingImage->sprite(), medals[i]) << "place " << i + 1;
        // The raw 0 must not reach the label either.
        EXPECT_NE(leader.rankingLabel->text(), "0");
    }
    EXPECT_EQ(leaders[1]->scoreLabel->text(), "640");
    // A row without a leader is hidden, so nothing is left over from the template.
    EXPECT_FALSE(leaders[2]->node().activeSelf());
    // The board button names the board and fits its caption.
    EXPECT_EQ(cell.activePanel->leaderboardButton->Text(), L::Season::Leaderboard().Translate());
}

TEST_F(VenueScreen, FriendlyVenuesGiveTheNotConnectedDialogWithoutTheMatchmaker) {
    VenueScoreView& view = Open(false, 6);
    // Just venue 4 is friendly. It costs nothing and needs level 0, so neither the lock nor the
    // balance test can be what stops the player.
    ASSERT_EQ(CellIds(view), (std::vector<int>{4}));
    VenueCell& cell = *view.venueList->Cells()[0];
    EXPECT_FALSE(cell.isExpanded) << "friendly cells never expand";
    // A friendly cell does not expand, so the press on the cell itself starts the attempt. The
    // client is offline, which leads to the dialog.
    cell.button->onClick.Raise();
    Seconds(0.5);
    auto dialogs = Popups<DialogPopup>();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0]->titleLabel->text(), L::Matchmaking::Errors::NotConnectedErrorTitle().Translate());
}

TEST_F(VenueScreen, TooFewCoinsShowsTheCoinsDialogAndSendsNothing) {
    VenueScoreView& view = Open(true, 6);
    // Lowered after the page has opened: the balance is tested when play is pressed, not when the
    // list is built.
    SetWallet(100, 0);
    VenueCell& expensive = *view.venueList->Cells()[2];  // venue 2 costs 500
    ASSERT_EQ(expensive.venue.id, 2);
    expensive.activePanel->playButton->onClick.Raise();
    Seconds(0.5);
    // 100 coins against a price of 500: the flow ends at the balance test, before the matchmaking
    // popup and before any connection.
    EXPECT_TRUE(Popups<MatchmakingPopup>().empty());
    ASSERT_EQ(Popups<DialogPopup>().size(), 1u);
    EXPECT_EQ(Popups<DialogPopup>()[0]->messageLabel->text(), L::Venue::InsufficientCoinsMessage().Translate());
    EXPECT_EQ(GameServices::GameClient()->State(), NetworkScopes::NetworkState::Offline) << "no connection attempt";
    // Stays empty until a start request names a venue, so it shows that none was made.
    EXPECT_FALSE(GameServices::GameClient()->Matchmaker->LastMatchmakingVenueID.has_value());
}

namespace {

// Records what it is asked to do instead of playing. By default it offers one score and has no
// saved game; a test changes that before opening the page.
class FakeGame final : public ISingleplayerGame {
public:
    std::vector<int> options{152};
    bool saved = false;
    std::vector<int> started;
    int continued = 0;
    std::vector<int> ScoreOptions() const override { return options; }
    bool HasSavedGame() const override { return saved; }
    void StartNewGame(int maxScore) override { started.push_back(maxScore); }
    void ContinueGame() override { ++continued; }
};

struct Singleplayer : MenuFixture {
    // Shared with the page through the hook, while the test keeps its own pointer to look at the
    // calls. It exists even if the hook is not set, so a test can show that nothing reached it.
    std::shared_ptr<FakeGame> game = std::make_shared<FakeGame>();
    // The hook is set before the page opens, and so must be any change to the options or the saved
    // game, since the page takes its first state from them. Passing false leaves the hook alone.
    SingleplayerView& Open(bool withTheTablesGame = true) {
        if (withTheTablesGame) MenuHooks::Get().singleplayerGame = game;
        SetProfile(3);
        MainMenuScene& scene = ShowMenu();
        auto* play = dynamic_cast<PlayView*>(scene.CurrentNavigationView());
        play->ShowSingleplayerView();
        Seconds(1.0);
        auto* page = dynamic_cast<SingleplayerView*>(play->GetActiveSubView());
        EXPECT_NE(page, nullptr);
        return *page;
    }
    // A video loaded by the simulated SDK (the service loads one when it starts).
    void LoadVideo() {
        // The simulated SDK finishes its work in its own time: wait for that first, then pump so
        // that the app takes in the result. Asking earlier could miss a video that is about to be
        // ready. A failed assertion here ends this helper, not the test that called it.
        ASSERT_TRUE(shell.ads.WaitIdle(5));
        Pump();
        // Requests a video only if none is ready, so the helper can be called again after one has
        // been used.
        if (!GameServices::AdsService()->IsVideoAdAvailable()) {
            shell.ads.Cache(Services::AdType::RewardedVideo);
            ASSERT_TRUE(shell.ads.WaitIdle(5));
            Pump();
        }
        ASSERT_TRUE(GameServices::AdsService()->IsVideoAdAvailable());
    }
    // No video: the loaded one is closed early and none follows it.
    void UseUpVideo() {
        // Showing a video consumes it, so one has to be loaded first. The last line proves that no
        // other has taken its place, which the tests of a start without a video depend on.
        LoadVideo();
        ASSERT_TRUE(GameServices::AdsService()->ShowVideoAd());
        Finish(false);
        ASSERT_FALSE(GameServices::AdsService()->IsVideoAdAvailable());
    }
    // Ends the showing video, either watched through or closed early. The wait and the pump
    // deliver the outcome to the app before the caller checks it.
    void Finish(bool toTheEnd) {
        if (toTheEnd) shell.ads.FinishVideo();
        else shell.ads.CloseVideoEarly();
        ASSERT_TRUE(shell.ads.WaitIdle(5));
        Pump();
    }
};

}  // namespace

TEST_F(Singleplayer, TheSingleScoreOptionDisablesTheStepperAndStartsAtOnceWithoutAVideo) {
    SingleplayerView& page = Open();
    EXPECT_EQ(page.maxScoreLabel->text(), "152");
    // With one option the position is both the first and the last, so neither direction is open.
    EXPECT_FALSE(page.increaseScoreButton->IsInteractable());
    EXPECT_FALSE(page.decreaseScoreButton->IsInteractable());
    EXPECT_FALSE(page.continueButton->node().activeSelf()) << "no saved game";
    // Removes the video, so that the press below has nothing to show and starts the game directly.
    UseUpVideo();
    page.newGameButton->onClick.Raise();
    EXPECT_EQ(game->started, (std::vector<int>{152}));
}

TEST_F(Singleplayer, TheStepperWalksThroughTheOptions) {
    // Changed before the page opens, because that is when it reads the options and decides whether
    // to offer the saved game.
    game->options = {101, 152, 201};
    game->saved = true;
    SingleplayerView& page = Open();
    EXPECT_TRUE(page.continueButton->node().activeSelf());
    EXPECT_EQ(page.CurrentMaxScore(), 101);
    EXPECT_FALSE(page.decreaseScoreButton->IsInteractable());
    // Two steps go from 101 through 152 to 201, the last option, where the increase button
    // switches off.
    page.increaseScoreButton->onClick.Raise();
    page.increaseScoreButton->onClick.Raise();
    EXPECT_EQ(page.maxScoreLabel->text(), "201");
    EXPECT_FALSE(page.increaseScoreButton->IsInteractable());
    EXPECT_TRUE(page.decreaseScoreButton->IsInteractable());
    // Calls the handler directly, since the button is disabled by now. The position has to stay
    // within the options even so.
    page.OnIncreaseMaxScore();
    EXPECT_EQ(page.CurrentMaxScore(), 201) << "clamped";
    page.continueButton->onClick.Raise();
    // Checked right after the press: continuing a saved game does not wait for a video to finish.
    EXPECT_EQ(game->continued, 1);
}

TEST_F(Singleplayer, WithAVideoTheGameStartsOnlyAfterItWasWatchedToTheEnd) {
    SingleplayerView& page = Open();
    LoadVideo();
    page.newGameButton->onClick.Raise();
    ASSERT_TRUE(shell.ads.WaitIdle(5));
    ASSERT_TRUE(shell.ads.IsShowing());
    // The video is on screen and the choice of a new game is pending; starting now would make the
    // video pointless.
    EXPECT_TRUE(game->started.empty());
    Finish(false);
    EXPECT_TRUE(game->started.empty()) << "closed early: nothing starts";
    // A fresh video for the second attempt, since the first was used up by closing it early.
    LoadVideo();
    page.newGameButton->onClick.Raise();
    ASSERT_TRUE(shell.ads.WaitIdle(5));
    ASSERT_TRUE(shell.ads.IsShowing());
    Finish(true);
    // One entry, not two: the attempt that was broken off left nothing behind that could start a
    // second game.
    EXPECT_EQ(game->started, (std::vector<int>{152}));
}

TEST_F(Singleplayer, AVideoThatCannotBeShownStartsTheGameAtOnce) {
    SingleplayerView& page = Open();
    LoadVideo();
    // The service still reports a video as available, and the failure comes only when it is shown.
    // This is a different path from having no video at all.
    shell.ads.FailNextShow();
    page.newGameButton->onClick.Raise();
    // The failure is reported later, not from within the press, so wait and pump before looking at
    // the result.
    ASSERT_TRUE(shell.ads.WaitIdle(5));
    Pump();
    EXPECT_FALSE(shell.ads.IsShowing());
    EXPECT_EQ(game->started, (std::vector<int>{152})) << "the SDK's show failure starts the game";
}

TEST_F(Singleplayer, AVideoWatchedForSomethingElseStartsNoGame) {
    SingleplayerView& page = Open();
    (void)page;
    LoadVideo();
    // Another screen (the video reward) shows and finishes a video.
    ASSERT_TRUE(GameServices::AdsService()->ShowVideoAd());
    ASSERT_TRUE(shell.ads.WaitIdle(5));
    // The page is open and hears that a video was completed, but no new game was asked for. It
    // must tell its own video from one shown elsewhere.
    Finish(true);
    EXPECT_TRUE(game->started.empty());
}

TEST_F(Singleplayer, WithoutTheTablesGameThePageStartsNothing) {
    SingleplayerView& page = Open(false);
    // Without a video the press goes straight to starting the game, which is the step under test.
    UseUpVideo();
    page.newGameButton->onClick.Raise();
    EXPECT_TRUE(game->started.empty());
    // The missing game is reported in the log, and the press has no other effect.
    EXPECT_TRUE(log.Contains("The single-player game is not part of this build"));
}

namespace {

// Carries 250 coins and just the sender's id; the name has to be fetched separately. Dated 12 May,
// so it sorts ahead of a direct message from an earlier day.
std::shared_ptr<API::Contracts::GiftMessage> Gift(int id, int sender) {
    auto g = std::make_shared<API::Contracts::GiftMessage>();
    g->id = id;
    g->senderUserId = sender;
    g->giftAmount = {250, 0};
    g->createdAt = Core::DateTime::FromCivil(2026, 5, 12, 9, 0, 0, 0, Core::DateTimeKind::Utc);
    return g;
}

// The day is a parameter because the order of the inbox depends on it; the hour is the same as for
// the gifts.
std::shared_ptr<API::Contracts::DirectMessage> Direct(int id, int day) {
    auto d = std::make_shared<API::Contracts::DirectMessage>();
    d->id = id;
    d->title = {"Welcome", "أهلاً"};
    d->message = {"Have a good game", "لعبة ممتعة"};
    d->createdAt = Core::DateTime::FromCivil(2026, 5, day, 9, 0, 0, 0, Core::DateTimeKind::Utc);
    return d;
}

struct Inbox : MenuFixture {
    // Kept after Open so that tests can look at the unread badge and open the inbox again.
    PlayView* play = nullptr;
    InboxPopup& Open(std::vector<API::Contracts::MessagePtr> messages) {
        SetProfile(3);
        SetWallet(1000, 0);
        // Set before the menu is shown, so the badge counts these messages from the start.
        Api().Messages().Messages().OverrideValue(std::move(messages));
        MainMenuScene& scene = ShowMenu();
        play = dynamic_cast<PlayView*>(scene.CurrentNavigationView());
        play->OnShowInbox();
        Seconds(0.5);
        // Lets answers that arrived during the wait take effect, such as the sender names, before
        // the cells are examined.
        Pump();
        auto popups = Popups<InboxPopup>();
        EXPECT_EQ(popups.size(), 1u);
        return *popups[0];
    }
};

}  // namespace

TEST_F(Inbox, AGiftIsReadWithTheWalletRefetchedAndTheBadgeDownByOne) {
    // The scripted answers are matched by the end of the address, so the host does not matter.
    // This one supplies the name for the gift's sender, user 42.
    answers["/profile/user-profile/42"] = {200, R"({"id":42,"userId":42,"username":"omar","avatarId":2,"level":4,"xp":10,"userType":1})"};
    answers["/messages/user-messages/gift/read/5"] = {200, "{}"};
    answers["/wallet/current"] = {200, R"({"id":1,"userId":7,"balance":{"coins":1250,"gems":0}})"};
    // The direct message is from the 10th and the gift from the 12th, so the gift has to be in the
    // first cell although it is given second.
    InboxPopup& inbox = Open({Direct(3, 10), Gift(5, 42)});
    EXPECT_EQ(play->unreadMessagesNotificationBadge->label->text(), "2");
    const auto cells = inbox.messageItemCells->Active();
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[0]->titleLabel->text(), L::Inbox::XFriendSentGiftMessage().WithArgs("omar").Translate()) << "the newest first";
    cells[0]->openMessageButton->onClick.Raise();
    Seconds(0.5);
    auto messages = Popups<InboxMessagePopup>();
    ASSERT_EQ(messages.size(), 1u);
    ASSERT_TRUE(messages[0]->giftMessage);
    // The back end credits the gift when it reads it: the wallet is read after that answer.
    auto gate = std::make_shared<Core::TaskCompletionSource<bool>>();
    // Replaces the fixture's responder, so it has to look up the scripted answers itself. The
    // captures live in the lambda, not in the coroutine, so this responder must stay in place
    // while a call is waiting at the gate.
    transport->SetResponder([this, gate](const API::Client::ScriptedCall& call) -> Core::Task<API::Client::ScriptedAnswer> {
        if (call.url.find("/gift/read/5") != std::string::npos) {
            // Bound by reference, so the task stays inside the completion source and is not
            // copied.
            auto& opened = gate->GetTask();
            co_await opened;
        }
        // The length is compared first, since the subtraction would wrap around for an address
        // shorter than the suffix.
        for (const auto& [suffix, answer] : answers)
            if (call.url.size() >= suffix.size() && call.url.compare(call.url.size() - suffix.size(), suffix.size(), suffix) == 0)
                co_return answer;
        // A request without a scripted answer fails visibly instead of looking like a success.
        co_return API::Client::ScriptedAnswer{500, "{}"};
    });
    // The menu may already have fetched the wallet, so the count is compared with this starting
    // value and not with zero.
    const std::size_t walletBefore = CountCalls("GET", "/wallet/current");
    messages[0]->confirmButton->onClick.Raise();
    Pump();
    EXPECT_EQ(CountCalls("POST", "/messages/user-messages/gift/read/5"), 1u);
    // The read request has been sent but is still waiting for its answer. A wallet fetched now
    // could still hold the old balance.
    EXPECT_EQ(CountCalls("GET", "/wallet/current"), walletBefore) << "not while the gift is being read";
    gate->TrySetResult(true);
    Pump();
    // Exactly one fetch follows the answer, and the unread count falls from 2 to 1.
    EXPECT_EQ(CountCalls("GET", "/wallet/current"), walletBefore + 1);
    EXPECT_EQ(play->unreadMessagesNotificationBadge->label->text(), "1");
    // 1000 coins from the start plus the 250 of the gift, as the scripted wallet reports them.
    EXPECT_EQ(Api().Wallet().Wallet().value()->balance.coins, 1250);
}

TEST_F(Inbox, AGiftWhoseSenderCannotBeLoadedStaysReadable) {
    answers["/messages/user-messages/gift/read/5"] = {200, "{}"};
    // There is no scripted profile for user 99, so the sender's name cannot be found.
    InboxPopup& inbox = Open({Gift(5, 99)});
    const auto cells = inbox.messageItemCells->Active();
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_TRUE(cells[0]->node().activeSelf());
    // A general name stands in for the sender, and the cell stays in the list. Dropping it would
    // leave an unread message that nobody could open.
    EXPECT_EQ(cells[0]->friendUserName, L::MainMenu::GenericSender().Translate());
    cells[0]->openMessageButton->onClick.Raise();
    Seconds(0.5);
    ASSERT_EQ(Popups<InboxMessagePopup>().size(), 1u);
    Popups<InboxMessagePopup>()[0]->confirmButton->onClick.Raise();
    Pump();
    // It was the one unread message, so the badge is hidden when it has been read.
    EXPECT_FALSE(play->unreadMessagesNotificationBadge->node().activeSelf()) << "the badge can clear";
}

TEST_F(Inbox, NoEntriesShowTheEmptyNoteAndAReadEntrySendsNothing) {
    {
        // The block ends with this popup closed, so the inbox opened below is the only one.
        InboxPopup& inbox = Open({});
        EXPECT_TRUE(inbox.noMessagesContent.Get()->activeSelf());
        EXPECT_TRUE(inbox.messageItemCells->Active().empty());
        inbox.Hide();
        Seconds(0.5);
    }
    auto read = Direct(3, 10);
    read->isRead = true;
    // Replaced without announcing the change; the inbox takes the current messages when it is
    // opened again.
    Api().Messages().Messages().OverrideValue({read});
    play->OnShowInbox();
    Seconds(0.5);
    Pump();
    auto& inbox = *Popups<InboxPopup>()[0];
    ASSERT_EQ(inbox.messageItemCells->Active().size(), 1u);
    inbox.messageItemCells->Active()[0]->openMessageButton->onClick.Raise();
    Seconds(0.5);
    Popups<InboxMessagePopup>()[0]->confirmButton->onClick.Raise();
    Pump();
    // The message can still be opened and confirmed, but it is already read, so no request is
    // sent.
    EXPECT_EQ(CountCalls("POST", "/messages/user-messages/dm/read/3"), 0u);
}


TEST_F(VenueScreen, WithTheMatchServerDownThePopupClosesAndTheRetryDialogRunsTheWholeFlowAgain) {
    VenueScoreView& view = Open(true, 6);
    auto* client = GameServices::GameClient();
    // Chooses unused ports again immediately before connecting, which leaves little time for
    // another process to take them.
    client->LocalGameServerAddress = {"127.0.0.1", FreePort(), FreePort()};
    VenueCell& cell = *view.venueList->Cells()[0];  // venue 7, 200 coins of the 1000 held
    ASSERT_EQ(cell.venue.id, 7);
    cell.activePanel->playButton->onClick.Raise();
    // Checked right after the press with no pump between, so the popup does not wait for the
    // connection to succeed.
    EXPECT_EQ(Popups<MatchmakingPopup>().size(), 1u) << "the popup is up while the client connects";
    auto dialogShown = [this] { return !Popups<DialogPopup>().empty(); };
    // The connection attempt uses real sockets and real time, which the simulated seconds do not
    // advance. Up to 2000 rounds with 2 ms of sleep give it at least 4 seconds, and the loop ends
    // as soon as the dialog appears.
    for (int i = 0; i < 2000 && !dialogShown(); ++i) {
        Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Gives the matchmaking popup time to finish closing before it is counted.
    Seconds(0.5);
    EXPECT_TRUE(Popups<MatchmakingPopup>().empty());
    auto dialogs = Popups<DialogPopup>();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0]->messageLabel->text(), Term("Authentication/Messages", "SignInFailed_NotConnected").Translate());
    EXPECT_FALSE(client->Matchmaker->LastMatchmakingVenueID.has_value()) << "no start request";
    // Retry runs the flow from the balance test: with the coins gone it stops at the coins dialog.
    SetWallet(0, 0);
    dialogs[0]->confirmButton->onClick.Raise();
    Seconds(0.6);
    // Fetched again, because the earlier pointers belong to the dialog that retry has closed. A
    // single result also shows that the old dialog is gone.
    dialogs = Popups<DialogPopup>();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0]->messageLabel->text(), L::Venue::InsufficientCoinsMessage().Translate());
    EXPECT_TRUE(Popups<MatchmakingPopup>().empty());
}

// The friends tab against scripted web answers: which records each sub-tab lists with which
// actions, the search bar's rules (three characters, the text sent as one path segment, friends
// left out of the results), and what a friend action does after a success or a refusal.
#include <gtest/gtest.h>

#include "MenuTestSupport.h"
#include "app/shell/LocalizationExtensions.h"
#include "menu/friends/FriendsView.h"
#include "ui/text/Localizations.h"

using namespace Velmo::Frontend;
using namespace MenuTest;
using API::Contracts::FriendStatus;
using NavTab = IMainMenuScene::NavigationTab;

namespace {

// Level 3 and 250 experience points disagree on purpose for the levels used below, so a test can
// tell which of the two a label was taken from.
std::string Profile(int id, const std::string& name) {
    return "{\"id\":" + std::to_string(id) + ",\"userId\":" + std::to_string(id) + ",\"username\":\"" + name +
           "\",\"level\":3,\"xp\":250,\"avatarId\":2,\"userType\":1}";
}
// The record id is the user id times ten (20 becomes 200), so using one for the other would show.
std::string Record(int id, const std::string& name, const char* status, bool awaitingMe) {
    return "{\"id\":" + std::to_string(id * 10) + ",\"profile\":" + Profile(id, name) + ",\"status\":\"" + status +
           "\",\"isPendingMyAcceptance\":" + (awaitingMe ? "true" : "false") + ",\"createdAt\":\"2026-05-01T10:00:00Z\"}";
}

// Opens the menu on the friends tab in its constructor, so each test starts with the list loaded
// and the friends sub-tab showing. GoogleTest's ASSERT macros can't be used in a constructor,
// which is why a failed cast stays in view as null for a test to check.
struct FriendsTab : MenuFixture {
    FriendsView* view = nullptr;
    // The default argument is what lets TEST_F construct the fixture without parameters. Its three
    // records are the three kinds the tab tells apart: a friend, a request to answer and a request
    // sent.
    explicit FriendsTab(std::string list = "[" + Record(20, "hala", "Accepted", false) + "," + Record(21, "imad", "Pending", true) + "," +
                                           Record(22, "jana", "Pending", false) + "]") {
        SetProfile(12);
        // Scripted before the menu is shown, because opening the tab already asks for the list.
        answers["/friends/list"] = {200, list};
        MainMenuScene& scene = ShowMenu();
        view = dynamic_cast<FriendsView*>(scene.NavigateToTab(NavTab::Friends));
        Seconds(0.6);
        Pump();
    }
    // Gives the rows in display order, so the comparisons in the tests check the order as well as
    // the contents.
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const auto& c : view->friendCells)
            if (c) out.push_back(c->usernameLabel->text());
        return out;
    }
    // A handle without a node counts as off. Only the node's own flag is read, so a hidden parent
    // goes unnoticed.
    static bool On(const Engine::NodeHandle& h) { return h.Get() && h.Get()->activeSelf(); }
    // Throws when the row is absent, so a test fails with the name and not on a null pointer. Look
    // the row up again after changing tab or reloading, because the cells are rebuilt.
    FriendCell& Row(const std::string& name) {
        for (auto& c : view->friendCells)
            if (c && c->usernameLabel->text() == name) return *c;
        throw std::runtime_error("no row " + name);
    }
    void Type(const std::string& text) { view->searchFriendsInput->SetText(text); }
};

// The same start with no friends and no requests.
struct EmptyFriendsTab : FriendsTab {
    EmptyFriendsTab() : FriendsTab("[]") {}
};

}  // namespace

TEST_F(FriendsTab, EachSubTabListsItsRecordsWithTheActionsThatFit) {
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Names(), (std::vector<std::string>{"hala"}));
    EXPECT_TRUE(On(Row("hala").friendState));
    EXPECT_FALSE(On(Row("hala").nonFriendState));
    EXPECT_EQ(Row("hala").levelLabel->text(), "3") << "the profile's level without a levels list";
    // With thresholds 0, 100 and 300, the row's 250 points reach the second level but not the
    // third. The label should then say 2, although the profile itself says 3.
    Api().Levels().Levels().OverrideValue({{1, 1, 0, 0}, {2, 2, 100, 0}, {3, 3, 300, 0}});
    // Leaving the sub-tab and coming back rebuilds the rows, so the label is worked out again with
    // the levels list in place.
    view->SelectTab(FriendsView::RequestsTab);
    view->SelectTab(FriendsView::FriendsTab);
    EXPECT_EQ(Row("hala").levelLabel->text(), "2") << "250 experience points";
    EXPECT_FALSE(On(view->noFriendsContent));

    view->SelectTab(FriendsView::RequestsTab);
    // Both pending directions share this sub-tab; the checks below make sure imad's row offers an
    // answer while jana's shows a request still waiting for hers.
    EXPECT_EQ(Names(), (std::vector<std::string>{"imad", "jana"}));
    EXPECT_TRUE(On(Row("imad").pendingSelfApprovalState));
    EXPECT_FALSE(On(Row("imad").pendingFriendApprovalState));
    EXPECT_TRUE(On(Row("jana").pendingFriendApprovalState));
    EXPECT_FALSE(On(Row("jana").pendingSelfApprovalState));
    EXPECT_FALSE(On(view->searchHeaderContent));

    view->SelectTab(FriendsView::SearchTab);
    // No search has been made yet, so there are no rows, and that must not be taken for having no
    // friends.
    EXPECT_TRUE(Names().empty());
    EXPECT_TRUE(On(view->searchHeaderContent));
    EXPECT_FALSE(On(view->noFriendsContent)) << "never on the search sub-tab";
}

TEST_F(EmptyFriendsTab, AnEmptyListShowsTheNoFriendsContentExceptOnSearch) {
    EXPECT_TRUE(Names().empty());
    EXPECT_TRUE(On(view->noFriendsContent));
    // The list is still empty at this point; only the sub-tab has changed.
    view->SelectTab(FriendsView::SearchTab);
    EXPECT_FALSE(On(view->noFriendsContent));
}

TEST_F(FriendsTab, TheSearchNeedsThreeCharactersAndSendsTheTextAsOnePathSegment) {
    view->SelectTab(FriendsView::SearchTab);
    // Characters, not bytes: two Arabic letters are four bytes and still too short.
    const struct {
        const char* text;
        bool searchable;
    } cases[] = {{"ab", false}, {"abc", true}, {"هل", false}, {"هلا", true}, {"aé", false}};
    // "aé" is the telling case: two characters but three bytes in UTF-8, so counting bytes would
    // wrongly enable the button.
    for (const auto& c : cases) {
        Type(c.text);
        EXPECT_EQ(view->searchFriendsButton->interactable(), c.searchable) << c.text;
    }

    // Characters that would change the endpoint or the query stay inside the one segment.
    answers["/profile/search/..%2Fx%3Fy%23z%25"] = {200, "[" + Profile(40, "stranger") + "," + Profile(20, "hala") + "]"};
    // Encoded, the slash becomes %2F, the question mark %3F, the hash %23 and the percent sign
    // %25, while the dots stay. Unencoded, the text would climb out of the search path or start a
    // query.
    Type("../x?y#z%");
    view->searchFriendsButton->Press();
    Pump();
    EXPECT_EQ(CountCalls("GET", "/profile/search/..%2Fx%3Fy%23z%25"), 1u);
    // The answer also holds user 20, who is hala from the friends list.
    EXPECT_EQ(Names(), (std::vector<std::string>{"stranger"})) << "a friend is left out of the results";
    EXPECT_TRUE(On(Row("stranger").nonFriendState));

    // An edit empties the rows and keeps the results; the sub-tab shows them again.
    Type("../x?y#z%2");
    EXPECT_TRUE(Names().empty());
    // Coming back shows the earlier results even though the text has changed since; they are
    // filtered and drawn again without a new request.
    view->SelectTab(FriendsView::FriendsTab);
    view->SelectTab(FriendsView::SearchTab);
    EXPECT_EQ(Names(), (std::vector<std::string>{"stranger"}));
}

TEST_F(FriendsTab, SubmittingWithAPopupOpenDoesNothing) {
    view->SelectTab(FriendsView::SearchTab);
    answers["/profile/search/omar"] = {200, "[" + Profile(40, "omar") + "]"};
    Type("omar");
    SceneStateExtensions::ShowMessage(*host, Localizations::General::Error(), Localizations::General::Error());
    Seconds(0.5);
    // Raises the submit event directly, as the Enter key would, because that route does not pass
    // through the search button.
    view->searchFriendsInput->onSubmit.Raise(std::string("omar"));
    Pump();
    EXPECT_EQ(CountCalls("GET", "/profile/search/omar"), 0u);
    Popups<DialogPopup>()[0]->Hide();
    Seconds(0.5);
    // The same submission goes through once the dialog is closed, which proves that the dialog was
    // what held back the first one.
    view->searchFriendsInput->onSubmit.Raise(std::string("omar"));
    Pump();
    EXPECT_EQ(CountCalls("GET", "/profile/search/omar"), 1u);
}

TEST_F(FriendsTab, NothingFoundAndAFailedSearchShowTheNotFoundDialog) {
    view->SelectTab(FriendsView::SearchTab);
    struct Case {
        // An empty result and a server error lead to the same message, so one loop covers both.
        const char* text;
        API::Client::ScriptedAnswer answer;
    } cases[] = {{"nobody", {200, "[]"}}, {"broken", {500, R"({"errorType":"Unknown","message":"down"})"}}};
    for (const auto& c : cases) {
        answers[std::string("/profile/search/") + c.text] = c.answer;
        Type(c.text);
        view->searchFriendsButton->Press();
        Pump();
        Seconds(0.5);
        ASSERT_EQ(Popups<DialogPopup>().size(), 1u) << c.text;
        EXPECT_EQ(Popups<DialogPopup>()[0]->messageLabel->text(), "No players found.");
        EXPECT_TRUE(Names().empty());
        // Each dialog must be gone before the next case, which expects to find exactly one.
        Popups<DialogPopup>()[0]->Hide();
        Seconds(0.5);
    }
}

TEST_F(FriendsTab, AnAcceptedRequestClearsTheSearchAndReloadsTheList) {
    answers["/friends/accept"] = {200, "{}"};
    view->SelectTab(FriendsView::RequestsTab);
    // Set without notification, so no edit handler runs and the request rows stay in place for the
    // press below. The text is there only to be found cleared later.
    view->searchFriendsInput->SetTextWithoutNotify("abc");
    // Opening the tab has already loaded the list, so the reload is measured against this count.
    const auto before = CountCalls("GET", "/friends/list");
    Row("imad").acceptFriendButton->Press();  // no confirmation for accepting
    Pump();
    EXPECT_EQ(CountCalls("POST", "/friends/accept"), 1u);
    EXPECT_EQ(CountCalls("GET", "/friends/list"), before + 1) << "a forced reload";
    EXPECT_EQ(view->searchFriendsInput->text(), "");
    EXPECT_TRUE(view->friendsSearchResults.empty());
    // The scripted list has not changed, so imad is still pending in it. His row shows that the
    // view follows the server's list and does not move him by itself.
    EXPECT_EQ(Names(), (std::vector<std::string>{"imad", "jana"})) << "rebuilt from the reloaded list";
}

TEST_F(FriendsTab, ActionsWithAConfirmationAndTheirRefusals) {
    // The three actions post to one path and differ in the question they ask. The error value then
    // selects the message: two refusals share a title, yet CouldNotRemoveFriend and FriendNotFound
    // read differently.
    struct Case {
        const char* row;
        int tab;
        FriendAction action;
        const char* path;
        const char* confirmation;
        const char* errorEnum;
        const char* title;
        const char* message;
    } cases[] = {
        {"hala", FriendsView::FriendsTab, FriendAction::Remove, "/friends/remove", "Remove hala from your friends?", "CouldNotRemoveFriend",
         "Could not remove friend", "This friend could not be removed."},
        {"imad", FriendsView::RequestsTab, FriendAction::Reject, "/friends/remove", "Decline the friend request from imad?", "FriendNotFound",
         "Could not remove friend", "This friend could not be found."},
        {"jana", FriendsView::RequestsTab, FriendAction::Cancel, "/friends/remove", "Cancel your friend request to jana?", "FriendNotFound",
         "Could not remove friend", "This friend could not be found."},
    };
    for (const auto& c : cases) {
        // The raw string ends with the opening quote of the errorEnum value, and the last piece
        // closes it together with the object.
        answers[c.path] = {400, std::string(R"({"errorType":"EnumError","message":"no","errorEnum":")") + c.errorEnum + "\"}"};
        view->SelectTab(c.tab);
        // Counted afresh in each pass, since all three cases use the same path.
        const auto calls = CountCalls("POST", c.path);
        const auto lists = CountCalls("GET", "/friends/list");
        // Calls the handler with the action directly, so the case doesn't depend on which button
        // of the row carries it.
        Row(c.row).OnFriendButton(c.action);
        Seconds(0.5);
        ASSERT_EQ(Popups<DialogPopup>().size(), 1u) << c.row;
        EXPECT_EQ(Popups<DialogPopup>()[0]->messageLabel->text(), c.confirmation);
        Popups<DialogPopup>()[0]->confirmButton->Press();
        Pump();
        Seconds(0.6);
        EXPECT_EQ(CountCalls("POST", c.path), calls + 1);
        // Still exactly one dialog, but a different one: the confirmation has closed and the
        // refusal has taken its place.
        ASSERT_EQ(Popups<DialogPopup>().size(), 1u) << c.row;
        EXPECT_EQ(Popups<DialogPopup>()[0]->titleLabel->text(), c.title);
        EXPECT_EQ(Popups<DialogPopup>()[0]->messageLabel->text(), c.message);
        EXPECT_EQ(CountCalls("GET", "/friends/list"), lists) << "no reload after a refusal";
        // Only hala's case tests the button, which must be usable again after the refusal; for the
        // request rows the second operand makes the check pass.
        EXPECT_TRUE(Row(c.row).removeFriendButton->interactable() || c.tab != FriendsView::FriendsTab);
        Popups<DialogPopup>()[0]->Hide();
        Seconds(0.5);
    }
    // A cancelled confirmation sends nothing.
    view->SelectTab(FriendsView::FriendsTab);
    // The refused actions above have already posted here three times, so the check compares with
    // this count and not with zero. The refusals also left hala in the list, which is why her row
    // can still be used.
    const auto removes = CountCalls("POST", "/friends/remove");
    Row("hala").OnFriendButton(FriendAction::Remove);
    Seconds(0.5);
    Popups<DialogPopup>()[0]->cancelButton->Press();
    Pump();
    EXPECT_EQ(CountCalls("POST", "/friends/remove"), removes);
}

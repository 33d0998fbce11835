// Reporting a player: the reason popup labels one button per listed reason (extra buttons hidden,
// none listed leaves nothing to press), each button sends the id of the reason it shows, a failure
// shows the error and leaves the row reportable, a success marks the row.
#include <gtest/gtest.h>

#include "MenuTestSupport.h"
#include "SeatUser.h"
#include "menu/profile/ProfilePopup.h"
#include "menu/profile/ReportPlayer.h"

using namespace Velmo::Frontend;
using namespace MenuTest;

namespace {

// Both languages get the same text, so a button label compared with the English one matches in
// either language.
API::Contracts::ReportReason Reason(int id, const char* en) { return {id, API::Contracts::LocalizedString{en, en}}; }

// Shows the main menu scene against canned web answers. Tests set the reasons first, then open the
// popup, and read the outcome from the recorded calls and the popups left on screen.
struct Reports : MenuFixture {
    Scene* scene = nullptr;
    Reports() {
        scene = &host->ShowScene(Template<Scene>(TemplateRef(MainMenuScene::kTemplate)));
        Seconds(0.5);
        // Reports succeed unless a test replaces this entry. The answer is looked up when a call
        // is made, so a test can switch from failure to success halfway.
        answers["/reports/user/report"] = {200, "{}"};
    }
    void SetReasons(std::vector<API::Contracts::ReportReason> reasons) { Api().Reports().ReportReasons().OverrideValue(std::move(reasons)); }
    // The popup gets its user and match only in Initialize, after it is shown. The wait lets it
    // finish opening before a test presses a button.
    ReportPlayerButtonsPopup& ShowReasons(int user = 42, int match = 9) {
        auto& popup = scene->ShowPopup(Template<ReportPlayerButtonsPopup>(TemplateRef(ReportPlayerButtonsPopup::kTemplate)));
        popup.Initialize(user, match, &scene->node());
        Seconds(0.4);
        return popup;
    }
    // Returns bodies in the order they were sent, whatever the answer was. A call without a body
    // still adds an empty string, so the size of the result is the number of reports sent.
    std::vector<std::string> SentBodies() const {
        std::vector<std::string> out;
        for (const auto& c : transport->Calls())
            if (c.method == "POST" && c.url.find("/reports/user/report") != std::string::npos) out.push_back(c.body.value_or(""));
        return out;
    }
};

}  // namespace

TEST_F(Reports, OneButtonPerListedReasonAndNoneWithoutReasons) {
    // Each shown list needs three entries because the loop below reads indexes 0 to 2. A true
    // entry also needs a reason at the same index, since its text is compared with the label.
    struct Case {
        std::vector<API::Contracts::ReportReason> reasons;
        std::vector<bool> shown;
    } cases[] = {{{Reason(4, "Cheating"), Reason(5, "Insults"), Reason(6, "Quitting")}, {true, true, true}},
                 {{Reason(4, "Cheating"), Reason(5, "Insults"), Reason(6, "Quitting"), Reason(7, "Spam")}, {true, true, true}},
                 {{Reason(4, "Cheating")}, {true, false, false}},
                 {{}, {false, false, false}}};
    for (const auto& c : cases) {
        SetReasons(c.reasons);
        auto& popup = ShowReasons();
        Engine::Button* buttons[] = {popup.reportButton1.Get(), popup.reportButton2.Get(), popup.reportButton3.Get()};
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(buttons[i]->node().activeSelf(), c.shown[i]) << c.reasons.size() << " reasons, button " << i + 1;
            if (c.shown[i]) {
                EXPECT_EQ(popup.reportButtonText[i]->text(), c.reasons[i].reason.en.value_or(""));
            }
        }
        // Nothing can be sent for a reason that is not listed.
        Core::FireAndForget(popup.Report(3));
        // The report was started without waiting for it, so the pump gives a request time to reach
        // the transport before the popup is hidden.
        Pump();
        popup.Hide();
        Seconds(0.5);
    }
    // The cases list 3, 4, 1 and 0 reasons, and Report(3) runs once in each. Only the first two
    // have a third reason, which makes two requests.
    EXPECT_EQ(SentBodies().size(), 2u) << "only the lists with a third reason sent one";
}

TEST_F(Reports, EachButtonSendsTheReasonItShows) {
    SetReasons({Reason(14, "Cheating"), Reason(15, "Insults"), Reason(16, "Quitting")});
    for (int k = 1; k <= 3; ++k) {
        // A press ends with the popup closing, so each pass opens a new one for the same user and
        // match.
        auto& popup = ShowReasons(42, 9);
        Engine::Button* buttons[] = {popup.reportButton1.Get(), popup.reportButton2.Get(), popup.reportButton3.Get()};
        // k counts buttons from 1 while the array counts from 0, so k = 3 presses reportButton3.
        buttons[k - 1]->Press();
        Pump();
        Seconds(0.5);
    }
    const auto bodies = SentBodies();
    ASSERT_EQ(bodies.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        const auto j = Core::NSJson::Parse(bodies[static_cast<std::size_t>(k)]);
        // The ids start at 14, so a button that sent its own position, 1 to 3, would fail here. A
        // missing field reads as 0, which matches none of the expected values.
        EXPECT_EQ(j.value("reportReasonId", 0), 14 + k);
        EXPECT_EQ(j.value("targetUserId", 0), 42);
        EXPECT_EQ(j.value("matchId", 0), 9);
    }
}

TEST_F(Reports, RowsOfComputerPlayersAndReportedPlayersCannotBeReported) {
    SetReasons({Reason(1, "Cheating"), Reason(2, "Insults"), Reason(3, "Quitting")});
    Game::Common::Player computer(1, 8), human(2, 8), reported(3, 8);
    // This player is given no user profile, unlike the two remote ones, so its row has nobody to
    // report.
    computer.type = Game::Common::PlayerType::Computer;
    computer.name = "Salem";
    human.type = reported.type = Game::Common::PlayerType::Remote;
    human.name = "omar";
    human.userProfile = std::make_shared<SocialTest::SeatUser>(42, "omar");
    reported.name = "lina";
    reported.userProfile = std::make_shared<SocialTest::SeatUser>(43, "lina");
    std::vector<ReportPlayerPanel*> rows;
    for (int i = 0; i < 3; ++i) rows.push_back(world->Instantiate(ReportPlayerPanel::kTemplate, &scene->node()).GetComponent<ReportPlayerPanel>());
    // The last argument says whether the player was already reported. The three rows cover a
    // computer player, a player who can be reported and one who already was.
    rows[0]->Initialize(computer, 9, false);
    rows[1]->Initialize(human, 9, false);
    rows[2]->Initialize(reported, 9, true);
    EXPECT_FALSE(rows[0]->reportPlayerButton->interactable());
    // A disabled button does not imply a reported player: the computer's row is disabled but not
    // marked, while the third row is both.
    EXPECT_FALSE(rows[0]->IsReported());
    EXPECT_TRUE(rows[1]->reportPlayerButton->interactable());
    EXPECT_FALSE(rows[2]->reportPlayerButton->interactable());
    EXPECT_TRUE(rows[2]->IsReported());

    // A failed report: the error dialog, and the row can still report.
    answers["/reports/user/report"] = {500, R"({"errorType":"Unknown","message":"down"})"};
    // The row opens the reason popup, and the reason pressed there sends the request. The outcome
    // has to come back to the row through that popup.
    rows[1]->reportPlayerButton->Press();
    Seconds(0.4);
    ASSERT_EQ(Popups<ReportPlayerButtonsPopup>().size(), 1u);
    Popups<ReportPlayerButtonsPopup>()[0]->reportButton2->Press();
    Pump();
    Seconds(0.5);
    ASSERT_EQ(Popups<DialogPopup>().size(), 1u);
    // A sentence, never the error's type name.
    EXPECT_FALSE(Popups<DialogPopup>()[0]->messageLabel->text().empty());
    EXPECT_EQ(Popups<DialogPopup>()[0]->messageLabel->text().find("[API Error - "), std::string::npos);
    // The reason popup closes on failure too, so trying again starts from the row's button.
    EXPECT_TRUE(Popups<ReportPlayerButtonsPopup>().empty());
    EXPECT_TRUE(rows[1]->reportPlayerButton->interactable());
    EXPECT_FALSE(rows[1]->IsReported());
    // Closing the error dialog here lets the last check of this test prove that the second report
    // opened none.
    Popups<DialogPopup>()[0]->Hide();
    Seconds(0.5);

    // The same row now reports again with a working answer, which shows that the failure left
    // nothing behind that blocks it.
    answers["/reports/user/report"] = {200, "{}"};
    rows[1]->reportPlayerButton->Press();
    Seconds(0.4);
    Popups<ReportPlayerButtonsPopup>()[0]->reportButton1->Press();
    Pump();
    Seconds(0.5);
    EXPECT_TRUE(rows[1]->IsReported());
    EXPECT_FALSE(rows[1]->reportPlayerButton->interactable());
    EXPECT_FALSE(rows[0]->IsReported()) << "the other rows are unchanged";
    EXPECT_TRUE(Popups<DialogPopup>().empty());
}

TEST_F(Reports, AReportFromTheProfileRunsTheSeatsCallbackThenThanksAndCloses) {
    SetReasons({Reason(1, "Cheating"), Reason(2, "Insults"), Reason(3, "Quitting")});
    answers["/profile/user-profile/42"] = {200, R"({"id":42,"userId":42,"username":"omar","avatarId":2,"level":4,"xp":10,"userType":1})"};
    auto& profile = scene->ShowPopup(Template<ProfilePopup>(TemplateRef(ProfilePopup::kTemplate)));
    EXPECT_FALSE(profile.reportPlayerButton->node().activeSelf()) << "hidden until enabled";
    int reported = 0;
    Core::FireAndForget(profile.LoadProfile(42));
    // Enabled before the pump delivers the profile, so the button has to survive the load that is
    // still running. The -1 stands in the place of a match id and is expected unchanged in the
    // request.
    profile.EnableReportButton(-1, [&] { ++reported; });
    Pump();
    Seconds(0.6);
    ASSERT_FALSE(profile.IsLoading());
    ASSERT_TRUE(profile.reportPlayerButton->node().activeSelf());
    profile.reportPlayerButton->Press();
    Seconds(0.4);
    ASSERT_EQ(Popups<ReportPlayerButtonsPopup>().size(), 1u);
    Popups<ReportPlayerButtonsPopup>()[0]->reportButton3->Press();
    Pump();
    Seconds(0.6);
    // Exactly one call: the callback must run on success and must not be repeated when the popups
    // close.
    EXPECT_EQ(reported, 1);
    ASSERT_EQ(Popups<DialogPopup>().size(), 1u);
    EXPECT_EQ(Popups<DialogPopup>()[0]->messageLabel->text(), "Thank you. Your report about omar was sent.");
    // The thank-you dialog outlives the profile popup it came from, so it cannot depend on that
    // popup staying open.
    EXPECT_TRUE(Popups<ProfilePopup>().empty());
    // With no request sent, at(0) throws and the test fails here instead of reading past the end
    // of the list.
    const auto j = Core::NSJson::Parse(SentBodies().at(0));
    EXPECT_EQ(j.value("reportReasonId", 0), 3);
    EXPECT_EQ(j.value("matchId", 0), -1);
}

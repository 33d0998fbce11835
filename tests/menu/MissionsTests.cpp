// Missions against the back-end double: the button's stages, offered sets picked and regenerated,
// skips and claims of the active set, the set reward, and progress from reported matches.
#include <httplib.h>

#include <map>

#include "EconomyTestSupport.h"
#include "menu/missions/MissionsButton.h"
#include "ui/text/Localizations.h"
#include "ui/widgets/UIKit.h"

namespace EconomyTest {
namespace {

using namespace Velmo::Frontend;
using API::Contracts::MissionStatus;

// Drives a real missions button and its popups in the scene, while the match server's side is
// played by plain HTTP posts to the same back-end double. The button starts null, so MakeButton or
// PickFirstFreeSet must run before a test taps or toggles it. Reports change the back end alone: a
// test that wants to see their progress has to reset and reload what the client holds.
class MissionsTest : public EconomyFixture {
protected:
    MissionsButton* button = nullptr;

    // Waits until the button can be pressed, because a tap before that would do nothing. A failed
    // ASSERT leaves this helper and not the calling test.
    void MakeButton() {
        button = &Template<MissionsButton>(MissionsButton::kTemplate).Instantiate(world, &scene().node());
        ASSERT_TRUE(FramesUntil([&] { return button->button->interactable(); }));
    }
    API::Client::UserMissionsAPI& Missions() { return GameServices::API()->UserMissions(); }
    // Returns null when the scene has no such view, which the tests also use to check that a popup
    // has closed.
    template <class T>
    T* Open() {
        return scene().FindSubView<T>();
    }
    // What a tap on the button does while its popup (and the popup's fade layer) covers it.
    void Toggle() {
        screen.Seconds(0.4);
        button->OnToggleMissionsOrSets();
    }
    void Tap(Engine::Node& node) {
        screen.Seconds(0.4);  // past any opening animation
        ASSERT_TRUE(screen.Tap(node));
    }
    // Leaves an active set with its popup open and the opening animation finished. Panel 0 is one
    // of the two free sets, so the pick needs no coins. A test that wants to reach the button
    // afterwards has to close the popup with Toggle first.
    void PickFirstFreeSet() {
        MakeButton();
        Tap(button->node());
        auto* offers = Open<MissionSetsPopup>();
        ASSERT_NE(offers, nullptr);
        Tap(offers->missionSetPanels[0]->selectSetButton->node());
        ASSERT_TRUE(FramesUntil([&] { return Open<ActiveMissionSetPopup>() != nullptr; }));
        screen.Seconds(0.5);
    }
    // What the match server sends when the guest's match ends; each report is a match of its own.
    int reportedMatches = 0;
    // Posts a finished match with the guest as its one listed player and returns the HTTP status,
    // or -1 when no response came back. The guest sits in seat 0 and a win names team 0 as the
    // winner, so the two fields agree.
    int ReportMatch(bool won, int hokumBids = 0) {
        httplib::Client client("127.0.0.1", server.Port());
        // The counter is raised after it is read, so the reports of one test carry the match ids
        // 7, 8, 9 and so on. A repeated id would no longer stand for a match of its own.
        const Core::Json body = {{"matchId", 7 + reportedMatches++},
                                 {"venueId", 1},
                                 {"winnerTeam", won ? 0 : 1},
                                 {"players", {{{"userId", UserId()}, {"seat", 0}, {"won", won}, {"hokumBids", hokumBids},
                                               {"sanHandsWon", 0}, {"projects", Core::Json::array()}}}}};
        // The double answers 401 to a report without the right key in this header.
        auto res = client.Post("/match-server/match-result", {{"X-Match-Server-Key", "test-match-server-key"}}, body.dump(),
                               "application/json");
        return res ? res->status : -1;
    }
};

TEST_F(MissionsTest, WithoutAnActiveSetTheButtonOpensTheOffers) {
    MakeButton();
    EXPECT_TRUE(Missions().HasGeneratedMissionSets());
    EXPECT_TRUE(button->activeImage->node().activeSelf());
    EXPECT_FALSE(button->timerLabel->node().activeSelf());
    Tap(button->node());
    auto* offers = Open<MissionSetsPopup>();
    ASSERT_NE(offers, nullptr);
    // Two free sets show the select button, the paid one the purchase button with its entry cost.
    for (int i = 0; i < 3; ++i) {
        MissionSetPanel& panel = *offers->missionSetPanels[static_cast<std::size_t>(i)];
        const bool paid = panel.generatedSet().missionSet.setType.isPaid;
        EXPECT_EQ(paid, i == 2);
        EXPECT_EQ(panel.purchaseSetButton->node().activeSelf(), paid);
        EXPECT_EQ(panel.selectSetButton->node().activeSelf(), !paid);
    }
    EXPECT_EQ(offers->missionSetPanels[2]->purchasePriceLabel->text(), "Unlock for " + TextUtility::MakeCoinText(300));
    // Each offered mission's target is the count its text names.
    const std::map<std::string, int> targets = {
        {"Win 2 games", 2}, {"Bid Hokum twice", 2}, {"Declare a Sira", 1}, {"Win 2 San hands", 2}, {"Bid Hokum 3 times", 3}};
    int cells = 0;
    for (const auto& panel : offers->missionSetPanels)
        for (const auto& cell : panel->missionCells) {
            // Rows without a mission are empty or hidden. Checking the whole hierarchy also leaves
            // out cells whose parent is hidden.
            if (!cell || !cell->node().activeInHierarchy()) continue;
            ++cells;
            const std::string text = cell->descriptionLabel->text();
            // Stops at an unknown text before targets.at would throw on it, and names the text in
            // the failure.
            ASSERT_TRUE(targets.count(text)) << text;
            EXPECT_EQ(cell->totalProgressLabel->text(), "Target: " + std::to_string(targets.at(text))) << text;
        }
    // Seven missions over three panels means the sets differ in size, so skipped rows are expected
    // here. The count also fails the test if the loop above found no cell to check.
    EXPECT_EQ(cells, 7);
    // A second tap closes it.
    Toggle();
    screen.Seconds(0.5);
    EXPECT_EQ(Open<MissionSetsPopup>(), nullptr);
}

TEST_F(MissionsTest, RegeneratedOffersAreKeptSoAReopenedPopupShowsThemAndAPickSucceeds) {
    MakeButton();
    Tap(button->node());
    auto* offers = Open<MissionSetsPopup>();
    ASSERT_NE(offers, nullptr);
    // The id is copied now because the regeneration changes the set inside the same panel.
    const int firstOffer = offers->missionSetPanels[0]->generatedSet().id;
    Tap(offers->regenerateMissionSetsButton->node());
    // No missions record exists before this tap, so the first one marks the end of the
    // regeneration.
    ASSERT_TRUE(FramesUntil([&] { return !Diagnostics("Missions").empty(); }));
    const int newOffer = offers->missionSetPanels[0]->generatedSet().id;
    EXPECT_NE(newOffer, firstOffer);
    // The record lists the three new ids in panel order, and they follow one another: if the first
    // were 4, it would read "[4,5,6]|Generated mission set".
    EXPECT_EQ(Diagnostics("Missions").back(),
              "[" + std::to_string(newOffer) + "," + std::to_string(newOffer + 1) + "," + std::to_string(newOffer + 2) + "]|Generated mission set");
    ASSERT_TRUE(FramesUntil([&] { return HeldWallet().balance.coins == 900; }));  // the cost, read back

    Toggle();  // close
    screen.Seconds(0.5);
    Tap(button->node());  // reopen: the offers the back end still has
    offers = Open<MissionSetsPopup>();
    ASSERT_NE(offers, nullptr);
    // The reopened popup must show the regenerated id and not the first one, since the pick below
    // sends the back end an offer it has to know.
    EXPECT_EQ(offers->missionSetPanels[0]->generatedSet().id, newOffer);
    Tap(offers->missionSetPanels[0]->selectSetButton->node());
    ASSERT_TRUE(FramesUntil([&] { return Open<ActiveMissionSetPopup>() != nullptr; }));
    EXPECT_TRUE(Missions().HasActiveMissions());
    // A refused pick would have raised a dialog, so an empty list shows that the back end accepted
    // the offer.
    EXPECT_TRUE(Dialogs().empty());
}

// Here the back end makes the refusal, which arrives as a typed API error. The panel must go on
// showing the old set, because no new one was generated.
TEST_F(MissionsTest, ARegenerationWithoutTheCostKeepsTheOffersAndOffersTheStore) {
    SetBalance(0, 0);
    MakeButton();
    Tap(button->node());
    auto* offers = Open<MissionSetsPopup>();
    ASSERT_NE(offers, nullptr);
    const int before = offers->missionSetPanels[0]->generatedSet().id;
    Tap(offers->regenerateMissionSetsButton->node());
    ASSERT_TRUE(FramesUntil([&] { return LastDialog() != nullptr; }));
    EXPECT_EQ(offers->missionSetPanels[0]->generatedSet().id, before);
    EXPECT_EQ(Diagnostics("API Error").back(), "GenerateMissionSetsError.NotEnoughCurrency");
    EXPECT_EQ(LastDialog()->confirmButton->Text(), Localizations::Store::GetMoreGems().Translate());
}

TEST_F(MissionsTest, APaidPickWithoutTheEntryCostOffersTheStoreAndCancelKeepsThePopup) {
    SetBalance(0, 0);
    MakeButton();
    Tap(button->node());
    auto* offers = Open<MissionSetsPopup>();
    ASSERT_NE(offers, nullptr);
    // Panel 2 holds the paid set, which costs 300 coins to unlock, and the balance is zero.
    Tap(offers->missionSetPanels[2]->purchaseSetButton->node());
    ASSERT_TRUE(FramesUntil([&] { return LastDialog() != nullptr; }));
    EXPECT_FALSE(host->isLoading);  // hidden before the dialog
    EXPECT_EQ(Diagnostics("Missions").back(), std::to_string(offers->missionSetPanels[2]->generatedSet().id) + "|Not enough currency");
    Tap(LastDialog()->cancelButton->node());
    screen.Seconds(0.5);
    EXPECT_NE(Open<MissionSetsPopup>(), nullptr);
    EXPECT_FALSE(Missions().HasActiveMissions());
}

TEST_F(MissionsTest, ASkipWithoutTheBalanceOffersTheStoreAndLeavesTheMission) {
    PickFirstFreeSet();
    auto* popup = Open<ActiveMissionSetPopup>();
    ASSERT_NE(popup, nullptr);
    // The balance changes after the pick, so the skip is the one step that meets an empty gem
    // balance. The 1000 coins show that coins do not stand in for gems.
    SetBalance(1000, 0);  // the skip costs 2 gems
    // Brings the wallet held by the client in line with the new balance, as the shortfall is
    // worked out from the held wallet.
    Await(UserState::Wallet().Fetch(true));
    ActiveMissionCell& cell = *popup->activeMissionCells[0];
    ASSERT_TRUE(cell.skipMissionButton->node().activeSelf());
    Tap(cell.skipMissionButton->node());
    ASSERT_TRUE(FramesUntil([&] { return LastDialog() != nullptr; }));
    // The number is the balance minus the cost: 0 gems less 2 gives -2.
    EXPECT_EQ(Diagnostics("Missions").back(), "-2|Insufficient gems");
    EXPECT_EQ(LastDialog()->confirmButton->Text(), Localizations::Store::GetMoreGems().Translate());
    EXPECT_EQ(Missions().ActiveMissions()->missions[0].status, MissionStatus::Started);
}

// Each record is the balance minus the cost of the short currency. With 10 coins and 0 gems
// against a cost of 100 and 2, both fall short, but coins are tested first and give 10 - 100 =
// -90. With 500 coins and 1 gem the coins suffice, and the gems give 1 - 2 = -1.
TEST_F(MissionsTest, TheShortfallTestReadsAWalletThatIsNotLoadedOnlyAfterLoadingIt) {
    const struct {
        const char* name;
        bool unload;
        int coins, gems;
        API::Contracts::CurrencyAmount cost;
        const char* record;
        bool coinsShort;
    } cases[] = {
        {"both short: coins win", false, 10, 0, {100, 2}, "-90|Insufficient coins", true},
        {"gems short", false, 500, 1, {100, 2}, "-1|Insufficient gems", false},
        {"not loaded yet", true, 40, 0, {100, 0}, "-60|Insufficient coins", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetBalance(c.coins, c.gems);
        Await(UserState::Wallet().Fetch(true));
        // Drops the held wallet so that the check has to load it itself. Loading gives 40 - 100 =
        // -60, while reading the missing wallet as zero would give -100.
        if (c.unload) UserState::Wallet().EditValue().reset();
        Await(ActiveMissionCell::CheckInsufficientCoinsOrGems(c.cost));
        EXPECT_EQ(Diagnostics("Missions").back(), c.record);
        ASSERT_NE(LastDialog(), nullptr);
        EXPECT_EQ(LastDialog()->confirmButton->Text(),
                  (c.coinsShort ? Localizations::Store::GetMoreCoins() : Localizations::Store::GetMoreGems()).Translate());
        // Clears the dialog so that the next case cannot pass by finding this one.
        LastDialog()->Hide(false);
        screen.Frames(2);
    }
}

TEST_F(MissionsTest, PlayedMatchesCompleteAMissionThatIsThenClaimedAndTheSetRewardFollows) {
    PickFirstFreeSet();
    // Set 1: "Win 2 games" (target 2) and "Bid Hokum 3 times" (target 3).
    ASSERT_EQ(Missions().ActiveMissions()->missions.size(), 2u);
    // Two wins complete "Win 2 games", and the lost match between them adds nothing to it. That
    // lost match carries the one Hokum bid, which still counts and brings the second mission to 1
    // of 3.
    EXPECT_EQ(ReportMatch(true), 200);
    EXPECT_EQ(ReportMatch(false, 1), 200);
    EXPECT_EQ(ReportMatch(true), 200);
    // The button shows what the client holds: reload it as after a match.
    Toggle();
    screen.Seconds(0.5);
    // Without the reset the client could keep the progress it loaded when the set was picked. The
    // popup was closed above so that the button can be tapped again.
    Missions().ResetUserData();
    Await(button->LoadActiveSetOrGeneratedSets());
    const auto& held = Missions().ActiveMissions()->missions;
    EXPECT_EQ(held[0].progress, 2);
    EXPECT_EQ(held[0].status, MissionStatus::Completed);
    EXPECT_EQ(held[1].progress, 1);
    EXPECT_EQ(held[1].status, MissionStatus::Started);

    Tap(button->node());
    auto* popup = Open<ActiveMissionSetPopup>();
    ASSERT_NE(popup, nullptr);
    ActiveMissionCell& won = *popup->activeMissionCells[0];
    EXPECT_TRUE(won.claimRewardButton->node().activeSelf());
    EXPECT_FALSE(won.skipMissionButton->node().activeSelf());
    EXPECT_EQ(won.progressLabel->text(), "2/2");
    Tap(won.claimRewardButton->node());
    // Its reward, read back, on top of the venue's 100 coins for each of the two won matches.
    ASSERT_TRUE(FramesUntil([&] { return HeldWallet().balance.coins == 1250; }));
    screen.Frames(2);
    EXPECT_TRUE(won.alreadyClaimedRewardButton->activeSelf());
    EXPECT_FALSE(popup->claimSetRewardButton->node().activeSelf());  // one mission still open

    ActiveMissionCell& bid = *popup->activeMissionCells[1];
    Tap(bid.skipMissionButton->node());
    // A skipped mission counts as settled, so one claimed and one skipped mission release the set
    // reward.
    ASSERT_TRUE(FramesUntil([&] { return popup->claimSetRewardButton->node().activeSelf(); }));
    EXPECT_EQ(Missions().ActiveMissions()->missions[1].status, MissionStatus::Skipped);
    // The skip took 2 gems from the 20 held before it.
    EXPECT_EQ(HeldWallet().balance.gems, 18);
    EXPECT_FALSE(popup->chooseNewMissionsButton->node().activeSelf());
    // The third row has no mission and keeps its template content.
    EXPECT_EQ(popup->activeMissionCells[2]->progressLabel->text(), "");
    EXPECT_FALSE(popup->activeMissionCells[2]->skipMissionButton->node().activeSelf());

    // Read before the claim, because the claim ends the active set and the id is needed for the
    // record below.
    const int setId = Missions().ActiveMissions()->setId;
    Tap(popup->claimSetRewardButton->node());
    ASSERT_TRUE(FramesUntil([&] { return Missions().HasGeneratedMissionSets(); }));
    const auto records = Diagnostics("Missions");
    // Searches all records instead of reading the last one, so a record written after the claim
    // does not matter.
    EXPECT_NE(std::find(records.begin(), records.end(), std::to_string(setId) + "|claim set reward"), records.end());
    // The 1250 coins held after the mission's own reward plus 150 give 1400.
    EXPECT_EQ(HeldWallet().balance.coins, 1400);  // the set reward of 150
    EXPECT_FALSE(button->timerLabel->node().activeSelf());
    screen.Seconds(0.5);
    EXPECT_EQ(Open<ActiveMissionSetPopup>(), nullptr);
    Tap(button->node());
    EXPECT_NE(Open<MissionSetsPopup>(), nullptr);
}

TEST_F(MissionsTest, MatchResultsWithoutTheServerKeyAreRefused) {
    PickFirstFreeSet();
    httplib::Client client("127.0.0.1", server.Port());
    // The body names the real guest and a win, so the refusal can come from the key alone.
    const std::string body = R"({"matchId":1,"venueId":1,"winnerTeam":0,"players":[{"userId":)" + std::to_string(UserId()) + R"(,"won":true}]})";
    for (const char* key : {"", "wrong-key"}) {
        SCOPED_TRACE(key);
        httplib::Headers headers;
        // An empty entry sends no header at all, so the loop covers both a missing key and a wrong
        // one.
        if (*key) headers.emplace("X-Match-Server-Key", key);
        auto res = client.Post("/match-server/match-result", headers, body, "application/json");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 401);
    }
    Missions().ResetUserData();
    Await(Missions().LoadActiveMissionsOrGeneratedSets());
    // Had either report been taken, the win would have moved "Win 2 games" to at least 1. The
    // reload before this line makes the 0 the back end's value and not an old one.
    EXPECT_EQ(Missions().ActiveMissions()->missions[0].progress, 0);
}

TEST_F(MissionsTest, AnExpiredSetWithAClaimableMissionOffersTheClaimAndChoosingNewMissions) {
    PickFirstFreeSet();
    ReportMatch(true);
    ReportMatch(true);
    Toggle();
    screen.Seconds(0.5);
    Missions().ResetUserData();
    Await(button->LoadActiveSetOrGeneratedSets());
    // Moves the expiry into the past in the client's copy alone. It must come after the load,
    // which would replace the copy, and before the tap, which opens the popup on it.
    Missions().EditActiveMissions()->expiresAt = Core::DateTime::FromCivil(2000, 1, 1, 0, 0, 0, 0, Core::DateTimeKind::Utc);
    Tap(button->node());
    auto* popup = Open<ActiveMissionSetPopup>();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->activeMissionCells[0]->claimRewardButton->node().activeSelf());
    // The second mission is unfinished, but an expired set no longer offers to skip it. The
    // completed first mission can still be claimed.
    EXPECT_FALSE(popup->activeMissionCells[1]->skipMissionButton->node().activeSelf());
    EXPECT_TRUE(popup->chooseNewMissionsButton->node().activeSelf());
    EXPECT_EQ(popup->expiryLabel->timeLabel->text(), Localizations::TimeFormat::Expired().Translate());

    Tap(popup->chooseNewMissionsButton->node());
    ASSERT_TRUE(FramesUntil([&] { return Open<MissionSetsPopup>() != nullptr; }));
    // Choosing new missions has to expire the old set at the back end, and exactly once, before
    // new offers can be shown.
    EXPECT_EQ(Requests("GET", "/user-missions/active-mission-set/expire"), 1u);
    EXPECT_TRUE(Missions().HasGeneratedMissionSets());
}

}  // namespace
}  // namespace EconomyTest

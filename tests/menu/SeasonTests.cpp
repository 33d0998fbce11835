// Seasons: the bands of a score, the reward a final rank earns, the reward rows' ranges and reward
// column, the rank panel, the season button's bar, the tab's progress cell and status line, and the
// two popups of a season's end against the back-end double (the chest opens only after the claim
// was paid; the new score applies only after the reset was accepted), in the main menu's order.
#include "SeasonTestSupport.h"
#include "app/shell/DialogPopup.h"

namespace SeasonTest {
namespace {

// ---- records alone

TEST(SeasonRewardChoiceTest, GreatestMinRankNotAboveTheFinalRank) {
    Season season = MakeSeason(5, -40, -10);
    season.rankRewards.rankRewards = {Band(1, 4, Coins(100)), Band(5, 9, Coins(300)), Band(10, 20, Item(12)), Band(5, 6, Coins(999))};
    struct Case {
        int rank;
        Reward reward;
    };
    // Rank 7 leaves minRank 1, 5 and 5 as candidates; 5 is the greatest and the 300 coins stand
    // before the 999. Rank 75 lies beyond the last band's maxRank of 20 and still earns item 12.
    // Rank 4 is one short of the second band, so it gets the 100 coins.
    const Case cases[] = {{7, Coins(300)},  {5, Coins(300)},  // the first of two bands with the same minRank
                          {20, Item(12)},    {75, Item(12)},   // maxRank plays no part
                          {1, Coins(100)},   {4, Coins(100)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rank);
        EXPECT_EQ(ClaimSeasonRewardPopup::ChooseReward(season, c.rank), c.reward);
    }
    // Rank 0 is below the lowest minRank of 1, so no band qualifies. That and a missing season
    // both give an empty reward, which callers must be ready to show.
    const Reward empty = ClaimSeasonRewardPopup::ChooseReward(season, 0);
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_TRUE(ClaimSeasonRewardPopup::ChooseReward(std::nullopt, 3).IsEmpty());
}

// The padding is made of transparent zeros, so the text takes up five digits while the player sees
// only the real ones. The flag picks the side: true puts the zeros before the number, false after
// it.
TEST(SeasonRewardRangeTest, RangesArePaddedToFiveDigitsAndMissingRanksRead_Unknown) {
    const std::string hidden = "<color=#00000000>";
    EXPECT_EQ(SeasonRewardCell::FormatRewardsLabel("0", true), hidden + "0000</color>0");
    // Three digits need two more, so two hidden zeros follow the 299. A text of five digits or
    // more, such as 12345 or 1000000, comes back unchanged and is never cut.
    EXPECT_EQ(SeasonRewardCell::FormatRewardsLabel("299", false), "299" + hidden + "00</color>");
    EXPECT_EQ(SeasonRewardCell::FormatRewardsLabel("12345", true), "12345");
    EXPECT_EQ(SeasonRewardCell::FormatRewardsLabel("1000000", false), "1000000");
    const auto ranks = Bands();
    // RangeText turns a band of ranks into a range of scores: the lower end is the minimum score
    // of minRank, the upper end the maximum score of maxRank. Ranks 1 to 3 therefore read 0 - 299,
    // padded on the outer sides so that the dashes line up.
    EXPECT_EQ(SeasonRewardCell::RangeText(Band(1, 3, Coins(1)), ranks), hidden + "0000</color>0 - 299" + hidden + "00</color>");
    // Rank 7 is not among the ranks, so its end reads as a question mark, padded like a one-digit
    // number. The other end is still looked up by itself, and the next check does the same with
    // the lower end missing.
    EXPECT_EQ(SeasonRewardCell::RangeText(Band(2, 7, Coins(1)), ranks), hidden + "00</color>100 - ?" + hidden + "0000</color>");
    EXPECT_EQ(SeasonRewardCell::RangeText(Band(9, 2, Coins(1)), ranks), hidden + "0000</color>? - 199" + hidden + "00</color>");
}

// The same score is put to both BandsOf functions because they differ in one point: outside every
// band the button's version returns nothing, while the progress cell's returns the lowest rank and
// the one after it.
TEST(SeasonBandsTest, CurrentAndNextBandOfAScore) {
    const Season season = MakeSeason(1, -1, 1);
    struct Case {
        int score;
        int button, buttonNext;  // 0: none
        int cell, cellNext;
    };
    // Both ends of a band belong to it: 100 is already rank 2 and 99 is still rank 1. A score of
    // 250 is in the last band, so there is a current rank but no next one.
    const Case cases[] = {{150, 2, 3, 2, 3}, {100, 2, 3, 2, 3}, {99, 1, 2, 1, 2}, {250, 3, 0, 3, 0},
                          {500, 0, 0, 1, 2},  // outside every band: the tab falls back to the lowest rank
                          {-5, 0, 0, 1, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.score);
        const auto button = ActiveSeasonPanel::BandsOf(season, c.score);
        // A missing band is compared as 0, which cannot be mistaken for a rank here because the
        // season's ranks start at 1.
        EXPECT_EQ(button.current ? button.current->rank : 0, c.button);
        EXPECT_EQ(button.next ? button.next->rank : 0, c.buttonNext);
        const auto cell = SeasonRewardProgressCell::BandsOf(season, c.score);
        EXPECT_EQ(cell.current ? cell.current->rank : 0, c.cell);
        EXPECT_EQ(cell.next ? cell.next->rank : 0, c.cellNext);
    }
}

// ---- screens of a signed-in player

class SeasonScreenTest : public SeasonFixture {
protected:
    // Without a past season to settle, the screens can be tested with the seasons each test
    // supplies.
    bool ReturningPlayer() const override { return false; }
    // Replaces the season list the screens read. Call it before creating the screen, so that its
    // first frames already work with the test's seasons.
    void UseSeasons(std::vector<Season> seasons) { GameServices::API()->Seasons().Seasons().OverrideValue(std::move(seasons)); }
};

// The slider works in raw score points: its limits are those of the band the score is in, and its
// value is the score itself. The badge shows the rank being played for, not the one already held.
TEST_F(SeasonScreenTest, SeasonButtonBarRunsOverTheScoresBandTowardTheScore) {
    UseSeasons({MakeSeason(1, -1, 1)});
    auto& button = Template<SeasonButton>(SeasonButton::kTemplate).Instantiate(world, &scene().node());
    screen.Frames(2);
    ActiveSeasonPanel& panel = *button.activeSeasonPanel;
    EXPECT_TRUE(Shown(button.activeSeasonPanel));
    EXPECT_FALSE(Shown(button.inactiveSeasonPanel.Get()));
    struct Case {
        int score;
        float min, max, value;
        int badge;
    };
    // A score of 150 is in rank 2, so the bar runs from 100 to 199 and the badge is that of rank
    // 3. At 250 there is no higher rank, so the badge stays with rank 3 itself.
    const Case cases[] = {{150, 100, 199, 150, 3}, {250, 200, 299, 250, 3}, {40, 0, 99, 40, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.score);
        // The rank passed in is 0 in every case, so the band can only have come from the score.
        Await(panel.UpdateRankImageAndSlider(SeasonScoreInfo{1, c.score, 0}));
        // The bar gets time to reach its new value before it is read.
        screen.Seconds(0.8);
        EXPECT_EQ(panel.rankSlider->minValue, c.min);
        EXPECT_EQ(panel.rankSlider->maxValue, c.max);
        EXPECT_FLOAT_EQ(panel.rankSlider->value(), c.value);
        EXPECT_EQ(panel.rankImage->sprite(), BadgeOf(c.badge));
    }
    // Outside every band the bar empties and the badge stays.
    Await(panel.UpdateRankImageAndSlider(SeasonScoreInfo{1, 500, 0}));
    screen.Seconds(0.8);
    EXPECT_FLOAT_EQ(panel.rankSlider->normalizedValue(), 0.0f);
    // Badge 2 is left over from the last case above, the score of 40. Reordering or adding cases
    // changes what has to be expected here.
    EXPECT_EQ(panel.rankImage->sprite(), BadgeOf(2));
    // A season that is not loaded is read from the back end: the double's second season.
    Await(panel.UpdateRankImageAndSlider(SeasonScoreInfo{2, 450, 0}));
    screen.Seconds(0.8);
    EXPECT_EQ(panel.rankSlider->minValue, 400);
    EXPECT_EQ(panel.rankSlider->maxValue, 699);
    EXPECT_EQ(panel.rankImage->sprite(), BadgeOf(5));
    // One that cannot be read leaves the bar as it was.
    Await(panel.UpdateRankImageAndSlider(SeasonScoreInfo{99, 10, 0}));
    screen.Seconds(0.8);
    // The limits and the badge are still those of the second season, so the failed read did not
    // reset the panel half way.
    EXPECT_EQ(panel.rankSlider->minValue, 400);
    EXPECT_EQ(panel.rankImage->sprite(), BadgeOf(5));
}

// The button can be pressed as long as there is any season at all, even one that has ended. Only a
// running season brings up the active panel; a future or an ended one uses the inactive panel, and
// an empty list swaps the background.
TEST_F(SeasonScreenTest, SeasonButtonShowsTheSeasonsStateOrNothing) {
    struct Case {
        const char* name;
        std::vector<Season> seasons;
        bool interactable, active;
        const char* prefix;
        bool countdown;
    };
    const Case cases[] = {
        {"a running season", {MakeSeason(1, -1, 2)}, true, true, "Ends in", true},
        {"one that starts tomorrow", {MakeSeason(1, -30, -2), MakeSeason(2, 1, 30)}, true, false, "Starts in", true},
        {"only ended ones", {MakeSeason(1, -30, -2)}, true, false, "Ended", false},
        {"none", {}, false, false, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UseSeasons(c.seasons);
        auto& button = Template<SeasonButton>(SeasonButton::kTemplate).Instantiate(world, &scene().node());
        screen.Frames(2);
        EXPECT_EQ(button.button->interactable(), c.interactable);
        EXPECT_EQ(Shown(button.seasonBG), c.interactable);
        EXPECT_EQ(Shown(button.noSeasonBG), !c.interactable);
        EXPECT_EQ(Shown(button.activeSeasonPanel), c.active);
        EXPECT_EQ(Shown(button.inactiveSeasonPanel.Get()), c.interactable && !c.active);
        // With no season the status panel is not checked, so the empty prefix and the false
        // countdown of the last case are only fillers.
        if (c.interactable) {
            EXPECT_EQ(button.seasonStatusPanel->prefixLabel->text(), c.prefix);
            EXPECT_EQ(Shown(button.seasonStatusPanel->timeIcon.Get()), c.countdown);
            EXPECT_EQ(Shown(button.seasonStatusPanel->timeLabel), c.countdown);
        }
        // The button is removed at once, so the next case does not run with an older button still
        // in the scene.
        button.node().DestroyImmediate();
    }
}

// SetScore derives everything from the score and the season's bands. The rank inside the score
// info is not trusted for the label, as the case with score 500 and rank 3 shows.
TEST_F(SeasonScreenTest, ProgressCellShowsTheBandTheScoreIsIn) {
    Season season = MakeSeason(1, -1, 1);
    auto& view = scene().ShowSubView(Template<SeasonView>(SeasonView::kTemplate));
    screen.Frames(2);
    SeasonRewardProgressCell& cell = *view.rewardProgressCell;
    struct Case {
        std::optional<SeasonScoreInfo> info;
        const char* rank;
        int badge;
        bool next;
        const char* current;
        const char* max;
    };
    // For 500 the cell falls back to rank 1, whose maximum is 99, but still prints the real score,
    // so it reads 500 of 99. A missing info counts as a score of 0 and lands in the same rank.
    const Case cases[] = {{SeasonScoreInfo{1, 150, 2}, "Rank 2", 2, true, "150", "199"},
                          {SeasonScoreInfo{1, 250, 3}, "Rank 3", 3, false, "250", "299"},
                          {SeasonScoreInfo{1, 500, 3}, "Rank 1", 1, true, "500", "99"},
                          {std::nullopt, "Rank 1", 1, true, "0", "99"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rank + std::string(" ") + c.current);
        cell.SetScore(season, c.info);
        EXPECT_EQ(cell.rankLabel->text(), c.rank);
        EXPECT_EQ(cell.rankBadge->sprite(), BadgeOf(c.badge));
        EXPECT_EQ(Shown(&cell.nextRankImage->node()), c.next);
        // The next badge has an expected picture only while it is shown; in the last band, score
        // 250, it is hidden and its sprite is of no interest.
        if (c.next) {
            EXPECT_EQ(cell.nextRankImage->sprite(), BadgeOf(c.badge + 1));
        }
        EXPECT_EQ(cell.currentProgressLabel->text(), c.current);
        EXPECT_EQ(cell.maxProgressLabel->text(), c.max);
    }
    // The slider is given the band's own limits and the raw score, not a fraction, so 150 sits
    // between 100 and 199.
    cell.SetScore(season, SeasonScoreInfo{1, 150, 2});
    EXPECT_EQ(cell.progressSlider->minValue, 100);
    EXPECT_EQ(cell.progressSlider->maxValue, 199);
    EXPECT_FLOAT_EQ(cell.progressSlider->value(), 150);
}

TEST_F(SeasonScreenTest, RewardRowsChooseTheirRewardColumn) {
    Season season = MakeSeason(1, -1, 1);
    // This reward carries coins, gems and an item together, to show which form of the column wins
    // when several would fit.
    Reward both = Coins(200, 3);
    both.gameItemId = 2;
    season.rankRewards.rankRewards = {Band(1, 1, Coins(500, 0)), Band(2, 2, both), Band(3, 3, Item(2)), Band(3, 3, Item(777)),
                                      Band(3, 3, Reward{API::Contracts::CurrencyAmount{}, 40, std::nullopt}), Band(4, 4, Coins(300, 5))};
    // The rows are built from the season list, so the changed season has to be in place before the
    // view is shown.
    UseSeasons({season});
    auto& view = scene().ShowSubView(Template<SeasonView>(SeasonView::kTemplate));
    screen.Frames(3);
    const auto cells = view.rewardsPanel->rewardCellPool.ActiveObjects();
    // One row per reward band, also for the three that share rank 3. The check must stop the test
    // on failure, because the lines below index up to the sixth row.
    ASSERT_EQ(cells.size(), 6u);
    EXPECT_EQ(cells[0]->rankLabel->text(), "Rank 1");
    EXPECT_EQ(cells[0]->rankImage->sprite(), BadgeOf(1));
    EXPECT_TRUE(Shown(cells[0]->rewardText));
    EXPECT_NE(cells[0]->rewardText->text().find("500"), std::string::npos);
    EXPECT_FALSE(Shown(cells[0]->rewardWithImage));
    EXPECT_TRUE(Shown(cells[1]->rewardText)) << "coins with an item: the text";
    EXPECT_EQ(cells[1]->rewardText->text().find("200"), std::string::npos) << "without the amounts";
    EXPECT_TRUE(Shown(cells[2]->rewardWithImage)) << "an item alone: the picture and the name";
    EXPECT_FALSE(Shown(cells[2]->rewardText));
    EXPECT_EQ(cells[2]->rewardWithImage->label->text(), "Pearl Diver");
    // The picture is the one for the item's type, an avatar, taken from the shared assets.
    EXPECT_EQ(cells[2]->rewardWithImage->image->sprite(), GameAssets::StaticAssets.gameItemTypeSprites.avatarSprite);
    EXPECT_EQ(cells[3]->rewardWithImage->label->text(), "") << "an unknown item";
    EXPECT_EQ(cells[3]->rewardWithImage->image->sprite(), nullptr);
    EXPECT_EQ(cells[4]->rewardText->text(), "") << "neither: the column is left as the template made it";
    EXPECT_NE(cells[5]->rewardText->text().find("300"), std::string::npos) << "coins and gems: both amounts";
    EXPECT_NE(cells[5]->rewardText->text().find("5"), std::string::npos);
    EXPECT_NE(cells[5]->rewardText->text().find("Gem"), std::string::npos);
}

TEST_F(SeasonScreenTest, RankPanelShowsScoreRankAndBadge) {
    // The popup only serves as a host for a real RankPanel; the panel is then driven directly.
    auto& popup = scene().ShowPopup(Template<SeasonStartedPopup>(SeasonStartedPopup::kTemplate));
    screen.Seconds(0.5);
    RankPanel& panel = *popup.oldRankPanel;
    // A missing score info is shown as a score of 0 in rank 1, not as an empty panel.
    panel.Set(std::nullopt);
    EXPECT_EQ(panel.scoreLabel->text(), "0");
    EXPECT_EQ(panel.rankLabel->text(), "Rank 1");
    EXPECT_EQ(panel.rankImage->sprite(), BadgeOf(1));
    panel.Set(SeasonScoreInfo{2, 340, 3});
    EXPECT_EQ(panel.scoreLabel->text(), "340");
    EXPECT_EQ(panel.rankLabel->text(), "Rank 3");
    EXPECT_EQ(panel.rankImage->sprite(), BadgeOf(3));
    // The format is read when Set runs, so changing it has no visible effect until the next Set.
    panel.rankLabelFormat = RankPanel::RankLabelFormat::Number;
    panel.Set(SeasonScoreInfo{2, 340, 4});
    EXPECT_EQ(panel.rankLabel->text(), "4");
    panel.SetUnranked();
    EXPECT_EQ(panel.rankLabel->text(), "Unranked");
    // A panel without a score label shows only rank and badge.
    panel.scoreLabel = {};
    // The format is put back to Text first, because it was changed to Number above and the panel
    // keeps it.
    panel.rankLabelFormat = RankPanel::RankLabelFormat::Text;
    panel.Set(SeasonScoreInfo{2, 10, 2});
    EXPECT_EQ(panel.rankLabel->text(), "Rank 2");
    EXPECT_EQ(panel.rankImage->sprite(), BadgeOf(2));
}

// Each kind of reward has its own container, and several can be on together. The container for no
// reward appears only when nothing else can be shown, which includes an item the catalogue does
// not know.
TEST_F(SeasonScreenTest, ClaimPopupShowsWhatTheRewardHolds) {
    auto& popup = scene().ShowPopup(Template<ClaimSeasonRewardPopup>(ClaimSeasonRewardPopup::kTemplate));
    screen.Seconds(0.5);
    struct Case {
        const char* name;
        Reward reward;
        bool coins, gems, item, none;
    };
    Reward itemAndCoins = Coins(50);
    itemAndCoins.gameItemId = 2;
    const Case cases[] = {{"coins and gems", Coins(300, 5), true, true, false, false},
                          {"coins only", Coins(300), true, false, false, false},
                          {"an item the catalogue holds", Item(2), false, false, true, false},
                          {"an item it does not", Item(777), false, false, false, true},
                          {"an item and coins", itemAndCoins, true, false, true, false},
                          {"nothing", Reward{std::nullopt, 0, std::nullopt}, false, false, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same popup is initialized again for every case, so a container turned on by one case
        // must be turned off by the next. After coins and gems, for example, coins only has to
        // hide the gems.
        popup.Initialize(SeasonScoreInfo{1, 340, 3}, c.reward);
        EXPECT_EQ(popup.coinRewardContainer->node().activeSelf(), c.coins);
        EXPECT_EQ(popup.gemRewardContainer->node().activeSelf(), c.gems);
        EXPECT_EQ(popup.gameItemRewardContainer->node().activeSelf(), c.item);
        EXPECT_EQ(popup.noRewardContainer.Get()->activeSelf(), c.none);
    }
    // The last case left the popup with nothing to show, so the texts are checked after a fresh
    // reward.
    popup.Initialize(SeasonScoreInfo{1, 340, 3}, Coins(300, 5));
    EXPECT_NE(popup.coinRewardContainer->Text().find("300"), std::string::npos);
    EXPECT_NE(popup.gemRewardContainer->Text().find("5"), std::string::npos);
    EXPECT_EQ(popup.rankPanel->rankLabel->text(), "Rank 3");
}

// ---- the end of a season against the double

class SeasonEndTest : public SeasonFixture {
protected:
    // Initialize without arguments makes the popup find the score and the reward by itself, unlike
    // the screen test above, which hands them in.
    ClaimSeasonRewardPopup& ShowClaim() {
        auto& popup = scene().ShowPopup(Template<ClaimSeasonRewardPopup>(ClaimSeasonRewardPopup::kTemplate));
        popup.Initialize();
        screen.Seconds(0.5);
        return popup;
    }
    // Coins come first, gems second.
    std::pair<int, int> Balance() {
        auto wallet = Await(UserState::Wallet().Fetch(true));
        return {wallet->balance.coins, wallet->balance.gems};
    }
    // Both conditions are needed: the button must accept input and its handler must have finished,
    // or the following tap could fall into the running request. The helper has to return void
    // because ASSERT_TRUE leaves it without a value.
    void WaitForTheButton(TextButton& button) {
        ASSERT_TRUE(FramesUntil([&] { return button.interactable() && !button.IsRunningAsyncHandler(); }));
    }
};

TEST_F(SeasonEndTest, TheDoubleOffersTheRewardOfTheFinalRankThenTheCarriedScore) {
    ASSERT_TRUE(Profile().activeScoreInfo);
    EXPECT_EQ(Profile().activeScoreInfo->seasonId, 1);
    EXPECT_EQ(Profile().activeScoreInfo->rank, 3);
    auto& seasons = GameServices::API()->Seasons();
    // The claim and the reset are both due at the same moment. Neither call excludes the other, so
    // the order of the two popups has to come from whoever shows them.
    EXPECT_TRUE(seasons.ShouldClaimSeasonReward(Profile()));
    std::optional<SeasonScoreInfo> next;
    // The call also fills in the score the player would start the new season with.
    ASSERT_TRUE(seasons.ShouldResetSeasonScore(Profile(), next));
    EXPECT_EQ(next->seasonId, 2);
    EXPECT_EQ(next->score, 150);
    EXPECT_EQ(next->rank, 2);
    auto& popup = ShowClaim();
    // The final rank is 3, and the popup picked that rank's reward without being told.
    EXPECT_EQ(popup.reward, Coins(300, 5));
}

TEST_F(SeasonEndTest, AFailedClaimKeepsTheChestClosedAndTheButton) {
    const auto before = Balance();
    auto& popup = ShowClaim();
    const auto closed = popup.chestImage->sprite();
    // The double refuses a claim it has already paid.
    Sql("UPDATE season_scores SET claimed = 1 WHERE user_id = " + std::to_string(UserId()));
    ASSERT_TRUE(screen.Tap(popup.claimRewardButton->node()));
    WaitForTheButton(*popup.claimRewardButton);
    // The wait gives an opening chest time to show itself; checked at once, the closed picture
    // would prove little.
    screen.Seconds(2.5);
    EXPECT_FALSE(popup.IsChestOpen());
    EXPECT_EQ(popup.chestImage->sprite(), closed);
    EXPECT_EQ(popup.claimRewardButton->Text(), Localizations::Season::ClaimReward().Translate());
    ASSERT_NE(LastDialog(), nullptr);
    EXPECT_EQ(LastDialog()->messageLabel->text(), Localizations::Season::ClaimRewardFailed().Translate());
    EXPECT_TRUE(Shown(popup.closeButton)) << "the player may leave and claim later";
    EXPECT_EQ(Diagnostics("SeasonReward"), std::vector<std::string>{"1|Season reward claim failed"});
    ConfirmLastDialog();
    screen.Seconds(0.5);

    // Once the double pays, the same button claims, the chest opens and the wallet grows by the reward.
    Sql("UPDATE season_scores SET claimed = 0 WHERE user_id = " + std::to_string(UserId()));
    ASSERT_TRUE(screen.Tap(popup.claimRewardButton->node()));
    // The button locks with the tap itself, so a second tap cannot send the claim twice.
    EXPECT_FALSE(popup.claimRewardButton->interactable());
    ASSERT_TRUE(FramesUntil([&] { return popup.IsChestOpen(); }));
    EXPECT_EQ(popup.chestImage->sprite(), popup.openChestSprite);
    EXPECT_FLOAT_EQ(popup.chestParticles->shape.radius, 3.77f);
    WaitForTheButton(*popup.claimRewardButton);
    // After payment the same button no longer claims but closes the popup, which the second tap
    // below relies on.
    EXPECT_EQ(popup.claimRewardButton->Text(), "OK");
    // The rewards have faded in and the rank has faded out in the same place of the flow, so only
    // one of the two remains visible.
    EXPECT_NEAR(popup.rewardsRootCanvas->alpha, 1.0f, 1e-3f);
    EXPECT_NEAR(popup.rankRootCanvas->alpha, 0.0f, 1e-3f);
    const auto after = Balance();
    EXPECT_EQ(after.first, before.first + 300);
    EXPECT_EQ(after.second, before.second + 5);
    // The profile may still be on its way when the button is free again, so the test waits for it
    // and allows for an empty value meanwhile.
    ASSERT_TRUE(FramesUntil([&] { return UserState::Profile().value() && UserState::Profile().value()->claimedSeasonReward; }))
        << "the profile is read again";
    ASSERT_TRUE(screen.Tap(popup.claimRewardButton->node()));
    screen.Seconds(0.6);
    EXPECT_EQ(Open<ClaimSeasonRewardPopup>(), nullptr);
}

TEST_F(SeasonEndTest, TheNewScoreAppliesOnlyAfterTheResetIsAccepted) {
    const SeasonScoreInfo old = *Profile().activeScoreInfo;
    auto& popup = scene().ShowPopup(Template<SeasonStartedPopup>(SeasonStartedPopup::kTemplate));
    popup.Initialize(old, SeasonScoreInfo{2, 150, 2});
    screen.Seconds(0.5);
    EXPECT_EQ(popup.oldRankPanel->rankLabel->text(), "Rank 3");
    EXPECT_EQ(popup.newRankPanel->rankLabel->text(), "Rank 2");
    EXPECT_EQ(popup.newRankPanel->scoreLabel->text(), "150");
    // The double refuses a reset while the score seems to belong to the running season.
    Sql("UPDATE season_scores SET season_id = 2 WHERE user_id = " + std::to_string(UserId()));
    ASSERT_TRUE(screen.Tap(popup.confirmButton->node()));
    // The popup stays open after a refusal, so the wait is for the button and not for the popup to
    // go.
    ASSERT_TRUE(FramesUntil([&] { return popup.confirmButton->interactable() && !popup.confirmButton->IsRunningAsyncHandler(); }));
    screen.Seconds(0.5);
    EXPECT_EQ(Open<SeasonStartedPopup>(), &popup);
    EXPECT_EQ(Profile().activeScoreInfo->seasonId, 1) << "the old score stays";
    ASSERT_NE(LastDialog(), nullptr);
    EXPECT_EQ(LastDialog()->messageLabel->text(), Localizations::Season::ResetScoreFailed().Translate());
    EXPECT_TRUE(Shown(popup.closeButton));
    ConfirmLastDialog();
    // The row goes back to the ended season, so the same button can now succeed without reopening
    // the popup.
    Sql("UPDATE season_scores SET season_id = 1 WHERE user_id = " + std::to_string(UserId()));
    ASSERT_TRUE(screen.Tap(popup.confirmButton->node()));
    ASSERT_TRUE(FramesUntil([&] { return Open<SeasonStartedPopup>() == nullptr; }));
    ASSERT_TRUE(Profile().activeScoreInfo);
    // This is the profile held by the client, before anything is fetched again: the accepted reset
    // alone must have brought in the new season and score. The fetch below then compares it with
    // the back end.
    EXPECT_EQ(Profile().activeScoreInfo->seasonId, 2);
    EXPECT_EQ(Profile().activeScoreInfo->score, 150);
    EXPECT_EQ(Profile().activeScoreInfo->rank, 2);
    RefetchProfile();
    EXPECT_EQ(Profile().activeScoreInfo->seasonId, 2) << "the double agrees";
    EXPECT_EQ(Profile().activeScoreInfo->score, 150);
}

TEST_F(SeasonEndTest, MainMenuShowsTheNewSeasonOnlyAfterTheClaimPopupHid) {
    host->ShowScene(Template<MainMenuScene>(MainMenuScene::kTemplate));
    screen.Seconds(1.0);
    auto* claim = Open<ClaimSeasonRewardPopup>();
    ASSERT_NE(claim, nullptr);
    EXPECT_EQ(Open<SeasonStartedPopup>(), nullptr);
    ASSERT_TRUE(screen.Tap(claim->claimRewardButton->node()));
    // The first tap claims; once the button is free again the reward is paid, but the popup is
    // still open.
    WaitForTheButton(*claim->claimRewardButton);
    EXPECT_EQ(Open<SeasonStartedPopup>(), nullptr) << "not while the claim popup is open";
    // The second tap closes the claim popup, and only its hiding lets the menu go on to the new
    // season.
    ASSERT_TRUE(screen.Tap(claim->claimRewardButton->node()));
    screen.Seconds(0.8);
    auto* started = Open<SeasonStartedPopup>();
    ASSERT_NE(started, nullptr);
    EXPECT_EQ(started->oldRankPanel->rankLabel->text(), "Rank 3");
    EXPECT_EQ(started->newRankPanel->rankLabel->text(), "Rank 2");
}

TEST_F(SeasonEndTest, ClosingAfterAFailedClaimKeepsTheEndedSeasonForNextTime) {
    // The claim popup still opens with this row in place; it is the claim itself that gets
    // refused.
    Sql("UPDATE season_scores SET claimed = 1 WHERE user_id = " + std::to_string(UserId()));
    host->ShowScene(Template<MainMenuScene>(MainMenuScene::kTemplate));
    screen.Seconds(1.0);
    auto* claim = Open<ClaimSeasonRewardPopup>();
    ASSERT_NE(claim, nullptr);
    ASSERT_TRUE(screen.Tap(claim->claimRewardButton->node()));
    WaitForTheButton(*claim->claimRewardButton);
    // The error dialog is dismissed first, so that the tap on the close button reaches the popup.
    ConfirmLastDialog();
    ASSERT_TRUE(Shown(claim->closeButton));
    ASSERT_TRUE(screen.Tap(claim->closeButton->node()));
    screen.Seconds(0.8);
    EXPECT_EQ(Open<ClaimSeasonRewardPopup>(), nullptr);
    EXPECT_EQ(Open<SeasonStartedPopup>(), nullptr) << "a reset now would retire the unpaid score";
    // The profile is fetched anew, so season 1 is what the back end holds and not just a value
    // kept by the client.
    RefetchProfile();
    EXPECT_EQ(Profile().activeScoreInfo->seasonId, 1);
}

class NewPlayerMenuTest : public SeasonFixture {
protected:
    bool ReturningPlayer() const override { return false; }
};

TEST_F(NewPlayerMenuTest, MainMenuShowsNoSeasonPopupsForAPlayerWithoutAPastSeason) {
    host->ShowScene(Template<MainMenuScene>(MainMenuScene::kTemplate));
    // This is the same wait after which the claim popup is open for a returning player, so finding
    // nothing here means that none was shown.
    screen.Seconds(1.0);
    EXPECT_EQ(Open<ClaimSeasonRewardPopup>(), nullptr);
    EXPECT_EQ(Open<SeasonStartedPopup>(), nullptr);
}

}  // namespace
}  // namespace SeasonTest

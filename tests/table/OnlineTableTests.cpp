// The online table over the real online match client, with the match server's signals played by
// the test: the pre-start lobby and its vote, the entry-cost debit, the echo of the local card, the
// idle time-out and the kick, rejoining in different states, missions, and the end of the match with
// its rewards, play again and the report panel.
#include "OnlineTableSupport.h"

#include <map>

#include "app/shell/DialogPopup.h"
#include "services/common/IntSettings.h"
#include "services/rating/VelmoAppRatingService.h"
#include "table/popups/GameOverRewards.h"
#include "table/popups/ZorvaGameOverPopup.h"
#include "table/widgets/ZorvaRoundScoreIndicator.h"
#include "ui/text/Language.h"

using namespace OnlineTest;
using namespace API::Contracts;
namespace Ids = Multiplayer::Shared::SignalIds;

namespace {

// The main menu's stand-in, counting how often the table asks for it.
int menusShown = 0;
// Counts in OnCreate, so a second menu opened by mistake shows up in the number even when it looks
// the same on the screen.
class CountingMenu : public Scene {
protected:
    void OnCreate() override {
        Scene::OnCreate();
        ++menusShown;
    }
};

struct OnlineTable : OnlineTableFixture {
    OnlineTable() {
        // The counter is global to the file and keeps its value from the test before.
        menusShown = 0;
        world.RegisterTemplate("CountingMenu", [](Engine::World& w, Engine::Node* parent) -> Engine::Node& {
            Engine::Node& n = w.CreateNode("CountingMenu", parent);
            n.rect().StretchToParent();
            n.AddComponent<CountingMenu>();
            return n;
        });
        // Leaving the table opens the main menu through this reference, so the tests see the
        // counting scene in its place.
        GameAssets::Templates.MainMenu.Scene = TemplateRef("CountingMenu");
        // Venue 2 is ranked and costs 200 coins; venue 4 is friendly and free. Another id, such as
        // 9, is unknown to the table.
        SetVenues({VenueOf(2, 200, VenueRankStyle::Ranked, 450, 40, 0, 10), VenueOf(4, 0, VenueRankStyle::Friendly, 0, 20, 0, 5)});
    }
    bool OnCountingMenu() const { return current() && current()->node().GetComponent<CountingMenu>(); }
    static std::vector<Card> Hand() {
        return {Card(CardRank::Ace, CardSuit::Hearts),  Card(CardRank::King, CardSuit::Hearts), Card(CardRank::Num9, CardSuit::Spades),
                Card(CardRank::Num8, CardSuit::Clubs),  Card(CardRank::Jack, CardSuit::Clubs),  Card(CardRank::Num10, CardSuit::Diamonds),
                Card(CardRank::Queen, CardSuit::Spades), Card(CardRank::Num7, CardSuit::Hearts)};
    }
    // A running hand in which the local seat (0) is asked to lead.
    void ToLocalLead(const std::vector<Card>& playable) {
        // Plays the signals in the order of a real hand, since the prompt to play needs a started
        // match and dealt cards. Take `playable` from Hand(), as the prompt refers to cards the
        // local seat holds.
        Lobby(2);
        StartMatch(55);
        Deal(Hand());
        scope->DeclareProjectsPhaseStarted();
        scope->PlayerShouldPlayCard(0, Game::Common::CardBundle(playable.begin(), playable.end()));
        screen.Frames(2);
    }
};

}  // namespace

// ---- the pre-start lobby

TEST_F(OnlineTable, TheLobbyShowsReadyMarksVotesOnceAndGoesWhenTheMatchStarts) {
    ZorvaGameScene& table = Lobby(2);
    PreStartMatchView* view = online().preStartView();
    ASSERT_NE(view, nullptr);
    screen.Frames(3);
    // A few frames have passed, so slightly less than 30 s are left and the label drops the
    // fraction.
    EXPECT_EQ(view->secondsValueLabel->text(), "29");  // the countdown runs from 30
    ZorvaUIPlayer* remote = table.table()->Seat(1);
    EXPECT_FALSE(remote->readyStatusIndicator->node().activeSelf());
    scope->PlayerReadied(1);
    // No frame is run in between: the mark has to come on within the signal handler itself.
    EXPECT_TRUE(remote->readyStatusIndicator->node().activeSelf());
    // Start now: the local mark, one vote, and the button stays off for the rest of the countdown.
    ASSERT_TRUE(screen.Tap(view->startNowButton->node()));
    screen.Frames(2);
    // Calls the handler directly, past the button that is now off. The single vote counted below
    // therefore shows that the view itself refuses a second one.
    view->OnStartNow();
    EXPECT_EQ(out.Count(Ids::VoteStartMatch), 1);
    EXPECT_FALSE(view->startNowButton->interactable());
    EXPECT_TRUE(table.table()->Seat(0)->readyStatusIndicator->node().activeSelf());
    // The countdown goes on stepping for these seconds and must not switch the button back on.
    screen.Seconds(5);
    EXPECT_FALSE(view->startNowButton->interactable());
    StartMatch(55);
    screen.Seconds(1);
    // The view may be destroyed or merely hidden by now, and either will do.
    EXPECT_FALSE(online().preStartView() && online().preStartView()->isVisible());
    EXPECT_FALSE(remote->readyStatusIndicator->node().activeSelf()) << "every mark goes at the start";
    EXPECT_FALSE(table.table()->Seat(0)->readyStatusIndicator->node().activeSelf());
}

TEST_F(OnlineTable, AScopeThatGoesAwayDuringTheCountdownLeavesTheTableExactlyOnce) {
    Lobby(2);
    screen.Frames(3);
    PreStartMatchView& view = *online().preStartView();
    int exits = 0;
    // Wraps the table's own handler: the capture copies it before the assignment replaces it, so
    // the exit is counted and the table still leaves.
    view.onMatchExited = [&exits, leave = view.onMatchExited] {
        ++exits;
        leave();
    };
    // The scope ends with no signal to the table, so the countdown has to notice it. The 2 s that
    // follow give it many frames in which a second exit would be counted.
    scope->ExitScope();
    screen.Seconds(2);
    EXPECT_TRUE(OnCountingMenu());
    EXPECT_EQ(exits, 1) << "the countdown steps every frame, the view leaves once";
    EXPECT_EQ(menusShown, 1);
}

TEST_F(OnlineTable, LeavingBeforeTheStartAsksNothingAndTheProfileAndWalletAreFetchedAgainLater) {
    ZorvaGameScene& table = Lobby(2);
    table.OnLeaveGame();
    screen.Frames(2);
    EXPECT_TRUE(OnCountingMenu());
    EXPECT_EQ(out.Count(Ids::LeaveMatch), 1);
    // Leaving does not mark the wallet at once; the table waits kRefetchDelay before it asks for
    // fresh figures.
    EXPECT_FALSE(UserState::Wallet().isDirty());
    screen.Seconds(ZorvaOnlineTable::kRefetchDelay + 0.5);
    // Once the delay is over, the value is either marked for a fetch or already being fetched,
    // depending on how far it has come. Both prove that the refetch was asked for.
    EXPECT_TRUE(UserState::Wallet().isDirty() || UserState::Wallet().IsFetching());
    EXPECT_TRUE(UserState::Profile().isDirty() || UserState::Profile().IsFetching());
}

struct SecondsCase {
    LanguageName language;
    int seconds;
    bool plural;
};
class SecondsWord : public ::testing::TestWithParam<SecondsCase> {};

TEST_P(SecondsWord, FollowsTheLanguage) {
    const SecondsCase c = GetParam();
    EXPECT_EQ(PreStartMatchView::IsPlural(c.language, c.seconds), c.plural) << c.seconds;
}

// The cases sit on both sides of each change. English takes the plural from 2 up, with 0 counted
// as singular; Arabic takes it from 3 to 10, and 11 and 30 go back to the singular word.
INSTANTIATE_TEST_SUITE_P(
    Table, SecondsWord,
    ::testing::Values(SecondsCase{LanguageName::English, 30, true}, SecondsCase{LanguageName::English, 2, true},
                      SecondsCase{LanguageName::English, 1, false}, SecondsCase{LanguageName::English, 0, false},
                      SecondsCase{LanguageName::Arabic, 30, false}, SecondsCase{LanguageName::Arabic, 11, false},
                      SecondsCase{LanguageName::Arabic, 10, true}, SecondsCase{LanguageName::Arabic, 3, true},
                      SecondsCase{LanguageName::Arabic, 2, false}, SecondsCase{LanguageName::Arabic, 1, false},
                      SecondsCase{LanguageName::Arabic, 0, false}));

TEST_F(OnlineTable, TheSecondsWordIsRewrittenOnlyWhenTheChoiceChanges) {
    Lobby(2);
    PreStartMatchView& view = *online().preStartView();
    screen.Frames(2);
    // The view remembers its last choice here and compares the next one with it, which is what
    // lets it skip writing the label.
    ASSERT_EQ(view.currentSecondsPlural, std::optional<bool>(true));
    EXPECT_EQ(view.secondsLabel->text(), Term("TimeFormat", "Seconds_Lower").Translate());
    // A marker text: if the next update wrote the label, even with the same word as before, the
    // marker would be gone.
    view.secondsLabel->SetText("unchanged");
    view.UpdateSecondsLabel(5);  // still plural in English: nothing is written
    EXPECT_EQ(view.secondsLabel->text(), "unchanged");
    view.UpdateSecondsLabel(1);
    EXPECT_EQ(view.currentSecondsPlural, std::optional<bool>(false));
    EXPECT_EQ(view.secondsLabel->text(), Term("TimeFormat", "Second_Lower").Translate());
}

// ---- the entry cost

TEST_F(OnlineTable, TheEntryCostIsTakenOnceAtTheStartAndARevertedTableTakesNothing) {
    Lobby(2);
    EXPECT_EQ(Coins(), 1000);
    StartMatch(55);
    // Venue 2 costs 200, so 1000 becomes 800.
    EXPECT_EQ(Coins(), 800);
    // The server reverts the client (a rejoin): a new table for the same match.
    Game::Zorva::ZorvaRevertData d;
    Game::Zorva::ZorvaPlayerHandler seats;
    // A plain pointer, so `seats` is kept in this function, where it lives past the RevertGame
    // call. The snapshot owns a second handler of its own.
    d.players = &seats;
    d.targetPlayerIndex = 0;
    d.state = Game::Zorva::ZorvaGameState::Playing;
    Multiplayer::Shared::ZorvaRevertSnapshot snapshot{d, std::make_unique<Game::Zorva::ZorvaPlayerHandler>()};
    scope->RevertGame(std::move(snapshot), static_cast<int>(Game::Zorva::ZorvaGameState::Playing), "me", 1, 3, 2, 77, 55);
    screen.Frames(2);
    // The same match id is reported to a second table. The debit is recorded per match outside the
    // tables, so the new one finds it already made.
    scope->MatchStarted(55);
    screen.Frames(2);
    // The revert came through the fixture's callback, which built a second scene and did not reuse
    // the first.
    EXPECT_EQ(tables.size(), 2u);
    EXPECT_EQ(Coins(), 800) << "a rejoin never pays twice";
}

TEST_F(OnlineTable, AMatchInAnUnknownVenueStartsWithoutADebitAndStillPlays) {
    // Venue 9 is not in the list set by the fixture, so there is no cost to look up and the wallet
    // must stay as it is.
    Lobby(9);
    StartMatch(56);
    EXPECT_EQ(Coins(), 1000);
    Deal(Hand());
    EXPECT_EQ(LocalHand().uicards.size(), 8u);
}

// ---- the echo of the local card

TEST_F(OnlineTable, TheEchoOfTheSameCardMovesNothing) {
    const Card led = Card(CardRank::Ace, CardSuit::Hearts);
    ToLocalLead({led, Card(CardRank::Num9, CardSuit::Spades)});
    // The client shows its own card at once: the pile holds it and the hand is down to seven
    // before the test plays a word from the server.
    ASSERT_TRUE(scope->PlayCard(led, Game::Common::PlaySource::Unknown));
    screen.Frames(2);
    ASSERT_EQ(Pile().cards.size(), 1u);
    EXPECT_EQ(LocalHand().uicards.size(), 7u);
    // The server's echo names the card already lying there, so the table has to recognise it.
    // Played again, it would make two cards in the pile or take another from the hand.
    scope->PlayerDidPlayCard(0, led);
    screen.Frames(2);
    EXPECT_EQ(Pile().cards.size(), 1u);
    EXPECT_EQ(Pile().LastCard().card, led);
    EXPECT_EQ(LocalHand().uicards.size(), 7u);
    // The echo must not be answered with a second signal.
    EXPECT_EQ(out.Count(Ids::PlayCard), 1);
}

TEST_F(OnlineTable, AnEchoOfAnotherCardPutsTheShownOneBackFaceDownAndPlaysTheServersCard) {
    const Card mine = Card(CardRank::Ace, CardSuit::Hearts), servers = Card(CardRank::Num9, CardSuit::Spades);
    ToLocalLead({mine, servers});
    ASSERT_TRUE(scope->PlayCard(mine, Game::Common::PlaySource::Unknown));
    screen.Frames(2);
    // The server settled on a card other than the one shown, and its choice wins: the shown card
    // leaves the pile and the server's card takes its place.
    scope->PlayerDidPlayCard(0, servers);
    screen.Frames(2);
    ASSERT_EQ(Pile().cards.size(), 1u);
    EXPECT_EQ(Pile().LastCard().card, servers);
    // Still seven of eight: one card came back to the hand and another left it.
    ASSERT_EQ(LocalHand().uicards.size(), 7u);
    UICard* back = nullptr;
    for (auto& c : LocalHand().uicards)
        if (c && c->card == mine) back = c.Get();
    ASSERT_NE(back, nullptr) << "the shown card is in the hand again";
    // The card is back but takes no part in the turn: it lies face down and cannot be played
    // again.
    EXPECT_FALSE(back->isFacingUp);
    EXPECT_FALSE(back->isEnabledForPlaying());
    for (auto& c : LocalHand().uicards) EXPECT_NE(c->card, servers);
}

// ---- the idle time-out

TEST_F(OnlineTable, TheTimeOutCountsTheWholeSecondsDownAndExpiryLeavesTheTable) {
    ToLocalLead({Card(CardRank::Ace, CardSuit::Hearts)});
    // Read from the scope and not written as a number, so the test follows the timers of the
    // options the match was started with.
    const float kick = scope->playTimers().kickAfterSecondsOfIdle;
    scope->PlayerEnteredTimeout(0);
    screen.Frames(1);
    TimeOutPopup* popup = online().timeOutPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(online().isLocalPlayerTimedOut());
    EXPECT_FALSE(LocalHand().isPlayingEnabled) << "the turn closes with the time-out";
    // The label starts at the whole seconds of the kick time, with the fraction dropped.
    EXPECT_EQ(popup->kickTimerLabel->TextField()->text(), std::to_string(static_cast<int>(kick)));
    screen.Seconds(kick / 2);
    const int half = std::stoi(popup->kickTimerLabel->TextField()->text());
    // One second of tolerance, as halving and dropping fractions can each move the shown number
    // across a whole second.
    EXPECT_NEAR(half, static_cast<int>(kick) / 2, 1);
    // Both halves and another 0.5 s put the clock past the whole kick time. The menu count below
    // would also catch a second exit.
    screen.Seconds(kick / 2 + 0.5);
    EXPECT_TRUE(OnCountingMenu());
    EXPECT_EQ(menusShown, 1);
}

TEST_F(OnlineTable, ReturningBeforeTheKickSendsTheRejoinAndGivesTheTurnBack) {
    const std::vector<Card> playable{Card(CardRank::Ace, CardSuit::Hearts), Card(CardRank::King, CardSuit::Hearts)};
    ToLocalLead(playable);
    scope->PlayerEnteredTimeout(0);
    screen.Seconds(1);
    TimeOutPopup* popup = online().timeOutPopup();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(screen.Tap(popup->returnButton->node()));
    screen.Seconds(1);
    // The return is a request to the server, sent once for one tap.
    EXPECT_EQ(out.Count(Ids::RejoinAfterTimeout), 1);
    // The test plays no PlayerExitedTimeout here, so the time-out must end through the return
    // alone, without waiting for the server.
    EXPECT_FALSE(online().isLocalPlayerTimedOut());
    EXPECT_TRUE(LocalHand().isPlayingEnabled);
    int playableViews = 0;
    for (auto& c : LocalHand().uicards) playableViews += c->isEnabledForPlaying() ? 1 : 0;
    // The two cards of the prompt made before the time-out are playable again, although no new
    // prompt came.
    EXPECT_EQ(playableViews, 2);
    // Waits longer than a full kick time, so a timer left running behind the closed popup would
    // have fired.
    screen.Seconds(scope->playTimers().kickAfterSecondsOfIdle + 1);
    EXPECT_FALSE(OnCountingMenu()) << "the kick never comes after the return";
}

TEST_F(OnlineTable, ATimedOutSeatsPromptOnlyRestoresItsHand) {
    ToLocalLead({Card(CardRank::Ace, CardSuit::Hearts)});
    scope->PlayerEnteredTimeout(0);
    // A prompt that arrives during the time-out. The hand is shown face up again but stays closed,
    // because the seat has not come back yet.
    scope->PlayerShouldPlayCard(0, {Card(CardRank::Ace, CardSuit::Hearts)});
    screen.Frames(2);
    EXPECT_FALSE(LocalHand().isPlayingEnabled);
    EXPECT_TRUE(LocalHand().IsDisplayedFaceUp());
    // The server's exit from the time-out gives the turn back and closes the popup.
    scope->PlayerExitedTimeout(0);
    screen.Seconds(1);
    EXPECT_TRUE(LocalHand().isPlayingEnabled);
    EXPECT_FALSE(online().timeOutPopup() && online().timeOutPopup()->isVisible());
}

// ---- rejoining

struct RejoinCase {
    Game::Zorva::ZorvaGameState state;
    bool headerShown;
};
// OnlineTable is already a test fixture, so the parameter comes from the plain interface;
// TestWithParam would bring in a second test base.
class RejoinState : public OnlineTable, public ::testing::WithParamInterface<RejoinCase> {};

TEST_P(RejoinState, TheHeaderIsHiddenOnlyWhileBidding) {
    const RejoinCase c = GetParam();
    Game::Zorva::ZorvaRevertData d;
    Game::Zorva::ZorvaPlayerHandler seats;
    d.players = &seats;
    d.targetPlayerIndex = 0;
    d.state = c.state;
    // Scores from earlier hands, as a match in progress would have.
    d.teamTotalScores = {30, 12};
    auto players = std::make_unique<Game::Zorva::ZorvaPlayerHandler>();
    (*players)[0].SetCardsInHand(Hand());
    Multiplayer::Shared::ZorvaRevertSnapshot snapshot{d, std::move(players)};
    scope->RevertGame(std::move(snapshot), static_cast<int>(c.state), "me", 1, 3, 2, 77, 60);
    screen.Frames(3);
    ASSERT_NE(table(), nullptr);
    // The snapshot describes a game under way, so the table skips the countdown.
    EXPECT_EQ(online().preStartView(), nullptr) << "a running match has no lobby";
    // No deal was played: the eight cards come from seat 0 of the snapshot's own player handler.
    EXPECT_EQ(LocalHand().uicards.size(), 8u);
    ZorvaRoundScoreIndicator& header = *table()->table()->parts().header;
    // Half opacity divides shown from hidden, so the check does not depend on the exact alpha.
    EXPECT_EQ(header.canvasGroup->alpha > 0.5f, c.headerShown);
}

INSTANTIATE_TEST_SUITE_P(States, RejoinState,
                         ::testing::Values(RejoinCase{Game::Zorva::ZorvaGameState::Bidding, false},
                                           RejoinCase{Game::Zorva::ZorvaGameState::Playing, true},
                                           RejoinCase{Game::Zorva::ZorvaGameState::DeclaringProjects, true}));

TEST_F(OnlineTable, ARejoinInTheDeclarationsAsksTheLocalSeatAgain) {
    Game::Zorva::ZorvaRevertData d;
    Game::Zorva::ZorvaPlayerHandler seats;
    d.players = &seats;
    d.targetPlayerIndex = 0;
    d.state = Game::Zorva::ZorvaGameState::DeclaringProjects;
    auto players = std::make_unique<Game::Zorva::ZorvaPlayerHandler>();
    (*players)[0].SetCardsInHand(Hand());
    Multiplayer::Shared::ZorvaRevertSnapshot snapshot{d, std::move(players)};
    scope->RevertGame(std::move(snapshot), static_cast<int>(d.state), "me", 1, 3, 2, 77, 61);
    screen.Frames(3);
    // The signal that starts the declarations is not played here, so the table must open the view
    // from the reverted state alone.
    EXPECT_NE(table()->table()->declareView(), nullptr);
}

TEST_F(OnlineTable, AReconnectionAsksToRejoinUntilTheTableIsLeft) {
    ZorvaGameScene& table = Lobby(2);
    StartMatch(55);
    EXPECT_TRUE(table.IsSubscribedToRejoin());
    // Raised by hand, as when the client is back in the matchmaker after a lost connection.
    rejoin->entered.Raise();
    EXPECT_EQ(rejoin->rejoins, 1);
    table.LeaveGameImmediately();
    rejoin->entered.Raise();
    // Leaving must end the subscription. Otherwise this second event would pull the player back
    // into a match already left, and the count would be 2.
    EXPECT_EQ(rejoin->rejoins, 1);
}

// ---- missions

// A signed-in full account for the rating counters, with a dialog stand-in that counts prompts.
class CountingRatingDialogs final : public Services::IRatingDialogs {
public:
    int prompts = 0;
    void ShowRatingPopup(std::function<void(int)>, std::function<void()>) override { ++prompts; }
    void ShowMessage(const Services::RatingText&, const Services::RatingText&, std::optional<std::string>, std::function<void()>,
                     std::function<void()>) override {
        // Messages count as prompts too, so a count of 0 rules out both kinds of dialog.
        ++prompts;
    }
    void OpenSupportChat() override {}
};
class MemoryInts final : public Services::IIntSettings {
public:
    // The std::less<> comparator lets find take a string_view without first building a string.
    std::map<std::string, int, std::less<>> values;
    int GetInt(std::string_view key, int defaultValue) const override {
        auto it = values.find(key);
        // A missing key gives the caller's default and is not stored.
        return it == values.end() ? defaultValue : it->second;
    }
    void SetInt(std::string_view key, int value) override { values[std::string(key)] = value; }
};

struct MissionTable : OnlineTable {
    CountingRatingDialogs dialogs;
    MemoryInts ints;
    MissionTable() {
        // The rating service keeps plain pointers to the members `ints` and `dialogs`, so both
        // must outlive this configuration.
        Services::RatingEnvironment env;
        env.settings = &ints;
        env.dialogs = &dialogs;
        env.isSignedIn = [] { return true; };
        env.profileUserType = [] { return std::optional<std::string>("User"); };
        Services::VelmoAppRatingService::Configure(env);
    }
    // This body runs before the members are destroyed, so the process-wide service lets go of them
    // while they still exist.
    ~MissionTable() override { Services::VelmoAppRatingService::Configure({}); }
    void HoldMissions(int progress, int maxProgress) {
        // One mission with id 31, put in place of the cached set. Its status is left at the
        // default, so a change to Completed comes from the table.
        UserMissions set;
        UserMission m;
        m.id = 31;
        m.progress = progress;
        m.missionSetItem.maxProgress = maxProgress;
        m.missionSetItem.reward = CurrencyAmount(150, 0);
        m.missionSetItem.mission.description = LocalizedString{"Win three games", "اربح ثلاث مباريات"};
        set.missions.push_back(m);
        GameServices::API()->UserMissions().EditActiveMissions() = set;
    }
    // Call HoldMissions first: front() needs a mission in the list. It reads the cached set
    // itself, so it shows what the table has changed.
    const UserMission& Held() const { return GameServices::API()->UserMissions().ActiveMissions()->missions.front(); }
};

TEST_F(MissionTable, TheLastStepShowsTheNoticeAndCountsForTheRatingWithoutAsking) {
    // One step short of the target, so the single increment below completes it: 2 + 1 = 3.
    HoldMissions(2, 3);
    Lobby(2);
    StartMatch(55);
    // With one reward left before the rating prompt, this mission brings the count to 0, the point
    // at which a prompt could come.
    Services::VelmoAppRatingService::SetNumMissionRewardsLeft(1);
    // The signal carries the mission's id and no amount; the client adds the one step itself.
    scope->OnMissionProgressIncremented(31);
    screen.Frames(2);
    EXPECT_EQ(Held().progress, 3);
    EXPECT_EQ(Held().status, MissionStatus::Completed);
    auto notices = Popups<MissionCompletedNotificationPopup>();
    ASSERT_EQ(notices.size(), 1u);
    // The mission holds an English and an Arabic text, and the notice takes the one for the
    // current language.
    EXPECT_EQ(notices.front()->descriptionLabel->text(), "Win three games");
    EXPECT_EQ(Services::VelmoAppRatingService::NumMissionRewardsLeft(), 0) << "counted";
    EXPECT_EQ(dialogs.prompts, 0) << "the last count would prompt, but the table never asks";
    EXPECT_TRUE(Popups<DialogPopup>().empty());
    screen.Seconds(4);
    EXPECT_TRUE(Popups<MissionCompletedNotificationPopup>().empty()) << "the notice hides itself";
}

TEST_F(MissionTable, AStepShortOfTheTargetOrAnUnknownMissionShowsNothing) {
    HoldMissions(0, 3);
    Lobby(2);
    scope->OnMissionProgressIncremented(31);
    // No mission 99 is held, so this must leave mission 31 alone: its progress stays at 1 of 3.
    scope->OnMissionProgressIncremented(99);
    screen.Frames(2);
    EXPECT_EQ(Held().progress, 1);
    EXPECT_EQ(Held().status, MissionStatus::Started);
    EXPECT_TRUE(Popups<MissionCompletedNotificationPopup>().empty());
}

// ---- rewards: resolution and the cached values

struct ResolveCase {
    const char* name;
    Venue venue;
    bool won;
    bool season;
    // The expected values. nullopt means the reward is not displayed at all, which is not the same
    // as 0.
    std::optional<int> coins, xp, score;
};

class ResolveRewards : public ::testing::TestWithParam<ResolveCase> {};

// A venue that pays by finishing place. The plain win and loss entries (30 and 5 experience, no
// coins) stay in the map beside places 1 and 2, so a result of 300 coins and 60 experience proves
// that the place was preferred.
Venue Positional() {
    Venue v = VenueOf(5, 0, VenueRankStyle::Ranked, std::nullopt, 30, std::nullopt, 5);
    v.outcomeType = VenueOutcomeType::Positional;
    OutcomeMap<Reward> map;
    for (const auto& [k, r] : v.rewards.rewards.Entries()) map.Add(k, r);
    map.Add(std::make_shared<FinishOutcome>(1), RewardOf(300, 60));
    map.Add(std::make_shared<FinishOutcome>(2), RewardOf(50, 15));
    v.rewards = OutcomeRewards(std::move(map));
    return v;
}

TEST_P(ResolveRewards, GivesWhatTheVenueNames) {
    const ResolveCase& c = GetParam();
    // The profile has no score info, so the season increment comes from rank 1.
    UserProfile profile;
    const GameOverRewards r = ResolveGameOverRewards(&c.venue, c.won, c.season ? std::optional<Season>(RankedSeason()) : std::nullopt, &profile);
    EXPECT_EQ(r.coins, c.coins) << c.name;
    EXPECT_EQ(r.xp, c.xp) << c.name;
    EXPECT_EQ(r.seasonScoreReward, c.score) << c.name;
    // Tests whether the optionals hold something, not whether they are above zero: a loss with 0
    // coins still counts as having rewards to display.
    EXPECT_EQ(r.any(), c.coins || c.xp || c.score) << c.name;
}

// Coins and experience treat zero differently: 0 coins stay as 0, while 0 experience becomes
// absent. The positional cases still get +20 and -10, because the season names no places and the
// win or loss entry is used.
INSTANTIATE_TEST_SUITE_P(
    Table, ResolveRewards,
    ::testing::Values(ResolveCase{"ranked win", VenueOf(2, 200, VenueRankStyle::Ranked, 450, 40, 0, 10), true, true, 450, 40, 20},
                      ResolveCase{"ranked loss: 0 coins still shown", VenueOf(2, 200, VenueRankStyle::Ranked, 450, 40, 0, 10), false,
                                  true, 0, 10, -10},
                      ResolveCase{"0 xp hides the experience", VenueOf(2, 0, VenueRankStyle::Ranked, 100, 0, 0, 0), true, true, 100,
                                  std::nullopt, 20},
                      ResolveCase{"no currency: no coins", VenueOf(2, 0, VenueRankStyle::Ranked, std::nullopt, 40, std::nullopt, 0),
                                  true, true, std::nullopt, 40, 20},
                      ResolveCase{"friendly: no season score", VenueOf(4, 0, VenueRankStyle::Friendly, 0, 20, 0, 5), true, true, 0, 20,
                                  std::nullopt},
                      ResolveCase{"no running season", VenueOf(2, 0, VenueRankStyle::Ranked, 450, 40, 0, 10), true, false, 450, 40,
                                  std::nullopt},
                      ResolveCase{"positional win", Positional(), true, true, 300, 60, 20},
                      ResolveCase{"positional loss", Positional(), false, true, 50, 15, -10}));

TEST(GameOverRewardsTest, NoVenueGivesNothing) {
    // A missing venue ends the matter before the season or the profile is needed: the win and the
    // running season give nothing, and the null profile does no harm.
    EXPECT_FALSE(ResolveGameOverRewards(nullptr, true, RankedSeason(), nullptr).any());
}

TEST(GameOverRewardsTest, APositionalIncrementIsPreferredToTheWinOrLossOne) {
    Venue v = Positional();
    Season s = RankedSeason();
    OutcomeMap<std::int32_t> inc;
    inc.Add(std::make_shared<FinishOutcome>(1), 35);
    inc.Add(std::make_shared<WinOutcome>(), 20);
    // Only rank 1 gets the table with a first-place entry, so 35 comes from there and the win's 20
    // in the same table is passed over.
    s.ranks.ranks[0].outcomeRankIncrements = OutcomeRankIncrements(std::move(inc));
    UserProfile profile;
    EXPECT_EQ(ResolveGameOverRewards(&v, true, s, &profile).seasonScoreReward, 35);
    // A rank-3 player reads rank 3's table.
    profile.activeScoreInfo = SeasonScoreInfo{2, 250, 3};
    // The other ranks kept the plain win and loss entries, so a positional win falls back to the
    // win's 20.
    EXPECT_EQ(ResolveGameOverRewards(&v, true, s, &profile).seasonScoreReward, 20);
}

TEST(GameOverRewardsTest, AbsentAmountsChangeNothingTheyDoNotName) {
    Wallet wallet;
    wallet.balance = CurrencyAmount(500, 3);
    UserProfile profile;
    profile.xp = 90;
    profile.level = 1;
    const auto levels = Levels();
    // Coins only: experience, level and season score stay; no score info appears.
    GameOverRewards coinsOnly;
    // Set, but zero: the coin path is taken and the balance comes out unchanged.
    coinsOnly.coins = 0;
    EXPECT_EQ(ApplyGameOverRewards(coinsOnly, &wallet, &profile, RankedSeason(), &levels), 0);
    EXPECT_EQ(wallet.balance, CurrencyAmount(500, 3));
    EXPECT_EQ(profile.xp, 90);
    EXPECT_FALSE(profile.activeScoreInfo) << "no season amount, no score record";
    // Experience across a level: the level follows and its gems come with it.
    GameOverRewards xp;
    xp.xp = 40;
    // The return value is the gems gained by levelling. 90 + 40 = 130 passes 100, which brings 2
    // gems, and they are already added to the wallet: 3 + 2 = 5.
    EXPECT_EQ(ApplyGameOverRewards(xp, &wallet, &profile, RankedSeason(), &levels), 2);
    EXPECT_EQ(profile.xp, 130);
    EXPECT_EQ(profile.level, 2);
    EXPECT_EQ(wallet.balance, CurrencyAmount(500, 5));
    // A season score for a player without score info: a new record, rank by the new score.
    GameOverRewards score;
    score.seasonScoreReward = 120;
    ApplyGameOverRewards(score, &wallet, &profile, RankedSeason(7), &levels);
    ASSERT_TRUE(profile.activeScoreInfo);
    EXPECT_EQ(profile.activeScoreInfo->score, 120);
    // 120 lies within 100 to 199, so the new record starts at rank 2, not at rank 1.
    EXPECT_EQ(profile.activeScoreInfo->rank, 2);
    EXPECT_EQ(profile.activeScoreInfo->seasonId, 7);
    // Outside a season the record keeps its score with season 0 and rank 1.
    ApplyGameOverRewards(score, &wallet, &profile, std::nullopt, &levels);
    // The score still adds up, 120 + 120 = 240. Within the season that would be rank 3, but
    // without one there are no ranks to look it up in.
    EXPECT_EQ(profile.activeScoreInfo->score, 240);
    EXPECT_EQ(profile.activeScoreInfo->seasonId, 0);
    EXPECT_EQ(profile.activeScoreInfo->rank, 1);
    // A score that no rank covers gets rank 1.
    Season narrow = RankedSeason();
    // Leaves just rank 1, 0 to 99. The record is cleared below, so the score starts from nothing
    // and becomes 120, which is outside that range.
    narrow.ranks.ranks.resize(1);
    profile.activeScoreInfo.reset();
    ApplyGameOverRewards(score, &wallet, &profile, narrow, &levels);
    EXPECT_EQ(profile.activeScoreInfo->rank, 1);
}

// ---- the end of the match

struct GameOverTable : OnlineTable {
    // Goes from the start of the match straight to its end with no cards dealt, as the popup needs
    // just the totals and the winner. The entry cost has been taken by then.
    ZorvaGameOverPopup& EndMatch(int venue, bool localWins, int seat = 0) {
        Lobby(venue, seat);
        StartMatch(55);
        scope->TotalScoresChanged({localWins ? 160 : 40, localWins ? 40 : 160});
        // Facing seats share a side, so the side is the seat modulo 2. For seat 2 a win passes 0
        // and a loss passes (2 + 1) % 2 = 1.
        scope->GameEnded(localWins ? seat % 2 : (seat + 1) % 2);
        screen.Frames(3);
        auto overs = Popups<ZorvaGameOverPopup>();
        EXPECT_EQ(overs.size(), 1u);
        return *overs.front();
    }
};

TEST_F(GameOverTable, TheRewardsAreCountedAndTheCachedValuesFollowAtThreeSeconds) {
    // The season has to be in the cache before the match ends, or the rewards would be resolved
    // without a season score.
    GameServices::API()->Seasons().Seasons().OverrideValue({RankedSeason()});
    ZorvaGameOverPopup& over = EndMatch(2, true);
    EXPECT_TRUE(over.LastResolvedHadDisplayableRewards);
    EXPECT_FALSE(table()->autoRejoinMatchOnReconnect) << "a finished match is not rejoined";
    // The server's figures replace the table's at the next read.
    EXPECT_TRUE(UserState::Wallet().isDirty());
    EXPECT_TRUE(UserState::Profile().isDirty());
    // The entry cost is gone, 1000 - 200, and the reward is not added yet. A value marked dirty
    // can still be read.
    EXPECT_EQ(Coins(), 800);
    screen.Seconds(3.1);
    EXPECT_EQ(Coins(), 800 + 450);
    // 90 + 40 = 130, which passes 100: the next checks expect level 2 and its 2 gems.
    EXPECT_EQ(UserState::Profile().value()->xp, 130);
    EXPECT_EQ(UserState::Profile().value()->level, 2);
    EXPECT_EQ(UserState::Wallet().value()->balance.gems, 5 + 2);
    ASSERT_TRUE(UserState::Profile().value()->activeScoreInfo);
    // There was no score record before, so the win's 20 points are the whole score.
    EXPECT_EQ(UserState::Profile().value()->activeScoreInfo->score, 20);
    // The counts run 2 s from 4 s, held 1.5 s by the level-up card.
    screen.Seconds(4.5);
    GameOverRewardsPanel& panel = *over.rewardsCounters;
    // 3.1 s and 4.5 s make 7.6 s, just past the end of the counts at 4 + 2 + 1.5 = 7.5 s, so the
    // label shows the final 800 + 450.
    EXPECT_EQ(panel.coinReward.currentAmountLabel->TextField()->text(), "1250");
    EXPECT_TRUE(panel.xpReward.root.Get()->activeSelf());
    EXPECT_TRUE(panel.levelUpShown());
    EXPECT_FALSE(over.isShowingScores) << "with rewards the counters show first";
}

// The level-up card and then the rank-up card, each holding every other count for its 1.5 s: the
// values fade out (0.25 s), the card in (0.25 s), stays (0.5 s), fades out and gives way to the
// values (0.25 s each). Experience 90 + 40 passes level 2 at 100 first; the season score 90 + 20
// passes rank 2 at 100 later in the count.
TEST_F(GameOverTable, TheLevelUpAndRankUpCardsPlayInTurnWhileEveryOtherCountWaits) {
    using Counter = GameOverRewardsPanel::Counter;
    GameServices::API()->Seasons().Seasons().OverrideValue({RankedSeason()});
    API::Contracts::UserProfile profile = *UserState::Profile().value();
    // Season 2, the id RankedSeason gives by default, with 90 points at rank 1.
    profile.activeScoreInfo = SeasonScoreInfo{2, 90, 1};
    UserState::Profile().OverrideValue(profile);
    ZorvaGameOverPopup& over = EndMatch(2, true);
    GameOverRewardsPanel& panel = *over.rewardsCounters;
    Counter& xp = panel.xpReward;
    Counter& rank = panel.rankReward;
    // Just before the counts begin at 4 s, so the labels still show the old values, while the
    // cached wallet already holds the reward.
    screen.Seconds(3.9);
    // A wallet display: told again as each count ends.
    std::vector<int> shownCoins;
    auto display = std::make_shared<std::function<void(const Wallet&)>>([&](const Wallet& w) { shownCoins.push_back(w.balance.coins); });
    UserState::Wallet().OverrideValue(*UserState::Wallet().value());  // fresh, so binding fetches nothing
    UserState::Wallet().Bind(display, API::Client::BindCallbackOptions::NewObjectOnly);
    // Binding may report the present value at once; this drops it, so the list holds just the
    // notices that come later.
    shownCoins.clear();
    EXPECT_EQ(xp.stepLabel->text(), "Level 1");
    // The last value of the step: level 2 begins at 100, so level 1 ends at 99.
    EXPECT_EQ(xp.maxAmountLabel->text(), "99");
    EXPECT_EQ(rank.maxAmountLabel->text(), "99");
    const auto text = [](const Counter& c) { return c.currentAmountLabel->TextField()->text(); };
    // Frames until a card starts; the seconds it took.
    const auto untilCard = [&] {
        double t = 0;
        // Stops after 2 s, so a card that never comes fails the test and does not hang it.
        while (!panel.steppingUp() && t < 2) {
            screen.Frames(1);
            t += 1.0 / 60;
        }
        return t;
    };
    // The card's course, in seconds into it: the values' and the card's alpha (-1: on the way).
    struct Step {
        double at;
        float values, card;
    };
    // One sample from the middle of each phase. At 0.12 s the values are fading out, at 0.37 s the
    // card is coming in, at 0.75 s it is fully on, at 1.12 s it is going, and at 1.37 s the values
    // are returning.
    const std::vector<Step> course = {{0.12, -1, 0}, {0.37, 0, -1}, {0.75, 0, 1}, {1.12, 0, -1}, {1.37, -1, 0}};
    const auto playCard = [&](Counter& c, std::vector<const Counter*> waiting) {
        std::vector<std::string> held;
        // Records the numbers as the card starts, for comparison at each sample.
        for (const Counter* w : waiting) held.push_back(text(*w));
        double into = 0;
        for (const Step& step : course) {
            // The times count from the card's start, so only the difference is waited: from 0.12
            // to 0.37 s that is 0.25 s.
            screen.Seconds(step.at - into);
            into = step.at;
            SCOPED_TRACE(step.at);
            for (const auto& [shown, wanted] : {std::pair{c.valuesAndSliderCanvasGroup->alpha, step.values},
                                                std::pair{c.upCanvasGroup->alpha, step.card}}) {
                if (wanted >= 0) EXPECT_FLOAT_EQ(shown, wanted);
                else {
                    EXPECT_GT(shown, 0.f);
                    EXPECT_LT(shown, 1.f);
                }
            }
            for (std::size_t i = 0; i < waiting.size(); ++i) EXPECT_EQ(text(*waiting[i]), held[i]) << "every other count waits";
        }
        // Runs 0.1 s past the card's 1.5 s. The other counts move again in that time, and the
        // expected wait for the next card allows for it.
        screen.Seconds(1.6 - into);
        EXPECT_FLOAT_EQ(c.valuesAndSliderCanvasGroup->alpha, 1.f);
        EXPECT_FALSE(panel.steppingUp());
    };

    // The count slows towards its end. Experience has to cover 10 of 40, a quarter, which a
    // quadratic ease-out over 2 s reaches at 2 x (1 - √0.75) = 0.27 s. The season score has to
    // cover 10 of 20, a half, reached at 0.59 s, which is 0.32 s later.
    EXPECT_NEAR(3.9 + untilCard(), 4.27, 0.05);
    ASSERT_TRUE(panel.steppingUp());
    EXPECT_FALSE(panel.levelUpShown()) << "shown when the card has gone";
    EXPECT_EQ(xp.levelGemsLabel->text(), "<sprite name=Gem>+2");
    const std::string coinsAtCard = text(panel.coinReward);
    // The experience counter is among the waiting ones too: its own number also stands still while
    // its card plays.
    playCard(xp, {&panel.coinReward, &xp, &rank});
    EXPECT_TRUE(panel.levelUpShown());
    EXPECT_EQ(xp.stepLabel->text(), "Level 2");
    // Level 3 begins at 250, so level 2 ends at 249.
    EXPECT_EQ(xp.maxAmountLabel->text(), "249");
    EXPECT_NE(text(panel.coinReward), coinsAtCard) << "the counts go on";

    // The season score's count reaches 100 about 0.32 s of counting after the first card; 0.1 s of
    // that ran since the card ended.
    EXPECT_NEAR(untilCard(), 0.22, 0.05);
    ASSERT_TRUE(panel.steppingUp());
    EXPECT_FALSE(panel.rankUpShown());
    playCard(rank, {&panel.coinReward, &xp, &rank});
    // The experience ends at 130, well below the 250 of level 3, so its card must not come back
    // during the rank-up.
    EXPECT_FLOAT_EQ(xp.upCanvasGroup->alpha, 0.f) << "no second level-up";
    EXPECT_TRUE(panel.rankUpShown());
    EXPECT_EQ(rank.stepLabel->text(), "Rank 2");
    EXPECT_EQ(rank.maxAmountLabel->text(), "199");
    screen.Seconds(2);
    EXPECT_FALSE(panel.steppingUp());
    EXPECT_EQ(text(panel.coinReward), "1250");
    EXPECT_EQ(text(xp), "130");
    EXPECT_EQ(text(rank), "110");
    // The cached wallet was credited before this display was bound, so the notices carry the final
    // 800 + 450 and not a number from the middle of the count.
    EXPECT_EQ(shownCoins, (std::vector<int>{1250, 1250, 1250})) << "one notice per counter, after its count";
    // The display writes to shownCoins, a local of this test, and the wallet outlives it, so it
    // has to be unbound here.
    UserState::Wallet().Unbind(display);
}

// The season score counts no further than the top rank reaches, so a win near the top never
// counts into a score no rank covers.
TEST_F(GameOverTable, TheSeasonScoreCountStopsAtTheTopRank) {
    Season season = RankedSeason();
    season.ranks.ranks.resize(2);  // 0..99 and 100..199
    GameServices::API()->Seasons().Seasons().OverrideValue({season});
    API::Contracts::UserProfile profile = *UserState::Profile().value();
    // 190 + 20 would be 210, past the 199 at which rank 2 now ends, so the count has to stop at
    // 199.
    profile.activeScoreInfo = SeasonScoreInfo{2, 190, 2};
    UserState::Profile().OverrideValue(profile);
    // Started before the match ends, so it covers the whole count.
    Core::LogCapture log;
    ZorvaGameOverPopup& over = EndMatch(2, true);
    screen.Seconds(10);
    GameOverRewardsPanel& panel = *over.rewardsCounters;
    ASSERT_TRUE(panel.rankReward.active);
    EXPECT_EQ(panel.rankReward.currentAmountLabel->TextField()->text(), "199");
    EXPECT_FALSE(log.Contains("No rank was found for the score"));
}

// Closing the popup while a card is on lets every animation it held play on.
TEST_F(GameOverTable, AnAnimationHeldByTheLevelUpCardPlaysOnWhenThePopupGoes) {
    ZorvaGameOverPopup& over = EndMatch(2, true);
    float probe = 0;
    // An animation of 20 s that has nothing to do with the popup: it cannot finish by itself
    // during the test, so when it stops, the card is holding it.
    Engine::Tween elsewhere = world.tweens().VirtualFloat(0, 1, 20, [&](float v) { probe = v; });
    GameOverRewardsPanel& panel = *over.rewardsCounters;
    screen.Seconds(4);
    for (int i = 0; i < 60 && !panel.steppingUp(); ++i) screen.Frames(1);
    ASSERT_TRUE(panel.steppingUp());
    // The card holds the animations of the whole world, not just those of its own panel.
    EXPECT_FALSE(elsewhere.IsPlaying());
    const float held = probe;
    screen.Seconds(0.5);
    EXPECT_EQ(probe, held);
    // Only 0.5 s into a card of 1.5 s, so it cannot end in the usual way. Destroying the popup has
    // to release what it held, or this animation would stand still for good.
    over.node().DestroyImmediate();
    screen.Seconds(0.5);
    EXPECT_TRUE(elsewhere.IsPlaying());
    EXPECT_GT(probe, held);
    // The callback writes to `probe`, a local of this test, so the animation must not run on after
    // it.
    elsewhere.Kill();
}

TEST_F(GameOverTable, AFriendlyMatchWithoutRewardsOpensTheScoreSheet) {
    // Replaces the fixture's venue 4, which gives experience. With no currency and 0 experience,
    // there is nothing to display for a friendly match.
    SetVenues({VenueOf(4, 0, VenueRankStyle::Friendly, std::nullopt, 0, std::nullopt, 0)});
    ZorvaGameOverPopup& over = EndMatch(4, false);
    screen.Seconds(3.5);
    EXPECT_FALSE(over.LastResolvedHadDisplayableRewards);
    EXPECT_TRUE(over.isShowingScores);
    // Venue 4 has no entry cost and no prize, so the starting balance is untouched.
    EXPECT_EQ(Coins(), 1000);
}

TEST_F(GameOverTable, PlayAgainMatchmakesIntoTheVenueAndItsResultsAreHandled) {
    ZorvaGameOverPopup& over = EndMatch(2, true);
    screen.Seconds(4);
    // A tracking reference: it turns false once the popup is destroyed, where a plain pointer
    // would dangle.
    Engine::Ref<ZorvaGameOverPopup> popup(&over);
    ASSERT_TRUE(screen.Tap(over.playAgainButton->node()));
    screen.Frames(2);
    EXPECT_EQ(playAgain->started, std::vector<int>{2});
    ASSERT_TRUE(popup) << "the popup waits, hidden, for the matchmaking to end";
    // The player's own cancelling needs no explanation, so no dialog comes; the failed venue check
    // that follows opens one.
    playAgain->results.Raise(Multiplayer::Client::MatchmakingResult::Canceled);
    screen.Frames(2);
    EXPECT_TRUE(Popups<DialogPopup>().empty());
    playAgain->results.Raise(Multiplayer::Client::MatchmakingResult::VenueValidationFailed);
    screen.Frames(2);
    ASSERT_EQ(Popups<DialogPopup>().size(), 1u);
    // Without a connection the not-connected dialog offers to try again.
    playAgain->active = false;
    // Called directly, since the popup and its button are hidden by now.
    popup->OnPlayAgain();
    screen.Frames(2);
    // The dialog of the failed venue check is still open, so the new one makes two. No second
    // venue was recorded, as matchmaking is not tried without a connection.
    EXPECT_EQ(Popups<DialogPopup>().size(), 2u);
    EXPECT_EQ(playAgain->started.size(), 1u);
}

TEST_F(GameOverTable, TheReportPanelListsTheOtherSeatsInOrderAndRemembersReports) {
    // The local player sits in seat 2, so the rows cannot simply follow the seat numbers.
    ZorvaGameOverPopup& over = EndMatch(2, true, 2);
    screen.Seconds(4);
    ASSERT_TRUE(over.reportPlayersButton->node().activeSelf()) << "a person sat at the table";
    ReportPlayersPopup& panel = *over.reportPlayersPanel;
    std::vector<int> seats;
    for (const auto& row : panel.reportPlayers) seats.push_back(row.seatIndex);
    // Starts at the seat after the local one and wraps round: 3, then 0, then 1.
    EXPECT_EQ(seats, (std::vector<int>{3, 0, 1}));
    int sent = 0;
    // Takes the place of the real sending, so nothing goes out and the arguments can be checked.
    panel.sendReport = [&](const Game::Zorva::ZorvaPlayer& p, int matchId) {
        EXPECT_EQ(p.seatingIndex, 3);
        EXPECT_EQ(matchId, 55);
        ++sent;
    };
    over.OnReportPlayers(true);
    EXPECT_TRUE(over.reportArea.Get()->activeSelf());
    EXPECT_FALSE(over.buttonsCanvas->interactable);
    // Row 1 is seat 0, which Lobby filled with a computer player. Only row 0, seat 3, is a person
    // here.
    EXPECT_FALSE(panel.reportPlayers[1].reportButton->interactable()) << "a computer seat cannot be reported";
    // The argument is the row, not the seat. The second call for the same row must send nothing.
    panel.Report(0);
    panel.Report(0);
    EXPECT_EQ(sent, 1);
    // Reports are remembered by seat number, here 3 for row 0, and on the table, so they do not
    // depend on this panel.
    EXPECT_TRUE(online().reportedPlayerIndexes().count(3));
    over.OnReportPlayers(false);
    EXPECT_FALSE(over.reportArea.Get()->activeSelf());
    EXPECT_TRUE(over.buttonsCanvas->interactable);
}

TEST_F(OnlineTable, AKickTimeOfTwentyPointSevenCountsTwentyDownToZeroOverTheWholeTime) {
    Lobby(2);
    // Opened directly on the table and not through a time-out, so the test can choose the length
    // itself.
    TimeOutPopup& popup = table()->ShowPopup(Template<TimeOutPopup>(TimeOutPopup::kTemplate));
    int expired = 0, returned = 0;
    popup.Initialize(20.7f, [&] { ++returned; }, [&] { ++expired; });
    screen.Frames(1);
    EXPECT_EQ(popup.kickTimerLabel->TextField()->text(), "20");
    // With the frame already run this makes 10.35 s, exactly half of 20.7, and the label stands at
    // half of 20.
    screen.Seconds(10.35 - Kit::ScreenHarness::kFrame);
    EXPECT_EQ(popup.kickTimerLabel->TextField()->text(), "10");
    // 20.55 s in all: the whole 20 s are over, but the last fraction still belongs to the player.
    screen.Seconds(10.2);
    EXPECT_EQ(expired, 0) << "not before the whole 20.7 s";
    // 20.85 s in all, just past 20.7. The expiry comes once and does not also call the return
    // handler.
    screen.Seconds(0.3);
    EXPECT_EQ(expired, 1);
    EXPECT_EQ(popup.kickTimerLabel->TextField()->text(), "0");
    EXPECT_EQ(returned, 0);
}

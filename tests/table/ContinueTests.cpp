// Continuing a saved game: the table drawn from the replayed record shows what the table that played
// the game shows, at stop points in every state of a hand; the local hand's face, the declarations
// and the previous trick by the rules of the rebuild; a table closed mid-hand continues with its
// prompt raised again; a saved game that does not continue is set aside and the user told.
#include <fstream>

#include "TableGameFixture.h"
#include "TableModel.h"
#include "../ui/TextTestSupport.h"
#include "app/shell/DialogPopup.h"
#include "rules/zorva/ZorvaGameHistory.h"

using namespace TableTest;
using Game::Common::Card;
using Game::Common::CardSuit;

namespace {

struct ContinueCase {
    int seed;
    bool animations;
};

// GoogleTest prints the parameter with this operator, also through PrintToString in the messages
// below, so a failure reads "seed 4 animated" instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const ContinueCase& c) {
    return out << "seed " << c.seed << (c.animations ? " animated" : " instant");
}

// Computer seats think longer than a comparison takes, so nothing moves between a stop and its
// check; shown declarations stay up through their trick.
ZorvaOptions SteadyOptions(bool animations) {
    ZorvaOptions options = BriskOptions(61);
    ZorvaVenuePlayTimers t = *options.playTimers;
    // The comparison lets the live game run on for the settling frames, 70 when animated and 20
    // when not. The delays must outlast them, or a computer seat would move and the two tables
    // would no longer show the same moment.
    t.delayAIBid = animations ? 2.f : 0.5f;
    t.delayAIPlay = animations ? 2.f : 0.5f;
    t.delayEndTrick = animations ? 2.f : 0.5f;
    t.projectDisplayTimer = 600.f;
    // The redraw at the end of a hand waits up to 200 extra frames before it settles, and the next
    // hand must not begin meanwhile.
    t.postRoundDelay = 6.f;
    options.playTimers = t;
    return options;
}

// Both ends are included. The test relies on the order in which the states are declared in the
// enum.
bool InState(ZorvaGameState s, ZorvaGameState from, ZorvaGameState to) { return s >= from && s <= to; }

class ContinuedTable : public TableFixture, public ::testing::WithParamInterface<ContinueCase> {
protected:
    ZorvaGameScene* scene = nullptr;
    bool animations = false;
    // Frames a freshly drawn table gets to come to rest before it is captured; the test body
    // replaces the value to suit the animations.
    int settle = 10;
    std::set<ZorvaGameState> statesCompared;
    // Counters that show the checks were really reached. A rule tested only under a condition
    // would pass silently if the condition never arose, so the test requires some of these to be
    // above zero and records others as properties.
    int comparisons = 0, declarationStops = 0, revealStops = 0, previousStops = 0, faceDownBids = 0;

    ZorvaGameCore& game() const { return *scene->game(); }
    ZorvaPlayer& local() const {
        for (ZorvaPlayer* p : game().Players().AllPlayers())
            if (p->isLocal()) return *p;
        throw std::logic_error("no local seat");
    }

    // A new table scene beside the one that plays (it is not the host's current scene).
    ZorvaGameScene& Twin() {
        // The twin lives in the same world and canvas as the live scene, so every frame run for it
        // also advances the live game. The caller destroys it after the comparison.
        ZorvaGameScene& twin = Template<ZorvaGameScene>(ZorvaGameScene::kTemplate).Instantiate(world, &canvas);
        twin.SetEnableAnimations(animations);
        return twin;
    }

    // The live table against a table continued from the record as it stands.
    void CompareWithContinued(const std::string& where) {
        // State and record are taken before any frame runs, so they describe the same moment. The
        // history goes through bytes and back, which makes the comparison cover saving and loading
        // as well as replaying.
        const ZorvaGameState state = game().state();
        const auto bytes = game().gameHistory()->Serialize();
        ZorvaGameScene& twin = Twin();
        twin.InitializeWithEngine(ZorvaSinglePlayerEngine::LoadConfiguredGame(ZorvaGameHistory::Deserialize(bytes), {}), true);
        ASSERT_EQ(twin.game()->state(), state) << where;
        screen.Frames(settle);
        // The continued local hand is in its sorted order whenever it shows its face.
        if (UICardLayout* hand = twin.table()->Seat(local().seatingIndex)->cardLayout.Get(); hand && hand->IsDisplayedFaceUp()) {
            std::vector<std::string> before, after;
            for (const auto& v : hand->uicards) before.push_back(Code(v.Get()));
            hand->SortHand();
            for (const auto& v : hand->uicards) after.push_back(Code(v.Get()));
            EXPECT_EQ(before, after) << where << ": the continued hand is sorted";
        }
        // Shown declarations hide on a timer from the second trick on, which a rebuild cannot know.
        const bool declarations = game().roundTricks().size() <= 1;
        // One flag serves both captures; with different values the models would not be comparable.
        // It is true while at most one trick of the hand is complete.
        const TableModel live = Capture(*scene->table(), declarations);
        const TableModel rebuilt = Capture(*twin.table(), declarations);
        EXPECT_EQ(live, rebuilt) << where << "\nplayed:\n" << live.Describe() << "continued:\n" << rebuilt.Describe();
        // Two equal tables can both be wrong, so the rebuilt one is also held against rules read
        // from the game state.
        CheckRebuildRules(*twin.game(), rebuilt, where);
        statesCompared.insert(state);
        ++comparisons;
        twin.node().Destroy();
        screen.Frames(1);
    }

    // The live table against a second table drawn from the live game in place (any state).
    void CompareWithRedrawn(const std::string& where, int extraFrames = 0) {
        // A trick still flying home is waited for: the redrawn table has none.
        screen.Frames(extraFrames);
        ZorvaGameScene& twin = Twin();
        {
            // The table is drawn from the live game object itself, with no record or replay
            // between; the twin scene lends its parts. The inner block ends the table's life
            // before the twin's node is destroyed.
            ZorvaTable redrawn(game(), twin, twin.tableParts, animations);
            redrawn.RebuildUIFromGameState();
            screen.Frames(settle);
            const bool declarations = game().roundTricks().size() <= 1;
            const TableModel live = Capture(*scene->table(), declarations);
            const TableModel rebuilt = Capture(redrawn, declarations);
            EXPECT_EQ(live, rebuilt) << where << "\nplayed:\n" << live.Describe() << "redrawn:\n" << rebuilt.Describe();
            CheckRebuildRules(game(), rebuilt, where);
            statesCompared.insert(game().state());
            ++comparisons;
        }
        twin.node().Destroy();
        screen.Frames(1);
    }

    // What the rebuild must show whatever the incremental table did.
    void CheckRebuildRules(ZorvaGameCore& g, const TableModel& m, const std::string& where) {
        const ZorvaGameState state = g.state();
        const ZorvaPlayer* me = nullptr;
        for (ZorvaPlayer* p : g.Players().AllPlayers())
            if (p->isLocal()) me = p;
        ASSERT_NE(me, nullptr);
        const SeatModel& mine = m.seats[static_cast<std::size_t>(me->seatingIndex)];
        if (state == ZorvaGameState::Bidding) {
            // While another seat bids the local hand has to be face down, and those stops are
            // counted. The check works both ways: face up out of turn fails, and so does face down
            // in turn.
            const bool myTurn = g.Players().ActivePlayer == me;
            EXPECT_EQ(mine.faceUp, myTurn) << where << ": during the bidding the hand shows only in its own turn";
            if (!myTurn) ++faceDownBids;
        }
        // The range runs from Doubling to TrickEnding inclusive. An empty hand is left out, as it
        // has no face to show after the last card is played.
        if (InState(state, ZorvaGameState::Doubling, ZorvaGameState::TrickEnding) && !mine.hand.empty()) {
            EXPECT_TRUE(mine.faceUp) << where << ": from the doubling on the hand is face up";
        }
        const std::size_t completed = g.roundTricks().size();
        // Three completed tricks during Playing require a previous trick on the table. With none
        // or eight completed, or in another state such as Bidding, the place must be empty,
        // because the comparison below tests both directions.
        const bool previousDue = completed >= 1 && completed <= 7 &&
                                 (state == ZorvaGameState::Playing || state == ZorvaGameState::TrickEnding);
        EXPECT_EQ(!m.previousTrick.empty(), previousDue) << where << ": previous trick with " << completed << " tricks done";
        if (previousDue) ++previousStops;
        // Declarations: types only in the first trick (of seats that played), cards in the second.
        for (int s = 0; s < 4; ++s) {
            const std::string& shown = m.seats[static_cast<std::size_t>(s)].declarations;
            if (shown.empty()) continue;
            const ZorvaTrick* trick = g.currentTrick();
            const bool played = trick && std::find(trick->players.begin(), trick->players.end(), &g.Players()[s]) != trick->players.end();
            if (completed == 0 && state != ZorvaGameState::DeclaringProjects) {
                EXPECT_TRUE(played) << where << ": seat " << s << " shows declarations before its first card";
                EXPECT_EQ(shown.find("+cards"), std::string::npos) << where << ": the first trick shows types only";
                ++declarationStops;
            } else if (completed == 1) {
                EXPECT_TRUE(played) << where << ": seat " << s << " revealed before it played";
                EXPECT_NE(shown.find("+cards"), std::string::npos) << where;
                ++revealStops;
            }
        }
    }
};

// One decision of the local seat, varied so that every kind of prompt comes up over a few hands.
class VariedAnswers {
public:
    explicit VariedAnswers(ZorvaGameCore& g) : g_(g) {}
    // Tries to answer whatever the game is waiting for and returns true when the engine accepted.
    // False means that nothing is due from this seat or the move was refused, and the caller asks
    // again on a later frame. An exception from the engine counts as false.
    bool Answer(ZorvaPlayer& me) {
        try {
            switch (g_.state()) {
                case ZorvaGameState::Bidding: {
                    if (g_.Players().ActivePlayer != &me) return false;
                    const ZorvaBidType order[] = {ZorvaBidType::Hokum, ZorvaBidType::San, ZorvaBidType::Pass, ZorvaBidType::Ashkal};
                    // The search starts at a different bid as turn_ grows and takes the first
                    // legal one. With turn_ at 1 it tries San, Pass, Ashkal and then Hokum.
                    for (int i = 0; i < 4; ++i) {
                        const ZorvaBidType bid = order[static_cast<std::size_t>((turn_ + i) % 4)];
                        if (g_.IsBidLegal(bid)) {
                            ++turn_;
                            return g_.Bid(bid);
                        }
                    }
                    return false;
                }
                case ZorvaGameState::PickingTrumpSuit:
                    for (int s = 0; s < 4; ++s)
                        if (g_.IsSuitLegal(static_cast<CardSuit>(s))) return g_.SwitchTrump(static_cast<CardSuit>(s));
                    return false;
                case ZorvaGameState::Doubling:
                    if (std::find(g_.waitingDoublePlayers().begin(), g_.waitingDoublePlayers().end(), &me) == g_.waitingDoublePlayers().end())
                        return false;
                    // Each third value of turn_ tries to double: 2 becomes 3, and 3 % 3 is 0. If
                    // the engine refuses, the seat skips, so the prompt is still answered.
                    if (++turn_ % 3 == 0 && g_.Double(ZorvaDoublingType::Double)) return true;
                    return g_.SkipDouble(me.seatingIndex);
                case ZorvaGameState::DeclaringProjects:
                    if (!g_.IsWaitingToDeclareProject(me)) return false;
                    return g_.DeclareProject(me, nullptr, nullptr);
                case ZorvaGameState::Playing: {
                    // The Ikka question comes first, because it is asked by seat index and does
                    // not depend on who is active. An odd turn_ after the increment announces, an
                    // even one skips.
                    if (g_.GetPendingIkkaSeatIndex() == me.seatingIndex) return (++turn_ % 2 ? g_.AnnounceIkka(me) : g_.SkipIkka(me));
                    if (g_.Players().ActivePlayer != &me) return false;
                    const CardBundle legal = g_.GetLegalCards(me);
                    if (legal.empty()) return false;
                    // With turn_ at 5 and three legal cards, 5 % 3 picks index 2.
                    return g_.PlayCard(me, legal[static_cast<std::size_t>(turn_++) % legal.size()], Game::Common::PlaySource::Unknown);
                }
                default: return false;
            }
        } catch (const std::exception&) {
            return false;
        }
    }

private:
    ZorvaGameCore& g_;
    // Shared by the bids, doubles, Ikka answers and card plays, so each of these answers shifts
    // the later choices. It involves no randomness: the same sequence of prompts gets the same
    // answers.
    int turn_ = 0;
};

TEST_P(ContinuedTable, ShowsWhatThePlayedTableShowsAtEveryStop) {
    const ContinueCase c = GetParam();
    animations = c.animations;
    settle = animations ? 70 : 20;
    ZorvaGameScene& s = host->ShowScene(Template<ZorvaGameScene>(ZorvaGameScene::kTemplate));
    s.SetEnableAnimations(animations);
    s.InitializeSinglePlayerGame(SteadyOptions(animations), c.seed);
    scene = &s;
    VariedAnswers answers(game());
    // Stops: every prompt of the local seat, and some of the computer seats' turns.
    std::optional<std::string> stop;
    // Counts the announcements of computer seats over bids, doubles and plays together. The first
    // one stops, then one in 2 without animations or one in 6 with them: counts 0, 6, 12.
    int willEvents = 0;
    // The handlers set flags and compare nothing themselves. They fire while the engine is in the
    // middle of a move, and a comparison runs further frames, so it waits for the loop below,
    // after the frame has ended.
    bool trickEnding = false, handEnded = false, localPrompt = false;
    Core::SubscriptionBag watch;
    auto localStop = [&](const char* what) {
        return [&, what](ZorvaPlayer& p, auto&&...) {
            if (!p.isLocal()) return;
            stop = what;
            localPrompt = true;
        };
    };
    auto computerStop = [&](const char* what) {
        return [&, what](ZorvaPlayer& p) {
            if (!p.isLocal() && willEvents++ % (animations ? 6 : 2) == 0) stop = what;
        };
    };
    watch += game().OnPlayerShouldBid.Subscribe(localStop("local bid"));
    watch += game().OnPlayerShouldPickSuit.Subscribe(localStop("local trump"));
    watch += game().OnPlayerShouldDouble.Subscribe(localStop("local double"));
    watch += game().OnPlayerShouldDeclareProject.Subscribe(localStop("local declaration"));
    watch += game().OnPlayerShouldPlayCard.Subscribe([&](ZorvaPlayer& p, const CardBundle&) {
        if (!p.isLocal()) return;
        stop = "local play";
        localPrompt = true;
    });
    watch += game().OnPlayerShouldAnnounceIkka.Subscribe([&](ZorvaPlayer& p, const Card&) {
        if (!p.isLocal()) return;
        stop = "local Ikka";
        localPrompt = true;
    });
    watch += game().OnPlayerWillBid.Subscribe(computerStop("computer bid"));
    watch += game().OnPlayerWillDouble.Subscribe(computerStop("computer double"));
    watch += game().OnPlayerWillPlayCard.Subscribe(computerStop("computer play"));
    watch += game().OnTrickWillEnd.Subscribe([&](ZorvaPlayer&) { trickEnding = true; });
    watch += game().OnTeamDidWinHand.Subscribe([&](int) { handEnded = true; });

    for (int frame = 0; frame < 60000 && game().roundSummaries().size() < 2 && !s.gameOverPopupShown(); ++frame) {
        screen.Frames(1);
        const std::string at = ::testing::PrintToString(c) + ", hand " + std::to_string(game().roundSummaries().size()) + ", " +
                               std::to_string(game().roundTricks().size()) + " tricks, state " + ToString(game().state());
        // The branches exclude one another, so a pass makes at most one comparison. A stop that
        // coincides with a trick's end keeps its value and is taken up on a later frame.
        if (trickEnding) {
            trickEnding = false;
            if (game().state() == ZorvaGameState::TrickEnding) CompareWithRedrawn(at + ": trick ending");
        } else if (handEnded) {
            handEnded = false;
            if (game().state() == ZorvaGameState::RoundEnded) CompareWithRedrawn(at + ": hand ended", animations ? 200 : 0);
        } else if (stop) {
            const std::string what = *std::exchange(stop, std::nullopt);
            CompareWithContinued(at + ": " + what);
        }
        // An ASSERT in a helper leaves just that helper, so the test ends itself here.
        if (HasFailure()) return;
        // The answer follows the comparison, so the record is taken with the prompt still open.
        // The flag stays set until the engine accepts, and the answer is tried again next frame.
        if (localPrompt && answers.Answer(local())) localPrompt = false;
    }
    // A game that ended early or hardly prompted would pass without comparing much; the minimum
    // counts and the list of states below rule that out.
    EXPECT_GT(comparisons, 20);
    std::string states;
    for (ZorvaGameState st : statesCompared) states += ToString(st) + " ";
    RecordProperty("states", states);
    RecordProperty("comparisons", comparisons);
    RecordProperty("declarationStops", declarationStops);
    RecordProperty("revealStops", revealStops);
    for (ZorvaGameState st : {ZorvaGameState::Bidding, ZorvaGameState::DeclaringProjects, ZorvaGameState::Playing, ZorvaGameState::TrickEnding,
                              ZorvaGameState::RoundEnded})
        EXPECT_TRUE(statesCompared.count(st)) << "no stop in " << ToString(st);
    EXPECT_GT(faceDownBids, 0);
    EXPECT_GT(previousStops, 0);
    EXPECT_EQ(screen.log.Count(Core::LogLevel::Exception), 0u);
}

INSTANTIATE_TEST_SUITE_P(Seeds, ContinuedTable,
                         ::testing::Values(ContinueCase{1, false}, ContinueCase{2, false}, ContinueCase{5, false}, ContinueCase{8, false},
                                           ContinueCase{13, false}, ContinueCase{21, false}, ContinueCase{30, false},
                                           ContinueCase{44, false}, ContinueCase{57, false}, ContinueCase{4, true}));

}  // namespace

namespace {

struct ClosedTable : TableFixture {
    // Plays the first hand with varied local answers until `stopHere` says so.
    template <class Stop>
    void PlayUntil(ZorvaGameScene& s, Stop stopHere) {
        VariedAnswers answers(*s.game());
        ZorvaPlayer* me = nullptr;
        for (ZorvaPlayer* p : s.game()->Players().AllPlayers())
            if (p->isLocal()) me = p;
        ASSERT_NE(me, nullptr);
        // The condition is tested again after the frame, before answering. Otherwise the prompt
        // the caller wants to stop at would be answered in the same pass.
        for (int frame = 0; frame < 20000 && !stopHere(*s.game(), *me); ++frame) {
            screen.Frames(1);
            if (!stopHere(*s.game(), *me)) answers.Answer(*me);
        }
        // Fails if the frame limit ended the loop instead of the condition.
        ASSERT_TRUE(stopHere(*s.game(), *me));
    }
    static bool LocalPlayDue(ZorvaGameCore& g, ZorvaPlayer& me) {
        // A negative index means no Ikka question is open, so what is due is a card. Two completed
        // tricks put the stop past the ones in which declarations are shown.
        return g.state() == ZorvaGameState::Playing && g.roundTricks().size() >= 2 && g.Players().ActivePlayer == &me &&
               g.GetPendingIkkaSeatIndex() < 0;
    }
};

// Closing the window tears the table down like any other replacement of the scene.
TEST_F(ClosedTable, ClosedMidHandContinuesOnTheNextStartWithThePromptRaisedAgain) {
    ZorvaGameScene& s = host->ShowScene(Template<ZorvaGameScene>(ZorvaGameScene::kTemplate));
    s.SetEnableAnimations(false);
    s.InitializeSinglePlayerGame(SteadyOptions(false), 9);
    PlayUntil(s, LocalPlayDue);
    screen.Frames(20);
    const TableModel before = Capture(*s.table());
    // What the ended tricks saved goes, so the record read below is the one closing writes.
    ZorvaGameHistory::DeleteLastSavedGame(saveFolder());
    s.node().Destroy();
    screen.Frames(2);
    ASSERT_TRUE(ZorvaSinglePlayer::HasSavedGame()) << "closing mid-hand keeps the game";

    ZorvaGameScene* continued = ZorvaSinglePlayer::ContinueGame();
    ASSERT_NE(continued, nullptr);
    continued->SetEnableAnimations(false);
    screen.Frames(20);
    const TableModel after = Capture(*continued->table());
    EXPECT_EQ(before, after) << "before closing:\n" << before.Describe() << "continued:\n" << after.Describe();
    ZorvaPlayer* me = nullptr;
    for (ZorvaPlayer* p : continued->game()->Players().AllPlayers())
        if (p->isLocal()) me = p;
    ASSERT_NE(me, nullptr);
    UICardLayout& hand = *continued->table()->Seat(me->seatingIndex)->cardLayout;
    EXPECT_TRUE(hand.isPlayingEnabled) << "the card prompt is raised again";
    EXPECT_TRUE(continued->table()->Seat(me->seatingIndex)->IsTurnShown());
    // And the game goes on from there: a card the engine takes leaves the hand.
    const Card card = continued->game()->GetLegalCards(*me).front();
    ASSERT_TRUE(continued->game()->PlayCard(*me, card, Game::Common::PlaySource::Unknown));
    screen.Frames(3);
    EXPECT_EQ(hand.GetCard(card), nullptr);
    EXPECT_EQ(screen.log.Count(Core::LogLevel::Exception), 0u);
}

struct SpoiledSave {
    const char* name;
    // Spoils the saved game in `folder`.
    void (*spoil)(const std::filesystem::path& folder);
};

void WriteGarbage(const std::filesystem::path& folder) {
    // The stream is a temporary: it is flushed and closed at the end of the statement, before the
    // game tries to read the file.
    std::ofstream(ZorvaGameHistory::GetLastSavedGamePath(folder), std::ios::binary) << "not a saved game";
}

// A record that reads but does not replay: a play credited to a seat whose turn it is not.
void MisattributePlay(const std::filesystem::path& folder) {
    auto history = ZorvaGameHistory::ReadLastSavedGame(folder);
    ASSERT_NE(history, nullptr);
    bool spoiled = false;
    for (auto& e : history->gameEvents)
        if (auto* play = dynamic_cast<ZorvaPlayerPlayCardEvent*>(e.get()); play && !spoiled) {
            // The next seat round the table: 3 becomes (3 + 1) % 4 = 0. Changing the first play
            // alone is enough to break the replay, and the file still reads normally.
            play->playerIndex = (play->playerIndex + 1) % 4;
            spoiled = true;
        }
    ASSERT_TRUE(spoiled);
    history->WriteToLastSavedGame(folder);
}

class SpoiledContinue : public ClosedTable, public ::testing::WithParamInterface<SpoiledSave> {
protected:
    // Loads the shipped texts for the length of the test, because the dialog is recognised by its
    // English wording.
    UiTest::LocalizationScope loc{UiTest::ShippedLocalizationFile()};
};

TEST_P(SpoiledContinue, IsSetAsideAndTheUserIsToldOnTheMenu) {
    {
        ZorvaGameScene& s = host->ShowScene(Template<ZorvaGameScene>(ZorvaGameScene::kTemplate));
        s.SetEnableAnimations(false);
        s.InitializeSinglePlayerGame(SteadyOptions(false), 3);
        PlayUntil(s, LocalPlayDue);
        s.LeaveGameImmediately();
        screen.Seconds(1);
    }
    ASSERT_TRUE(ZorvaSinglePlayer::HasSavedGame());
    GetParam().spoil(saveFolder());
    // MisattributePlay uses ASSERT, which leaves just that function, so its failure is picked up
    // here before the spoiled file is relied on.
    if (HasFatalFailure()) return;
    ASSERT_NE(dynamic_cast<MenuStandIn*>(current()), nullptr);

    EXPECT_EQ(ZorvaSinglePlayer::ContinueGame(), nullptr);
    screen.Seconds(1);
    EXPECT_FALSE(ZorvaSinglePlayer::HasSavedGame()) << "a saved game that does not continue is not offered again";
    EXPECT_NE(dynamic_cast<MenuStandIn*>(current()), nullptr) << "the user is back on the menu";
    const auto dialogs = Popups<DialogPopup>();
    ASSERT_EQ(dialogs.size(), 1u) << "the user is told";
    EXPECT_NE(dialogs[0]->node().GetComponentsInChildren<Engine::TextLabel>(true).size(), 0u);
    bool said = false;
    for (auto* label : dialogs[0]->node().GetComponentsInChildren<Engine::TextLabel>(true))
        said = said || label->text().find("could not be continued") != std::string::npos;
    EXPECT_TRUE(said);
}

// The first save fails while being read, the second while being replayed; both have to end the
// same way for the user.
INSTANTIATE_TEST_SUITE_P(Saves, SpoiledContinue,
                         ::testing::Values(SpoiledSave{"Unreadable", WriteGarbage}, SpoiledSave{"NotReplaying", MisattributePlay}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// The shell reaches the table through its table interface (connection loss, offline play, an
// online match shown on a new table).
TEST_F(ClosedTable, TheTableAnswersTheShellsTableInterface) {
    ZorvaGameScene& s = host->ShowScene(Template<ZorvaGameScene>(ZorvaGameScene::kTemplate));
    auto* table = dynamic_cast<ICardTableScene*>(host->currentScene());
    ASSERT_NE(table, nullptr);
    EXPECT_FALSE(table->IsSinglePlayerGame()) << "no game yet";
    s.SetEnableAnimations(false);
    s.InitializeSinglePlayerGame(SteadyOptions(false), 4);
    screen.Frames(5);
    EXPECT_TRUE(table->IsSinglePlayerGame());

    // A scope that is no match is refused with a warning; the game on the table goes on.
    table->InitializeMultiplayerGame(nullptr);
    // Frames run so that a delayed scene change or reset would show before the checks.
    screen.Frames(5);
    EXPECT_TRUE(screen.log.Contains("not a match"));
    EXPECT_EQ(current(), &s);
    EXPECT_TRUE(table->IsSinglePlayerGame());
}

}  // namespace

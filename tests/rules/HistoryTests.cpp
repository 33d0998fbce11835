/*
 * Checks that a recorded game survives being turned into MessagePack bytes, saved to disk and
 * replayed. The byte tests fix the written layout and the reader's refusals, while the file tests
 * work in a temporary folder that is deleted afterwards. The replay tests drive live games by
 * advancing a Core::Loop by hand, serialize the recorded events, and compare the game LoadGame
 * rebuilds with the live one. Loops, scopes and folders are declared ahead of the games that use
 * them, so that they are destroyed after them.
 */
#include "support/Hex.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ScriptedPlayer.h"
#include "core/Log.h"
#include "core/Loop.h"
#include "rules/zorva/ZorvaGameHistory.h"

using namespace ZorvaTest;
namespace fs = std::filesystem;

namespace {
// Encodes one event outside a history record, so the expected strings start at the event's own
// pair of kind and field array.
std::string EventHex(const ZorvaGameEvent& e) {
    Core::MsgPackWriter w;
    ZorvaGameHistory::WriteEvent(w, &e);
    return TestSupport::SpacedHex(w.Bytes());
}

// Owns a directory for as long as the object lives. The process id keeps parallel test runs apart,
// and the counter keeps folders within one process apart.
struct TempFolder {
    fs::path path;
    TempFolder() {
        path = fs::temp_directory_path() / ("zorva-rules-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
        fs::create_directories(path);
    }
    // Both calls report filesystem errors through ec instead of throwing, because an exception
    // leaving a destructor would end the process. Owner rights are restored first, since
    // remove_all cannot empty a directory that is not writable.
    ~TempFolder() {
        std::error_code ec;
        fs::permissions(path, fs::perms::owner_all, ec);
        fs::remove_all(path, ec);
    }
    // One count shared by all folders of the process. The post-increment in the constructor gives
    // the first folder the suffix 0.
    static int& counter() {
        static int c = 0;
        return c;
    }
};
}  // namespace

// Compares whole byte strings, so a changed field order, integer width or default shows up here
// before it can make saved games unreadable.
TEST(HistoryBytes, RecordAndEventsAreByteExact) {
    ZorvaGameHistory h;
    h.options = ZorvaOptions();
    h.gameSeed = 7;
    // The record opens with schema version 05 after the array header, and closes with the seed 07
    // and 90, an empty event array.
    EXPECT_EQ(TestSupport::SpacedHex(h.Serialize()), "94 05 d1 00 98 d1 00 01 c2 d1 00 01 c2 c2 07 90");
    ZorvaPlayerBidEvent bid;
    bid.playerIndex = 2;
    bid.bid = ZorvaBidType::Hokum;
    // 92 is the pair, d2 00 00 00 0a the kind 10 as a full int32, and 93 the three fields: seat
    // 02, Hokum as 01, and 04 from a field left at its default.
    EXPECT_EQ(EventHex(bid), "92 d2 00 00 00 0a 93 02 01 04");
    ZorvaPlayerPlayCardEvent play;
    play.card = Card(CardRank::Num10, CardSuit::Hearts);
    EXPECT_EQ(EventHex(play), "92 d2 00 00 00 0e 93 00 d1 00 08 04");
    ZorvaProject sira(ProjectType::Sira, {{CardRank::Num7, CardSuit::Hearts}, {CardRank::Num8, CardSuit::Hearts}, {CardRank::Num9, CardSuit::Hearts}});
    // Seven fields: seat 00, then three per project. The first is present (c3) with type 01 and
    // cards 05 06 07; the second is absent (c2) but still writes 00 and an empty array, so the
    // field count does not depend on how many projects are declared.
    EXPECT_EQ(EventHex(*ZorvaPlayerDeclareProjectEvent::From(0, &sira, nullptr)), "92 d2 00 00 00 0f 97 00 c3 01 93 05 06 07 c2 00 90");
    EXPECT_EQ(EventHex(*ZorvaPlayerDeclareProjectEvent::From(2, nullptr, nullptr)), "92 d2 00 00 00 0f 97 02 c2 00 90 c2 00 90");
    ZorvaPlayerSitInOutEvent sit;
    sit.playerIndex = 2;
    sit.userName = "";
    sit.sitIn = true;
    EXPECT_EQ(EventHex(sit), "92 d2 00 00 00 01 94 02 ff a0 c3");
    ZorvaPlayerTimedOutEvent to;
    to.playerIndex = 1;
    EXPECT_EQ(EventHex(to), "92 d2 00 00 00 14 92 01 c3");
    // An event without fields still writes its empty array, so a reader can treat every entry as a
    // pair.
    EXPECT_EQ(EventHex(ZorvaRoundStartedEvent()), "92 d2 00 00 00 00 90");
}

// Covers reading data with more in it than this reader knows. The extra parts must be stepped over
// exactly, or the event behind them would be decoded from the wrong byte.
TEST(HistoryBytes, ReadSkipsUnknownKindsAndExtraFields) {
    // version 5, default options, seed -1, three events: unknown key 99, a bid with an extra field, a skip double
    const std::vector<std::uint8_t> bytes = {0x94, 0x05, 0xd1, 0x00, 0x98, 0xd1, 0x00, 0x01, 0xc2, 0xd1, 0x00, 0x01, 0xc2, 0xc2, 0xff,
                                             0x93, 0x92, 0xd2, 0x00, 0x00, 0x00, 0x63, 0x92, 0x01, 0xa1, 0x78,
                                             0x92, 0x0a, 0x94, 0x01, 0x02, 0x04, 0xc3,
                                             0x92, 0x0c, 0x91, 0x03};
    auto h = ZorvaGameHistory::Deserialize(bytes);
    // The unknown kind 0x63 still counts: three entries in the bytes give three slots in
    // gameEvents.
    ASSERT_EQ(h->gameEvents.size(), 3u);
    EXPECT_EQ(h->gameSeed, -1);
    // An unknown kind becomes a null pointer at its own position, so code walking gameEvents has
    // to allow for null entries.
    EXPECT_EQ(h->gameEvents[0], nullptr);
    auto* b = dynamic_cast<ZorvaPlayerBidEvent*>(h->gameEvents[1].get());
    ASSERT_TRUE(b);
    // The bid arrives with four fields (94) where the writer emits three. Seat 01 and San as 02
    // are read, and the trailing c3 is dropped.
    EXPECT_EQ(b->bid, ZorvaBidType::San);
    EXPECT_EQ(dynamic_cast<ZorvaPlayerSkipDoubleEvent*>(h->gameEvents[2].get())->playerIndex, 3);
}

// Whatever is wrong with the bytes, the caller must get ZorvaHistoryFormatError and not some other
// exception type from deeper down.
TEST(HistoryBytes, MalformedInputGivesAClearError) {
    // The huge count is dd ff ff ff ff, an array header announcing 4294967295 events with no bytes
    // behind it. The last case shows the limit of the tolerance for field counts: extra fields are
    // skipped, but a play with only its seat (91 03) is refused.
    const std::vector<std::vector<std::uint8_t>> cases = {
        {},                                                                  // empty
        {0x94, 0x04, 0xd1, 0x00, 0x98},                                      // version 4
        {0x94, 0x05, 0xd1, 0x00},                                            // truncated
        {0x94, 0x05, 0xd1, 0x00, 0x98, 0xd1, 0x00, 0x01, 0xc2, 0xd1, 0x00, 0x01, 0xc2, 0xc2, 0x07, 0x91, 0x93, 0x00, 0x00, 0x00},  // event not a pair
        {0x94, 0x05, 0xd1, 0x00, 0x98, 0xd1, 0x00, 0x01, 0xc2, 0xd1, 0x00, 0x01, 0xc2, 0xc2, 0x07, 0x91, 0x92, 0x0a, 0x93, 0x09, 0x01, 0x04},  // seat 9
        {0x94, 0x05, 0xd1, 0x00, 0x98, 0xd1, 0x00, 0x01, 0xc2, 0xd1, 0x00, 0x01, 0xc2, 0xc2, 0x07, 0xdd, 0xff, 0xff, 0xff, 0xff},  // huge count
        {0x94, 0x05, 0xd1, 0x00, 0x98, 0xd1, 0x00, 0x01, 0xc2, 0xd1, 0x00, 0x01, 0xc2, 0xc2, 0x07, 0x91, 0x92, 0x0e, 0x91, 0x03},  // played card missing
    };
    for (const auto& c : cases) EXPECT_THROW(ZorvaGameHistory::Deserialize(c), ZorvaHistoryFormatError) << TestSupport::SpacedHex(c);
}

// A game re-saved from a file must read again: every dealing mask the reader accepts is written back
// as it was, and a mask with bits that name no card is refused.
TEST(HistoryBytes, DealingMasksReadAreWrittenBackUnchanged) {
    // Puts the mask under test in the first hand and a fixed valid one, bits 5 to 9, in the
    // second, so the outcome depends on the argument alone.
    auto historyWith = [](std::uint64_t mask) {
        ZorvaGameHistory h;
        h.options = ZorvaOptions();
        auto deal = std::make_unique<ZorvaDealingEvent>();
        deal->playerCards = std::vector<std::uint64_t>{mask, 0x1Full << 5};
        h.gameEvents.push_back(std::move(deal));
        return h.Serialize();
    };
    // The accepted extremes and a middle value: an empty hand, bits 18 to 25, and all 54 card bits
    // at once.
    for (std::uint64_t mask : {std::uint64_t{0}, std::uint64_t{0xFF} << 18, (std::uint64_t{1} << 54) - 1}) {
        const auto bytes = historyWith(mask);
        const auto back = ZorvaGameHistory::Deserialize(bytes);
        EXPECT_EQ(TestSupport::SpacedHex(back->Serialize()), TestSupport::SpacedHex(bytes)) << mask;
    }
    // Bit 54 is the first one past the last card, bit 63 is the top of the word, and the full word
    // mixes valid with invalid bits, so dropping the surplus bits instead of refusing them would
    // be noticed.
    for (std::uint64_t mask : {std::uint64_t{1} << 54, std::uint64_t{1} << 63, ~std::uint64_t{0}})
        EXPECT_THROW(ZorvaGameHistory::Deserialize(historyWith(mask)), ZorvaHistoryFormatError) << mask;
}

// Runs one folder through its states in order: nothing saved, an unusable save, then a good save
// that reads back.
TEST(HistoryFiles, SavedGameLifecycle) {
    TempFolder dir;
    EXPECT_FALSE(ZorvaGameHistory::HasLastSavedGame(dir.path));
    EXPECT_EQ(ZorvaGameHistory::ReadLastSavedGame(dir.path), nullptr);
    {
        // The length 16 is needed because the data contains zero bytes: built from the literal
        // alone, the string would end after three. The unnamed stream closes at the end of the
        // statement, so the content is on disk before the read.
        std::ofstream(ZorvaGameHistory::GetLastSavedGamePath(dir.path), std::ios::binary) << std::string("\x94\x04\xd1\x00\x98\xd1\x00\x01\xc2\xd1\x00\x01\xc2\xc2\x07\x90", 16);
    }
    Core::LogCapture capture;
    // Deserialize throws for an unsupported version, but this call turns it into a null result and
    // a log line, so that an outdated save does not stop the caller.
    EXPECT_EQ(ZorvaGameHistory::ReadLastSavedGame(dir.path), nullptr);
    EXPECT_FALSE(ZorvaGameHistory::HasLastSavedGame(dir.path));  // unusable content is removed
    EXPECT_TRUE(capture.Contains("Unsupported ZorvaGameHistory schema version 4."));

    ZorvaGameHistory h;
    h.options = ZorvaOptions();
    h.gameSeed = 123456789;
    h.WriteToLastSavedGame(dir.path);
    // The last saved game has one fixed path, while the match history picks a file name and
    // returns it.
    const auto file = h.WriteToMatchHistory(dir.path);
    EXPECT_TRUE(fs::exists(file));
    EXPECT_NE(file.filename().string().find(".123456789.history"), std::string::npos);
    // rfind with position 0 can match only at the very start, which makes this a prefix test.
    EXPECT_EQ(file.filename().string().rfind("match.", 0), 0u);
    // Saving goes through a file with the suffix .tmp, and none may remain after a successful
    // write.
    EXPECT_FALSE(fs::exists(ZorvaGameHistory::GetLastSavedGamePath(dir.path).string() + ".tmp"));
    auto back = ZorvaGameHistory::ReadLastSavedGame(dir.path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->gameSeed, 123456789);
}

TEST(HistoryFiles, FailedWriteKeepsThePreviousSavedGame) {
    TempFolder dir;
    ZorvaGameHistory h;
    h.options = ZorvaOptions();
    h.gameSeed = 1;
    h.WriteToLastSavedGame(dir.path);
    // A directory where the temporary file would go makes the write fail.
    fs::create_directories(ZorvaGameHistory::GetLastSavedGamePath(dir.path).string() + ".tmp");
    // The seed marks which write a file came from: 1 for the good save, 2 for the one that must
    // fail.
    h.gameSeed = 2;
    // The caller sees the filesystem error itself, and the file already in place still holds seed
    // 1.
    EXPECT_THROW(h.WriteToLastSavedGame(dir.path), fs::filesystem_error);
    EXPECT_EQ(ZorvaGameHistory::ReadLastSavedGame(dir.path)->gameSeed, 1);
}

namespace {
// Plain values copied out of a game, so that two games can be compared although their players and
// tricks are different objects.
struct Snapshot {
    ZorvaGameState state;
    // Seat of the active player, or -1 when nobody is active. Pointers would differ between a live
    // and a restored game.
    int active;
    std::vector<std::uint64_t> hands;
    std::vector<Card> trick;
    bool ikka = false;
    std::array<int, 2> totals;
    std::vector<ZorvaRoundSummary> summaries;
    ZorvaBidTrackerState bids;
    ZorvaDoublingType doubling;
    // Only the number of projects per player, in the same seat order as hands.
    std::vector<std::size_t> projects;
    bool operator==(const Snapshot&) const = default;
};
Snapshot Take(const ZorvaGameCore& g) {
    Snapshot s;
    s.state = g.state();
    s.active = g.Players().ActivePlayer ? g.Players().ActivePlayer->seatingIndex : -1;
    for (auto* p : g.Players().AllPlayers()) {
        s.hands.push_back(p->HandMask());
        s.projects.push_back(p->projects.size());
    }
    // There may be no current trick. The fields then keep their defaults, an empty list and false.
    if (g.currentTrick()) {
        for (const auto& c : g.currentTrick()->cards) s.trick.push_back(c);
        s.ikka = g.currentTrick()->isFirstCardIkka;
    }
    s.totals = g.teamTotalScores();
    s.summaries = g.roundSummaries();
    s.bids = g.bidTracker().ExportState();
    s.doubling = g.currentDoublingType();
    return s;
}
}  // namespace

// Plays 120 seeded games, stops most of them partway, and requires the replayed record to give the
// same visible state as the live game.
TEST(Replay, RebuildsGamesStoppedAtRandomPoints) {
    Core::Loop loop;
    Core::LoopScope scope(loop);
    // A fixed seed makes the stopping points the same on every run, so a failure can be repeated.
    Game::Common::SubtractiveRandom pick(99);
    int doubled = 0, melds = 0, ikkas = 0, compared = 0;
    for (int round = 0; round < 120; ++round) {
        const int seed = 1000 + round * 31;
        auto g = ZorvaGameCore::CreateSinglePlayerGame(ZorvaOptions(), seed, FastTimers());
        auto player = std::make_unique<ScriptedPlayer>(*g, seed);
        // The stopping value lies between 5 and 204, so games are cut off in different phases.
        player->stopAfter = 5 + pick.Next(200);
        // Ownership moves to the game in the next statement. This raw pointer is kept to read the
        // stopped flag, and is valid only while the game holds the player.
        ScriptedPlayer* script = player.get();
        g->EnableAIBehaviors(std::move(player));
        auto s1 = g->OnPlayerDidDouble.Subscribe([&](ZorvaPlayer&, ZorvaDoublingType) { ++doubled; });
        auto s2 = g->OnPlayerDidAnnounceIkka.Subscribe([&](ZorvaPlayer&, bool called, const Card&) { ikkas += called; });
        auto s3 = g->OnPlayerDidDeclareProject.Subscribe([&](ZorvaPlayer&, const ZorvaProject* a, const ZorvaProject*) {
            melds += a && a->type == ProjectType::Zorva;
        });
        g->StartGame();
        // The cap of 100000 steps ends the loop if a game neither stops nor finishes, instead of
        // hanging the test run.
        for (int i = 0; i < 100000 && !script->stopped && g->state() != ZorvaGameState::GameOver; ++i) loop.AdvanceTime(0.01, 0.01);
        loop.AdvanceTime(0.05, 0.01);  // let any window deadline settle
        // A finished game has no running state left to restore, so it is not counted in compared.
        if (g->state() == ZorvaGameState::GameOver) continue;
        const Snapshot live = Take(*g);
        auto bytes = g->gameHistory()->Serialize();
        auto restored = ZorvaGameCore::LoadGame(ZorvaGameHistory::Deserialize(bytes));
        const Snapshot replayed = Take(*restored);
        // Fields are compared one by one, so a failure names the field that differs together with
        // the seed that reproduces it.
        ASSERT_EQ(replayed.hands, live.hands) << "seed " << seed;
        ASSERT_EQ(replayed.trick, live.trick) << "seed " << seed;
        ASSERT_EQ(replayed.ikka, live.ikka) << "seed " << seed;
        ASSERT_EQ(replayed.totals, live.totals) << "seed " << seed;
        ASSERT_EQ(replayed.summaries, live.summaries) << "seed " << seed;
        ASSERT_EQ(replayed.bids, live.bids) << "seed " << seed;
        ASSERT_EQ(replayed.doubling, live.doubling) << "seed " << seed;
        ASSERT_EQ(replayed.projects, live.projects) << "seed " << seed;
        ASSERT_EQ(replayed.state, live.state) << "seed " << seed;
        ASSERT_EQ(replayed.active, live.active) << "seed " << seed;
        // A restored game stands still: no delayed step may be waiting until ResumeAfterRestore is
        // called.
        EXPECT_FALSE(restored->actionRunner().HasPendingWait());
        ++compared;
        g->CancelRecordGameHistory();
    }
    // These counts keep the test from passing on too little: over half of the 120 games must have
    // been compared, and doublings, Zorva projects and called ikkas must have occurred.
    EXPECT_GT(compared, 60);
    EXPECT_GT(doubled, 0);
    EXPECT_GT(melds, 0);
    EXPECT_GT(ikkas, 0);
}

// The history is well formed, but the rules refuse its first event. Loading must then fail as a
// whole rather than skip the event and carry on with a different game.
TEST(Replay, RefusedDecisionFailsTheRestore) {
    auto h = std::make_shared<ZorvaGameHistory>();
    h->options = ZorvaOptions();
    h->gameSeed = 0;
    auto play = std::make_unique<ZorvaPlayerPlayCardEvent>();
    play->playerIndex = 0;
    play->card = Card(CardRank::Ace, CardSuit::Hearts);
    h->gameEvents.push_back(std::move(play));  // a play during the bidding
    EXPECT_THROW(ZorvaGameCore::LoadGame(h), ZorvaReplayError);
}

TEST(Replay, DisposeWritesOnlyUnfinishedSinglePlayerGames) {
    Core::Loop loop;
    Core::LoopScope scope(loop);
    TempFolder dir;
    {
        auto g = ZorvaGameCore::CreateSinglePlayerGame(ZorvaOptions(), 77, FastTimers(), dir.path);
        // With the AI off, the single pass below is the only decision, which leaves the game
        // unfinished with exactly one bid on record.
        g->SetAIEnabled(false);
        g->StartGame();
        loop.AdvanceTime(0.02, 0.01);
        g->Bid(ZorvaBidType::Pass);
        g->Dispose();
    }
    ASSERT_TRUE(ZorvaGameHistory::HasLastSavedGame(dir.path));
    // Dispose also leaves exactly one file in the match history folder. The default-constructed
    // iterator is the end marker.
    EXPECT_EQ(std::distance(fs::directory_iterator(ZorvaGameHistory::GetMatchHistoryPath(dir.path)), fs::directory_iterator()), 1);
    auto h = ZorvaGameHistory::ReadLastSavedGame(dir.path);
    auto g = ZorvaGameCore::LoadGame(h, dir.path);
    EXPECT_EQ(g->bidTracker().bids.size(), 1u);
    int prompted = -1;
    // The subscription has to come before ResumeAfterRestore, because the prompt is raised inside
    // that call; the loop is not advanced before prompted is checked.
    auto s = g->OnPlayerShouldBid.Subscribe([&](ZorvaPlayer& p) { prompted = p.seatingIndex; });
    g->SetAIEnabled(false);
    g->ResumeAfterRestore();
    EXPECT_EQ(prompted, g->Players().ActivePlayer->seatingIndex);
    auto m = ZorvaGameCore::CreateMultiplayerGame(ZorvaOptions(), 5, FastTimers(), 9);
    EXPECT_TRUE(m->IsMultiplayerMatch());
    m->Dispose();
}

namespace {
// A single-player game with a save folder, played by the scripted player until `tricks` tricks have
// ended; the process then "dies": the game is read back without being disposed.
struct TrickSaveRun {
    // Declaration order matters here: members are destroyed in reverse, so the game goes first,
    // then its folder, the scope and the loop.
    Core::Loop loop;
    Core::LoopScope scope{loop};
    TempFolder dir;
    std::unique_ptr<ZorvaGameCore> game;
    int tricks = 0, saveFailures = 0;
    std::vector<std::uint64_t> handsAtLastTrickEnd;

    // Advances the loop until the wanted number of tricks has ended. The assertion at the end
    // returns from this method only, not from the calling test.
    void PlayUntil(int seed, int wanted) {
        game = ZorvaGameCore::CreateSinglePlayerGame(ZorvaOptions(), seed, FastTimers(), dir.path);
        game->EnableAIBehaviors(std::make_unique<ScriptedPlayer>(*game, seed));
        auto ended = game->OnTrickDidEnd.Subscribe([&](ZorvaPlayer&) {
            ++tricks;
            // Overwritten at each trick end, so it holds the hands as they were when the latest
            // trick closed, whatever the live game does afterwards.
            handsAtLastTrickEnd.clear();
            for (auto* p : game->Players().AllPlayers()) handsAtLastTrickEnd.push_back(p->HandMask());
        });
        auto failed = game->OnSaveFailed.Subscribe([&](const std::string&) { ++saveFailures; });
        game->StartGame();
        for (int i = 0; i < 100000 && tricks < wanted && game->state() != ZorvaGameState::GameOver; ++i)
            loop.AdvanceTime(0.01, 0.01);
        ASSERT_GE(tricks, wanted);
    }
    // Ends the run without calling Dispose. Recording is cancelled while the game still exists,
    // then the game is freed ahead of the folder and the loop.
    void Abandon() {
        game->CancelRecordGameHistory();
        game.reset();
    }
};
}  // namespace

TEST(HistoryFiles, EachEndedTrickIsSavedSoAKillLosesAtMostTheRunningTrick) {
    for (int wanted : {1, 3, 11}) {
        TrickSaveRun run;
        run.PlayUntil(4242 + wanted, wanted);
        // Killed here: only what was written at the trick ends is on disk.
        ASSERT_TRUE(ZorvaGameHistory::HasLastSavedGame(run.dir.path)) << wanted << " tricks";
        // The first game is still alive at this point, so the restored hands can come only from
        // the file written at a trick end.
        auto restored = ZorvaGameCore::LoadGame(ZorvaGameHistory::ReadLastSavedGame(run.dir.path), run.dir.path);
        std::vector<std::uint64_t> hands;
        for (auto* p : restored->Players().AllPlayers()) hands.push_back(p->HandMask());
        EXPECT_EQ(hands, run.handsAtLastTrickEnd) << wanted << " tricks";
        EXPECT_EQ(run.saveFailures, 0);
        EXPECT_FALSE(fs::exists(ZorvaGameHistory::GetLastSavedGamePath(run.dir.path).string() + ".tmp"));
        run.Abandon();
    }
}

// The blocking directory must exist before play starts so that the first save already fails. Five
// tricks end, yet OnSaveFailed is raised once, and the failures do not stop play.
TEST(HistoryFiles, AFailingTrickSaveIsReportedOnceAndPlayGoesOn) {
    TrickSaveRun run;
    // A directory where the temporary file would go makes every save fail.
    fs::create_directories(ZorvaGameHistory::GetLastSavedGamePath(run.dir.path).string() + ".tmp");
    Core::LogCapture log;
    run.PlayUntil(99, 5);
    EXPECT_EQ(run.saveFailures, 1);
    EXPECT_FALSE(ZorvaGameHistory::HasLastSavedGame(run.dir.path));
    run.Abandon();
}

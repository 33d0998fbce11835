// Which seat speaks which line: the event rules against a real engine's state, with a recording
// set of seats and fake voice sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Log.h"
#include "core/Loop.h"
#include "media/Audio.h"
#include "rules/zorva/ZorvaGameCore.h"
#include "table/voice/ZorvaVoiceCueHandler.h"

using namespace Velmo::Frontend;
using namespace Game::Zorva;
using Game::Common::CardSuit;

namespace {

// One spoken line with its clock time. Equality leaves the time out, so expected lists can write 0
// for it; a test that cares about timing compares at itself.
struct Spoken {
    int seat;
    ZorvaVoiceCue cue;
    double at;
    bool operator==(const Spoken& o) const { return seat == o.seat && cue == o.cue; }
};
// Lets a failed comparison print the seat and the cue's name instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Spoken& s) {
    return os << "seat " << s.seat << " " << Core::EnumNameOrNumber(s.cue);
}

// Receives the lines the handler sends to the seats and ignores the voice set passed along. Lines
// played on the speaker do not come here but end up in the fixture's speakerClips.
struct RecordingSeats : IZorvaVoiceSeats {
    Core::Loop& loop;
    explicit RecordingSeats(Core::Loop& l) : loop(l) {}
    std::vector<Spoken> spoken;
    double clipSeconds = 0.5;
    void PlayVoiceCue(int seat, ZorvaVoiceCue cue, std::shared_ptr<DynamicVoiceBundle>) override {
        spoken.push_back({seat, cue, loop.Clock().Time()});
    }
    Core::Task<void> PlayVoiceCueAsync(int seat, ZorvaVoiceCue cue, std::shared_ptr<DynamicVoiceBundle>) override {
        // Recorded before the wait, so the time is the start of the line; the task then lasts as
        // long as the clip would.
        spoken.push_back({seat, cue, loop.Clock().Time()});
        co_await Core::Delay(clipSeconds);
    }
};

// Pairs a cue's name with a file called after it, the form a voice set is built from; Pass, for
// example, gives "Pass" and "Pass.wav".
std::vector<std::pair<std::string, std::string>> Lines(std::initializer_list<ZorvaVoiceCue> cues) {
    std::vector<std::pair<std::string, std::string>> out;
    for (ZorvaVoiceCue c : cues) out.emplace_back(Core::EnumNameOrNumber(c), Core::EnumNameOrNumber(c) + ".wav");
    return out;
}

std::vector<ZorvaVoiceCue> AllCues() {
    std::vector<ZorvaVoiceCue> all;
    // Relies on the cues being numbered from 0 without gaps and on Taunt5 being the last; a cue
    // added after it would be missing from the fake voice sets.
    for (int i = 0; i <= static_cast<int>(ZorvaVoiceCue::Taunt5); ++i) all.push_back(static_cast<ZorvaVoiceCue>(i));
    return all;
}

// A real game, whose events the tests raise by hand, joined to a handler with fake services. The
// handler is declared last so that it is destroyed first, while the game, the seats and the
// containers its callbacks write to still exist.
struct VoiceLineRules : ::testing::Test {
    Core::Loop loop;
    Core::LoopScope scope{loop};
    ZorvaGameCore game{0, ZorvaOptions()};
    RecordingSeats seats{loop};
    bool offline = false;
    std::vector<std::string> speakerClips;
    std::vector<int> draws;  // the random numbers to answer, in order (0 when used up)
    // Keyed by avatar id, which SetUp makes 10 + seat. The map is read when the handler asks for a
    // set, and an avatar without an entry has none.
    std::map<int, std::vector<std::pair<std::string, std::string>>> setsByAvatar;
    std::vector<int> lookups;
    // The bounds of each random draw, kept so that a test can check what was being chosen from.
    // The upper bound is exclusive.
    std::vector<std::pair<int, int>> ranges;
    std::unique_ptr<ZorvaVoiceCueHandler> voice;

    void SetUp() override {
        for (int seat = 0; seat < 4; ++seat) {
            ZorvaPlayer& p = Seat(seat);
            p.name = "P" + std::to_string(seat);
            p.avatarID = 10 + seat;
            std::vector<std::pair<std::string, std::string>> every;
            for (ZorvaVoiceCue c : AllCues()) every.emplace_back(Core::EnumNameOrNumber(c), Core::EnumNameOrNumber(c) + ".wav");
            setsByAvatar[10 + seat] = every;
        }
        // Seat 3 deals in all these tests, so the dealer's own bidding rules apply to that seat.
        game.Players().Dealer = &Seat(3);
        MakeHandler();
    }
    // The callbacks capture the fixture and read its members when called, so a test can change
    // offline or the draws afterwards. Calling this again replaces the handler, and only the new
    // one goes on hearing the game's events.
    void MakeHandler() {
        ZorvaVoiceServices services;
        services.isOffline = [this] { return offline; };
        services.voiceSetOfAvatar = [this](int avatar) -> std::shared_ptr<DynamicVoiceBundle> {
            lookups.push_back(avatar);
            auto it = setsByAvatar.find(avatar);
            if (it == setsByAvatar.end()) return nullptr;
            // The loader gives a short silent clip named after its file, which is how a test
            // recognises a line in speakerClips.
            return std::make_shared<DynamicVoiceBundle>(it->second, [](const std::string& file) -> Core::Task<AudioClipRef> {
                co_return Media::AudioClip::FromSamples(std::vector<float>(100, 0.f), 1, 1000, file);
            });
        };
        services.randomRange = [this](int min, int max) {
            ranges.emplace_back(min, max);
            if (draws.empty()) return min;
            const int d = draws.front();
            draws.erase(draws.begin());
            // A draw is an offset from the lower bound: with bounds 0 and 3, a draw of 2 picks the
            // third choice.
            return min + d;
        };
        services.playOnSpeaker = [this](const AudioClipRef& clip) { speakerClips.push_back(clip->name); };
        voice = std::make_unique<ZorvaVoiceCueHandler>(game, seats, services);
    }
    ZorvaPlayer& Seat(int i) { return *game.Players().AllPlayers()[static_cast<std::size_t>(i)]; }
    std::vector<Spoken> Said() const { return seats.spoken; }
};

}  // namespace

TEST_F(VoiceLineRules, TheDealerOpensBothBiddingRounds) {
    game.OnBidPhase1Started.Raise();
    // The handler looks at the tracker while the event is raised, so the round must be set first.
    game.bidTracker().isFirstRound = true;
    game.OnBidPhase1Ended.Raise();  // still in round one (the hand ended): no Thani
    game.bidTracker().isFirstRound = false;
    game.OnBidPhase1Ended.Raise();
    EXPECT_EQ(Said(), (std::vector<Spoken>{{3, ZorvaVoiceCue::Awwal, 0}, {3, ZorvaVoiceCue::Thani, 0}}));
}

// Each bid's line by round, by who bids, and by the tracker's state at the event.
struct BidCase {
    const char* name;
    int seat;
    ZorvaBidType bid;
    bool firstRound;
    bool awaitingConfirmation;
    ZorvaBidType winningBid;
    std::optional<ZorvaVoiceCue> line;
};
class BidLines : public VoiceLineRules, public ::testing::WithParamInterface<BidCase> {};

// The tracker is filled in before the bid is raised because the line depends on both. The
// comparison covers the full list, so a second line for the same bid would fail too.
TEST_P(BidLines, SpeakTheRightLineOrNone) {
    const BidCase c = GetParam();
    ZorvaBidTracker& t = game.bidTracker();
    t.isFirstRound = c.firstRound;
    t.isAwaitingHokumConfirmation = c.awaitingConfirmation;
    t.currentWinningBid = c.winningBid;
    game.OnPlayerDidBid.Raise(Seat(c.seat), c.bid);
    if (c.line) EXPECT_EQ(Said(), (std::vector<Spoken>{{c.seat, *c.line, 0}}));
    else EXPECT_TRUE(Said().empty());
}

// A winning bid of Pass means that nobody has bid yet. The dealer's pass is silent only in that
// state of the first round: after a Hokum it is spoken as Pass, and in the second round it is Wala
// as for the other seats. A Hokum still awaiting confirmation is silent, whichever seat made it.
INSTANTIATE_TEST_SUITE_P(
    Rules, BidLines,
    ::testing::Values(
        BidCase{"FirstRoundPass", 0, ZorvaBidType::Pass, true, false, ZorvaBidType::Pass, ZorvaVoiceCue::Pass},
        BidCase{"DealerFirstPassWithNoBid", 3, ZorvaBidType::Pass, true, false, ZorvaBidType::Pass, std::nullopt},
        BidCase{"DealerPassAfterABid", 3, ZorvaBidType::Pass, true, false, ZorvaBidType::Hokum, ZorvaVoiceCue::Pass},
        BidCase{"SecondRoundPass", 1, ZorvaBidType::Pass, false, false, ZorvaBidType::Pass, ZorvaVoiceCue::Wala},
        BidCase{"DealerSecondRoundPass", 3, ZorvaBidType::Pass, false, false, ZorvaBidType::Pass, ZorvaVoiceCue::Wala},
        BidCase{"FirstRoundHokum", 1, ZorvaBidType::Hokum, true, false, ZorvaBidType::Hokum, ZorvaVoiceCue::Hokum},
        BidCase{"SecondRoundHokum", 2, ZorvaBidType::Hokum, false, false, ZorvaBidType::Hokum, ZorvaVoiceCue::SecondHokum},
        BidCase{"HokumAwaitingConfirmation", 2, ZorvaBidType::Hokum, true, true, ZorvaBidType::Hokum, std::nullopt},
        BidCase{"San", 0, ZorvaBidType::San, true, false, ZorvaBidType::San, ZorvaVoiceCue::San},
        BidCase{"Ashkal", 1, ZorvaBidType::Ashkal, false, false, ZorvaBidType::Ashkal, ZorvaVoiceCue::Ashkal}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VoiceLineRules, SuitsDoublingStepsAndTheIkkaAreSpokenByTheirSeat) {
    game.OnPlayerDidPickSuit.Raise(Seat(1), CardSuit::Diamonds);
    game.OnPlayerDidDouble.Raise(Seat(2), ZorvaDoublingType::Double);
    game.OnPlayerDidDouble.Raise(Seat(1), ZorvaDoublingType::Gahwa);
    game.OnPlayerDidDouble.Raise(Seat(1), ZorvaDoublingType::None);  // not a step: nothing
    const Game::Common::Card led(Game::Common::CardRank::Ace, CardSuit::Hearts);
    game.OnPlayerDidAnnounceIkka.Raise(Seat(0), true, led);
    game.OnPlayerDidAnnounceIkka.Raise(Seat(0), false, led);  // skipped: nothing
    game.OnPlayerDidSitOut.Raise(Seat(2));
    // Seven events give five lines, in the order they were raised.
    EXPECT_EQ(Said(), (std::vector<Spoken>{{1, ZorvaVoiceCue::Suit_Diamonds, 0},
                                           {2, ZorvaVoiceCue::Double, 0},
                                           {1, ZorvaVoiceCue::Gahwa, 0},
                                           {0, ZorvaVoiceCue::AnnounceIkka, 0},
                                           {2, ZorvaVoiceCue::LeaveGame, 0}}));
}

TEST_F(VoiceLineRules, ATauntComesFromASeatOfTheWinningSideAndStopsAtTheFirstMissingLine) {
    // Avatar 11 belongs to seat 1. Taunt4 is left out, so its run of lines ends after the third.
    setsByAvatar[11] = Lines({ZorvaVoiceCue::Taunt1, ZorvaVoiceCue::Taunt2, ZorvaVoiceCue::Taunt3, ZorvaVoiceCue::Taunt5});
    MakeHandler();
    // The seat has to be drawn first, since the number of lines to draw from depends on that
    // seat's voice set.
    draws = {0, 2};  // seat 1 of seats {1, 3}; the third of the lines it has in a row
    game.OnTeamDidWinHand.Raise(1);
    EXPECT_EQ(Said(), (std::vector<Spoken>{{1, ZorvaVoiceCue::Taunt3, 0}}));
    // The seat is drawn over the side's two seats, the line over the three lines before the gap:
    // Taunt5 can never be spoken.
    EXPECT_EQ(ranges, (std::vector<std::pair<int, int>>{{0, 2}, {0, 3}}));
}

TEST_F(VoiceLineRules, OfflineNothingIsSpokenNotEvenTheLeaveLine) {
    offline = true;
    game.OnBidPhase1Started.Raise();
    game.OnPlayerDidBid.Raise(Seat(0), ZorvaBidType::San);
    voice->TriggerScoreInquiryCue(Seat(0));
    voice->TriggerLeaveGameCueOneShot(Seat(0));
    // Gives a line that loads its clip asynchronously the chance to appear before the lists are
    // checked.
    loop.AdvanceFrames(3);
    EXPECT_TRUE(Said().empty());
    EXPECT_TRUE(speakerClips.empty());
    // Being offline is checked before a voice set is asked for, and creating the handler asks for
    // none either.
    EXPECT_TRUE(lookups.empty());
}

TEST_F(VoiceLineRules, AnimationsOffSilenceEverythingButTheLeaveLine) {
    voice->enabled = false;
    game.OnBidPhase1Started.Raise();
    game.OnPlayerDidBid.Raise(Seat(0), ZorvaBidType::San);
    game.OnTeamDidWinHand.Raise(0);
    voice->TriggerScoreInquiryCue(Seat(0));
    ZorvaProject sira;
    sira.type = ProjectType::Sira;
    // With a card the project counts as declared, so its silence comes from the switch and not
    // from an empty project.
    sira.cards = {Game::Common::Card(Game::Common::CardRank::Num7, CardSuit::Hearts)};
    auto projects = voice->TriggerDeclaredProjectVoiceCues(Seat(0), &sira, nullptr);
    voice->TriggerLeaveGameCueOneShot(Seat(2));
    loop.AdvanceFrames(3);
    EXPECT_TRUE(Said().empty());
    // The leave line goes to the speaker instead of the seat, and its clip is loaded within the
    // frames above.
    EXPECT_EQ(speakerClips, (std::vector<std::string>{"LeaveGame.wav"}));
}

TEST_F(VoiceLineRules, TwoDeclaredProjectsAreSpokenOneAfterTheOther) {
    ZorvaProject fifty, sira, none;
    fifty.type = ProjectType::Fifty;
    fifty.cards = {Game::Common::Card(Game::Common::CardRank::Num7, CardSuit::Spades)};
    sira.type = ProjectType::Sira;
    sira.cards = {Game::Common::Card(Game::Common::CardRank::Num7, CardSuit::Hearts)};
    none.type = ProjectType::Sira;  // no cards: not a committed declaration
    // With 0.8 s clips the first line runs from 0 to 0.8 s and the second to 1.6 s. The checks
    // fall at 0.5 s (one line), 1.0 s (two lines, task still running) and 1.7 s (task done).
    seats.clipSeconds = 0.8;
    auto task = voice->TriggerDeclaredProjectVoiceCues(Seat(1), &fifty, &sira);
    loop.AdvanceTime(0.5, 1.0 / 60.0);
    ASSERT_EQ(Said().size(), 1u);
    loop.AdvanceTime(0.5, 1.0 / 60.0);
    ASSERT_EQ(Said(), (std::vector<Spoken>{{1, ZorvaVoiceCue::Fifty, 0}, {1, ZorvaVoiceCue::Sira, 0}}));
    EXPECT_NEAR(Said()[1].at - Said()[0].at, 0.8, 1.5 / 60.0);
    EXPECT_FALSE(task.IsCompleted());  // until the second line has ended
    loop.AdvanceTime(0.7, 1.0 / 60.0);
    EXPECT_TRUE(task.IsCompleted());

    seats.spoken.clear();
    Seat(2).projects = {none};
    // This overload takes the projects from the player. The only one there has no cards, so the
    // task ends at once without a line.
    auto own = voice->TriggerDeclaredProjectVoiceCues(Seat(2));
    EXPECT_TRUE(own.IsCompleted());
    EXPECT_TRUE(Said().empty());
}

TEST_F(VoiceLineRules, ASeatWithoutAVoiceSetIsWarnedAboutOncePerGame) {
    setsByAvatar.erase(12);
    // A fresh handler, so nothing about seat 2 has been looked up or warned about yet.
    MakeHandler();
    Core::LogCapture log;
    game.OnPlayerDidBid.Raise(Seat(2), ZorvaBidType::San);
    game.OnPlayerDidBid.Raise(Seat(2), ZorvaBidType::Ashkal);
    voice->TriggerLeaveGameCueOneShot(Seat(2));
    EXPECT_TRUE(Said().empty());
    EXPECT_TRUE(log.Contains("No voice bundle loaded for player P2 (seat 2)."));
    EXPECT_EQ(log.Count(Core::LogLevel::Warning), 1u);
    // The missing set is remembered: two bids and the leave line share one lookup and one warning.
    EXPECT_EQ(std::count(lookups.begin(), lookups.end(), 12), 1);
}

TEST_F(VoiceLineRules, ADisposedHandlerSpeaksNoMore) {
    // The handler object still exists and the game still raises its events, so silence means that
    // it no longer listens to them.
    voice->Dispose();
    game.OnBidPhase1Started.Raise();
    game.OnPlayerDidBid.Raise(Seat(0), ZorvaBidType::San);
    EXPECT_TRUE(Said().empty());
}

// What a hand at the table sounds like, read from the audio output's record: every dealt card, every
// played card and every collected trick has its effect when animations are on, and none sounds
// with them off; a turn ticks only when it counts down. And the seats' names as they show.
#include <map>

#include "CardTestSupport.h"
#include "TableGameFixture.h"
#include "app/state/Preferences.h"
#include "io/Settings.h"
#include "media/Audio.h"
#include "table/game/ZorvaTable.h"
#include "ui/audio/Speakers.h"

using namespace TableTest;

namespace {

using SoundRecord = CardTest::SoundLog;

// The record outlives every world of the tests (audio sources keep a reference to their output).
SoundRecord& Record() {
    static auto* record = new SoundRecord();
    return *record;
}

struct TableSounds : TableFixture {
    SoundRecord& record = Record();
    std::unique_ptr<LocalAnswers> answers;
    int phase1 = 0, phase2 = 0, plays = 0, tricks = 0, heardPhase1 = 0, heardPhase2 = 0;

    TableSounds() {
        record.played.clear();
        // The turn rings' sources are made with the default output.
        Media::SetDefaultAudioOutput(std::shared_ptr<Media::IAudioOutput>(&record, [](Media::IAudioOutput*) {}));
        Preferences::UseStore(std::make_shared<Io::MemorySettingsStore>());
        Engine::Node& speakers = world.CreateNode("Speakers", &canvas);
        speakers.SetActive(false);
        speakers.AddComponent<Speakers>().source = std::make_shared<Media::AudioSource>(record);
        speakers.SetActive(true);
        GameSFX sfx;
        auto clip = [](const char* name) { return Media::AudioClip::FromSamples({0.1f, 0.1f}, 1, 8000, name); };
        sfx.cardDeal = clip("cardDeal");
        sfx.cardPlay = {clip("cardPlay1"), clip("cardPlay2"), clip("cardPlay3")};
        sfx.pileEat = clip("pileEat");
        sfx.turnTimerTicking = clip("turnTimerTicking");
        GameAssets::SFX = sfx;
    }

    ~TableSounds() override { Media::SetDefaultAudioOutput(nullptr); }

    // Plays the first hand to its end, counting what happened; `heard` is what sounded until the
    // table was cleared for the next hand.
    std::vector<std::string> heard;
    void FirstHand(bool animations, int seed) {
        ZorvaGameScene& s = host->ShowScene(Template<ZorvaGameScene>(ZorvaGameScene::kTemplate));
        s.SetEnableAnimations(animations);
        s.InitializeSinglePlayerGame(BriskOptions(), seed);
        ZorvaGameCore& g = *s.game();
        answers = std::make_unique<LocalAnswers>(g);
        bool ended = false;
        Core::SubscriptionBag watch;
        watch += g.OnTeamDidWinHand.Subscribe([&](int) { ended = true; });
        watch += g.OnDealCardsPhase1.Subscribe([&](const Game::Common::Card&) { ++phase1; });
        watch += g.OnDealCardsPhase2.Subscribe([&](ZorvaPlayer&) { ++phase2; });
        watch += g.OnPlayerDidPlayCard.Subscribe([&](ZorvaPlayer&, const Game::Common::Card&) { ++plays; });
        watch += g.OnTrickDidEnd.Subscribe([&](ZorvaPlayer&) { ++tricks; });
        watch += g.OnHandWillRestart.Subscribe([&] {
            if (!ended || !heard.empty()) return;
            heard = record.played;
            heardPhase1 = phase1;
            heardPhase2 = phase2;
        });
        // The first deal happened inside the start.
        phase1 = 1;
        for (int frame = 0; frame < 20000 && heard.empty(); ++frame) screen.Frames(1);
        ASSERT_TRUE(ended);
        ASSERT_FALSE(heard.empty());
        watch.Clear();
    }
    int Count(const std::string& prefix) const {
        int n = 0;
        for (const auto& p : heard) n += p.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }
    std::string Heard() const {
        std::map<std::string, int> n;
        for (const auto& p : heard) ++n[p];
        std::string out;
        for (const auto& [k, v] : n) out += k + " x" + std::to_string(v) + " ";
        return out + "; deals " + std::to_string(phase1) + "+" + std::to_string(phase2) + ", plays " + std::to_string(plays) +
               ", tricks " + std::to_string(tricks);
    }
};

TEST_F(TableSounds, EveryDealtPlayedAndCollectedCardSoundsWithAnimationsOn) {
    FirstHand(true, 6);
    if (HasFatalFailure()) return;
    ASSERT_EQ(plays, 32);
    ASSERT_EQ(tricks, 8);
    // Each card dealt from the stack (20 in the first phase, 11 in the second), the public card laid
    // and handed over, and each collected card leaving the pile (the last trick's may still be on
    // their way when the table is cleared).
    const int dealt = 21 * heardPhase1 + 12 * heardPhase2;
    EXPECT_GE(Count("cardDeal"), dealt + plays - 4) << Heard();
    EXPECT_LE(Count("cardDeal"), dealt + plays) << Heard();
    EXPECT_EQ(Count("cardPlay"), plays) << "one of the play sounds a played card; " << Heard();
    EXPECT_EQ(Count("pileEat"), tricks) << "one collection sound a trick; " << Heard();
    // Turns against computer players never count down, so they never tick.
    EXPECT_EQ(Count("turnTimerTicking"), 0) << Heard();
    // The play sound is drawn among the three.
    int kinds = 0;
    for (const char* k : {"cardPlay1", "cardPlay2", "cardPlay3"}) kinds += Count(k) > 0 ? 1 : 0;
    EXPECT_GE(kinds, 2) << Heard();
}

TEST_F(TableSounds, AnimationsOffSilenceTheDealAndThePlays) {
    FirstHand(false, 6);
    if (HasFatalFailure()) return;
    EXPECT_EQ(Count("cardPlay"), 0) << Heard();
    // The pile itself still marks each collection and its cards leaving; the deal is silent.
    EXPECT_EQ(Count("pileEat"), tricks) << Heard();
    EXPECT_LE(Count("cardDeal"), plays + phase2) << Heard();
}

TEST_F(TableSounds, ACountedDownTurnTicks) {
    ZorvaGameScene& s = host->ShowScene(Template<ZorvaGameScene>(ZorvaGameScene::kTemplate));
    s.InitializeSinglePlayerGame(BriskOptions(), 6);
    // The game holds still, so no other turn takes the ring away.
    s.game()->PauseGame();
    ZorvaUIPlayer& seat = *s.table()->Seat(1);
    screen.Frames(1);
    record.played.clear();
    seat.EnablePlayerTurn(3, true);
    screen.Seconds(3.5);
    EXPECT_GE(record.Count("turnTimerTicking"), 1) << "the ring ticks as it runs out";
    const int ticks = record.Count("turnTimerTicking");
    seat.EnablePlayerTurn(3, false);
    screen.Seconds(3.5);
    EXPECT_EQ(record.Count("turnTimerTicking"), ticks) << "a silent countdown stays silent";
}

// A turn of the local seat counts down (and ticks) only where it can run out.
struct CountdownCase {
    bool autoplay;
    bool countsDown;
};

class TurnCountdown : public TableSounds, public ::testing::WithParamInterface<CountdownCase> {};

TEST_P(TurnCountdown, ALocalTurnCountsDownOnlyWhereItCanRunOut) {
    const CountdownCase c = GetParam();
    ZorvaGameScene& s = host->ShowScene(Template<ZorvaGameScene>(ZorvaGameScene::kTemplate));
    auto engine = ZorvaSinglePlayerEngine::CreateConfiguredSinglePlayerGame(BriskOptions(), 6);
    engine->EnableAutoplayTimeouts(c.autoplay);
    s.InitializeWithEngine(std::move(engine), false);
    bool prompted = false;
    Core::Subscription bid = s.game()->OnPlayerShouldBid.Subscribe([&](ZorvaPlayer& p) { prompted = prompted || p.isLocal(); });
    for (int frame = 0; frame < 2000 && !prompted; ++frame) screen.Frames(1);
    ASSERT_TRUE(prompted);
    ZorvaPlayer* me = nullptr;
    for (ZorvaPlayer* p : s.game()->Players().AllPlayers())
        if (p->isLocal()) me = p;
    ZorvaUIPlayer& seat = *s.table()->Seat(me->seatingIndex);
    screen.Seconds(3);
    ASSERT_TRUE(seat.IsTurnShown());
    if (c.countsDown) EXPECT_LT(seat.playerTimer->FillAmount(), 0.9f) << "the bid timer runs";
    else EXPECT_FLOAT_EQ(seat.playerTimer->FillAmount(), 1.0f) << "a turn that cannot run out shows a full ring";
}

INSTANTIATE_TEST_SUITE_P(Autoplay, TurnCountdown, ::testing::Values(CountdownCase{true, true}, CountdownCase{false, false}));

// ---- names

TEST_F(TableFixture, EverySeatShowsItsPlayersNameWithoutTheItemList) {
    ZorvaGameScene& s = host->ShowScene(Template<ZorvaGameScene>(ZorvaGameScene::kTemplate));
    s.InitializeSinglePlayerGame(BriskOptions(), 2);
    screen.Frames(2);
    for (ZorvaPlayer* p : s.game()->Players().AllPlayers()) {
        ZorvaUIPlayer& seat = *s.table()->Seat(p->seatingIndex);
        ASSERT_TRUE(seat.namePanel && seat.namePanel->nameLabel);
        EXPECT_FALSE(p->name.empty()) << "seat " << p->seatingIndex;
        EXPECT_EQ(seat.namePanel->nameLabel->text(), p->name) << "seat " << p->seatingIndex << (p->isAI() ? " (computer)" : "");
    }
}

}  // namespace

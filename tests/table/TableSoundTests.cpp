// What a hand at the table sounds like, read from the audio output's record: every dealt card, every
// played card and every collected trick has its effect when animations are on, and none sounds
// with them off; a turn ticks only when it counts down. And the seats' names as they show.
#include <map>

#include "TableGameFixture.h"
#include "app/state/Preferences.h"
#include "io/Settings.h"
#include "media/Audio.h"
#include "table/game/ZorvaTable.h"
#include "ui/audio/Speakers.h"

using namespace TableTest;

namespace {

struct SoundRecord final : Media::IAudioOutput {
    std::vector<std::string> played;
    int Start(Media::AudioClip& clip, float, bool) override {
        played.push_back(clip.name);
        return static_cast<int>(played.size());
    }
    void Stop(int) override {}
    void SetVolume(int, float) override {}
    bool IsAlive(int) const override { return true; }
    int Count(const std::string& prefix) const {
        int n = 0;
        for (const auto& p : played) n += p.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }
};

struct TableSounds : TableFixture {
    std::shared_ptr<SoundRecord> record = std::make_shared<SoundRecord>();
    std::unique_ptr<LocalAnswers> answers;

    TableSounds() {
        Preferences::UseStore(std::make_shared<Io::MemorySettingsStore>());
        Media::SetDefaultAudioOutput(record);
        Engine::Node& speakers = world.CreateNode("Speakers", &canvas);
        speakers.SetActive(false);
        speakers.AddComponent<Speakers>().source = std::make_shared<Media::AudioSource>(*record);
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

    // Plays the first hand to its summary; returns the record's count by effect.
    std::map<std::string, int> FirstHand(bool animations, int seed) {
        ZorvaGameScene& s = host->ShowScene(Template<ZorvaGameScene>(ZorvaGameScene::kTemplate));
        s.SetEnableAnimations(animations);
        s.InitializeSinglePlayerGame(BriskOptions(), seed);
        answers = std::make_unique<LocalAnswers>(*s.game());
        bool ended = false;
        Core::Subscription end = s.game()->OnTeamDidWinHand.Subscribe([&](int) { ended = true; });
        int dealt = 0;
        Core::Subscription deal = s.game()->OnDealCardsPhase1.Subscribe([&](const Game::Common::Card&) { ++dealt; });
        for (int frame = 0; frame < 20000 && !ended; ++frame) screen.Frames(1);
        EXPECT_TRUE(ended);
        screen.Seconds(2);  // the last trick flies home
        std::map<std::string, int> counts{{"deals", dealt}};
        for (const char* kind : {"cardDeal", "cardPlay", "pileEat", "turnTimerTicking"}) counts[kind] = record->Count(kind);
        return counts;
    }
};

TEST_F(TableSounds, EveryDealtPlayedAndCollectedCardSoundsWithAnimationsOn) {
    const auto counts = FirstHand(true, 6);
    const int deals = counts.at("deals");
    ASSERT_GE(deals, 1);
    // A hand dealt anew (everybody passed) deals its first phase again; the played hand has both.
    EXPECT_EQ(counts.at("cardDeal"), 20 * deals + 11) << "one deal sound a dealt card";
    EXPECT_EQ(counts.at("cardPlay"), 32) << "one of the play sounds a played card";
    EXPECT_EQ(counts.at("pileEat"), 8) << "one collection sound a trick";
    // Turns against computer players never count down, so they never tick.
    EXPECT_EQ(counts.at("turnTimerTicking"), 0);
    // The play sound is chosen among the three.
    EXPECT_GE(record->Count("cardPlay1") * record->Count("cardPlay2") + record->Count("cardPlay3"), 1);
}

TEST_F(TableSounds, AnimationsOffPlayNoEffect) {
    const auto counts = FirstHand(false, 6);
    for (const char* kind : {"cardDeal", "cardPlay", "pileEat", "turnTimerTicking"}) EXPECT_EQ(counts.at(kind), 0) << kind;
}

TEST_F(TableSounds, ACountedDownTurnTicks) {
    ZorvaGameScene& s = host->ShowScene(Template<ZorvaGameScene>(ZorvaGameScene::kTemplate));
    s.InitializeSinglePlayerGame(BriskOptions(), 6);
    ZorvaUIPlayer& seat = *s.table()->Seat(1);
    seat.EnablePlayerTurn(3, true);
    screen.Seconds(3.5);
    EXPECT_GE(record->Count("turnTimerTicking"), 1) << "the ring ticks as it runs out";
    const int ticks = record->Count("turnTimerTicking");
    seat.EnablePlayerTurn(3, false);
    screen.Seconds(3.5);
    EXPECT_EQ(record->Count("turnTimerTicking"), ticks) << "a silent countdown stays silent";
}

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

// The sounds and missions buttons of the table, and the popups that make way for every turn of
// the local seat: the score sheet, the audio settings and the missions never cover a turn view.
#include <map>

#include "OnlineTableSupport.h"
#include "TableLifeSupport.h"
#include "table/popups/ZorvaScorePopup.h"

using namespace OnlineTest;
using namespace TableLife;
using namespace API::Contracts;

// ---- the buttons

TEST_F(SinglePlayerTable, TheSoundsButtonShowsTheAudioSettingsAndThereIsNoMissionsButtonOffline) {
    ZorvaGameScene& scene = NewTable(BriskOptions(), 3, false);
    ASSERT_TRUE(scene.soundsButton);
    ASSERT_TRUE(screen.Tap(scene.soundsButton->node()));
    // (until the local seat's first turn, which closes it again)
    EXPECT_TRUE(RunUntil([&] { return ShowingPopups<AudioStandIn>(scene).size() == 1; }, 0.1));
    ASSERT_TRUE(scene.missionsButton);
    EXPECT_FALSE(scene.missionsButton->node().activeInHierarchy()) << "missions are an online matter";
}

TEST_F(SinglePlayerTable, WithoutTheMenusAudioSettingsTheSoundsButtonIsNotOffered) {
    GameAssets::Templates.MainMenu.AudioSettingsPopup = {};
    ZorvaGameScene& scene = NewTable(BriskOptions(), 3, false);
    EXPECT_FALSE(scene.soundsButton->node().activeInHierarchy());
}

namespace {
struct MissionsButton : OnlineTableFixture {
    MissionsButton() {
        RegisterStandIn<MissionsStandIn>(world, "MissionsStandIn", GameAssets::Templates.MainMenu.MissionsPopup);
        RegisterStandIn<AudioStandIn>(world, "AudioStandIn", GameAssets::Templates.MainMenu.AudioSettingsPopup);
    }
    static void HoldMissions() {
        UserMissions set;
        UserMission m;
        m.id = 31;
        m.progress = 1;
        m.missionSetItem.maxProgress = 3;
        set.missions.push_back(m);
        GameServices::API()->UserMissions().EditActiveMissions() = set;
    }
};
}  // namespace

TEST_F(MissionsButton, ShowsTheActiveMissionsWithTheirClaimsDisabled) {
    HoldMissions();
    ZorvaGameScene& table = Lobby(2);
    ASSERT_TRUE(table.missionsButton);
    ASSERT_TRUE(table.missionsButton->node().activeInHierarchy());
    EXPECT_TRUE(table.missionsButton->interactable());
    // Both buttons under the score header, in a running hand.
    StartMatch(55);
    Deal({Card(CardRank::Ace, CardSuit::Hearts), Card(CardRank::King, CardSuit::Hearts), Card(CardRank::Num9, CardSuit::Spades),
          Card(CardRank::Num8, CardSuit::Clubs), Card(CardRank::Jack, CardSuit::Clubs), Card(CardRank::Num10, CardSuit::Diamonds),
          Card(CardRank::Queen, CardSuit::Spades), Card(CardRank::Num7, CardSuit::Hearts)});
    EXPECT_TRUE(table.soundsButton->node().activeInHierarchy());
    screen.SavePicture(Kit::PicturePath("table-buttons-online"));
    ASSERT_TRUE(screen.Tap(table.missionsButton->node()));
    screen.Seconds(0.5);
    auto shown = ShowingPopups<MissionsStandIn>(table);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.front()->initialized, 1);
    EXPECT_EQ(shown.front()->missions, &*GameServices::API()->UserMissions().EditActiveMissions()) << "the held set itself";
    EXPECT_TRUE(shown.front()->claimsDisabled);
}

TEST_F(MissionsButton, IsNotUsableWithoutActiveMissions) {
    GameServices::API()->UserMissions().EditActiveMissions().reset();
    ZorvaGameScene& table = Lobby(2);
    ASSERT_TRUE(table.missionsButton->node().activeInHierarchy());
    EXPECT_FALSE(table.missionsButton->interactable());
}

// ---- popups make way for every turn

// The score sheet and the audio settings are opened again and again while a game runs; whenever the
// local seat is asked to decide, its turn view (or its hand) is not covered by them.
TEST_F(SinglePlayerTable, EveryLocalTurnClosesTheScoreSheetAndTheAudioSettings) {
    ZorvaOptions options = BriskOptions(61);
    ZorvaGameScene& scene = NewTable(options, 11, false, false);
    ZorvaGameCore& game = *scene.game();
    // The local seat bids Hokum where it may (so it picks trumps and leads Hokum tricks).
    Core::SubscriptionBag bag;
    std::map<std::string, int> asked;
    std::vector<std::string> covered;
    auto check = [&](const char* kind) {
        ++asked[kind];
        if (!ShowingPopups<ZorvaScorePopup>(scene).empty() || !ShowingPopups<AudioStandIn>(scene).empty())
            covered.push_back(kind);
    };
    auto later = [](std::function<void()> f) { Core::Loop::Current().NextFrame(std::move(f)); };
    bag += game.OnPlayerShouldBid.Subscribe([&](ZorvaPlayer&) {
        check("bid");
        later([&] {
            for (auto bid : {ZorvaBidType::Hokum, ZorvaBidType::Pass})
                if (game.IsBidLegal(bid)) return (void)game.Bid(bid);
        });
    });
    bag += game.OnPlayerShouldPickSuit.Subscribe([&](ZorvaPlayer&) {
        check("trump");
        later([&] {
            for (int s = 0; s < 4; ++s)
                if (game.IsSuitLegal(static_cast<CardSuit>(s))) return (void)game.SwitchTrump(static_cast<CardSuit>(s));
        });
    });
    bag += game.OnPlayerShouldDouble.Subscribe([&](ZorvaPlayer& p) {
        check("doubling");
        const int seat = p.seatingIndex;
        later([&, seat] { game.SkipDouble(seat); });
    });
    bag += game.OnPlayerShouldDeclareProject.Subscribe([&](ZorvaPlayer&) {
        if (scene.table()->declareView()) check("declaration");
        later([&] { game.DeclareProject(nullptr, nullptr); });
    });
    bag += game.OnPlayerShouldAnnounceIkka.Subscribe([&](ZorvaPlayer& p, const Card&) {
        check("ikka");
        ZorvaPlayer* player = &p;
        later([&, player] { game.SkipIkka(*player); });
    });
    bag += game.OnPlayerShouldPlayCard.Subscribe([&](ZorvaPlayer&, const CardBundle& playable) {
        check("play");
        const Card card = playable.front();
        later([&, card] { game.PlayCard(card, Game::Common::PlaySource::Unknown); });
    });
    bool flip = false;
    ASSERT_TRUE(RunUntil(
        [&] {
            // Opened again whenever neither is up: a player who keeps looking at the scores.
            if (ShowingPopups<ZorvaScorePopup>(scene).empty() && ShowingPopups<AudioStandIn>(scene).empty()) {
                flip = !flip;
                screen.Tap(flip ? scene.scoresButton->node() : scene.soundsButton->node());
            }
            return asked.size() == 6 || game.IsGameOver();
        },
        3600));
    std::string kinds;
    for (const auto& [kind, n] : asked) kinds += kind + " ";
    EXPECT_TRUE(asked.count("bid") && asked.count("declaration") && asked.count("play")) << kinds;
    EXPECT_GE(asked.size(), 4u) << kinds;
    EXPECT_TRUE(covered.empty()) << covered.size() << " turns covered, the first a " << (covered.empty() ? "" : covered.front());
}

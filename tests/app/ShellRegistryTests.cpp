/*
 * Checks the app's static state (stored preferences, the current scene state, the asset registry)
 * and the loader for the art the build makes. The preference tests work from both ends, through
 * the accessor and through the raw keys of an in-memory store. The scene and registry tests fill
 * static state, look at it and reset it before they end, so that nothing carries over to the next
 * test. The loader tests read the asset folder under ZORVA_BINARY_DIR, so the build must have made
 * it first.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "app/state/AppState.h"
#include "ui/views/SceneState.h"
#include "app/state/GameAssets.h"
#include "app/state/Preferences.h"
#include "core/Log.h"
#include "engine/World.h"

using namespace Velmo::Frontend;
using API::Contracts::APIEnvironment;

namespace {

// The fixture keeps its own pointer to the store, so a test can read or change a raw key without
// going through Preferences.
struct PreferencesTest : ::testing::Test {
    std::shared_ptr<Io::MemorySettingsStore> store = std::make_shared<Io::MemorySettingsStore>();
    Core::LogCapture log;
    PreferencesTest() {
        Preferences::UseStore(store);
        Preferences::ResetToDefaults();
    }
    // Preferences is reached through statics, so this store would otherwise stay in use after the
    // test.
    ~PreferencesTest() override { Preferences::UseStore(nullptr); }
    // Asks for the instance on each call: ResetToDefaults replaces the object, and a reference
    // kept from before would be stale.
    Preferences& P() { return Preferences::Instance(); }
};

}  // namespace

TEST_F(PreferencesTest, AFreshInstallReadsTheDefaults) {
    EXPECT_FLOAT_EQ(P().sfxVolume(), 1);
    EXPECT_FLOAT_EQ(P().voicesVolume(), 1);
    // Playback is the setting scaled by 0.4, so a full setting of 1 plays at 0.4 and a setting of
    // 0.5 at 0.2.
    EXPECT_FLOAT_EQ(P().sfxPlaybackVolume(), 0.4f);
    EXPECT_FALSE(P().allowDeveloperView());
    EXPECT_EQ(P().preferredApiEnvironment(), std::nullopt);
    EXPECT_FALSE(store->HasKey("sfxVolume")) << "reading stores nothing";
}

TEST_F(PreferencesTest, WritesGoToTheStoreAtOnce) {
    P().SetSfxVolume(0.5f);
    EXPECT_FLOAT_EQ(P().sfxPlaybackVolume(), 0.2f);
    EXPECT_FLOAT_EQ(store->GetFloat("sfxVolume"), 0.5f);
    store->SetFloat("voicesVolume", 0.25f);  // another writer
    EXPECT_FLOAT_EQ(P().voicesVolume(), 0.25f) << "no copy is kept";
    P().SetAllowDeveloperView(true);
    EXPECT_EQ(store->GetInt("allowDeveloperView"), 1);
    EXPECT_TRUE(log.Contains("setting allow dev True"));
    P().SetAllowDeveloperView(false);
    EXPECT_TRUE(log.Contains("setting allow dev False"));
    store->SetInt("allowDeveloperView", 2);
    EXPECT_FALSE(P().allowDeveloperView()) << "only 1 is true";
}

TEST_F(PreferencesTest, PreferredEnvironmentIsStoredByExactMemberName) {
    P().SetPreferredApiEnvironment(APIEnvironment::LocalHosted);
    EXPECT_EQ(store->GetString("preferredApiEnvironment"), "LocalHosted");
    EXPECT_EQ(P().preferredApiEnvironment(), APIEnvironment::LocalHosted);
    P().SetPreferredApiEnvironment(std::nullopt);
    // The fallback "x" would come back if the key were absent, so the empty text shows that
    // clearing stores an empty string and does not remove the key.
    EXPECT_EQ(store->GetString("preferredApiEnvironment", "x"), "");
    EXPECT_EQ(P().preferredApiEnvironment(), std::nullopt);
    // Near misses read as no preference: the lookup neither ignores case nor trims the leading
    // space.
    for (const char* text : {"staging", "Test", " Staging"}) {
        store->SetString("preferredApiEnvironment", text);
        EXPECT_EQ(P().preferredApiEnvironment(), std::nullopt) << text;
    }
}

TEST_F(PreferencesTest, SaveAsWritesThePropertiesAndResetKeepsTheStore) {
    P().SetSfxVolume(0.75f);
    // The process id keeps test processes that run side by side from sharing one file.
    const auto file = std::filesystem::temp_directory_path() / ("zorva-prefs-" + std::to_string(::getpid()) + ".json");
    P().SaveAs(file);
    std::ifstream in(file);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The text is already in memory, so the file can go before the checks and is not left behind
    // when one fails.
    std::filesystem::remove(file);
    EXPECT_NE(text.find("\"sfxVolume\": 0.75"), std::string::npos) << text;
    // This address is only compared later, never followed, since the reset puts another object in
    // its place.
    Preferences* before = &P();
    Preferences::ResetToDefaults();
    EXPECT_NE(&P(), before);
    EXPECT_FLOAT_EQ(P().sfxVolume(), 0.75f) << "stored values stay";
}

TEST(AppStateTest, HostsOneSceneStateAndRaisesQuitOnce) {
    Core::Loop loop;
    Engine::World world(loop);
    // Declared after the loop and the world, so the scope ends while both still exist.
    Engine::WorldScope scope(world);
    auto& canvas = world.CreateNode("Canvas").AddComponent<Engine::Canvas>();
    EXPECT_EQ(AppState::scene(), nullptr);
    // Starts away from 60, so the later check proves that Initialize sets the rate.
    world.targetFrameRate = 20;
    AppState::Initialize(canvas);
    ASSERT_NE(AppState::scene(), nullptr);
    EXPECT_TRUE(AppState::scene()->IsInitialized());
    EXPECT_EQ(world.targetFrameRate, 60);
    int quits = 0;
    auto sub = AppState::OnApplicationQuit().Subscribe([&] { ++quits; });
    // One call raises the event once, and the quitting flag then stays set until Reset.
    AppState::Quit();
    EXPECT_TRUE(AppState::isQuitting());
    EXPECT_EQ(quits, 1);
    // Reset runs while the world is alive, so the static scene pointer does not outlast the canvas
    // it was made on.
    AppState::Reset();
    EXPECT_EQ(AppState::scene(), nullptr);
    EXPECT_FALSE(AppState::isQuitting());
}

TEST(GameAssetsTest, BadgesClampAndItemKindsMapToTheirSprites) {
    RankBadges badges;
    for (int i = 0; i < 3; ++i) badges.rankBadges.push_back(std::make_shared<Engine::Sprite>());
    struct Case {
        int rank;
        int index;
    };
    // With three badges the index is the rank minus one, held to 0..2: rank 3 gives 2, ranks 0 and
    // -5 give 0, ranks 4 and 100 give 2.
    for (const Case c : {Case{1, 0}, Case{3, 2}, Case{0, 0}, Case{-5, 0}, Case{4, 2}, Case{100, 2}})
        EXPECT_EQ(badges.GetBadgeSprite(c.rank), badges.rankBadges[static_cast<std::size_t>(c.index)]) << c.rank;
    // With no badges there is no index to clamp to, so the answer is null.
    EXPECT_EQ(RankBadges{}.GetBadgeSprite(1), nullptr);

    GameItemTypeSprites kinds;
    kinds.cardBackSprite = std::make_shared<Engine::Sprite>();
    EXPECT_EQ(kinds.GetSpriteForItemType(API::Contracts::VirtualGameItemType::CardBack), kinds.cardBackSprite);
    // Without an item type the lookup gives null and does not fall back to the one sprite that is
    // set.
    EXPECT_EQ(kinds.GetSpriteForItemType(std::nullopt), nullptr);
    EXPECT_EQ(kinds.GetSpriteForItemType(static_cast<API::Contracts::VirtualGameItemType>(7)), nullptr);
}

TEST(GameAssetsTest, InitializeFillsTheRegistry) {
    GameAssetsConfig config;
    config.gameSFX.buttonClick = Media::AudioClip::FromSamples({0}, 1, 8000, "click");
    config.staticAssets.coinSprite = std::make_shared<Engine::Sprite>();
    GameSpecificGameAssets specific;
    specific.gameLogo = std::make_shared<Engine::Sprite>();
    TemplateAssetsConfig templates;
    templates.MainMenu.Scene = TemplateRef("MainMenuScene");
    GameAssets::Initialize(config, specific, templates);
    // SFX is an optional that the next line dereferences, so the test must stop here if it is
    // empty.
    ASSERT_TRUE(GameAssets::SFX.has_value());
    EXPECT_EQ(GameAssets::SFX->buttonClick->name, "click");
    EXPECT_EQ(GameAssets::StaticAssets.coinSprite, config.staticAssets.coinSprite);
    EXPECT_EQ(GameAssets::GameSpecificAssets.gameLogo, specific.gameLogo);
    EXPECT_EQ(GameAssets::Templates.MainMenu.Scene.name(), "MainMenuScene");
    GameAssets::Reset();
    EXPECT_FALSE(GameAssets::SFX.has_value());
}

// The game's static sprites and sounds come from the art the build draws; a missing or hostile
// manifest leaves entries empty with a warning and reads nothing outside its folder.
TEST(ShippedGameAssetsTest, TheBuildsArtFillsEveryStaticSpriteAndSound) {
    const auto config = LoadShippedGameAssets(std::filesystem::path(ZORVA_BINARY_DIR) / "assets");
    const StaticGameAssets& s = config.staticAssets;
    EXPECT_TRUE(s.coinSprite && s.gemSprite);
    // The sizes are asserted first because an empty list would pass the loops below without a
    // single check.
    ASSERT_EQ(s.cardSuits.size(), 4u);
    ASSERT_EQ(s.cardSuitsWhite.size(), 4u);
    for (const auto& suit : s.cardSuits) EXPECT_TRUE(suit && suit->texture && suit->texture->width > 0);
    for (const auto& suit : s.cardSuitsWhite) EXPECT_TRUE(suit);
    EXPECT_FALSE(s.rankBadges.rankBadges.empty());
    EXPECT_TRUE(s.rankBadges.GetBadgeSprite(1));
    const auto& kinds = s.gameItemTypeSprites;
    EXPECT_TRUE(kinds.avatarSprite && kinds.cardBackSprite && kinds.cardFrontSprite && kinds.gameThemeSprite);
    const GameSFX& f = config.gameSFX;
    for (const ClipRef& clip : {f.buttonClick, f.alert, f.matchInviteReceived, f.matchInviteAccepted, f.matchFound, f.coinReward,
                                f.cardDeal, f.pileEat, f.pileCardLeaving, f.turnIndicator, f.turnTimerTicking, f.playerExit,
                                f.roundWin, f.roundLoss, f.matchWin, f.matchLoss})
        EXPECT_TRUE(clip && clip->length() > 0);
    // Card play has a list of clips where the sounds above have one each, so its size is checked
    // apart.
    EXPECT_EQ(f.cardPlay.size(), 3u);
}

TEST(ShippedGameAssetsTest, AMissingOrHostileManifestLeavesEntriesEmpty) {
    const auto root = std::filesystem::temp_directory_path() / ("zorva-shipped-" + std::to_string(::getpid()));
    // Clears what an earlier process with the same id may have left.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "assets" / "Static");
    // A sprite beside the asset folder that a manifest must not reach.
    std::filesystem::copy_file(std::filesystem::path(ZORVA_BINARY_DIR) / "assets" / "Static" / "coin.png", root / "coin.png");
    // The temporary stream closes at the end of the statement, so the manifest is complete before
    // the loader opens it. From assets/Static, "../../coin.png" leads to the copy made above, so
    // an empty coin sprite cannot be put down to a missing file. The other entries try an absent
    // file and a value of the wrong type.
    std::ofstream(root / "assets" / "Static" / "static-assets.json")
        << R"({"coinSprite": "../../coin.png", "gemSprite": "missing.png", "cardSuits": "not a list"})";
    // Must exist before the load, or the warnings would be missed.
    Core::LogCapture log;
    const auto config = LoadShippedGameAssets(root / "assets");
    EXPECT_FALSE(config.staticAssets.coinSprite);
    EXPECT_FALSE(config.staticAssets.gemSprite);
    EXPECT_TRUE(config.staticAssets.cardSuits.empty());
    EXPECT_FALSE(config.gameSFX.buttonClick);  // no Sounds folder at all
    EXPECT_GE(log.Count(Core::LogLevel::Warning), 1u);
    std::filesystem::remove_all(root);
}

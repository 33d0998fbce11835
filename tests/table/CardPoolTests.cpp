// The card pool: first-in first-out reuse, concealed cards, what a pooled view keeps and loses, and
// the faces of the selected card-front set.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "CardTestSupport.h"
#include "app/ShellTestSupport.h"
#include "app/state/GameItemCatalog.h"
#include "app/state/UserState.h"
#include "engine/TweenShortcuts.h"

using namespace Velmo::Frontend;
using CardTest::C;

namespace {

struct CardPoolTest : CardTest::Fixture {};

TEST_F(CardPoolTest, AFirstViewIsMadeAndAPooledOneComesBackAtThePoolOrigin) {
    UIDeck& pool = Deck();
    UICard& first = pool.GetCard(C(CardRank::Ace, CardSuit::Spades));
    EXPECT_EQ(first.node().name, "Card");
    EXPECT_EQ(first.node().parent(), &pool.node());
    // The face numbers fit suit times 16 plus rank: the Ace of Spades is suit 1, rank 12, giving
    // 28, and the seven of hearts below is suit 0, rank 5, giving 5.
    EXPECT_EQ(first.cardSprite->name, "face 28");
    EXPECT_EQ(first.backSprite, back);

    // A foreign parent, an offset, a turn and a scale are all set, so that each has something to
    // undo. The parent is checked right after pooling, the transform only once the view is handed
    // out again.
    Kit::B elsewhere = Kit::At(world, "Hand", &canvas).Pos({200, -300});
    first.node().SetParent(&elsewhere.node(), false);
    first.rectTransform().SetLocalPosition({40, 12, 0});
    first.rectTransform().SetLocalEulerAngles({0, 0, 25});
    first.rectTransform().SetLocalScale({2, 2, 1});
    pool.PoolCard(first);
    EXPECT_FALSE(first.node().activeSelf());
    EXPECT_EQ(first.node().parent(), &pool.node());

    UICard& again = pool.GetCard(C(CardRank::Num7, CardSuit::Hearts));
    // Comparing addresses proves that the same view came back rather than an equal new one.
    EXPECT_EQ(&again, &first);
    EXPECT_TRUE(again.node().activeSelf());
    EXPECT_EQ(again.rectTransform().localPosition(), Engine::Vec3(0, 0, 0));
    EXPECT_EQ(again.rectTransform().localScale(), Engine::Vec3(1, 1, 1));
    EXPECT_NEAR(again.rectTransform().localEulerAngles().z, 0, 1e-3);
    EXPECT_EQ(again.cardSprite->name, "face 5");
    EXPECT_EQ(again.card, C(CardRank::Num7, CardSuit::Hearts));
}

TEST_F(CardPoolTest, ReusesTheOldestViewAndKeepsATwiceReturnedViewOnce) {
    UIDeck& pool = Deck();
    auto views = pool.GetCards(std::vector<Card>{C(CardRank::Num8, CardSuit::Clubs), C(CardRank::Num9, CardSuit::Clubs)});
    ASSERT_EQ(views.size(), 2u);
    pool.PoolCard(*views[0]);
    pool.PoolCard(*views[1]);
    // Returning the first view again must neither add a second entry nor move it to the back: the
    // count stays 2 and it is still handed out first.
    pool.PoolCard(*views[0]);
    EXPECT_EQ(pool.pooledCards.size(), 2u);
    EXPECT_EQ(&pool.GetCard(std::nullopt), views[0]);
    EXPECT_EQ(&pool.GetCard(std::nullopt), views[1]);
    EXPECT_NE(&pool.GetCard(std::nullopt), views[0]);  // the pool was empty: a new view
}

TEST_F(CardPoolTest, AConcealedCardHasNoValueAndTheBackAsItsFace) {
    UIDeck& pool = Deck();
    auto views = pool.GetCards(3);
    ASSERT_EQ(views.size(), 3u);
    for (UICard* v : views) {
        EXPECT_FALSE(v->card.has_value());
        EXPECT_EQ(v->cardSprite, back);
    }
    // A reused view that faced up shows the back again once it holds no value.
    UICard& open = pool.GetCard(C(CardRank::Jack, CardSuit::Diamonds));
    // The three concealed views are still out, so this is a fourth view. It is pooled ahead of
    // them, which makes it the oldest and therefore the one the next GetCard returns.
    open.FlipImmediately(true);
    pool.PoolCard(open);
    for (UICard* v : views) pool.PoolCard(*v);
    UICard& concealed = pool.GetCard(std::nullopt);
    EXPECT_EQ(&concealed, &open);
    EXPECT_FALSE(concealed.isFacingUp);
    EXPECT_EQ(concealed.cardImage->sprite(), back);
}

TEST_F(CardPoolTest, AReusedViewKeepsItsSideButNotItsAnimations) {
    UIDeck& pool = Deck();
    UICard& v = pool.GetCard(C(CardRank::Queen, CardSuit::Hearts));
    v.FlipImmediately(true);
    screen.Frames(1);
    // The tween carries the view as its id, which is how IsTweening finds it below. It lasts 2
    // seconds and only 0.1 pass before pooling, so it is still running when the view goes back.
    Engine::Tweens::Move(v.rectTransform(), {900, 900, 0}, 2.0).SetId(&v);
    v.SetEnabledForPlaying(false);
    screen.Seconds(0.1);
    pool.PoolCards(std::vector<UICard*>{&v});
    EXPECT_FALSE(world.tweens().IsTweening(&v));
    // The image is plain white after pooling although the view is still marked as not playable, as
    // the last check shows.
    EXPECT_EQ(v.cardImage->color, Engine::Color::White());
    UICard& again = pool.GetCard(C(CardRank::King, CardSuit::Hearts));
    ASSERT_EQ(&again, &v);
    // Half a second would be enough for a surviving tween to pull the view away from the origin.
    screen.Seconds(0.5);
    EXPECT_EQ(again.rectTransform().localPosition(), Engine::Vec3(0, 0, 0));  // the old move is gone
    // The side is kept because the new card has a value; a view reused without one turns face
    // down, as the concealed card test shows.
    EXPECT_TRUE(again.isFacingUp);
    EXPECT_EQ(again.cardImage->sprite()->name, "face 11");
    EXPECT_FALSE(again.isEnabledForPlaying());  // the pool does not reset the playable flag
}

TEST_F(CardPoolTest, AViewDestroyedWhilePooledIsPassedOver) {
    UIDeck& pool = Deck();
    UICard& a = pool.GetCard(std::nullopt);
    UICard& b = pool.GetCard(std::nullopt);
    pool.PoolCard(a);
    pool.PoolCard(b);
    // The destroyed view was the oldest entry, so the pool has to skip it to reach the second. The
    // reference to it must not be used from here on.
    a.node().DestroyImmediate();
    EXPECT_EQ(&pool.GetCard(std::nullopt), &b);
}

TEST_F(CardPoolTest, ACodeWithoutAFaceIsAnError) {
    UIDeck& pool = Deck();
    // Ranks run from 0 to 12, the Ace, so 13 is the first value past the end.
    EXPECT_THROW(pool.GetCardSprite(Card(static_cast<CardRank>(13), CardSuit::Hearts)), std::out_of_range);
    UIDeckConfig empty;
    // A valid card throws as well when the config holds no faces, so a missing face is never
    // returned as a null sprite.
    EXPECT_THROW(empty.GetCardSprite(C(CardRank::Ace, CardSuit::Spades)), std::out_of_range);
}

// ---------------------------------------------------------------- the selected card-front set

// A shell with the web API, a headless world on its loop, and a catalogue of two card-front sets
// (ids 21 and 22) whose sprites are named after their files.
struct SelectedFrontsTest : ::testing::Test {
    // The world runs on the shell's loop, so the shell is declared first and destroyed last.
    ShellTest::Shell shell;
    std::unique_ptr<Engine::World> world;
    std::unique_ptr<Engine::WorldScope> scope;

    // Builds the JSON config of a set: suits 0 to 3 get 13 file names and suit 4, the jokers, gets
    // 2, which makes 54. Suit 1, rank 12 becomes "1-12.png".
    static std::string FrontConfig(const std::string& guid) {
        std::string rows = "[";
        for (int suit = 0; suit < 5; ++suit) {
            rows += suit ? ",[" : "[";
            for (int rank = 0; rank < (suit == 4 ? 2 : 13); ++rank)
                rows += (rank ? ",\"" : "\"") + std::to_string(suit) + "-" + std::to_string(rank) + ".png\"";
            rows += "]";
        }
        return R"({"fileGuid":")" + guid + R"(","cardFrontFiles":)" + rows + "]}";
    }
    // Besides filling the record, this writes the files its config names, so both must use the
    // same suit and rank limits.
    static API::Contracts::VirtualGameItem Record(int id, const std::string& guid) {
        API::Contracts::VirtualGameItem r;
        r.id = id;
        r.type = API::Contracts::VirtualGameItemType::CardFront;
        r.name.en = guid;
        r.config = FrontConfig(guid);
        for (int suit = 0; suit < 5; ++suit)
            for (int rank = 0; rank < (suit == 4 ? 2 : 13); ++rank) {
                const auto file = GameItemArchiveInfo::GetDynamicContentPath(guid) /
                                  (std::to_string(suit) + "-" + std::to_string(rank) + ".png");
                std::filesystem::create_directories(file.parent_path());
                // The text is not an image but the future sprite name, such as "four 1/12". The
                // temporary stream closes at the end of the statement, so the file is complete
                // before a loader opens it.
                std::ofstream(file) << guid << " " << suit << "/" << rank;
            }
        return r;
    }
    // The path is taken by value because the coroutine still needs it after the suspension, when a
    // caller's string could be gone.
    static Core::Task<ItemSprite> NamedByContent(std::string path) {
        // Waiting a frame keeps the load asynchronous, so it finishes only while the loop is
        // pumped.
        co_await Core::NextFrame();
        std::ifstream in(path);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        co_return CardTest::NamedSprite(text);
    }

    SelectedFrontsTest() {
        shell.Initialize();
        world = std::make_unique<Engine::World>(shell.loop);
        scope = std::make_unique<Engine::WorldScope>(*world);
        // The loaders are replaced before the catalogue is initialized, so its sprites come from
        // the text files instead of being decoded as images.
        GameItemAssetContainer::SetLoadersForTests(
            [](std::string path, Core::CancellationToken) { return NamedByContent(std::move(path)); }, nullptr);
        auto init = GameItemCatalog::Shared().InitializeFromRecords({Record(21, "classic"), Record(22, "four")}, nullptr);
        EXPECT_TRUE(shell.PumpUntil([&] { return init.IsCompleted(); }));
        EXPECT_EQ(init.Get(), GameItemCatalogStatus::UpToDate);
    }
    ~SelectedFrontsTest() override {
        // The loaders and the catalogue are static state shared with other tests, so both are put
        // back. The scope goes before the world it refers to.
        GameItemAssetContainer::SetLoadersForTests(nullptr, nullptr);
        GameItemCatalog::InitializeGameItemCatalog();
        scope.reset();
        world.reset();
    }
};

TEST_F(SelectedFrontsTest, FacesComeFromTheDefaultSetUntilTheSelectedSetIsLoaded) {
    auto config = CardTest::NamedFaces("default ");
    Engine::Node& root = world->CreateNode("Deck");
    UIDeck& pool = root.AddComponent<UIDeck>();
    // The pool and the test share one config, so a set loaded into it shows in the next GetCard
    // without telling the pool.
    pool.deckConfig = config;

    config->LoadSelectedCardFronts();  // no profile held yet
    EXPECT_FALSE(config->loadedCardDictionary.has_value());
    EXPECT_EQ(pool.GetCard(C(CardRank::Ace, CardSuit::Spades)).cardSprite->name, "default 28");

    API::Contracts::UserProfile profile;
    profile.cardFrontId = 22;
    UserState::Profile().OverrideValue(profile);
    config->LoadSelectedCardFronts();
    // Nothing pumps the loop between the call and this check, so the selected set has to be in
    // place when LoadSelectedCardFronts returns.
    ASSERT_TRUE(config->loadedCardDictionary.has_value());
    // Four suits of 13 and two jokers make 54.
    EXPECT_EQ(config->loadedCardDictionary->Count(), 54u);
    EXPECT_EQ(pool.GetCard(C(CardRank::Ace, CardSuit::Spades)).cardSprite->name, "four 1/12");
    EXPECT_EQ(config->GetCardSprite(Card(CardRank::RedJoker, CardSuit::Jokers))->name, "four 4/1");

    // An id the catalogue lacks falls back to its first set, as the catalogue's lookups do.
    profile.cardFrontId = 99;
    UserState::Profile().OverrideValue(profile);
    config->LoadSelectedCardFronts();
    // Id 99 is unknown, so the faces come from id 21, the first record given to the catalogue, and
    // not from the set loaded before.
    EXPECT_EQ(config->GetCardSprite(C(CardRank::Num7, CardSuit::Hearts))->name, "classic 0/5");
}

}  // namespace

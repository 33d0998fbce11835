// The game scene base and the table background: rejoining only during an online match, the
// theme's pictures, tilt and table height; and every table object's subscriptions ending with it,
// so no event reaches a destroyed object.
#include <gtest/gtest.h>

#include "SeatTestSupport.h"
#include "table/cards/UIDeck.h"
#include "table/scene/GameScene.h"
#include "table/scene/UIGameBackground.h"
#include "table/turns/ZorvaTurnViews.h"
#include "table/widgets/ZorvaIkkaHud.h"
#include "ui/text/Language.h"

using namespace Velmo::Frontend;

namespace {

// Runs the game scene and several table objects against a fake rejoin link and in-memory pictures,
// so no connection is needed. The fixture puts the fake in GameScene::RejoinLink() before a test
// builds its scene; the test then raises the fake's events by hand and counts the rejoins sent.
// The last test destroys objects while their subscriptions, offer or blink are still pending, then
// raises events or lets virtual time run and expects every counter to stay where it was.
class FakeRejoinLink final : public IMatchRejoinLink {
public:
    bool matchActive = false;
    Core::Event<> entered, failed;
    int rejoins = 0;
    bool IsMatchScopeActive() override { return matchActive; }
    Core::Event<>* MatchmakerEntered() override { return &entered; }
    Core::Event<>* MatchRejoinFailed() override { return &failed; }
    void SendRejoinMatch() override { ++rejoins; }
};

struct SceneTest : SeatTest::Fixture {
    std::shared_ptr<FakeRejoinLink> link = std::make_shared<FakeRejoinLink>();
    // Read while members are initialised, before the constructor body replaces the link, so it
    // holds the previous one.
    std::shared_ptr<IMatchRejoinLink> saved = GameScene::RejoinLink();
    SceneTest() { GameScene::RejoinLink() = link; }
    // The link is shared state outside the fixture; left in place, the fake would carry over into
    // later tests.
    ~SceneTest() override { GameScene::RejoinLink() = saved; }
    // Set link->matchActive before calling this: the scene decides whether to subscribe as it is
    // enabled, which happens while it is being added.
    GameScene& MakeScene() {
        Kit::B b = Kit::At(world, "Table", &canvas).Stretch();
        return b.Add<GameScene>();
    }
};

TEST_F(SceneTest, ASinglePlayerTableIgnoresReconnections) {
    auto& scene = MakeScene();
    scene.InitializeSinglePlayerGame();
    EXPECT_FALSE(scene.IsSubscribedToRejoin());
    link->matchActive = true;  // a match starting later does not matter either: only enabling decides
    link->entered.Raise();
    EXPECT_EQ(link->rejoins, 0);
    // Shows that no handler was attached at all, not merely that one ran and declined.
    EXPECT_FALSE(link->entered.HasSubscribers());
}

TEST_F(SceneTest, DuringAMatchEveryReconnectionAsksToRejoinWhileAllowed) {
    link->matchActive = true;
    auto& scene = MakeScene();
    EXPECT_TRUE(scene.IsSubscribedToRejoin());
    link->entered.Raise();
    EXPECT_EQ(link->rejoins, 1);
    // The flag is read at each event, so clearing it stops the request without ending the
    // subscription.
    scene.autoRejoinMatchOnReconnect = false;
    link->entered.Raise();
    EXPECT_EQ(link->rejoins, 1);
    scene.autoRejoinMatchOnReconnect = true;
    scene.node().SetActive(false);  // disabled: both handlers go
    EXPECT_FALSE(link->entered.HasSubscribers());
    EXPECT_FALSE(link->failed.HasSubscribers());
    link->entered.Raise();
    EXPECT_EQ(link->rejoins, 1);
    scene.node().SetActive(true);
    // Exactly one more rejoin, 1 to 2: a handler attached twice on enabling would make it 3.
    link->entered.Raise();
    EXPECT_EQ(link->rejoins, 2);
}

TEST_F(SceneTest, NoMatchEventReachesADestroyedScene) {
    link->matchActive = true;
    auto& scene = MakeScene();
    scene.node().DestroyImmediate();
    EXPECT_FALSE(link->entered.HasSubscribers());
    EXPECT_FALSE(link->failed.HasSubscribers());
    // The fixture keeps the link alive past the scene, so a handler left behind would run here on
    // a destroyed object.
    link->entered.Raise();
    link->failed.Raise();
    EXPECT_EQ(link->rejoins, 0);
}

TEST_F(SceneTest, ThemeSetsPicturesTiltAndTableHeight) {
    auto& bg = *world.Instantiate(BuildTableBackground, &canvas).GetComponent<UIGameBackground>();
    Kit::B slotA = Kit::At(world, "SlotA", &canvas).Euler({0, 0, 30});
    Kit::B slotB = Kit::At(world, "SlotB", &canvas);
    bg.pileCardParents = {slotA->Handle(), slotB->Handle()};
    UIGameBackground::Theme theme;
    // Only the sizes matter to the theme checks, so no pixels are filled in; the rect covers the
    // whole texture, which makes the sprite's native size w by h.
    auto texture = [](int w, int h) {
        auto t = std::make_shared<Engine::Texture>();
        t->width = w;
        t->height = h;
        auto s = std::make_shared<Engine::Sprite>();
        s->texture = t;
        s->textureRect = {0, 0, static_cast<float>(w), static_cast<float>(h)};
        return s;
    };
    theme.backgroundSprite = texture(2000, 1000);
    theme.tableSprite = texture(1200, 600);
    theme.cardTilt = 20;
    theme.tableYPosition = 45;
    bg.SetTheme(theme, false);
    EXPECT_EQ(bg.backgroundImage->sprite(), theme.backgroundSprite);
    EXPECT_EQ(bg.tableImage->sprite(), theme.tableSprite);
    // Half of the theme's tilt is expected on each slot: cardTilt 20 gives 10 degrees about x.
    for (auto* slot : {&slotA.node(), &slotB.node()}) EXPECT_NEAR(slot->rect().localEulerAngles().x, 10, 1e-3);
    EXPECT_NEAR(slotA->rect().localEulerAngles().z, 30, 1e-3);  // the slot's own turn stays
    EXPECT_EQ(bg.aspectRatioFitter->aspectMode, Engine::AspectRatioFitter::AspectMode::EnvelopeParent);
    // The background's own ratio, 2000 / 1000.
    EXPECT_FLOAT_EQ(bg.aspectRatioFitter->aspectRatio, 2.0f);
    auto& table = bg.tableImage->rectTransform();
    // tableYPosition counts in percent of the parent's height, so 45 becomes 0.45. Equal minimum
    // and maximum anchors pin the table to a point, leaving its size to sizeDelta.
    EXPECT_FLOAT_EQ(table.anchorMin().y, 0.45f);
    EXPECT_FLOAT_EQ(table.anchorMax().y, 0.45f);
    EXPECT_FLOAT_EQ(table.anchorMin().x, 0.5f);
    EXPECT_FLOAT_EQ(table.anchoredPosition().x, 0);
    EXPECT_FLOAT_EQ(table.anchoredPosition().y, 0);
    EXPECT_FLOAT_EQ(table.sizeDelta().x, 1200);  // native size when not minified

    // Differs from the native 1200 by 600, so a second SetTheme that resized the table would be
    // noticed.
    table.SetSizeDelta({300, 150});
    bg.SetTheme(theme, true);  // a store preview keeps its layout's size
    EXPECT_FLOAT_EQ(table.sizeDelta().x, 300);
}

// Subscriptions made by table objects end at their teardown: raising the events afterwards must not
// reach them (under the sanitizers a call into a freed object fails the test).
TEST_F(SceneTest, NoCallbackReachesADestroyedTableObject) {
    auto& seats = Seats();
    int reported = 0;
    seats.RegisterPlayerReported([&](const Game::Common::Player&) { ++reported; });
    ZorvaUIPlayer& seat = *seats.players[1];
    Engine::Ref<ZorvaUIPlayer> seatRef(&seat);
    seat.OnPlayerReported.Raise(game[1]);
    EXPECT_EQ(reported, 1);
    // Takes the seat widgets down with their parent. Do not call Seats() again in this test: the
    // fixture still holds the old pointer and would return it.
    seats.node().DestroyImmediate();
    EXPECT_FALSE(seatRef);

    // Views that follow the language or the hand.
    auto& bid = *world.Instantiate(BuildBidView, &canvas).GetComponent<ZorvaBidView>();
    Game::Zorva::ZorvaBidTracker tracker(game, Game::Zorva::GhablekMode::Disabled);
    bid.SetLegalBids(game[0], tracker, [](Game::Zorva::ZorvaBidType) {});
    bid.node().DestroyImmediate();
    Language::SetLanguage(LanguageName::Arabic);

    Kit::B handNode = Kit::At(world, "Hand", &canvas);
    auto& hand = handNode.Add<ZorvaUICardLayout>();
    Kit::B seatNode = Kit::At(world, "Seat", &canvas);
    auto& lone = seatNode.Add<ZorvaUIPlayer>();
    lone.cardLayout = &hand;
    lone.bidIndicator.bidIndicator = seatNode.Child("Bubble")->Handle();
    auto& declare = *world.Instantiate(BuildDeclareProjectView, &canvas).GetComponent<ZorvaDeclareProjectView>();
    int declared = 0;
    // Subscribes the view to the hand's selection, as the next check shows. The callback would
    // accept any declaration, and declared must still be 0 at the end.
    declare.Initialize(lone, tracker, std::nullopt, [&](const auto&, const auto&) { return ++declared > 0; });
    EXPECT_TRUE(hand.onMultiSelectionChanged.HasSubscribers());
    declare.node().DestroyImmediate();
    EXPECT_FALSE(hand.onMultiSelectionChanged.HasSubscribers());
    hand.onMultiSelectionChanged.Raise();
    Language::SetLanguage(LanguageName::English);

    // A running Ikka offer and a blinking bubble end with their objects.
    auto& hud = *world.Instantiate(BuildIkkaHud, &canvas).GetComponent<ZorvaIkkaHud>();
    hud.SetVisible(true);
    screen.Frames(1);
    int timeouts = 0;
    hud.BeginOffer(0.5f, [] {}, [&] { ++timeouts; });
    hud.node().DestroyImmediate();
    // The bubble has to be visible first: on a hidden one RefreshBidIndicator runs its callback at
    // once and shown would already be 1.
    lone.ShowBidStatus("x");
    int shown = 0;
    lone.RefreshBidIndicator([&] { ++shown; });
    EXPECT_TRUE(lone.IsBidRefreshRunning());
    seatNode->DestroyImmediate();
    // Longer than both the 0.5 s offer and the blink, so either callback would have run by now had
    // it survived.
    screen.Seconds(1);
    EXPECT_EQ(timeouts, 0);
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(declared, 0);
}

}  // namespace

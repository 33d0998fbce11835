// The gesture table of the local hand in a real window: the scripted session delivered as SDL mouse
// events through the desktop host plays exactly as it does headless. Runs in its own process, on
// the display the environment names or a virtual one of its own; skips when there is neither.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "TableScript.h"
#include "TableTestSupport.h"
#include "kit/ScreenHarness.h"
#include "support/VirtualDisplay.h"
#include "support/WindowInput.h"

// The system's D-Bus and OpenGL driver libraries that SDL loads keep a few allocations until exit.
extern "C" const char* __lsan_default_suppressions() {
    // LeakSanitizer finds this hook by its name, hence the C linkage outside any namespace. Each
    // newline-separated entry drops the leak reports whose stack mentions that library, and leaks
    // from elsewhere are still reported.
    return "leak:libdbus-1.so\nleak:_dri.so\nleak:libLLVM\nleak:libGLX_mesa.so\n";
}

namespace {

// Opens the display once before the first test and closes it after the last one. The tests read
// display->problem: an empty text means there is a display, anything else is the reason they skip
// with.
struct DisplayEnvironment : ::testing::Environment {
    // Static, so the tests reach it without the environment object. It is null until SetUp has
    // run, so it must not be read during static initialisation.
    static inline std::unique_ptr<TestSupport::WindowTestDisplay> display;
    void SetUp() override { display = std::make_unique<TestSupport::WindowTestDisplay>(); }
    void TearDown() override { display.reset(); }
};
// Registering in an initialiser puts the environment in place before the tests run. GoogleTest
// takes ownership of the object, so nothing here may delete it; the variable exists only to make
// the call happen.
[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new DisplayEnvironment);

constexpr int kWidth = 1280, kHeight = 720;
// The headless and the window table must be built from the same seed, or their outcome lines could
// not be compared.
constexpr std::uint32_t kSeed = 7;

// Turns one scripted mouse event into an SDL event and queues it. The caller keeps held between
// calls, because SDL motion events carry the button state: after a Down the next Move reports the
// left button, after the Up it reports none. The ASSERT at the end leaves this function only, so a
// caller carries on after a failed push.
void Push(const HandSample::MouseEvent& m, Uint32 window, bool& held) {
    SDL_Event e{};
    if (m.kind == HandSample::MouseEvent::Kind::Move) {
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = window;
        e.motion.state = held ? SDL_BUTTON_LMASK : 0;
        e.motion.x = m.x;
        e.motion.y = m.y;
    } else {
        // held is updated first, since the event type and the button state below are both derived
        // from it.
        held = m.kind == HandSample::MouseEvent::Kind::Down;
        e.type = held ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = window;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = held ? SDL_PRESSED : SDL_RELEASED;
        // Every press is sent as a single click, the second one of a double tap too, so the
        // receiver has to tell a double tap from the presses themselves.
        e.button.clicks = 1;
        e.button.x = m.x;
        e.button.y = m.y;
    }
    // SDL returns 1 when the event was queued, 0 when a filter dropped it and a negative value on
    // an error, so comparing with 1 catches both failures. SDL copies the event, so the local
    // variable may go out of scope.
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

// A window of the test's size, silent, with settings in memory and the engine's random source pinned.
Kit::ClientOptions WindowOptions() {
    Kit::ClientOptions options = TestSupport::WindowClientOptions("Zorva table test", kWidth, kHeight);
    options.randomSeed = 1;
    return options;
}

// Produces the reference the window run is compared with: same script, same seed, same screen
// size, with the events fed straight into the world instead of through SDL.
std::vector<std::string> HeadlessOutcome() {
    TableTest::ShippedArt art;
    Kit::ScreenOptions o;
    o.width = kWidth;
    o.height = kHeight;
    Kit::ScreenHarness screen(o);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this function has to
    // return one.
    EXPECT_TRUE(art.Load([&] { screen.Frames(1); }));
    Velmo::Frontend::SandboxTable table(screen.world, screen.canvas, TableTest::ShippedArt::TableOptions(kSeed));
    // The window run also steps three frames between building its table and starting the script;
    // keep the two in step.
    screen.Frames(3);
    return TableScript::Run(screen.world, table,
                            [&](const HandSample::Frame& f) { HandSample::PlayHeadless(screen.world, f, kHeight); });
}

}  // namespace

TEST(TableWindowTest, TheGestureTablePlaysTheSameThroughRealMouseEvents) {
    if (!DisplayEnvironment::display->problem.empty())
        GTEST_SKIP() << "No display for the window test: " << DisplayEnvironment::display->problem;
    ::setenv("SDL_VIDEODRIVER", "x11", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The reference is taken before the window is opened. The two variables above are set without
    // overwriting, so a driver already chosen in the environment stays in force.
    const std::vector<std::string> expected = HeadlessOutcome();
    // Pinning the count keeps two empty or shortened lists from passing as equal, and makes the
    // indices used below valid; 16 is the last one.
    ASSERT_EQ(expected.size(), 17u);
    // The plays the headless run made (double tap, drop, flick, pile tap, last card) happen here too.
    ASSERT_NE(expected[2].find("play K-Spades"), std::string::npos) << expected[2];
    ASSERT_NE(expected[16].find("play A-Spades"), std::string::npos) << expected[16];

    TableTest::ShippedArt art;
    // Declared outside the try block so that the root outlives it. A window that cannot be opened
    // throws, which skips the test instead of failing it.
    std::unique_ptr<Kit::ClientRoot> root;
    try {
        root = std::make_unique<Kit::ClientRoot>(WindowOptions());
    } catch (const std::exception& e) {
        GTEST_SKIP() << "No window: " << e.what();
    }
    Engine::World& world = root->world();
    ASSERT_EQ(world.screen().width(), kWidth);
    ASSERT_EQ(world.screen().height(), kHeight);
    Engine::Node& canvas = Kit::RootCanvas(world);
    Media::DesktopHost& host = *root->host();
    // What the window system sent on opening (focus, exposure, an entering pointer) comes first.
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(host.Step(Engine::Testing::kFrame));
    // The art loads while the callback keeps stepping the host, as the headless run does with its
    // own frames.
    ASSERT_TRUE(art.Load([&] { host.Step(Engine::Testing::kFrame); }));
    Velmo::Frontend::SandboxTable table(world, canvas, TableTest::ShippedArt::TableOptions(kSeed));
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(host.Step(Engine::Testing::kFrame));
    // Each pushed event is stamped with this id, which ties it to the test's own window.
    const Uint32 window = SDL_GetWindowID(root->window()->window());
    // Lives outside the callback because a press and its release arrive in different script
    // frames.
    bool held = false;
    const auto lines = TableScript::Run(world, table, [&](const HandSample::Frame& f) {
        // All events of a script frame are queued before the single Step, so the host finds them
        // together in one frame.
        for (const auto& m : f) Push(m, window, held);
        host.Step(Engine::Testing::kFrame);
    });
    EXPECT_EQ(lines, expected);
}

// ---- a whole game in the window

#include "app/shell/DialogPopup.h"
#include "app/state/AppState.h"
#include "app/state/GameAssets.h"
#include "table/game/ZorvaGameScene.h"
#include "rules/zorva/ZorvaGameHistory.h"
#include "table/game/ZorvaSinglePlayer.h"
#include "table/game/ZorvaSinglePlayerEngine.h"
#include "table/game/ZorvaTable.h"
#include "ui/views/SceneState.h"
#include "ui/views/ViewSystem.h"
#include "ui/views/ViewSystemAssets.h"
#include "TableModel.h"

namespace {

using namespace Velmo::Frontend;
using namespace Game::Zorva;

// The local seat played by the mouse alone: buttons of the turn views and the Ikka button clicked,
// cards double-clicked or clicked and then dropped on with a click on the pile, each as SDL events
// of the real window.
class WindowPilot {
public:
    // The pilot keeps references to the root, its world and the scene, so all of them must outlive
    // it.
    WindowPilot(Kit::ClientRoot& root, ZorvaGameScene& scene) : root_(root), world_(root.world()), scene_(scene) {
        window_ = SDL_GetWindowID(root.window()->window());
    }
    // Counts of queued gestures, read by the tests. cardGestures also steers the pilot: it picks
    // the next card and alternates between the two ways of playing it.
    int clicks = 0, cardGestures = 0;

    // One frame: a decision when one is due, else nothing.
    void Step() {
        // A new decision is taken only once the queue has drained, so a gesture under way is
        // finished, its trailing idle frames included, before the table is looked at again.
        if (pending_.empty()) Decide();
        // Checked again because Decide may find nothing to do; the frame is then stepped without
        // input.
        if (!pending_.empty()) {
            for (const auto& m : pending_.front()) Push(m, window_, held_);
            pending_.erase(pending_.begin());
        }
        root_.host()->Step(Engine::Testing::kFrame);
    }

private:
    // Both accessors ask the scene on each call and dereference without a check, so the game must
    // have been started before the first Step.
    ZorvaGameCore& game() { return *scene_.game(); }
    ZorvaTable& table() { return *scene_.table(); }

    // Queues a press, a release and some idle frames at a visible point of the node. When no such
    // point is found nothing is queued or counted, and the next Step decides afresh.
    void Click(const Engine::Node& node) {
        const auto at = Engine::Testing::VisiblePoint(world_, node);
        if (!at) return;
        int x, y;
        HandSample::ToWindow(*at, world_.screen().height(), x, y);
        pending_.push_back(HandSample::Down(x, y));
        pending_.push_back(HandSample::Up(x, y));
        // The idle frames give the view time to react before the next decision, so one prompt is
        // not clicked twice in a row.
        HandSample::Idle(pending_, 12);
        ++clicks;
    }
    // Returns false for a missing, hidden or disabled button, which lets the caller try its next
    // choice. True means the button was usable, even if Click found no visible point; the caller
    // then stops and the next Step tries again.
    bool ClickButton(const Engine::Ref<Engine::Button>& button) {
        if (!button || !button->node().activeInHierarchy() || !button->interactable()) return false;
        Click(button->node());
        return true;
    }

    // Handles the open prompts in a fixed order and plays a card only when none is up. Each
    // visible view ends the decision even if none of its buttons could be clicked, so the pilot
    // waits for a view that is still coming in rather than reaching for a card behind it.
    void Decide() {
        if (auto* v = table().bidView(); v && v->isVisible()) {
            // Varies the bidding by round: with 0 finished rounds the pilot prefers to pass, with
            // 1 it tries Hokum first, with 2 it is back to passing.
            const bool bold = game().roundSummaries().size() % 2 == 1;
            if (bold && game().IsBidLegal(ZorvaBidType::Hokum) && ClickButton(v->hokumButton)) return;
            // San is the fallback for when a pass is illegal or its button cannot be clicked yet.
            for (auto [bid, button] : {std::pair{ZorvaBidType::Pass, &v->passButton}, std::pair{ZorvaBidType::San, &v->sanButton}})
                if (game().IsBidLegal(bid) && ClickButton(*button)) return;
            return;
        }
        // Takes the first suit, in enum order, that is both legal and clickable.
        if (auto* v = table().suitView(); v && v->isVisible()) {
            for (int s = 0; s < 4; ++s)
                if (game().IsSuitLegal(static_cast<Game::Common::CardSuit>(s)) && ClickButton(v->suitButtons[static_cast<std::size_t>(s)])) return;
            return;
        }
        // Doubling and the declaration below are skipped each time, so the local seat never raises
        // the stakes or declares.
        if (auto* v = table().doublingView(); v && v->isVisible()) {
            ClickButton(v->skipButton);
            return;
        }
        if (auto* v = table().declareView(); v && v->isVisible()) {
            ClickButton(v->skipButton);
            return;
        }
        // This prompt sits on the table's HUD rather than in a turn view, so its own state tells
        // whether it is offered. Returning here keeps the pilot from playing a card while the
        // offer stands.
        if (ZorvaIkkaHud* ikka = table().parts().ikka.Get(); ikka && ikka->state == ZorvaIkkaHud::HudState::Offered && ikka->ikkaButton) {
            Click(ikka->ikkaButton->node());
            return;
        }
        PlayACard();
    }

    // Picks a legal card of the local hand, waits until its view has come to rest and queues one
    // of two gestures that play it. Each early return queues nothing, so the attempt is repeated
    // on the next Step.
    void PlayACard() {
        ZorvaPlayer* me = nullptr;
        for (ZorvaPlayer* p : game().Players().AllPlayers())
            if (p->isLocal()) me = p;
        UICardLayout* hand = me ? table().Seat(me->seatingIndex)->cardLayout.Get() : nullptr;
        // The hand has to accept input and the rules have to agree that it is the local seat's
        // turn; the two need not change in the same frame.
        if (!hand || !hand->isPlayingEnabled || game().state() != ZorvaGameState::Playing || game().Players().ActivePlayer != me) return;
        const CardBundle legal = game().GetLegalCards(*me);
        if (legal.empty()) return;
        // Walks through the legal cards as gestures add up: with 5 legal cards the gesture count 3
        // picks index 3 and the count 7 picks index 2. The count stays put while waiting, so the
        // pick does too as long as the legal cards do not change.
        UICard* view = hand->GetCard(legal[static_cast<std::size_t>(cardGestures) % legal.size()]);
        if (!view) return;
        // A card still easing into its slot is waited for.
        const Engine::Vec3 now = view->rectTransform().position();
        // Settled means the same view moved less than half a unit since the previous look. The
        // first look at a card always fails this, so at least two decisions pass before it is
        // pressed.
        const bool settled = lastView_ == view && (lastPosition_ - now).Length() < 0.5f;
        lastView_ = view;
        lastPosition_ = now;
        if (!settled) return;
        const auto at = HandSample::PressPoint(world_, view->node());
        if (!at) return;
        const int height = world_.screen().height();
        int x, y;
        HandSample::ToWindow(*at, height, x, y);
        // The count before the increment chooses the gesture: 0, 2, 4 double-click the card, 1, 3,
        // 5 select it and then click the pile.
        if (cardGestures++ % 2 == 0) {
            // Presses 0.15 s apart play the card.
            pending_.push_back(HandSample::Down(x, y));
            pending_.push_back(HandSample::Up(x, y));
            HandSample::Idle(pending_, 7);
            pending_.push_back(HandSample::Down(x, y));
            pending_.push_back(HandSample::Up(x, y));
        } else {
            // A click selects it, a click on the pile away from its slots plays it.
            pending_.push_back(HandSample::Down(x, y));
            pending_.push_back(HandSample::Up(x, y));
            HandSample::Idle(pending_, 4);
            Engine::Node& area = *table().parts().pile->playArea.Get();
            // A point a tenth in from the left edge and nine tenths up the rect: for x -100, width
            // 200, y -50 and height 100 it is (-80, 40), then taken from the area's own space.
            const Engine::Rect r = area.rect().rect();
            const Engine::Vec2 pile = area.rect().TransformPoint({Engine::Vec2{r.x + r.width * 0.1f, r.y + r.height * 0.9f}, 0}).xy();
            int px, py;
            HandSample::ToWindow(pile, height, px, py);
            pending_.push_back(HandSample::Down(px, py));
            pending_.push_back(HandSample::Up(px, py));
        }
        // Leaves the game time to take the card before the next decision, which could otherwise
        // press again on the old state.
        HandSample::Idle(pending_, 20);
    }

    Kit::ClientRoot& root_;
    Engine::World& world_;
    ZorvaGameScene& scene_;
    Uint32 window_ = 0;
    bool held_ = false;
    // One entry for each frame to come; an empty entry is a frame without mouse events.
    std::vector<HandSample::Frame> pending_;
    // Compared by address and never dereferenced, so it does no harm if the view has been
    // destroyed since.
    UICard* lastView_ = nullptr;
    Engine::Vec3 lastPosition_{};
};

}  // namespace

namespace {

// Shortens the waits so that a game fits the frame limits of the tests. The caller sets the
// winning score: 152 for the test that stops mid-hand, 31 for the one that plays to the end.
Game::Zorva::ZorvaOptions WindowGameOptions(int winningScore) {
    ZorvaOptions game;
    game.winningScore = winningScore;
    ZorvaVenuePlayTimers t;
    t.delayAIBid = 0.1f;
    t.delayAIPlay = 0.1f;
    t.delayEndTrick = 0.2f;
    t.postRoundDelay = 0.5f;
    t.delayAfterDealingPhase1 = 0.5f;
    t.delayAfterDealingPhase2 = 0.5f;
    game.playTimers = t;
    return game;
}

// A window root with the table's templates and the scene host on its canvas.
std::unique_ptr<Kit::ClientRoot> OpenTableWindow(TableTest::ShippedArt& art, std::string& problem) {
    // Reports failure in two ways. Without a window the result is null and problem says why. If
    // the art does not load, the root is still returned, fully set up, with problem filled in, so
    // a non-null result alone does not mean success.
    std::unique_ptr<Kit::ClientRoot> root;
    try {
        root = std::make_unique<Kit::ClientRoot>(WindowOptions());
    } catch (const std::exception& e) {
        problem = e.what();
        return nullptr;
    }
    Engine::World& world = root->world();
    Media::DesktopHost& host = *root->host();
    for (int i = 0; i < 4; ++i) host.Step(Engine::Testing::kFrame);
    if (!art.Load([&] { host.Step(Engine::Testing::kFrame); })) problem = "the shipped art did not load";
    // Templates are registered in a world, and each window root brings its own, so all of this is
    // repeated for every window opened.
    ViewSystemAssets::RegisterTemplates(world);
    ViewSystem::Initialize(ViewSystemAssets::DefaultConfig());
    DialogPopup::RegisterTemplate(world);
    GameAssets::Templates.Shared.DialogPopup = TemplateRef(DialogPopup::kTemplate);
    // An empty scene stands in for the main menu: a node stretched over its parent that carries a
    // Scene and nothing else.
    world.RegisterTemplate("MenuStandIn", [](Engine::World& w, Engine::Node* parent) -> Engine::Node& {
        Engine::Node& n = w.CreateNode("MenuStandIn", parent);
        n.rect().StretchToParent();
        n.AddComponent<Scene>();
        return n;
    });
    GameAssets::Templates.MainMenu.Scene = TemplateRef("MenuStandIn");
    // The tests show their scene through AppState, so this has to come before ShowScene;
    // AppState::Reset undoes it at the end of a test. The root canvas must carry a Canvas
    // component, as the pointer is dereferenced unchecked.
    AppState::Initialize(*Kit::RootCanvas(world).GetComponent<Engine::Canvas>());
    ZorvaSinglePlayer::RegisterTemplates(world);
    return root;
}

}  // namespace

// Closing the window mid-hand, as the game's own loop ends it, keeps the game; the next start
// continues it where it stopped with the pending prompt raised again.
TEST(TableWindowTest, ClosingTheWindowMidHandKeepsTheGameForTheNextStart) {
    if (!DisplayEnvironment::display->problem.empty())
        GTEST_SKIP() << "No display for the window test: " << DisplayEnvironment::display->problem;
    ::setenv("SDL_VIDEODRIVER", "x11", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    TableTest::ShippedArt art;  // one data folder for both starts
    // Declared outside the block below, since it has to survive the first window to be compared
    // with the second.
    TableTest::TableModel before;
    {
        std::string problem;
        auto root = OpenTableWindow(art, problem);
        if (!root) GTEST_SKIP() << "No window: " << problem;
        ASSERT_TRUE(problem.empty()) << problem;
        ZorvaGameScene& scene = AppState::scene()->ShowScene(Template<ZorvaGameScene>(ZorvaGameScene::kTemplate));
        scene.InitializeSinglePlayerGame(WindowGameOptions(152), 21);
        WindowPilot pilot(*root, scene);
        ZorvaGameCore& g = *scene.game();
        // The stopping point: at least three tricks in the round and the local seat to play, so a
        // card prompt is pending for the next start to raise. A negative Ikka seat index means no
        // offer is open.
        auto midHand = [&] {
            ZorvaPlayer* active = g.Players().ActivePlayer;
            return g.state() == ZorvaGameState::Playing && g.roundTricks().size() >= 3 && active && active->isLocal() &&
                   g.GetPendingIkkaSeatIndex() < 0;
        };
        // The condition is tested before each step, so the pilot takes no further decision once it
        // holds. The frame limit turns a stuck game into a failure instead of a hang.
        for (int frame = 0; frame < 6000 && !midHand(); ++frame) pilot.Step();
        ASSERT_TRUE(midHand());
        // Steps the host and not the pilot: the table comes to rest without the local seat playing
        // on.
        for (int i = 0; i < 30; ++i) root->host()->Step(Engine::Testing::kFrame);
        // Shown declarations hide on a timer after the first trick: not part of what continues.
        before = TableTest::Capture(*scene.table(), false);
        // What the ended tricks saved goes, so the record the next start reads is the one closing writes.
        ZorvaGameHistory::DeleteLastSavedGame(ZorvaSinglePlayerEngine::SaveFolder());
        // Closing is requested through the SDL queue, and Step answers false once the loop should
        // end. Ten frames are allowed for that.
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        ASSERT_EQ(SDL_PushEvent(&quit), 1);
        bool running = true;
        for (int i = 0; i < 10 && running; ++i) running = root->host()->Step(Engine::Testing::kFrame);
        EXPECT_FALSE(running) << "the window's loop ends";
        // What the game does after its loop: the host goes, then the world with the table.
        AppState::Reset();
    }
    // Runs after the block has destroyed the first root. OpenTableWindow fills these templates in
    // again for the second one.
    GameAssets::Reset();
    ASSERT_TRUE(ZorvaSinglePlayer::HasSavedGame()) << "closing the window mid-hand keeps the game";

    std::string problem;
    auto root = OpenTableWindow(art, problem);
    if (!root) GTEST_SKIP() << "No window: " << problem;
    ZorvaGameScene* continued = ZorvaSinglePlayer::ContinueGame();
    ASSERT_NE(continued, nullptr);
    // Plain host frames again, so the rebuilt table settles and its prompt comes up with no input
    // that could change the state before it is captured.
    for (int i = 0; i < 40; ++i) root->host()->Step(Engine::Testing::kFrame);
    const TableTest::TableModel after = TableTest::Capture(*continued->table(), false);
    EXPECT_EQ(before, after) << "before closing:\n" << before.Describe() << "continued:\n" << after.Describe();
    ZorvaPlayer* me = nullptr;
    for (ZorvaPlayer* p : continued->game()->Players().AllPlayers())
        if (p->isLocal()) me = p;
    ASSERT_NE(me, nullptr);
    EXPECT_TRUE(continued->table()->Seat(me->seatingIndex)->cardLayout->isPlayingEnabled) << "the card prompt is raised again";
    // The continued game plays on through the mouse.
    WindowPilot pilot(*root, *continued);
    // Taken before the pilot starts, so the loop ends at the first new trick, which shows that the
    // restored game accepts input.
    const std::size_t tricks = continued->game()->roundTricks().size();
    for (int frame = 0; frame < 3000 && continued->game()->roundTricks().size() == tricks; ++frame) pilot.Step();
    EXPECT_GT(continued->game()->roundTricks().size(), tricks);
    continued->node().Destroy();
    root->host()->Step(Engine::Testing::kFrame);
    AppState::Reset();
    GameAssets::Reset();
}

TEST(TableWindowTest, AWholeGamePlaysThroughRealMouseEventsToTheGameOverPopup) {
    if (!DisplayEnvironment::display->problem.empty())
        GTEST_SKIP() << "No display for the window test: " << DisplayEnvironment::display->problem;
    ::setenv("SDL_VIDEODRIVER", "x11", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    TableTest::ShippedArt art;
    std::string problem;
    auto root = OpenTableWindow(art, problem);
    if (!root) GTEST_SKIP() << "No window: " << problem;
    ASSERT_TRUE(problem.empty()) << problem;
    Media::DesktopHost& host = *root->host();
    ZorvaGameScene& scene = AppState::scene()->ShowScene(Template<ZorvaGameScene>(ZorvaGameScene::kTemplate));
    scene.InitializeSinglePlayerGame(WindowGameOptions(31), 12);
    WindowPilot pilot(*root, scene);
    int localPlays = 0;
    // Counts the local cards the game itself reports, independently of what the pilot believes it
    // has played.
    Core::Subscription plays = scene.game()->OnPlayerDidPlayCard.Subscribe([&](ZorvaPlayer& p, const Game::Common::Card&) {
        if (p.isLocal()) ++localPlays;
    });
    for (int frame = 0; frame < 30000 && !scene.gameOverPopupShown(); ++frame) {
        pilot.Step();
        // Prints progress from frame 0 on, so the log of a stalled run shows where it stopped.
        if (frame % 1200 == 0)
            std::printf("frame %d: state %s, hands %zu, %d clicks, %d card gestures, %d local plays\n", frame,
                        ToString(scene.game()->state()).c_str(), scene.game()->roundSummaries().size(), pilot.clicks, pilot.cardGestures,
                        localPlays);
    }
    EXPECT_TRUE(scene.gameOverPopupShown()) << localPlays << " local plays, " << pilot.clicks << " clicks";
    EXPECT_GT(pilot.cardGestures, 8);
    EXPECT_GT(pilot.clicks, 3);
    // Each finished round may add one local card played without a gesture. With 14 gestures and 2
    // finished rounds up to 16 local plays are accepted; a 17th would mean that a card was played
    // without the mouse.
    EXPECT_GE(pilot.cardGestures + static_cast<int>(scene.game()->roundSummaries().size()), localPlays)
        << "every local card but the automatic last one came from the mouse";
    // The callback refers to a local counter, so it is detached before the scene is torn down.
    plays.Unsubscribe();
    scene.node().Destroy();
    host.Step(Engine::Testing::kFrame);
    AppState::Reset();
    GameAssets::Reset();
}

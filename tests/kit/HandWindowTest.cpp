// The sample hand in a real window: the scripted session delivered as SDL events through the
// desktop host gives the same gestures and the same hand as headless. Runs in its own process,
// on the display the environment names or a virtual one of its own; skips when there is neither.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "HandScript.h"
#include "kit/ScreenHarness.h"
#include "support/VirtualDisplay.h"
#include "support/WindowInput.h"

// The system's D-Bus and OpenGL driver libraries that SDL loads keep a few allocations until exit.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\nleak:_dri.so\nleak:libLLVM\nleak:libGLX_mesa.so\n";
}

namespace {

struct DisplayEnvironment : ::testing::Environment {
    static inline std::unique_ptr<TestSupport::WindowTestDisplay> display;
    void SetUp() override { display = std::make_unique<TestSupport::WindowTestDisplay>(); }
    void TearDown() override { display.reset(); }
};
[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new DisplayEnvironment);

constexpr int kWidth = 1280, kHeight = 720;

void Push(const HandSample::MouseEvent& m, Uint32 window, bool& held) {
    SDL_Event e{};
    switch (m.kind) {
        case HandSample::MouseEvent::Kind::Down:
        case HandSample::MouseEvent::Kind::Up:
            held = m.kind == HandSample::MouseEvent::Kind::Down;
            e.type = held ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.windowID = window;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = held ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = m.x;
            e.button.y = m.y;
            break;
        case HandSample::MouseEvent::Kind::Move:
            e.type = SDL_MOUSEMOTION;
            e.motion.windowID = window;
            e.motion.state = held ? SDL_BUTTON_LMASK : 0;
            e.motion.x = m.x;
            e.motion.y = m.y;
            break;
    }
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

std::string HeadlessOutcome() {
    Kit::ScreenOptions o;
    o.width = kWidth;
    o.height = kHeight;
    Kit::ScreenHarness screen(o);
    HandSample::Table table = HandSample::Build(screen.world, screen.canvas);
    screen.Frames(3);
    HandSample::RunSession(screen.world, table, kHeight,
                           [&](const HandSample::Frame& f) { HandSample::PlayHeadless(screen.world, f, kHeight); });
    return HandSample::Outcome(table);
}

}  // namespace

TEST(HandWindowTest, TheSameMouseSessionPlaysTheSameThroughTheDesktopHost) {
    if (!DisplayEnvironment::display->problem.empty())
        GTEST_SKIP() << "No display for the window test: " << DisplayEnvironment::display->problem;
    ::setenv("SDL_VIDEODRIVER", "x11", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    const std::string expected = HeadlessOutcome();
    ASSERT_NE(expected.find("play 1 flick"), std::string::npos) << expected;

    Kit::ClientOptions options = TestSupport::WindowClientOptions("Zorva hand test", kWidth, kHeight);
    options.randomSeed = 1;
    std::unique_ptr<Kit::ClientRoot> root;
    try {
        root = std::make_unique<Kit::ClientRoot>(options);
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
    HandSample::Table table = HandSample::Build(world, canvas);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(host.Step(Engine::Testing::kFrame));
    const Uint32 window = SDL_GetWindowID(root->window()->window());
    bool held = false;
    HandSample::RunSession(world, table, kHeight, [&](const HandSample::Frame& f) {
        for (const auto& m : f) Push(m, window, held);
        host.Step(Engine::Testing::kFrame);
    });
    EXPECT_EQ(HandSample::Outcome(table), expected);
    EXPECT_EQ(root->window()->frame().width, kWidth);
}

TEST(HandWindowTest, MousePointsScaleToDrawablePixelsOnDenseDisplays) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 100;
    e.motion.y = 50;
    const auto moved = Media::TranslateEvent(e, 1440, {2, 2});
    ASSERT_TRUE(moved);
    EXPECT_FLOAT_EQ(moved->position.x, 200);
    EXPECT_FLOAT_EQ(moved->position.y, 1340);
}

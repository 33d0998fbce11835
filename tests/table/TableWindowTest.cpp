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
constexpr std::uint32_t kSeed = 7;

void Push(const HandSample::MouseEvent& m, Uint32 window, bool& held) {
    SDL_Event e{};
    if (m.kind == HandSample::MouseEvent::Kind::Move) {
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = window;
        e.motion.state = held ? SDL_BUTTON_LMASK : 0;
        e.motion.x = m.x;
        e.motion.y = m.y;
    } else {
        held = m.kind == HandSample::MouseEvent::Kind::Down;
        e.type = held ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = window;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = held ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = m.x;
        e.button.y = m.y;
    }
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

std::vector<std::string> HeadlessOutcome() {
    TableTest::ShippedArt art;
    Kit::ScreenOptions o;
    o.width = kWidth;
    o.height = kHeight;
    Kit::ScreenHarness screen(o);
    EXPECT_TRUE(art.Load([&] { screen.Frames(1); }));
    Velmo::Frontend::SandboxTable table(screen.world, screen.canvas, TableTest::ShippedArt::TableOptions(kSeed));
    screen.Frames(3);
    return TableScript::Run(screen.world, table, kHeight,
                            [&](const HandSample::Frame& f) { HandSample::PlayHeadless(screen.world, f, kHeight); });
}

}  // namespace

TEST(TableWindowTest, TheGestureTablePlaysTheSameThroughRealMouseEvents) {
    if (!DisplayEnvironment::display->problem.empty())
        GTEST_SKIP() << "No display for the window test: " << DisplayEnvironment::display->problem;
    ::setenv("SDL_VIDEODRIVER", "x11", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    const std::vector<std::string> expected = HeadlessOutcome();
    ASSERT_EQ(expected.size(), 17u);
    // The plays the headless run made (double tap, drop, flick, pile tap, last card) happen here too.
    ASSERT_NE(expected[2].find("play K-Spades"), std::string::npos) << expected[2];
    ASSERT_NE(expected[16].find("play A-Spades"), std::string::npos) << expected[16];

    TableTest::ShippedArt art;
    Kit::ClientOptions options;
    options.display = Kit::Display::Window;
    options.title = "Zorva table test";
    options.width = kWidth;
    options.height = kHeight;
    options.settings = std::make_shared<Io::MemorySettingsStore>();
    options.audio = std::make_shared<Media::SilentAudioOutput>();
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
    ASSERT_TRUE(art.Load([&] { host.Step(Engine::Testing::kFrame); }));
    Velmo::Frontend::SandboxTable table(world, canvas, TableTest::ShippedArt::TableOptions(kSeed));
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(host.Step(Engine::Testing::kFrame));
    const Uint32 window = SDL_GetWindowID(root->window()->window());
    bool held = false;
    const auto lines = TableScript::Run(world, table, kHeight, [&](const HandSample::Frame& f) {
        for (const auto& m : f) Push(m, window, held);
        host.Step(Engine::Testing::kFrame);
    });
    EXPECT_EQ(lines, expected);
}

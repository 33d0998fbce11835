/*
 * Runs the desktop side against real SDL: a window on an X display, its surface, clipboard and
 * event queue, and audio through the mixer. A global environment settles the display once before
 * the tests, and each window test calls Open first and skips with a reason if that fails. The
 * tests then attach the window to a world as its renderer, advance frames directly or through a
 * desktop host, and compare what the world, the frame and SDL report. Input is pushed as SDL
 * events, so it takes the host's own path into the world. The mixer test stands apart and needs no
 * window.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "MediaScene.h"
#include "support/VirtualDisplay.h"
#include "core/Loop.h"
#include "media/Audio.h"
#include "media/Renderers.h"
#include "engine/Clipboard.h"
#include "media/SdlClipboard.h"
#include "media/DesktopHost.h"
#include "engine/InputField.h"
#include "engine/Selectable.h"
#include "engine/TestInput.h"

// The system's D-Bus and OpenGL driver libraries that SDL loads keep a few allocations until exit.
extern "C" const char* __lsan_default_suppressions() {
    // LeakSanitizer finds this hook by its exact C name. Each line is a pattern matched against
    // the allocation's stack, so leaks that do not pass through these libraries are still
    // reported.
    return "leak:libdbus-1.so\nleak:_dri.so\nleak:libLLVM\nleak:libGLX_mesa.so\n";
}

namespace {

// A virtual display of our own (Xvfb), or the one the environment names.
class Display : public ::testing::Environment {
public:
    // Empty means a display is usable. It is static because the fixtures read it without holding
    // the environment object.
    static inline std::string problem;

    void SetUp() override {
        // A non-empty DISPLAY is used as it is, and own_ then stays null.
        if (std::getenv("DISPLAY") && *std::getenv("DISPLAY")) return;
        own_ = std::make_unique<TestSupport::VirtualDisplay>();
        problem = own_->problem.empty() ? "" : own_->problem + " and DISPLAY is not set";
        // Set before a window is opened, because SDL reads the variable when it connects to the
        // display.
        if (problem.empty()) ::setenv("DISPLAY", own_->name.c_str(), 1);
    }
    void TearDown() override { own_.reset(); }

private:
    std::unique_ptr<TestSupport::VirtualDisplay> own_;
};

// Initialised at namespace scope so that it is registered before the tests run. GoogleTest takes
// ownership of the object, so nothing here deletes it.
[[maybe_unused]] auto* const display = ::testing::AddGlobalTestEnvironment(new Display);

// GoogleTest builds a new fixture for each test. Members are destroyed in reverse order, so the
// window goes before the label renderer it was given, and the world before its loop; keep that in
// mind when reordering them.
class WindowTest : public ::testing::Test {
protected:
    Core::Loop loop;
    Engine::World world{loop};
    Engine::WorldScope scope{world};
    Media::LabelRenderer labels;
    std::unique_ptr<Media::WindowRenderer> window;
    std::string skipped;

    // Opens the window; false (with the reason in `skipped`) when there is no display.
    bool Open(const char* title) {
        if (!Display::problem.empty()) {
            skipped = "No display for the window test: " + Display::problem;
            return false;
        }
        ::setenv("SDL_VIDEODRIVER", "x11", 0);
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        // The driver variables are set before the renderer is built and without overwriting, so a
        // choice made in the environment stands. A constructor that throws becomes a skip reason,
        // not a failed test.
        try {
            window = std::make_unique<Media::WindowRenderer>(labels, title);
        } catch (const std::exception& e) {
            skipped = std::string("No display for the window test: ") + e.what();
            return false;
        }
        return true;
    }
};

TEST_F(WindowTest, SceneOpensInAResizableWindow) {
    if (!Open("Zorva window test")) GTEST_SKIP() << skipped;
    Media::SpriteLibrary sprites;
    // The lookup refers to the local sprite library, so no label may be rendered with it after the
    // test body returns.
    labels.SetSpriteLookup([&](const std::string& name) { return sprites.Find(name); });
    int w = 0, h = 0;
    SDL_GetWindowSize(window->window(), &w, &h);
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 720);
    EXPECT_TRUE(SDL_GetWindowFlags(window->window()) & SDL_WINDOW_RESIZABLE);

    world.SetTextMeasurer(std::make_shared<Media::FontTextMeasurer>());
    // The world gets a plain pointer here; the fixture keeps the ownership.
    world.SetRenderer(window.get());
    MediaTest::BuildScene(world, sprites, Media::MakeSprite(Media::Shapes::RoundedRect(32, 32, 0, {1, 0, 0, 1})));
    int dw = 0, dh = 0;
    // The drawable size is in pixels and can differ from the window size on a scaled display, so
    // the world's screen is set from this one before any frame is drawn.
    window->DrawableSize(dw, dh);
    world.screen().SetSize(dw, dh);
    world.AdvanceFrames(2);
    ASSERT_EQ(window->frame().width, 1280);
    const auto panel = MediaTest::CanvasToScreen({350, -250});
    const std::uint8_t* px = window->frame().At(int(panel.x), int(panel.y));
    // Byte 2 is blue: 0.8 * 255 = 204, give or take 3.
    EXPECT_NEAR(px[2], 0.8 * 255, 3);

    // A resize gives a new drawable size, and the next frame follows it.
    SDL_SetWindowSize(window->window(), 1000, 600);
    SDL_Event e;
    // Draining the queue lets SDL take in the resize. The checks below use the size read back, not
    // 1000 × 600, since a window manager may grant another.
    while (SDL_PollEvent(&e)) {
    }
    window->DrawableSize(dw, dh);
    world.screen().SetSize(dw, dh);
    world.AdvanceFrames(1);
    EXPECT_EQ(window->frame().width, dw);
    EXPECT_EQ(window->frame().height, dh);

    // The desktop clipboard carries text both ways (UTF-8 kept).
    world.SetClipboard(std::make_shared<Media::SdlClipboard>());
    world.clipboard().SetText("copied \u0628\u064a\u062a 42");
    EXPECT_EQ(world.clipboard().GetText(), "copied \u0628\u064a\u062a 42");
    // A second clipboard object reads the same text, so it lives in SDL and not in the object that
    // set it.
    EXPECT_EQ(Media::SdlClipboard().GetText(), "copied \u0628\u064a\u062a 42");
}


// What reaches the window is always the whole frame: after a full frame, a change that redraws a
// few tiles, a full present with nothing changed, and a resize.
TEST_F(WindowTest, TheWindowSurfaceAlwaysHoldsTheFrame) {
    if (!Open("Zorva surface test")) GTEST_SKIP() << skipped;
    Media::SpriteLibrary sprites;
    labels.SetSpriteLookup([&](const std::string& name) { return sprites.Find(name); });
    world.SetTextMeasurer(std::make_shared<Media::FontTextMeasurer>());
    world.SetRenderer(window.get());
    MediaTest::BuildScene(world, sprites, Media::MakeSprite(Media::Shapes::RoundedRect(32, 32, 0, {1, 0, 0, 1})));
    // ASSERT needs a function returning void, and a failure leaves only this lambda: the later
    // stages still run, and `when` tells which one failed.
    auto matches = [&](const char* when) {
        // Fetched anew on each call, because a resize invalidates the earlier surface.
        SDL_Surface* surface = SDL_GetWindowSurface(window->window());
        ASSERT_NE(surface, nullptr) << when;
        const Media::Frame& frame = window->frame();
        ASSERT_LE(frame.width, surface->w) << when;
        ASSERT_LE(frame.height, surface->h) << when;
        std::uint32_t want = 0, got = 0;
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x) {
                const std::uint8_t* p = frame.At(x, y);
                Uint8 r = 0, g = 0, b = 0;
                // Rows are pitch bytes apart, which may be more than width * 4. The pixel is
                // copied as four bytes, so this relies on a 32-bit surface; SDL_GetRGB then sorts
                // out the channel order.
                std::memcpy(&got, static_cast<const std::uint8_t*>(surface->pixels) + static_cast<std::size_t>(y) * surface->pitch + x * 4, 4);
                SDL_GetRGB(got, surface->format, &r, &g, &b);
                // Both sides are packed with red lowest, so 1, 2, 3 becomes 0x030201. Alpha is
                // left out of the comparison.
                want = p[0] | p[1] << 8 | p[2] << 16;
                ASSERT_EQ(want, static_cast<std::uint32_t>(r | g << 8 | b << 16)) << when << ": pixel " << x << "," << y;
            }
    };
    auto resized = [&] {
        int dw = 0, dh = 0;
        window->DrawableSize(dw, dh);
        world.screen().SetSize(dw, dh);
    };
    resized();
    world.AdvanceFrames(2);
    matches("the first frames");
    // Moving one image dirties both its old and its new place, while the rest of the surface must
    // keep what earlier frames put there.
    world.FindFirst<Engine::Image>()->node().rect().SetAnchoredPosition({40, 30});
    world.AdvanceFrames(1);
    matches("a change");
    window->RequestFullPresent();
    world.AdvanceFrames(1);
    matches("a full present");
    SDL_SetWindowSize(window->window(), 900, 500);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    resized();
    world.AdvanceFrames(1);
    matches("a resize");
}

TEST_F(WindowTest, DesktopHostFeedsSdlEventsToTheWorldAndStopsOnClose) {
    if (!Open("Zorva host test")) GTEST_SKIP() << skipped;
    Media::DesktopHost host(world, *window);
    Engine::Node& root = MediaTest::MakeRootCanvas(world);
    Engine::Node& target = MediaTest::Place(world, "Button", &root, {0, 0}, {300, 200});
    target.AddComponent<Engine::Image>();
    int clicks = 0;
    auto sub = target.AddComponent<Engine::Button>().onClick.Subscribe([&] { ++clicks; });
    ASSERT_TRUE(host.Step(1.0 / 60));

    // A click in window coordinates (top-left origin) at the button's centre.
    const Engine::Vec2 centre = Engine::Testing::ScreenCenter(target);
    // SDL counts y down from the top and the world counts it up from the bottom: on a screen 720
    // high, y 500 becomes 220.
    const int x = static_cast<int>(centre.x), y = world.screen().height() - static_cast<int>(centre.y);
    // Press and release are both queued before the next step, so a click that begins and ends
    // within one frame must still count once.
    for (Uint32 type : {Uint32(SDL_MOUSEBUTTONDOWN), Uint32(SDL_MOUSEBUTTONUP)}) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = SDL_GetWindowID(window->window());
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }
    ASSERT_TRUE(host.Step(1.0 / 60));
    EXPECT_EQ(clicks, 1);

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&key);
    ASSERT_TRUE(host.Step(1.0 / 60));
    EXPECT_TRUE(world.input().BackKeyPressedThisFrame());

    // Frames in which nothing changed are neither drawn nor presented.
    const auto presents = window->presentCount();
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(host.Step(1.0 / 60));
    EXPECT_EQ(window->presentCount(), presents);
    // A single colour change must cost exactly one present, no more.
    target.GetComponent<Engine::Image>()->color = {0.9f, 0.2f, 0.2f, 1};
    ASSERT_TRUE(host.Step(1.0 / 60));
    EXPECT_EQ(window->presentCount(), presents + 1);

    bool quitNotified = false;
    auto q = world.OnApplicationQuit.Subscribe([&] { quitNotified = true; });
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    int frames = 0;
    // The callback ends the run at its 100th call, so a host that ignored the quit event would
    // fail the check below instead of hanging the test.
    host.Run(240.0, [&] { return ++frames < 100; });
    EXPECT_LT(frames, 100);
    EXPECT_TRUE(quitNotified);
}

// An answer that arrives from another thread between two frames runs then, not a frame later: a
// chain of requests would otherwise wait a frame a link.
TEST_F(WindowTest, TheDesktopHostRunsWorkPostedBetweenFramesBeforeTheNextFrame) {
    if (!Open("Zorva host test")) GTEST_SKIP() << skipped;
    Media::DesktopHost host(world, *window);
    MediaTest::MakeRootCanvas(world);
    std::thread poster;
    std::uint64_t firstFrame = 0, ranAt = 0;
    bool ran = false;
    // Posted from another thread once the first frame is over (its own drain of posted work is past).
    auto sub = world.OnEndOfFrame.Subscribe([&] {
        // Later frames return here, so the thread is started once; assigning over a joinable
        // std::thread would terminate the program.
        if (firstFrame) return;
        // Stored before the thread starts, so the posted work cannot run ahead of it.
        firstFrame = world.loop().Clock().FrameCount();
        poster = std::thread([&] {
            world.loop().Post([&] {
                ran = true;
                ranAt = world.loop().Clock().FrameCount();
            });
        });
    });
    // A frame a minute: a host that left posted work to the frames would run it in the second.
    host.Run(1.0 / 60, [&] { return !ran; });
    // Joined before the assertion, which may return early: destroying a joinable std::thread
    // terminates the program.
    if (poster.joinable()) poster.join();
    ASSERT_TRUE(ran);
    // An equal frame count shows that the work ran while the host was waiting, before the next
    // frame began.
    EXPECT_EQ(ranAt, firstFrame) << "the posted work ran in a later frame";
}

TEST_F(WindowTest, ComposedTextArrivesThroughTheDesktopHost) {
    if (!Open("Zorva input test")) GTEST_SKIP() << skipped;
    world.SetTextMeasurer(std::make_shared<Media::FontTextMeasurer>());
    Media::DesktopHost host(world, *window);
    Engine::Node& root = MediaTest::MakeRootCanvas(world);
    Engine::Node& node = MediaTest::Place(world, "Field", &root, {0, 0}, {800, 100});
    node.AddComponent<Engine::Image>();
    auto& field = node.AddComponent<Engine::InputField>();
    auto& label = MediaTest::AddLabel(MediaTest::Stretch(world, "Text", &node), "", 40);
    label.color = Engine::Color::Black();
    // The label covers the field, so it must not take the click meant for the field underneath.
    label.raycastTarget = false;
    field.textComponent = &label;
    ASSERT_TRUE(host.Step(1.0 / 60));
    const Engine::Vec2 centre = Engine::Testing::ScreenCenter(node);
    // SDL_PushEvent returns 1 when the event is queued, 0 when it is filtered out and a negative
    // value on error.
    auto push = [&](SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); };
    for (Uint32 type : {Uint32(SDL_MOUSEBUTTONDOWN), Uint32(SDL_MOUSEBUTTONUP)}) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = SDL_GetWindowID(window->window());
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = static_cast<int>(centre.x);
        e.button.y = world.screen().height() - static_cast<int>(centre.y);
        push(e);
    }
    ASSERT_TRUE(host.Step(1.0 / 60));
    // The field must have the focus before any text events are sent, as they carry no position to
    // find it by.
    ASSERT_TRUE(field.isFocused());
    SDL_Event editing{};
    editing.type = SDL_TEXTEDITING;
    // Four bytes, but two characters in UTF-8. snprintf keeps the text within SDL's fixed buffer
    // and terminates it.
    std::snprintf(editing.edit.text, sizeof editing.edit.text, "%s", "\xd8\xa8\xd9\x8a");
    editing.edit.start = 1;
    push(editing);
    ASSERT_TRUE(host.Step(1.0 / 60));
    EXPECT_EQ(field.compositionString(), "\xd8\xa8\xd9\x8a");
    // Text still being composed is shown in the label but is not part of the field's value.
    EXPECT_EQ(field.text(), "");
    // Positions count characters, not bytes: the composition ends at 2, and the caret is at the 1
    // given as edit.start.
    EXPECT_EQ(label.editView.compositionEnd, 2);
    EXPECT_EQ(label.editView.caret, 1);
    SDL_Event committed{};
    committed.type = SDL_TEXTINPUT;
    std::snprintf(committed.text.text, sizeof committed.text.text, "%s", "\xd8\xa8\xd9\x8a\xd8\xaa");
    push(committed);
    ASSERT_TRUE(host.Step(1.0 / 60));
    // The committed text takes the place of the composition: three characters, not the two
    // composed ones followed by three more.
    EXPECT_EQ(field.text(), "\xd8\xa8\xd9\x8a\xd8\xaa");
    EXPECT_EQ(field.compositionString(), "");
}

}  // namespace

namespace {

TEST(MixerOutput, PlaysAndStopsThroughSdlMixer) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The dummy driver is forced here, even over one set in the environment, and before the mixer
    // is built, as SDL chooses its driver when audio is opened.
    std::unique_ptr<Media::MixerAudioOutput> mixer;
    try {
        mixer = std::make_unique<Media::MixerAudioOutput>();
    } catch (const std::exception& e) {
        GTEST_SKIP() << "No audio device: " << e.what();
    }
    // One second of a tone as a 16-bit WAV in memory.
    std::vector<std::uint8_t> wav{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 1, 0,
                                  0x40, 0x1f, 0, 0, 0x80, 0x3e, 0, 0, 2, 0, 16, 0, 'd', 'a', 't', 'a', 0x80, 0x3e, 0, 0};
    // 8000 samples of two bytes add 16000 bytes. The header above already states its data size, so
    // the two have to change together.
    for (int i = 0; i < 8000; ++i) {
        const auto v = static_cast<std::int16_t>(8000 * std::sin(i * 0.3));
        // The peak of 8000 fits well within 16 bits. WAV samples are little-endian, so the low
        // byte goes first.
        wav.push_back(static_cast<std::uint8_t>(v & 0xff));
        wav.push_back(static_cast<std::uint8_t>((v >> 8) & 0xff));
    }
    // The RIFF size leaves out its own first eight bytes and is known only once the samples are
    // in: 44 + 16000 - 8 = 16036. It goes into bytes 4 to 7, low byte first.
    const auto riff = static_cast<std::uint32_t>(wav.size() - 8);
    for (int k = 0; k < 4; ++k) wav[4 + k] = static_cast<std::uint8_t>(riff >> (8 * k));
    auto clip = Media::AudioClip::FromWavBytes(wav, "tone");
    const int handle = mixer->Start(*clip, 0.5f, false);
    ASSERT_GT(handle, 0);
    EXPECT_TRUE(mixer->IsAlive(handle));
    mixer->SetVolume(handle, 0.2f);
    mixer->Stop(handle);
    // Stopping takes effect at once: the handle is dead by the next call, with no wait for the
    // rest of the tone.
    EXPECT_FALSE(mixer->IsAlive(handle));
    clip->outputData.reset();  // the chunk goes before the mixer closes
}

}  // namespace

// The support chat in a real window: a click into the field, typed text and a click on send reach
// the help-desk double as a new ticket, through the desktop host's SDL events. Runs in its own
// process, on the display the environment names or a virtual one of its own; skips without either.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/TestInput.h"
#include "kit/Builder.h"
#include "kit/ClientRoot.h"
#include "menu/support/SupportChatView.h"
#include "menu/support/SupportTemplates.h"
#include "peers/helpdesk/HelpdeskPeer.h"
#include "services/helpdesk/ZendeskService.h"
#include "services/net/HttpSender.h"
#include "support/VirtualDisplay.h"
#include "WindowTestDisplay.h"
#include "support/Patience.h"

// LeakSanitizer looks this function up by name, so it needs C linkage and has to stay outside the
// unnamed namespace. Each line suppresses leaks whose stack matches the given library name.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\nleak:_dri.so\nleak:libLLVM\nleak:libGLX_mesa.so\n";
}

namespace {

using namespace Velmo::Frontend;

using MenuWindow::DisplayEnvironment;

using MenuWindow::kHeight;

// SDL counts y from the top and the node from the bottom, so a node at y = 100 is clicked at
// kHeight - 100. Press and release each get a frame of their own.
void Click(Uint32 window, const Engine::Node& node, Media::DesktopHost& host) {
    const Engine::Vec3 p = node.rect().position();  // screen pixels, origin bottom-left
    for (bool down : {true, false}) {
        ASSERT_TRUE(MenuWindow::PushLeftButton(window, static_cast<int>(p.x), kHeight - static_cast<int>(p.y), down)) << SDL_GetError();
        host.Step(Engine::Testing::kFrame);
    }
}

TEST(SupportChatWindowTest, ClickTypeAndSendMakeATicket) {
    if (!DisplayEnvironment::display->problem.empty())
        GTEST_SKIP() << "No display for the window test: " << DisplayEnvironment::display->problem;
    ::setenv("SDL_VIDEODRIVER", "x11", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Declared before the try block so that the window outlives it. A constructor that throws
    // leads to a skip, not a failure.
    std::unique_ptr<Kit::ClientRoot> root;
    try {
        root = std::make_unique<Kit::ClientRoot>(MenuWindow::WindowOptions("Zorva support test"));
    } catch (const std::exception& e) {
        GTEST_SKIP() << "No window: " << e.what();
    }
    Peers::HelpdeskPeer peer;
    ASSERT_GT(peer.Start(), 0);
    Services::ThreadHttpSender sender;
    Services::ZendeskEnvironment env;
    env.http = &sender;
    Services::ZendeskService::Configure(Services::ZendeskConfig{peer.BaseUrl(), "", false, "guest.zorva.test"}, std::move(env));

    Engine::World& world = root->world();
    Engine::Node& canvas = Kit::RootCanvas(world);
    SupportTemplates::Register(world);
    Media::DesktopHost& host = *root->host();
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(host.Step(Engine::Testing::kFrame));
    auto& loader = canvas.AddComponent<Texture2DLoader>();
    auto& page = Template<SupportChatView>(SupportTemplates::kChatView).Instantiate(world, &canvas);
    page.Show();
    page.SetNewTicket(loader);
    for (int i = 0; i < 30; ++i) host.Step(Engine::Testing::kFrame);
    // The pushed events name their target window, so the id is needed before the first click.
    const Uint32 window = SDL_GetWindowID(root->window()->window());

    // The click has to come before the text event, which names a window but no field.
    Click(window, page.inputField->node(), host);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    text.text.windowID = window;
    // SDL's text buffer has a fixed size; snprintf keeps within it and adds the terminator. The 19
    // characters used here fit.
    std::snprintf(text.text.text, sizeof text.text.text, "%s", "Typed in the window");
    ASSERT_EQ(SDL_PushEvent(&text), 1);
    host.Step(Engine::Testing::kFrame);
    EXPECT_EQ(page.inputField->text(), "Typed in the window");

    Click(window, page.sendButton->node(), host);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(TestSupport::kPatience);
    while (!page.ticket() && std::chrono::steady_clock::now() < end) {
        // Waits briefly for an answer, then steps the host so the page can act on it. The deadline
        // ends the loop if no ticket appears.
        sender.WaitForCompletion(0.005);
        host.Step(Engine::Testing::kFrame);
    }
    ASSERT_TRUE(page.ticket());
    const std::string subject = peer.Ticket(page.ticket()->Id)["ticket"]["subject"].get<std::string>();
    // The subject only has to contain the message, so additions around it don't break the test.
    EXPECT_NE(subject.find("Typed in the window"), std::string::npos) << subject;
    EXPECT_EQ(page.inputField->text(), "");
    // The configuration holds a pointer to the local sender, so it is cleared before the sender
    // goes away.
    Services::ZendeskService::Configure({}, {});
    peer.Stop();
}

}  // namespace

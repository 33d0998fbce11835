/*
 * Builds what the support and settings tests share and takes it down again. The constructor starts
 * the help-desk double, points the client's global hooks at members of the fixture, registers the
 * templates and then shows an empty scene. Tests act on that scene and call Pump, which alternates
 * short real waits with frames so that network answers can arrive and be handled. The destructor
 * clears the global hooks before the members they refer to are destroyed.
 */
#pragma once
// A headless screen with the support and settings templates, a scene to show them on, the
// help-desk double on loopback behind the help-desk client (empty credential), the diagnostics log
// in a data folder of the test's own, and a picker the test answers.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/shell/DialogPopup.h"
#include "app/shell/LinkOpener.h"
#include "app/state/AppState.h"
#include "app/state/GameAssets.h"
#include "engine/ImagePicker.h"
#include "io/AppPaths.h"
#include "io/Http.h"
#include "kit/ScreenTest.h"
#include "media/Renderers.h"
#include "menu/settings/SettingsTemplates.h"
#include "menu/support/SupportPlayer.h"
#include "menu/support/SupportTemplates.h"
#include "peers/helpdesk/HelpdeskPeer.h"
#include "services/diagnostics/DiagnosticsDatabase.h"
#include "services/diagnostics/DiagnosticsService.h"
#include "services/helpdesk/ZendeskService.h"
#include "services/net/HttpSender.h"
#include "support/TempDir.h"
#include "ui/text/Language.h"
#include "ui/views/Scene.h"
#include "ui/views/SceneState.h"
#include "ui/views/ViewSystem.h"
#include "ui/views/ViewSystemAssets.h"
#include "ui/widgets/UIKit.h"

namespace SupportTest {

// Adds nothing to Scene; it gives the template below a concrete type to create.
class PlainScene : public Velmo::Frontend::Scene {};

// Folders of the test's own, made before the screen so every path of the client points into them.
struct Folders {
    // The order counts: the paths are built from this directory, and EnsureCreated then works on
    // the paths that are current by that time.
    TestSupport::TempDir dir{"zorva-menu-"};
    Io::ScopedAppPaths paths{Io::AppPaths{dir / "data", dir / "cache", dir / "config",
                                          std::filesystem::path(ZORVA_SOURCE_DIR) / "assets"}};
    Folders() { Io::AppPaths::Current().EnsureCreated(); }
};

inline constexpr const char* kEmail = "sam+zorva@example.com";

// Members are built from top to bottom, and several need an earlier one: the screen takes the
// picker, world refers into the screen, and the database lies in a folder that Folders has
// created.
struct SupportFixture : ::testing::Test {
    Folders folders;
    std::shared_ptr<Engine::FakeImagePicker> picker = std::make_shared<Engine::FakeImagePicker>();
    Kit::ScreenHarness screen{Kit::ScreenOptions{.imagePicker = picker}};
    Engine::World& world = screen.world;
    Peers::HelpdeskPeer peer;
    Services::ThreadHttpSender sender;
    Io::CurlHttpService curl;
    Io::BackgroundWorker worker;
    Services::DiagnosticsDatabase db{folders.dir / "data" / "events.db"};
    Services::DiagnosticsService diagnostics{db, 5000};
    Velmo::Frontend::Scene* scene = nullptr;
    std::vector<std::string> opened;
    API::Contracts::UserProfile profile;

    SupportFixture() {
        using namespace Velmo::Frontend;
        // The double has to run before its address and agent id are read further down.
        EXPECT_GT(peer.Start(), 0);
        profile.userId = 42;
        profile.username = "Sam";
        profile.userType = API::Contracts::UserType::User;
        profile.email = kEmail;
        profile.language = "en";
        // The profile is copied each time it is asked for, so a test can change the member and the
        // next read sees it.
        SupportPlayer::ProfileSource() = [this] { return std::optional<API::Contracts::UserProfile>(profile); };
        SupportPlayer::AgentIds() = {peer.AgentId()};
        ConfigureHelpDesk();
        RawImageExtensions::Http() = &curl;
        // Links are recorded in opened and reported as handled, so no browser starts during a
        // test.
        LinkOpener::SetOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });

        Engine::Canvas* canvas = screen.canvas.GetComponent<Engine::Canvas>();
        ViewSystemAssets::RegisterTemplates(world);
        ViewSystem::Initialize(ViewSystemAssets::DefaultConfig());
        DialogPopup::RegisterTemplate(world);
        GameAssets::Templates.Shared.DialogPopup = TemplateRef(DialogPopup::kTemplate);
        SupportTemplates::Register(world);
        SettingsTemplates::Register(world);
        SettingsTemplates::RegisterArt(screen.root.sprites(), std::filesystem::path(ZORVA_BINARY_DIR) / "assets" / "Static");
        SupportTemplates::Fill(GameAssets::Templates);
        SettingsTemplates::Fill(GameAssets::Templates);
        // The builder has to be registered before ShowScene asks for it by name below.
        world.RegisterTemplate("PlainScene", [](Engine::World& w, Engine::Node* parent) -> Engine::Node& {
            Engine::Node& n = w.CreateNode("PlainScene", parent);
            n.rect().StretchToParent();
            n.AddComponent<PlainScene>();
            return n;
        });
        AppState::Initialize(*canvas);
        scene = &AppState::scene()->ShowScene(Template<PlainScene>("PlainScene"));
        screen.Seconds(1);
    }
    // The hooks capture this or point at members, so they are cleared here while the members still
    // exist. The remaining resets keep the language, assets and app state of one test out of the
    // next.
    ~SupportFixture() override {
        using namespace Velmo::Frontend;
        Services::ZendeskService::Configure({}, {});
        RawImageExtensions::Http() = nullptr;
        LinkOpener::SetOpener(nullptr);
        SupportPlayer::ProfileSource() = nullptr;
        SupportPlayer::AgentIds().clear();
        AppState::Reset();
        GameAssets::Reset();
        Language::SetLanguage(LanguageName::English);
        Language::Reset();
        peer.Stop();
    }

    // The client gets plain pointers to the sender, database and worker, which remain owned by the
    // fixture. The profile facts are written out here, so changing the profile member doesn't
    // change them.
    void ConfigureHelpDesk() {
        Services::ZendeskEnvironment env;
        env.http = &sender;
        env.diagEvents = &db;
        env.fileWorker = &worker;
        env.profile = [this] {
            return std::optional<Services::ProfileFacts>(Services::ProfileFacts{42, kEmail, "Sam", "User", 3, 1, 2, 3, "en"});
        };
        env.uiLanguageName = [] { return std::string("English"); };
        env.app = Services::AppFacts{"Zorva", "Zorva", "1.4", "57", "GoogleAndroid"};
        env.device = Services::DeviceFacts{"dev-7f3a", "Acme Box", "Debian 12", "Linux Player", "English"};
        Services::ZendeskService::Configure(Services::ZendeskConfig{peer.BaseUrl(), "", false, "guest.zorva.test"},
                                            std::move(env));
    }

    // Runs frames (with real time for the loopback answers) until `done`, at most ten seconds.
    template <class Done>
    bool Pump(Done done, double maxSeconds = 10) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
        // The condition is checked before the deadline and before any frame, so one that already
        // holds returns at once without advancing the screen.
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            sender.WaitForCompletion(0.002);
            // The wait above covers only the sender, so this pause gives the other threads real
            // time as well.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            screen.Frames(1);
        }
        return true;
    }
    // Frames until the requests sent so far are answered and their continuations ran.
    void Settle(double seconds = 0.5) {
        // If requests are still open when Pump gives up, the frames below run all the same.
        Pump([this] { return sender.InFlight() == 0; });
        screen.Seconds(seconds);
    }

    // A PNG of `w` × `h` at `path` in one colour.
    static std::string WritePng(const std::filesystem::path& path, int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        // Widening w first makes the whole product size_t arithmetic, which can't overflow an int
        // for large pictures.
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
        for (std::size_t i = 0; i < rgba.size(); i += 4) {
            rgba[i] = r;
            rgba[i + 1] = g;
            rgba[i + 2] = b;
            rgba[i + 3] = 255;
        }
        std::filesystem::create_directories(path.parent_path());
        const auto bytes = Media::EncodePng(w, h, rgba);
        // The unnamed stream closes with this statement, so the file is complete when its path is
        // returned.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }
    std::filesystem::path ScreenshotFolder() const { return Velmo::Frontend::SupportPlayer::ScreenshotFolder(); }

    std::vector<Velmo::Frontend::DialogPopup*> Dialogs() const {
        std::vector<Velmo::Frontend::DialogPopup*> out;
        for (auto* d : world.FindAll<Velmo::Frontend::DialogPopup>(false)) out.push_back(d);
        return out;
    }
    // Requests to the double whose method and target start as given.
    std::vector<Peers::HelpdeskPeer::Request> RequestsTo(const std::string& method, const std::string& prefix) const {
        std::vector<Peers::HelpdeskPeer::Request> out;
        // Searching backwards from position 0 matches only at the start. The prefix
        // /api/v2/uploads.json therefore also finds targets with a query, while /api/v2/tickets/
        // doesn't find /api/v2/tickets.json.
        for (auto& r : peer.Requests())
            if (r.method == method && r.target.rfind(prefix, 0) == 0) out.push_back(r);
        return out;
    }
};

}  // namespace SupportTest

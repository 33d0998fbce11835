#pragma once
// The game in a window of its own, as the game program composes it (the launcher, the shell's, the
// menu's and the table's screens, the online table), with the back-end double's and the match
// server's loopback addresses, and the hand of a player: mouse clicks and typed text pushed through
// SDL into the desktop host, frame by frame. Nothing is pressed any other way.
#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "api/client/Persistence.h"
#include "support/GameComposition.h"
#include "support/Settling.h"
#include "support/WindowInput.h"
#include "app/shell/SignInViews.h"
#include "app/shell/ZorvaGameLauncher.h"
#include "app/state/AppState.h"
#include "app/state/GameAssets.h"
#include "app/state/GameItemCatalog.h"
#include "app/state/GameServices.h"
#include "app/state/Preferences.h"
#include "app/state/Storage.h"
#include "engine/TestInput.h"
#include "io/AppPaths.h"
#include "io/BackgroundWorker.h"
#include "io/Settings.h"
#include "kit/Builder.h"
#include "kit/ClientRoot.h"
#include "media/Audio.h"
#include "media/Renderers.h"
#include "menu/friends/SocialTemplates.h"
#include "menu/inbox/InboxMessagePopup.h"
#include "menu/main/MainMenuScene.h"
#include "menu/main/MenuHooks.h"
#include "menu/main/MenuTemplates.h"
#include "menu/season/CompetitionStyle.h"
#include "menu/store/EconomyTemplates.h"
#include "online/client/GameClient.h"
#include "services/ads/SimulatedAdsSdk.h"
#include "services/analytics/FlushTimer.h"
#include "services/net/HttpSender.h"
#include "table/online/ZorvaOnlineTable.h"
#include "table/seats/UIPlayer.h"
#include "ui/views/ViewSystem.h"

namespace Duo {

using namespace Velmo::Frontend;

class WindowDriver {
public:
    static constexpr int kWidth = 1280, kHeight = 720;

    struct Setup {
        std::filesystem::path home;  // the player's own data, cache and settings
        std::string backendUrl;
        int matchPort = 0;
        std::string deviceId;
    };

    explicit WindowDriver(Setup s) : setup_(std::move(s)) {
        ::setenv("SDL_VIDEODRIVER", "x11", 0);
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        paths_.emplace(Io::AppPaths{setup_.home / "data", setup_.home / "cache", setup_.home / "config",
                                    std::filesystem::path(ZORVA_BINARY_DIR) / "app" / "assets"});
        Io::AppPaths::Current().EnsureCreated();
        root_ = std::make_unique<Kit::ClientRoot>(TestSupport::WindowClientOptions("Zorva", kWidth, kHeight));
        window_ = SDL_GetWindowID(root_->window()->window());
        Preferences::UseStore(root_->settingsStore());
        API::Client::PersistenceHandlers::SetPersistentDataFolder(setup_.home / "api");

        TestSupport::GameCompositionOptions game;
        game.analyticsSender = &analytics_;
        game.adsSdk = &ads_;
        game.deviceId = setup_.deviceId;
        game.adKey = "duo-key";
        game.analyticsKey = "phc_duo";
        TestSupport::ComposeGame(*root_, game);
        UIPlayer::OpenProfile() = &SocialTemplates::OpenSeatProfile;
    }

    ~WindowDriver() {
        // As the game program ends: the services first, then the scene host, the world last.
        TestSupport::EndGame();
        root_.reset();
    }
    WindowDriver(const WindowDriver&) = delete;
    WindowDriver& operator=(const WindowDriver&) = delete;

    Engine::World& world() { return root_->world(); }
    long frames() const { return frames_; }

    // At the table the game's time runs faster (the match server's timers are shortened alike), on
    // longer frames, so a match takes a few thousand drawn frames.
    void PlayPace(bool on) {
        frameTime_ = on ? 1.0 / 20 : Engine::Testing::kFrame;
        root_->loop().Clock().SetTimeScale(on ? 4 : 1);
    }

    void Frame() {
        if (!root_->host()->Step(frameTime_)) throw std::runtime_error("the window was closed");
        ++frames_;
        // A little real time for the peers' answers.
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    bool Until(const std::function<bool()>& done, double seconds = TestSupport::kPatience) {
        return TestSupport::StepUntil([&] { Frame(); }, done, seconds);
    }
    // Until a node has stopped moving for `span` seconds of game time (a fanned card after a change).
    bool Settled(const Engine::Node& node, double span = 1.0) {
        TestSupport::Stillness stillness(span);
        return Until([&] { return stillness.Still(world(), node); });
    }

    // A left click at a window pixel (origin top-left): the pointer moves there, one frame down, one up.
    void ClickAt(int x, int y) {
        for (bool down : {true, false}) {
            if (!TestSupport::PushLeftButton(window_, x, y, down)) throw std::runtime_error(std::string("SDL refused an input event: ") + SDL_GetError());
            Frame();
        }
    }
    // A screen point (origin bottom-left, as the engine counts).
    void ClickScreen(Engine::Vec2 p) { ClickAt(static_cast<int>(std::lround(p.x)), kHeight - static_cast<int>(std::lround(p.y))); }
    void Click(const Engine::Node& node) { ClickScreen(Engine::Testing::ScreenCenter(node)); }
    // A card of a fanned hand is clicked where it shows (its neighbours cover part of it).
    bool ClickCard(const Engine::Node& card) {
        const Engine::Rect r = card.rect().rect();
        for (int iy = 0; iy < 12; ++iy)
            for (int ix = 0; ix < 12; ++ix) {
                const Engine::Vec2 local{r.x + r.width * (static_cast<float>(ix) + 0.5f) / 12, r.y + r.height * (static_cast<float>(iy) + 0.5f) / 12};
                const Engine::Vec2 p = card.rect().TransformPoint({local, 0}).xy();
                const auto hit = world().eventSystem().Raycast(p);
                if (hit && hit.node->IsChildOf(card)) {
                    ClickScreen(p);
                    return true;
                }
            }
        return false;
    }
    // A click on what `find` gives once it is shown and settled: usable by a pointer and no longer moving.
    bool ClickWhenShown(const std::function<Engine::Node*()>& find, double seconds = TestSupport::kPatience) {
        Engine::Node* node = nullptr;
        TestSupport::Stillness stillness;
        std::string why;
        const bool ready = Until([&] {
            if (!(node = find())) return why = "not there", false;
            if (!(why = TestSupport::WhyNotUsable(world(), *node)).empty()) return false;
            if (!stillness.Still(world(), *node)) return why = "still moving", false;
            return true;
        }, seconds);
        if (!ready) {
            std::fprintf(stderr, "[window] gave up on a click: %s\n", why.c_str());
            return false;
        }
        Click(*node);
        return true;
    }
    // Text typed into the focused field, as the keyboard's text events bring it.
    void Type(const std::string& text) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        e.text.windowID = window_;
        if (text.size() >= sizeof(e.text.text)) throw std::invalid_argument("text too long for one text event");
        std::copy(text.begin(), text.end(), e.text.text);
        Push(e);
        Frame();
    }

    // What the window shows now, as a PNG (for review, and to see where a run stopped).
    void Snapshot(const std::string& name) {
        const Media::Frame& f = root_->window()->frame();
        if (f.width <= 0 || f.height <= 0) return;
        const auto folder = std::filesystem::path(ZORVA_BINARY_DIR) / "test" / "pictures";
        std::filesystem::create_directories(folder);
        const auto png = Media::EncodePng(f.width, f.height, f.pixels);
        std::ofstream(folder / (name + ".png"), std::ios::binary).write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }

    Scene* Current() const { return AppState::scene() ? AppState::scene()->currentScene() : nullptr; }
    template <class T>
    T* CurrentAs() const {
        Scene* s = Current();
        return s ? s->node().GetComponent<T>() : nullptr;
    }

    // The welcome view's guest button, then the main menu with its arrival popups closed.
    void SignInAsGuest() {
        if (!Until([&] { return GameServices::API() != nullptr && GameServices::GameClient() != nullptr; }))
            throw std::runtime_error("the launcher's services");
        // The development addresses, moved to the doubles' ports before anything is sent.
        GameServices::API()->apiConfigProvider().SetBaseUrl(setup_.backendUrl);
        GameServices::GameClient()->LocalGameServerAddress.tcpPort = setup_.matchPort;
        if (!ClickWhenShown([&]() -> Engine::Node* {
                auto* welcome = world().FindFirst<WelcomeView>();
                return welcome && welcome->guestButton ? &welcome->guestButton->node() : nullptr;
            }))
            throw std::runtime_error("the welcome view's guest button");
        if (!Until([&] { return CurrentAs<MainMenuScene>() != nullptr; })) throw std::runtime_error("the main menu after loading");
        // The announcements the menu fetches on arrival, each closed by its own button.
        if (!Until([&] {
                auto& announcements = GameServices::API()->Announcements().UserAnnouncements();
                return announcements.HasValue() && !announcements.IsFetching();
            }))
            throw std::runtime_error("the main menu's announcements");
        for (int shown = 0; shown < 10; ++shown) {
            Frame();
            auto* popup = world().FindFirst<InboxMessagePopup>();
            if (!popup || !popup->node().activeInHierarchy()) break;
            const Engine::Ref<InboxMessagePopup> open(popup);
            if (!ClickWhenShown([&]() -> Engine::Node* { return open && open->confirmButton ? &open->confirmButton->node() : nullptr; }))
                throw std::runtime_error("the announcement's button");
            if (!Until([&] { return !open || !open->node().activeInHierarchy(); })) throw std::runtime_error("the announcement closed");
        }
    }

private:
    static void Push(SDL_Event& e) {
        if (SDL_PushEvent(&e) != 1) throw std::runtime_error(std::string("SDL refused an input event: ") + SDL_GetError());
    }

    class NullSender final : public Services::IHttpSender {
    public:
        Core::Task<Services::HttpResult> SendAsync(Services::HttpRequestData) override { co_return Services::HttpResult{200, "{}", ""}; }
        Services::HttpResult SendBlocking(Services::HttpRequestData, double) override { return {200, "{}", ""}; }
    };

    Setup setup_;
    std::optional<Io::ScopedAppPaths> paths_;
    std::unique_ptr<Kit::ClientRoot> root_;
    NullSender analytics_;
    Services::SimulatedAdsSdk ads_{Services::SimulatedAdsSdk::Options{0.0, false, true, {}}};
    Uint32 window_ = 0;
    double frameTime_ = Engine::Testing::kFrame;
    long frames_ = 0;
};

}  // namespace Duo

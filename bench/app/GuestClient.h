#pragma once
// One game as the program composes it, signing a guest in at the back-end double on loopback, over
// an offscreen world with frames on the program's cadence: what the sign-in and main-menu benches
// share.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Measures.h"
#include "QuietSender.h"
#include "api/QzCoreAPI.h"
#include "api/client/APIClient.h"
#include "api/client/EngineHttpClientAdapter.h"
#include "app/shell/SignInViews.h"
#include "app/state/AppState.h"
#include "app/state/GameItemContent.h"
#include "app/state/GameServices.h"
#include "engine/Renderer.h"
#include "engine/TestInput.h"
#include "io/AppPaths.h"
#include "io/Http.h"
#include "kit/ClientRoot.h"
#include "menu/main/MainMenuScene.h"
#include "online/client/GameClient.h"
#include "peers/backend/BackendServer.h"
#include "services/ads/SimulatedAdsSdk.h"
#include "support/GameComposition.h"
#include "support/Settling.h"
#include "support/TempDir.h"

namespace AppBench {

using namespace Velmo::Frontend;
using BenchSupport::ThreadCpuMs;

using Clock = std::chrono::steady_clock;

inline double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// A loopback port bound but never listening: the menu's match-server connection is refused at once
// instead of reaching whatever listens on the development port.
class RefusingPort {
public:
    RefusingPort() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t n = sizeof a;
        if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n) == 0)
            port_ = ntohs(a.sin_port);
    }
    ~RefusingPort() {
        if (fd_ >= 0) ::close(fd_);
    }
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

// The client's HTTP requests (the web API's and the item downloads) with when each was sent and when
// its answer reached the loop. It outlives every composition that sends through it.
class RecordingHttpService final : public Io::HttpService {
public:
    struct Exchange {
        std::string method;
        std::string path;
        Clock::time_point sent;
        Clock::time_point answered;
        long status = 0;
        std::size_t bytes = 0;
        bool done = false;
    };

    explicit RecordingHttpService(Io::HttpService& inner) : inner_(inner) {}

    // Forgets what was recorded; answers to requests sent before are not recorded.
    void Restart() {
        ++generation_;
        exchanges_.clear();
    }
    const std::vector<Exchange>& exchanges() const { return exchanges_; }

    Core::Task<Io::HttpResponse> SendAsync(Io::HttpRequest request, Core::CancellationToken token = {}) override {
        const int generation = generation_;
        const std::size_t index = exchanges_.size();
        Exchange e;
        e.method = request.method;
        e.path = PathOf(request.url);
        e.sent = Clock::now();
        exchanges_.push_back(std::move(e));
        auto sending = inner_.SendAsync(std::move(request), token);
        Io::HttpResponse response;
        try {
            response = co_await sending;
        } catch (...) {
            Answered(generation, index, 0, 0);
            throw;
        }
        Answered(generation, index, response.status, response.body.size());
        co_return response;
    }

private:
    static std::string PathOf(const std::string& url) {
        const auto scheme = url.find("://");
        const auto slash = url.find('/', scheme == std::string::npos ? 0 : scheme + 3);
        std::string path = slash == std::string::npos ? "/" : url.substr(slash);
        if (const auto q = path.find('?'); q != std::string::npos) path.resize(q);
        return path;
    }
    void Answered(int generation, std::size_t index, long status, std::size_t bytes) {
        if (generation != generation_ || index >= exchanges_.size()) return;
        Exchange& e = exchanges_[index];
        e.answered = Clock::now();
        e.status = status;
        e.bytes = bytes;
        e.done = true;
    }

    Io::HttpService& inner_;
    std::vector<Exchange> exchanges_;
    int generation_ = 0;
};

// The offscreen renderer, noting when the first frame that shows the main menu has been drawn.
class WatchingRenderer final : public Engine::IRenderer {
public:
    WatchingRenderer(Engine::IRenderer& inner, std::function<bool()> menuShown) : inner_(inner), menuShown_(std::move(menuShown)) {}
    void Render(const Engine::DrawList& list) override {
        const bool menu = watching && !drawn && menuShown_();
        inner_.Render(list);
        if (menu) drawn = Clock::now();
    }
    bool watching = false;
    std::optional<Clock::time_point> drawn;

private:
    Engine::IRenderer& inner_;
    std::function<bool()> menuShown_;
};

// Frames as the desktop host runs them: started 60 times a second, each advancing by the real time
// since the last one began; a frame that ran late does not make the next ones hurry; between frames,
// posted work runs as it arrives.
class FrameCadence {
public:
    explicit FrameCadence(Engine::World& world) : world_(world) {}
    void Step() {
        const auto start = Clock::now();
        double dt = std::chrono::duration<double>(start - last_).count();
        if (dt > 0.25) dt = Engine::Testing::kFrame;
        last_ = start;
        world_.RunFrame(dt);
        const auto end = Clock::now();
        ran.push_back({start, end});
        next_ += kPeriod;
        if (next_ < end) next_ = end;
        // As the host does: what arrives meanwhile (answers, finished loads) is handled as it comes.
        world_.WaitForNextFrame(next_);
    }
    bool StepUntil(const std::function<bool()>& done, double seconds) {
        const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
        while (!done()) {
            if (Clock::now() > end) return false;
            Step();
        }
        return true;
    }
    struct Frame {
        Clock::time_point start, end;
    };
    std::vector<Frame> ran;

private:
    static constexpr auto kPeriod = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 60.0));
    Engine::World& world_;
    Clock::time_point last_ = Clock::now();
    Clock::time_point next_ = last_;
};

template <class T>
T* CurrentSceneAs() {
    SceneState* host = AppState::scene();
    Scene* s = host ? host->currentScene() : nullptr;
    return s ? s->node().GetComponent<T>() : nullptr;
}

inline std::string WhereItStands() {
    SceneState* host = AppState::scene();
    if (!host || !host->currentScene()) return "no scene";
    return host->GetCurrentViewPath() + (host->IsSceneChangePending() ? " (changing scene)" : "");
}

// The back-end double on loopback with its own database, and a match-server port that refuses.
class Doubles {
public:
    Doubles() {
        options_.databasePath = (dir_ / "backend.db").string();
        options_.contentFolder = std::string(ZORVA_BINARY_DIR) + "/content";
        backend_ = std::make_unique<Peers::Backend::BackendServer>(options_);
        started_ = backend_->Start(0) > 0;
    }
    bool started() const { return started_; }
    Peers::Backend::BackendServer& backend() { return *backend_; }
    int matchServerPort() const { return matchServer_.port(); }

private:
    TestSupport::TempDir dir_{"zorva-bench-signin-backend-"};
    Peers::Backend::BackendOptions options_;
    std::unique_ptr<Peers::Backend::BackendServer> backend_;
    bool started_ = false;
    const RefusingPort matchServer_;
};

// One game as the program composes it, on its own folders and an offscreen world of the given size,
// its HTTP requests through `http`, frames on the program's cadence. Start brings it to the welcome
// view's guest button at rest.
class GuestClient {
public:
    GuestClient(Doubles& doubles, RecordingHttpService& http, QuietSender& analytics, std::string deviceId, int width, int height)
        : doubles_(doubles) {
        Kit::ClientOptions options;
        options.width = width;
        options.height = height;
        options.paths = Io::AppPaths{dir_ / "data", dir_ / "cache", dir_ / "config",
                                     std::filesystem::path(ZORVA_BINARY_DIR) / "app" / "assets"};
        root_ = std::make_unique<Kit::ClientRoot>(options);
        Io::AppPaths::Current().EnsureCreated();
        Media::OffscreenRenderer& offscreen = root_->EnableOffscreen();
        Preferences::UseStore(root_->settingsStore());
        API::Client::PersistenceHandlers::SetPersistentDataFolder(dir_ / "api");
        TestSupport::GameCompositionOptions game;
        game.analyticsSender = &analytics;
        game.adsSdk = &ads_;
        game.deviceId = std::move(deviceId);
        game.adKey = "bench-key";
        game.analyticsKey = "phc_bench";
        TestSupport::ComposeGame(*root_, game);
        API::Client::APIClient::SetHttpClientAdapter(std::make_shared<API::Client::EngineHttpClientAdapter>(http));
        GameItem::SetHttpService(&http);
        // The menu is shown once the fade to black has covered the sign-in scene and lifts.
        watch_.emplace(offscreen, [] {
            SceneState* host = AppState::scene();
            return CurrentSceneAs<MainMenuScene>() != nullptr && !host->IsSceneChangePending();
        });
        root_->world().SetRenderer(&*watch_);
        cadence_.emplace(root_->world());
    }
    ~GuestClient() {
        TestSupport::EndGame();
        root_->world().SetRenderer(root_->offscreen());
        root_.reset();
        API::Client::APIClient::SetHttpClientAdapter(std::shared_ptr<API::Client::IHttpClient>());
        GameItem::SetHttpService(nullptr);
    }
    GuestClient(const GuestClient&) = delete;
    GuestClient& operator=(const GuestClient&) = delete;

    // The launcher's start-up, the doubles' addresses before anything is signed in, then the welcome
    // view's guest button usable and at rest. Empty, or what stands in the way.
    std::string Start() {
        if (!cadence_->StepUntil([] { return GameServices::API() != nullptr && GameServices::GameClient() != nullptr; }, 120))
            return "the launcher's services do not start";
        GameServices::API()->apiConfigProvider().SetBaseUrl(doubles_.backend().BaseUrl());
        GameServices::GameClient()->LocalGameServerAddress.tcpPort = doubles_.matchServerPort();
        TestSupport::Stillness stillness;
        if (!cadence_->StepUntil(
                [&] {
                    auto* welcome = root_->world().FindFirst<WelcomeView>();
                    guest_ = welcome && welcome->guestButton ? &welcome->guestButton->node() : nullptr;
                    return guest_ && TestSupport::Usable(root_->world(), *guest_) && stillness.Still(root_->world(), *guest_);
                },
                120))
            return "the welcome view is not shown: " + WhereItStands();
        return {};
    }
    // A press at the node's centre, one frame, and the release (the click) with no frame after it.
    void PressAndRelease(const Engine::Node& node, const std::function<void()>& beforeRelease = {}) {
        const Engine::Vec2 at = Engine::Testing::ScreenCenter(node);
        root_->world().input().PointerDown(at);
        cadence_->Step();
        if (beforeRelease) beforeRelease();
        root_->world().input().PointerUp(at);
    }
    // Signs the guest in from the welcome view and runs until the main menu's first frame is drawn.
    std::string SignInToMenuDrawn() {
        PressAndRelease(*guest_);
        watch_->watching = true;
        if (!cadence_->StepUntil([&] { return watch_->drawn.has_value(); }, 120)) return "the main menu is not drawn: " + WhereItStands();
        return {};
    }

    Kit::ClientRoot& root() { return *root_; }
    Engine::World& world() { return root_->world(); }
    WatchingRenderer& watch() { return *watch_; }
    FrameCadence& cadence() { return *cadence_; }
    Engine::Node& guest() { return *guest_; }

private:
    Doubles& doubles_;
    TestSupport::TempDir dir_{"zorva-bench-signin-"};
    Services::SimulatedAdsSdk ads_{Services::SimulatedAdsSdk::Options{0.0, false, true, {}}};
    std::unique_ptr<Kit::ClientRoot> root_;
    std::optional<WatchingRenderer> watch_;
    std::optional<FrameCadence> cadence_;
    Engine::Node* guest_ = nullptr;
};

inline std::string BenchDeviceId(int run) { return "bench-guest-" + std::to_string(::getpid()) + "-" + std::to_string(run); }

}  // namespace AppBench

/*
 * Wires fakes into the static registries and leaves them open to the test, which reads afterwards
 * what the services sent, saved or created. Shell's members are built first, its constructor
 * installs them, and a test then calls Initialize to start the game services. The destructor takes
 * the registries down while the members they point to are still alive. Because that state is
 * shared by the whole process, two Shells must not overlap.
 */
#pragma once
// A process-wide shell for one test: its own data folder, loop, stored settings and service
// platform (a recording HTTP sender, the simulated ads SDK, a manual analytics timer, tokens in
// memory), taken down again at the end.
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/Patience.h"
#include "support/TempDir.h"
#include "api/client/APIClient.h"
#include "api/client/Persistence.h"
#include "app/state/AppState.h"
#include "app/state/GameAssets.h"
#include "app/state/GameServices.h"
#include "app/state/Preferences.h"
#include "app/state/Storage.h"
#include "core/Loop.h"
#include "io/AppPaths.h"
#include "io/Settings.h"
#include "online/client/ZorvaGameClient.h"
#include "services/ads/SimulatedAdsSdk.h"
#include "services/net/HttpSender.h"

namespace ShellTest {

// Answers each request with status 200 and an empty JSON object, so callers see success. Both
// lists grow in the same call, so urls[i] and bodies[i] belong to one request.
class RecordingSender final : public Services::IHttpSender {
public:
    std::vector<std::string> urls, bodies;
    Core::Task<Services::HttpResult> SendAsync(Services::HttpRequestData request) override {
        urls.push_back(request.url);
        bodies.emplace_back(request.body.begin(), request.body.end());
        co_return Services::HttpResult{200, "{}", ""};
    }
    // The unnamed number is ignored, as the answer is ready at once.
    Services::HttpResult SendBlocking(Services::HttpRequestData request, double) override {
        urls.push_back(request.url);
        bodies.emplace_back(request.body.begin(), request.body.end());
        return {200, "{}", ""};
    }
};

// A match-server client that writes its disposal into a trace.
class TracingClient final : public Multiplayer::Client::ZorvaGameClient {
public:
    TracingClient(Multiplayer::Client::InternetProtocol protocol, Multiplayer::Client::IGameClientAPI& api,
                  Multiplayer::Client::IAuthenticationService& auth, std::vector<std::string>& trace)
        : ZorvaGameClient(protocol, api, auth, "1.0"), trace_(trace) {}
    void Dispose() override {
        // Asked before the base class disposes, so a repeated Dispose adds no second line to the
        // trace.
        if (!IsDisposed()) trace_.push_back("client disposed");
        ZorvaGameClient::Dispose();
    }

private:
    // Held by reference: the factory that owns the trace must outlive each client it makes.
    std::vector<std::string>& trace_;
};

class TracingFactory final : public Velmo::Frontend::IGameClientFactory {
public:
    std::vector<std::string> trace;
    // Set to false before Initialize to see how the services cope when the factory returns null.
    bool makesClient = true;
    std::unique_ptr<Multiplayer::Client::GameClient> CreateGameClient(Multiplayer::Client::InternetProtocol protocol,
                                                                      Multiplayer::Client::IGameClientAPI& api,
                                                                      Multiplayer::Client::IAuthenticationService& auth) override {
        using Velmo::Frontend::GameServices;
        // Notes which services already exist when the client is asked for, which pins the start-up
        // order. With no ads service yet, the line ends in "ads none". It is written even when no
        // client is made.
        trace.push_back(std::string("client made; API ") + (GameServices::API() ? "set" : "none") + ", auth " +
                        (GameServices::AuthenticationService() ? "set" : "none") + ", ads " +
                        (GameServices::AdsService() ? "set" : "none"));
        if (!makesClient) return nullptr;
        return std::make_unique<TracingClient>(protocol, api, auth, trace);
    }
};

// Stored settings in memory that count their saves.
class SavingStore final : public Io::MemorySettingsStore {
public:
    int saves = 0;
    void Save() override { ++saves; }
};

// Members are destroyed in reverse order, so the folder goes last, after the paths that point into
// it, and the loop scope ends before its loop.
struct Shell {
    TestSupport::TempDir dir{"zorva-app-"};
    // Data, cache and config go to the temporary folder, while assets are read from the source
    // tree.
    Io::ScopedAppPaths paths{Io::AppPaths{dir / "data", dir / "cache", dir / "config",
                                          std::filesystem::path(ZORVA_SOURCE_DIR) / "assets"}};
    Core::Loop loop;
    Core::LoopScope loopScope{loop};
    std::shared_ptr<SavingStore> settings = std::make_shared<SavingStore>();
    RecordingSender sender;
    Services::SimulatedAdsSdk ads{Services::SimulatedAdsSdk::Options{0.0, false, false, {}}};
    std::shared_ptr<API::Client::MemoryPersistenceHandler> tokens = std::make_shared<API::Client::MemoryPersistenceHandler>();
    // A member, so that it outlives the services the destructor takes down.
    TracingFactory factory;

    Shell() {
        Io::AppPaths::Current().EnsureCreated();
        Velmo::Frontend::Preferences::UseStore(settings);
        Velmo::Frontend::Preferences::ResetToDefaults();
        Velmo::Frontend::ServicePlatform platform;
        // The platform takes plain pointers to the loop, sender and ads SDK, which Shell owns, so
        // it must be cleared before they are destroyed.
        platform.mainLoop = &loop;
        platform.analyticsSender = &sender;
        platform.adsSdk = &ads;
        platform.tokenHandler = tokens;
        platform.flushTimer = [] { return std::make_unique<Services::ManualFlushTimer>(); };
        Velmo::Frontend::GameServices::SetPlatform(std::move(platform));
    }
    ~Shell() {
        using namespace Velmo::Frontend;
        // Services stop first, while the platform they were started with is still installed; only
        // then is it replaced by an empty one.
        GameServices::Shutdown();
        GameServices::SetPlatform({});
        GameDb::Reset();
        AppState::Reset();
        GameAssets::Reset();
        API::Client::APIClient::SetLogger(nullptr);
        Preferences::UseStore(nullptr);
        Preferences::ResetToDefaults();
    }

    // Kept out of the constructor so that a test can change the settings or the factory first.
    void Initialize(API::Contracts::APIEnvironment environment = API::Contracts::APIEnvironment::Local, bool logging = false) {
        Velmo::Frontend::AppInfo info;
        info.appVersion = "1.4";
        info.androidVersion = "57";
        Services::AdsServiceConfig adsConfig;
        adsConfig.AppKeyAndroid = "test-key";
        Velmo::Frontend::GameServices::Initialize(API::Contracts::App::Zorva, environment, logging, adsConfig,
                                                  Services::AnalyticsServiceConfig{"phc_test"}, factory, info);
    }

    // Runs the loop until `done` or the limit of real time (work on the file worker resumes through it).
    template <class Done>
    bool PumpUntil(Done done, double maxSeconds = TestSupport::kPatience) {
        // Ticks with zero elapsed time, so waiting does not move the loop's clock, and sleeps a
        // real millisecond to give the worker thread room.
        return TestSupport::StepUntil([&] {
            loop.Tick(0.0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }, done, maxSeconds);
    }
};

}  // namespace ShellTest

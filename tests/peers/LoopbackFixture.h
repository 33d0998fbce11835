#pragma once
// A signed-out client of the whole facade talking to the back-end double on a free loopback port,
// with the disk cache in a temp folder of its own. Tests pump the loop and the HTTP service by hand.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "api/QzCoreAPI.h"
#include "api/client/AuthenticationService.h"
#include "api/client/EngineHttpClientAdapter.h"
#include "io/Http.h"
#include "peers/backend/BackendServer.h"

namespace PeersTest {

class LoopbackFixture : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("zorva-loopback-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        API::Client::PersistenceHandlers::SetPersistentDataFolder(folder);
        server.Start(0);
        http.emplace();
        adapter = std::make_shared<API::Client::EngineHttpClientAdapter>(*http, RequestTimeOut);
        API::Client::APIClient::SetHttpClientAdapter(adapter);
    }
    void TearDown() override {
        API::Client::APIClient::SetHttpClientAdapter(std::shared_ptr<API::Client::IHttpClient>());
        service.reset();
        api.reset();
        adapter.reset();
        http.reset();
        server.Stop();
        API::Client::PersistenceHandlers::SetPersistentDataFolder({});
        std::filesystem::remove_all(folder);
    }
    // A facade and its sign-in service; a null token handler means the process-wide secrets store.
    void MakeFacade(API::Contracts::APIEnvironment environment,
                    std::shared_ptr<API::Client::IPersistenceHandler> tokenHandler) {
        service.reset();
        api = std::make_unique<API::Client::QzCoreAPI>(API::Contracts::App::Zorva, environment,
                                                       API::Contracts::Platform::GoogleAndroid, std::move(tokenHandler));
        api->apiConfigProvider().SetBaseUrl(server.BaseUrl());
        service = std::make_unique<API::Client::AuthenticationService>(api->apiConfigProvider(), api->Authentication(), metadata);
    }
    // One frame: waits briefly for socket activity, then ticks the loop (which polls the transfers).
    void Frame() {
        http->WaitForActivity(2);
        loop.Tick(1.0 / 60.0);
    }
    template <class T>
    T Await(Core::Task<T>&& task) {
        for (int i = 0; i < MaxFrames && !task.IsCompleted(); ++i) Frame();
        if (!task.IsCompleted()) throw std::runtime_error("request did not complete");
        return task.Get();
    }

    // A frame waits at most 2 ms of real time but moves the manual clock by 1/60 s, so the client's
    // time-out runs far faster than real time: it is set long enough for a slow, sanitized server.
    static constexpr double RequestTimeOut = 300.0;
    static constexpr int MaxFrames = 30000;

    Core::Loop loop;
    Core::LoopScope scope{loop};
    std::filesystem::path folder;
    Peers::Backend::BackendServer server;
    std::optional<Io::CurlHttpService> http;
    std::shared_ptr<API::Client::EngineHttpClientAdapter> adapter;
    API::Contracts::AppLoginMetadata metadata = [] {
        API::Contracts::AppLoginMetadata m;
        m.appVersionNumber = "1.0";
        m.device.uniqueId = "device-loopback";
        return m;
    }();
    std::unique_ptr<API::Client::QzCoreAPI> api;
    std::unique_ptr<API::Client::AuthenticationService> service;
};

}  // namespace PeersTest

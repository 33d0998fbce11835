/*
 * Drives the client's sign-in and account calls over loopback HTTP against a backend double
 * running in the same process, so that one test sees both sides. A request starts as a task on the
 * client, goes through the adapter to the HTTP service, and ends only while the loop is being
 * ticked, which is why the tests wait through Await. The double's journal and route counts then
 * show what was sent, and the provider shows which user and tokens the client kept. Its store,
 * faults and held routes let a test bring about expiry, refusal and silence on demand.
 */
#include <gtest/gtest.h>

#include "api/client/AuthenticationService.h"
#include "api/client/EngineHttpClientAdapter.h"
#include "io/Http.h"
#include "peers/backend/BackendServer.h"
#include "peers/backend/BackendStore.h"
#include "core/Log.h"

using namespace API::Client;
using namespace API::Contracts;
using Peers::Backend::BackendServer;

namespace {

// The members depend on one another in the order they are declared: the scope needs the loop, and
// the service is built from the provider and the API object. Destruction runs backwards, so each
// user goes before what it uses.
class LoopbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.Start(0);
        store = std::make_shared<MemoryPersistenceHandler>();
        http.emplace();
        // Frames move the manual clock far faster than real time: a long time-out keeps a slow,
        // sanitized server from timing out; the time-out test installs a short one of its own.
        adapter = std::make_shared<EngineHttpClientAdapter>(*http, 300.0);
        // The adapter is set on the APIClient class, not on one object, so it outlives a test
        // unless TearDown clears it.
        APIClient::SetHttpClientAdapter(adapter);
        MakeClient();
    }
    void TearDown() override {
        APIClient::SetHttpClientAdapter(std::shared_ptr<IHttpClient>());
        // Closing the client's kept-alive connections first lets the server stop at once instead of
        // waiting out its keep-alive read.
        service.reset();
        adapter.reset();
        http.reset();
        server.Stop();
    }
    void MakeClient() {
        // The old service was built on the provider and API object replaced below, so it has to go
        // first.
        service.reset();
        provider = std::make_unique<ClientAPIConfigProvider>(App::Zorva, APIEnvironment::Local, store);
        provider->SetBaseUrl(server.BaseUrl());
        api = std::make_unique<AuthenticationAPI>(*provider);
        // The device id is the same for each client made here, which is what lets a second guest
        // login find the guest of the first.
        AppLoginMetadata metadata;
        metadata.appVersionNumber = "1.0";
        metadata.device.uniqueId = "device-hash-1";
        service = std::make_unique<AuthenticationService>(*provider, *api, metadata);
    }
    // Pumps the loop and the HTTP service until the task ends; each frame advances the manual clock.
    template <class T>
    T Await(Core::Task<T>&& task, double frameSeconds = 1.0 / 60.0) {
        // At the default frame length 30000 frames are 500 seconds of manual clock, more than the
        // adapter's 300, so an unanswered request ends by its own time-out before this loop gives
        // up.
        for (int i = 0; i < 30000 && !task.IsCompleted(); ++i) {
            http->WaitForActivity(2);
            loop.Tick(frameSeconds);
        }
        if (!task.IsCompleted()) throw std::runtime_error("request did not complete");
        return task.Get();
    }

    Core::Loop loop;
    Core::LoopScope scope{loop};
    std::optional<Io::CurlHttpService> http;
    BackendServer server;
    std::shared_ptr<MemoryPersistenceHandler> store;
    std::shared_ptr<EngineHttpClientAdapter> adapter;
    std::unique_ptr<ClientAPIConfigProvider> provider;
    std::unique_ptr<AuthenticationAPI> api;
    std::unique_ptr<AuthenticationService> service;
};

}  // namespace

TEST_F(LoopbackTest, GuestRegisterLoginByEmailAndNameSignOut) {
    ASSERT_TRUE(Await(service->LoginAsGuest("", "")).IsSuccess());
    const auto guestId = provider->userId();
    ASSERT_TRUE(guestId);
    service->LogOut();
    ASSERT_TRUE(Await(service->LoginAsGuest("", "")).IsSuccess());
    EXPECT_EQ(provider->userId(), guestId);  // the same device finds the same guest
    service->LogOut();

    // The apostrophe and the double quotes in the password must come through JSON writing and
    // reading unchanged, or the logins below would fail.
    ASSERT_TRUE(Await(service->Register("alice@example.com", "alice", "it's \"secret\"")).IsSuccess());
    EXPECT_TRUE(service->IsSignedIn());
    const auto alice = provider->userId();
    auto taken = Await(service->Register("alice@example.com", "alice", "another1"));
    EXPECT_EQ(taken.Error()->errorType(), APIErrorType::ObjectAlreadyExists);
    service->LogOut();

    EXPECT_TRUE(Await(service->Login("alice@example.com", "", "it's \"secret\"")).IsSuccess());
    EXPECT_EQ(provider->userId(), alice);
    service->LogOut();
    EXPECT_TRUE(Await(service->Login("", "alice", "it's \"secret\"")).IsSuccess());
    EXPECT_EQ(provider->userId(), alice);
    auto wrong = Await(service->Login("", "alice", "nope1234"));
    EXPECT_TRUE(wrong.IsError());
    EXPECT_EQ(provider->userId(), alice);  // a failed login changes nothing
    service->LogOut();
    EXPECT_FALSE(service->IsSignedIn());
    // No access token expired during this test, so a refresh here would be one nobody needed.
    EXPECT_EQ(server.Count("POST", "/auth/refresh"), 0u);
}

TEST_F(LoopbackTest, ConcurrentUnauthorizedRequestsRefreshOnce) {
    ASSERT_TRUE(Await(service->Register("bob@example.com", "bobby", "pw-1234")).IsSuccess());
    const auto oldAccess = provider->authToken();
    const auto oldRefresh = provider->refreshToken();
    // Only the access tokens expire; the refresh token must stay usable for the renewal below.
    server.Store().ExpireAccessTokens();
    // Clearing the registration out lets the counts and journal positions below start from zero.
    server.ClearJournal();
    // The refresh is held at the double until all three 401s are back at the client, so every one of
    // them meets the pending refresh instead of racing its end.
    server.HoldRoute("POST", "/auth/refresh");
    std::vector<Core::Task<Result<Success, APIErrorPtr>>> calls;
    for (int i = 0; i < 3; ++i) calls.push_back(api->ChangeEmail(ChangeEmailRequest{"bob" + std::to_string(i) + "@example.com"}));
    int frames = 0;
    for (; frames < 4000; ++frames) {
        http->WaitForActivity(2);
        loop.Tick(1.0 / 60.0);
        // One active transfer means that only the held refresh is still open, so the three
        // refusals have reached the client and are not merely recorded at the double.
        if (server.Count("POST", "/auth/refresh") == 1 && server.Count("POST", "/auth/changeEmail") == 3 &&
            http->ActiveCount() == 1)
            break;
    }
    ASSERT_LT(frames, 4000) << "the three 401s and the refresh did not arrive";
    for (int i = 0; i < 3; ++i) loop.Tick(1.0 / 60.0);  // let the answered requests run on to the refresh
    for (const auto& c : calls) ASSERT_FALSE(c.IsCompleted());
    server.ReleaseRoute("POST", "/auth/refresh");
    for (auto& c : calls) EXPECT_TRUE(Await(std::move(c)).IsSuccess());

    EXPECT_EQ(server.Count("POST", "/auth/refresh"), 1u);
    // Three refused requests and their three resends.
    EXPECT_EQ(server.Count("POST", "/auth/changeEmail"), 6u);
    EXPECT_NE(provider->authToken(), oldAccess);
    const auto journal = server.Journal();
    // The refresh starts after the first 401 and may be recorded before the other two. The first
    // four entries are therefore the refusals and the refresh in varying order, and the resends
    // take positions 4 to 6.
    for (std::size_t i = 0; i < journal.size(); ++i) {
        const auto& e = journal[i];
        if (e.path == "/auth/refresh") {
            EXPECT_EQ(e.Header("Authorization"), "Bearer " + *oldRefresh);
        } else if (i < 4) {
            EXPECT_EQ(e.status, 401);
            EXPECT_EQ(e.Header("Authorization"), "Bearer " + *oldAccess);
        } else {
            // The resends carry the new token and are answered.
            EXPECT_EQ(e.status, 200);
            EXPECT_EQ(e.Header("Authorization"), "Bearer " + *provider->authToken());
        }
    }
}

TEST_F(LoopbackTest, RefusedRefreshIsReported) {
    ASSERT_TRUE(Await(service->LoginAsGuest("", "")).IsSuccess());
    server.Store().ExpireAccessTokens();
    server.SetFault("POST", "/auth/refresh", {401, Peers::Backend::BackendServer::ErrorBody("Unauthorized", "revoked")});
    auto r = Await(api->ChangeEmail(ChangeEmailRequest{"x@y.z"}));
    EXPECT_EQ(r.Error()->errorType(), APIErrorType::Unauthorized);
    // The 401 on the refresh itself must not set off another refresh.
    EXPECT_EQ(server.Count("POST", "/auth/refresh"), 1u);
    EXPECT_TRUE(service->IsSignedIn());
}

TEST_F(LoopbackTest, SilentServerGivesNotConnectedAfterTimeOut) {
    server.SetFault("POST", "/auth/login-guest", {200, "", "application/json", true});
    // Two seconds pass in eight frames of 0.25, so the time-out comes without a real wait. The
    // fixture's member still holds the long adapter; clearing the class's adapter in TearDown lets
    // go of this one.
    APIClient::SetHttpClientAdapter(std::make_shared<EngineHttpClientAdapter>(*http, 2.0));
    auto r = Await(service->LoginAsGuest("", ""), 0.25);
    EXPECT_EQ(r.Error()->errorType(), APIErrorType::NotConnected);
    EXPECT_FALSE(service->IsSignedIn());
}

TEST_F(LoopbackTest, AccountOperationsAreCheckedAgainstTheToken) {
    ASSERT_TRUE(Await(service->Register("carol@example.com", "carol", "pw-1234")).IsSuccess());
    // The token belongs to the account registered above, so naming another one must fail.
    auto notMine = Await(service->DeleteAccount("alice"));
    EXPECT_TRUE(notMine.IsError());
    auto change = Await(api->ChangePassword(ChangePasswordRequest{"mallory", "pw-1234", "new-pass"}));
    EXPECT_TRUE(change.IsError());
    EXPECT_TRUE(Await(api->ChangePassword(ChangePasswordRequest{"carol", "pw-1234", "new-pass"})).IsSuccess());
    // An upgrade of an account that is not a guest is refused.
    EXPECT_TRUE(Await(service->UpgradeGuestAccount("c2@example.com", "carol2", "pw-1234")).IsError());
    EXPECT_TRUE(Await(service->DeleteAccount("carol")).IsSuccess());
    service->LogOut();
    // The password is the one set above, so the refusal comes from the deletion and not from a
    // stale password.
    EXPECT_TRUE(Await(service->Login("", "carol", "new-pass")).IsError());
}

TEST_F(LoopbackTest, TokensPersistPerEnvironmentAndStayOutOfTheLog) {
    Core::LogCapture capture;
    APIClient::SetLogger(std::make_shared<EngineClientLogger>());
    ASSERT_TRUE(Await(service->Register("dave@example.com", "david", "pw-9876")).IsSuccess());
    // The logger is also set on the class; without this line it would stay for later tests.
    APIClient::SetLogger(nullptr);
    const auto access = *provider->authToken();
    const auto refresh = *provider->refreshToken();
    for (const auto& line : capture.Lines()) {
        EXPECT_EQ(line.text.find(access), std::string::npos);
        EXPECT_EQ(line.text.find(refresh), std::string::npos);
        EXPECT_EQ(line.text.find("pw-9876"), std::string::npos);
    }
    // The new provider shares only the store with the old one, so a token it knows must have been
    // read back from there.
    MakeClient();
    EXPECT_EQ(provider->authToken(), access);
    EXPECT_FALSE(ClientAPIConfigProvider(App::Zorva, APIEnvironment::Staging, store).isAuthenticated());
}

/*
 * Tests the client's sign-in code from the input rules up to the service. A provider keeps the
 * tokens for one app and environment in a store; the API object is built on that provider, and the
 * service sits on top and raises the signed-in and signed-out events. The service tests swap in a
 * scripted HTTP client, so what they check is the request that would go out and the state left
 * behind. Tasks are awaited on a loop that the test sets up first.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "api/client/AppleSignIn.h"
#include "api/contracts/Currency.h"
#include <unistd.h>

using namespace API::Client;
using namespace API::Contracts;
using namespace ApiTest;

TEST(UserValidations, Boundaries) {
    EXPECT_FALSE(UserValidations::IsValidEmailAddress("@ab"));
    EXPECT_FALSE(UserValidations::IsValidEmailAddress("ab@"));
    EXPECT_FALSE(UserValidations::IsValidEmailAddress("abc"));
    EXPECT_TRUE(UserValidations::IsValidEmailAddress("a@b"));
    EXPECT_FALSE(UserValidations::IsValidUsername(std::string(3, 'u')));
    EXPECT_TRUE(UserValidations::IsValidUsername(std::string(4, 'u')));
    EXPECT_TRUE(UserValidations::IsValidUsername(std::string(40, 'u')));
    EXPECT_FALSE(UserValidations::IsValidUsername(std::string(41, 'u')));
    EXPECT_FALSE(UserValidations::IsValidUsername(""));
    EXPECT_TRUE(UserValidations::IsValidPassword(std::string(128, 'p')));
    EXPECT_FALSE(UserValidations::IsValidPassword(std::string(129, 'p')));
    EXPECT_FALSE(UserValidations::IsValidPassword("abc"));
    // Two Arabic letters are two UTF-16 units though four bytes.
    EXPECT_FALSE(UserValidations::IsValidUsername("\u0639\u0644\u064a"));
    // Four letters, eight bytes in UTF-8, just reach the lower bound of four. The three letters
    // above take six bytes and are refused, so the length is not counted in bytes.
    EXPECT_TRUE(UserValidations::IsValidUsername("\u0639\u0644\u064a\u0645"));
}

// A control character anywhere refuses the name: a NUL would show "IdorAlice" for "IdorAlice\0evil".
TEST(UserValidations, NamesWithControlCharactersAreRefused) {
    using namespace std::string_literals;
    // The `s` suffix keeps the NUL inside the string; a plain literal would end there and test the
    // valid name "IdorAlice". Some rows sit at the edges of the control ranges: 0x7f and U+009F
    // are refused, their neighbours `~` (0x7e) and U+00A0 pass.
    const struct {
        std::string name;
        bool valid;
    } cases[] = {{"IdorAlice\0evil"s, false}, {"\0abcd"s, false}, {"abc\t", false}, {"ab\ncd", false}, {"abcd\x1f", false},
                 {"abcd\x7f", false}, {"ab\u0085cd", false}, {"ab\u009fcd", false}, {"IdorAlice", true},
                 {"ab\u00a0cd", true}, {"\u0639\u0644\u064a\u0645", true}, {"~abc", true}};
    for (const auto& c : cases) EXPECT_EQ(UserValidations::IsValidUsername(c.name), c.valid) << testing::PrintToString(c.name);
}

TEST(Environments, BaseUrlsAndProfiles) {
    EXPECT_EQ(ClientAPIConfigProvider::BaseUrlFor(App::Zorva, APIEnvironment::Local), "http://127.0.0.1:6502/");
    // rfind limited to position 0 is a test for a prefix: it gives 0 if the URL starts with https
    // and npos otherwise.
    EXPECT_EQ(ClientAPIConfigProvider::BaseUrlFor(App::Zorva, APIEnvironment::LocalHosted).rfind("https://", 0), 0u);
    EXPECT_EQ(ClientAPIConfigProvider::BaseUrlFor(App::Zorva, APIEnvironment::Production).rfind("https://", 0), 0u);
    try {
        ClientAPIConfigProvider::BaseUrlFor(App::Zorva, static_cast<APIEnvironment>(9));
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Could not provide a 9 URL.");
    }
    // out_of_range derives from logic_error, so a handler for the runtime_error above would not
    // catch it.
    EXPECT_THROW(ClientAPIConfigProvider::BaseUrlFor(App::Wemba, APIEnvironment::Local), std::out_of_range);
    auto p = LocalAppEndpointProfile::For(App::Zorva);
    EXPECT_EQ(p.slot, 2);
    // Same port as in the local base URL above, so the two have to change together.
    EXPECT_EQ(p.gatewayPort, 6502);
    EXPECT_EQ(p.apiPort, 6202);
    EXPECT_EQ(p.gameServerHttpPort, 6212);
    EXPECT_EQ(p.gameServerTcpPort, 7988);
    EXPECT_EQ(p.gameServerUdpPort, 7989);
    EXPECT_EQ(ClientAPIConfigProvider::TokenKey(APIEnvironment::LocalHosted), "auth_token_localhosted");
}

TEST(TokenStore, PerEnvironmentAndClearedOnSignOut) {
    // One store behind several providers: the block below destroys the first provider, so the
    // later one can have the tokens of user 7 from the store alone.
    auto store = std::make_shared<MemoryPersistenceHandler>();
    {
        ClientAPIConfigProvider production(App::Zorva, APIEnvironment::Production, store);
        EXPECT_FALSE(production.isAuthenticated());
        production.SetAuthenticationTokens(Tokens(7, "pa", "pr"));
    }
    ClientAPIConfigProvider staging(App::Zorva, APIEnvironment::Staging, store);
    EXPECT_FALSE(staging.isAuthenticated());
    staging.SetAuthenticationTokens(Tokens(8, "sa", "sr"));
    ClientAPIConfigProvider production(App::Zorva, APIEnvironment::Production, store);
    EXPECT_EQ(production.userId(), 7);
    EXPECT_EQ(production.authToken(), "pa");
    EXPECT_EQ(production.refreshToken(), "pr");
    EXPECT_EQ(production.diagnosticClientInstanceId().size(), 8u);
    production.ClearAuthenticationTokens();
    EXPECT_FALSE(production.authToken());
    EXPECT_FALSE(production.userId());
    EXPECT_FALSE(ClientAPIConfigProvider(App::Zorva, APIEnvironment::Production, store).isAuthenticated());
    EXPECT_TRUE(ClientAPIConfigProvider(App::Zorva, APIEnvironment::Staging, store).isAuthenticated());

    // An unreadable entry counts as signed out and stays as it is.
    store->Save("auth_token_local", "{");
    ClientAPIConfigProvider local(App::Zorva, APIEnvironment::Local, store);
    EXPECT_FALSE(local.isAuthenticated());
    std::string kept;
    ASSERT_TRUE(store->TryLoad("auth_token_local", kept));
    EXPECT_EQ(kept, "{");
    Core::Loop loop;
    Core::LoopScope scope(loop);
    // While signed out, the refresh throws from the call itself, not through a task the caller
    // awaits.
    EXPECT_THROW(local.RefreshAuthToken(), std::runtime_error);
}

TEST(Persistence, FilesAndObjects) {
    // The process id keeps runs side by side out of one another's folder; the removal below clears
    // what an earlier process with the same id left.
    const auto dir = std::filesystem::temp_directory_path() / ("zorva_api_persist_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    FilePersistenceHandler files(dir / "Local");
    auto cache = files.WithSubdirectory("Cache");
    PersistentObject<CurrencyAmount> object("_cache_Currency_3", cache);
    EXPECT_FALSE(object.TryLoad());
    object.Save(CurrencyAmount{1, 2});
    EXPECT_TRUE(std::filesystem::exists(dir / "Local" / "Cache" / "_cache_Currency_3"));
    EXPECT_EQ(object.TryLoad()->gems, 2);
    object.Save(std::nullopt);
    EXPECT_FALSE(object.TryLoad());
    // A key with a parent path is refused, so it cannot name a file outside the handler's folder
    // that way.
    EXPECT_THROW(cache->Save("../escape", "x"), std::invalid_argument);
    object.Delete();
    EXPECT_FALSE(std::filesystem::exists(dir / "Local" / "Cache" / "_cache_Currency_3"));
    NoPersistenceHandler none;
    none.Save("k", "v");
    std::string text;
    EXPECT_FALSE(none.TryLoad("k", text));
    std::filesystem::remove_all(dir);
}

namespace {
class AuthServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        provider = std::make_unique<ClientAPIConfigProvider>(App::Zorva, APIEnvironment::Local, store);
        provider->SetBaseUrl("http://127.0.0.1:9/");
        api = std::make_unique<AuthenticationAPI>(*provider);
        metadata.appVersionNumber = "1.0";
        service = std::make_unique<AuthenticationService>(*provider, *api, metadata);
        APIClient::SetHttpClientAdapter(transport);
        signedIn = service->OnSignedIn.Subscribe([this] { ++signIns; });
        signedOut = service->OnSignedOut.Subscribe([this] { ++signOuts; });
    }
    // The adapter is set on the class, not on an object, so it would otherwise stay in use for the
    // tests that follow.
    void TearDown() override { APIClient::SetHttpClientAdapter(std::shared_ptr<IHttpClient>()); }

    // Declared first, so the loop and its scope outlive the service and the provider: members are
    // destroyed in reverse order.
    Core::Loop loop;
    Core::LoopScope scope{loop};
    std::shared_ptr<MemoryPersistenceHandler> store = std::make_shared<MemoryPersistenceHandler>();
    std::shared_ptr<ScriptedHttpClient> transport = std::make_shared<ScriptedHttpClient>();
    std::unique_ptr<ClientAPIConfigProvider> provider;
    std::unique_ptr<AuthenticationAPI> api;
    AppLoginMetadata metadata;
    std::unique_ptr<AuthenticationService> service;
    Core::Subscription signedIn, signedOut;
    int signIns = 0, signOuts = 0;
};
const char* kTokens = R"({"userId":5,"accessToken":{"token":"a5"},"refreshToken":{"token":"r5"}})";
}  // namespace

TEST_F(AuthServiceTest, RegisterRefusedSendsNoLogin) {
    transport->SetResponder(ScriptedHttpClient::Always({409, R"({"errorType":"ObjectAlreadyExists","message":"taken"})"}));
    auto r = Await(loop, service->Register("a@b.c", "alice", "secret1"));
    EXPECT_EQ(r.Error()->errorType(), APIErrorType::ObjectAlreadyExists);
    EXPECT_EQ(transport->CountCalls("POST", "/auth/login"), 0u);
    EXPECT_EQ(signIns, 0);
    EXPECT_FALSE(service->IsSignedIn());
}

TEST_F(AuthServiceTest, GuestLoginUpgradeAndLogOut) {
    transport->SetResponder(ScriptedHttpClient::Always({200, kTokens}));
    EXPECT_TRUE(Await(loop, service->LoginAsGuest("dev", "pc")).IsSuccess());
    EXPECT_EQ(signIns, 1);
    EXPECT_EQ(provider->userId(), 5);
    // A reference into the recorded calls, so it is read before the next request adds one.
    const auto& guestCall = transport->Calls().back();
    EXPECT_EQ(*guestCall.body, Core::NSJson::Serialize(SignInGuestRequest{{metadata}}));
    EXPECT_FALSE(guestCall.Header("Authorization"));

    transport->SetResponder(ScriptedHttpClient::Always({200, ""}));
    EXPECT_TRUE(Await(loop, service->UpgradeGuestAccount("a@b.c", "alice", "pw12")).IsSuccess());
    EXPECT_EQ(transport->Calls().back().Header("Authorization"), "Bearer a5");
    // Upgrading keeps the session: the reply is empty, the old access token stays and no second
    // sign-in is raised.
    EXPECT_EQ(signIns, 1);
    EXPECT_EQ(provider->authToken(), "a5");

    EXPECT_TRUE(Await(loop, service->DeleteAccount("alice")).IsSuccess());
    EXPECT_EQ(*transport->Calls().back().body, R"({"username":"alice","app":"Zorva"})");

    service->LogOut();
    EXPECT_FALSE(service->IsSignedIn());
    EXPECT_EQ(signOuts, 1);
    std::string text;
    EXPECT_FALSE(store->TryLoad("auth_token_local", text));
    // Logging out twice raises the event twice, so subscribers must cope with a repeat.
    service->LogOut();
    EXPECT_EQ(signOuts, 2);
    // The service reports a refresh without a session as false, where the provider throws.
    EXPECT_FALSE(Await(loop, service->RefreshAuthToken()));
}

TEST_F(AuthServiceTest, ConfirmEmailQueryIsEncoded) {
    transport->SetResponder(ScriptedHttpClient::Always({200, ""}));
    // An unencoded & would end the code at `a` and start another parameter. The absent changed
    // email leaves its parameter out.
    Await(loop, api->ConfirmEmail(4, "a&b", std::nullopt));
    EXPECT_EQ(transport->Calls().back().url, "http://127.0.0.1:9/auth/confirmEmail?userId=4&code=a%26b");
    // A bare plus sign is commonly read as a space in a query, so it has to travel as %2B.
    Await(loop, api->ConfirmEmail(4, "c", std::string("x+y@z")));
    EXPECT_EQ(transport->Calls().back().url, "http://127.0.0.1:9/auth/confirmEmail?userId=4&code=c&changedEmail=x%2By%40z");
}

// The task completes with false and an error code instead of throwing.
TEST(PlatformSignIn, UnavailableOnDesktop) {
    Core::Loop loop;
    Core::LoopScope scope(loop);
    AppleSignInService service;
    auto result = Await(loop, service.SignInAsync());
    EXPECT_FALSE(result.first);
    EXPECT_EQ(result.second, AppleSignInManager::UnknownErrorCode);
    service.Dispose();
}

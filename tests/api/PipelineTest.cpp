/*
 * Drives APIClient from URL building to the mapped result over a scripted transport. A test sets a
 * responder, makes a call and passes the task to Await with the loop; the responder sees each
 * request and decides its status and body. On a 401 while signed in, the client goes through the
 * authentication service for a refresh and, if that succeeds, repeats the request with the new
 * token. The transport records its calls, so tests can count refreshes and repeats. The HTTP
 * adapter and logger are set on APIClient as a class, so the fixture clears them after each test.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "api/contracts/SeasonContracts.h"

using namespace API::Client;
using namespace API::Contracts;
using namespace ApiTest;

namespace {

// Holds an answer back until the gate is completed, so a test can look at the state while a
// request is still under way. Both parameters are taken by value because they live on in the
// coroutine frame; references could dangle across the co_await.
Core::Task<ScriptedAnswer> AnswerAfter(std::shared_ptr<Core::TaskCompletionSource<bool>> gate, ScriptedAnswer answer) {
    co_await gate->TakeTask();
    co_return answer;
}

// Builds a fresh provider, authentication service, transport and client for each test. Members are
// destroyed in reverse order of declaration, so the client and services go before the provider
// they were built on, and the loop goes last.
class PipelineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The provider comes first because the objects below are constructed from it. Its settings
        // are kept in memory, so nothing carries over between tests.
        provider = std::make_unique<ClientAPIConfigProvider>(App::Zorva, APIEnvironment::Local,
                                                             std::make_shared<MemoryPersistenceHandler>());
        // The base address ends in a slash and the paths begin with one; MakeUrl joins them with a
        // single slash, and the expected log entries rely on that.
        provider->SetBaseUrl("http://127.0.0.1:9/");
        authApi = std::make_unique<AuthenticationAPI>(*provider);
        auth = std::make_unique<AuthenticationService>(*provider, *authApi, AppLoginMetadata{});
        transport = std::make_shared<ScriptedHttpClient>();
        APIClient::SetHttpClientAdapter(transport);
        client = std::make_unique<APIClient>(*provider);
    }
    void TearDown() override {
        // The logger and adapter are static settings that would outlast the fixture, so the next
        // test could otherwise run against this one's logger or transport.
        APIClient::SetLogger(nullptr);
        APIClient::SetHttpClientAdapter(std::shared_ptr<IHttpClient>());
    }
    // Stores the tokens directly, without a login request, so call counts start at zero.
    void SignIn() { provider->SetAuthenticationTokens(Tokens(42, "access-1", "refresh-1")); }

    Core::Loop loop;
    Core::LoopScope scope{loop};
    std::unique_ptr<ClientAPIConfigProvider> provider;
    std::unique_ptr<AuthenticationAPI> authApi;
    std::unique_ptr<AuthenticationService> auth;
    std::shared_ptr<ScriptedHttpClient> transport;
    std::unique_ptr<APIClient> client;
};

}  // namespace

TEST_F(PipelineTest, UrlBuilding) {
    // Trailing slashes of the base are cut and the path is appended as it is. No slash is
    // inserted, so "B" and "x" give "Bx".
    struct Case {
        const char* base;
        const char* path;
        const char* url;
    } cases[] = {{"http://h:1///", "/x", "http://h:1/x"}, {"http://h:1", "/x", "http://h:1/x"}, {"B", "x", "Bx"}};
    for (const auto& c : cases) {
        provider->SetBaseUrl(c.base);
        EXPECT_EQ(client->MakeUrl(c.path), c.url);
    }
    // A base of nothing but slashes is empty once they are cut, and that is refused with an
    // exception instead of producing a relative address.
    provider->SetBaseUrl("///");
    EXPECT_THROW(client->MakeUrl("/x"), std::invalid_argument);
}

TEST_F(PipelineTest, QueryText) {
    // Without parameters there is no question mark either, so the text can be appended to a path
    // unconditionally.
    EXPECT_EQ(QueryParameters().ToString(), "");
    EXPECT_EQ(QueryParameters().Add("count", 10).ToString(), "?count=10");
    // A null value leaves out its name as well, and the question mark moves to the first parameter
    // present. Booleans are written with a capital letter.
    EXPECT_EQ(QueryParameters().AddIfNotNull("page", std::optional<int>()).AddIfNotNull("sortAscending", std::optional<bool>(true)).ToString(),
              "?sortAscending=True");
    // An array becomes one parameter with its values joined by commas, not a repeated name.
    EXPECT_EQ(QueryParameters().AddArrayIfNotNull("ids", std::vector<int>{4, 7}).Add("pageSize", 60).ToString(),
              "?ids=4,7&pageSize=60");
    EXPECT_EQ(QueryParameters().Add("period", Period::Weekly).ToString(), "?period=Weekly");
    // Outside text cannot add or change parameters.
    EXPECT_EQ(QueryParameters().Add("code", std::string("a&b=c #+%")).Add("changed Email", std::string("x@y")).ToString(),
              "?code=a%26b%3Dc%20%23%2B%25&changed%20Email=x%40y");
    // Slashes are escaped, so the text stays a single segment; the dots may remain because no
    // separator follows them.
    EXPECT_EQ(EscapePathSegment("../a b/c"), "..%2Fa%20b%2Fc");
}

TEST_F(PipelineTest, StatusMappingForPlainTypedAndGetOneCalls) {
    // Each row gives one answer and the error kind expected from a plain and from a typed call.
    // They differ for a readable body without errorType: UnknownError for plain, EnumError for
    // typed. A status of 0 ends up like a transport that throws, as NotConnected, and an errorType
    // of "3" is read as the number of a kind.
    struct Case {
        int status;
        std::string body;
        bool throws;
        APIErrorType plain;
        std::string plainMessage;
        APIErrorType typed;
    } cases[] = {
        {401, "", false, APIErrorType::Unauthorized, "Unauthorized", APIErrorType::Unauthorized},
        {404, "", false, APIErrorType::NotFound, "NotFound", APIErrorType::NotFound},
        {502, "", false, APIErrorType::BadGateway, "BadGateway", APIErrorType::BadGateway},
        {0, "", false, APIErrorType::NotConnected, "NotConnected", APIErrorType::NotConnected},
        {200, "", true, APIErrorType::NotConnected, "NotConnected", APIErrorType::NotConnected},
        {409, R"({"errorType":"ObjectAlreadyExists","message":"m"})", false, APIErrorType::ObjectAlreadyExists, "m",
         APIErrorType::ObjectAlreadyExists},
        {400, R"({"errorType":"3","message":"by number"})", false, APIErrorType::ObjectAlreadyExists, "by number",
         APIErrorType::ObjectAlreadyExists},
        {500, R"({"message":"no kind"})", false, APIErrorType::UnknownError, "no kind", APIErrorType::EnumError},
        {400, R"({"errorType":"Bogus"})", false, APIErrorType::UnknownError, "", APIErrorType::UnknownError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        if (c.throws) {
            // The co_return after the throw is never reached but makes the lambda a coroutine. The
            // exception is therefore stored in the returned task and appears when the client
            // awaits it, as with a real connection failure.
            transport->SetResponder([](const ScriptedCall&) -> Core::Task<ScriptedAnswer> {
                throw std::runtime_error("socket closed");
                co_return ScriptedAnswer{};
            });
        } else {
            transport->SetResponder(ScriptedHttpClient::Always({c.status, c.body}));
        }
        auto plain = Await(loop, client->GetAsync<Wallet>("/wallet/current"));
        ASSERT_TRUE(plain.IsError());
        EXPECT_EQ(plain.Error()->errorType(), c.plain);
        // An empty expected message means that the text is not checked for that row.
        if (c.plainMessage.size()) {
            EXPECT_EQ(plain.Error()->message(), c.plainMessage);
        }
        auto typed = Await(loop, client->PostAsyncTyped<Wallet, WalletRewardError>("/wallet/claim/dailyReward"));
        ASSERT_TRUE(typed.IsError());
        EXPECT_EQ(typed.Error()->errorType(), c.typed);
        auto one = Await(loop, client->GetOneAsync<Wallet>("/wallet/current"));
        EXPECT_TRUE(one.IsError());
    }
}

TEST_F(PipelineTest, ErrorBodies) {
    transport->SetResponder(ScriptedHttpClient::Always(
        {400, R"({"errorType":"ValidationError","message":"m","validationErrors":{"email":["x"]}})"}));
    // A plain call returns the validation error as the error object itself, while the typed call
    // below carries it in its validationError member.
    auto validation = Await(loop, client->PostAsync("/auth/login"));
    auto v = validation.Error()->GetValidationError();
    ASSERT_TRUE(v);
    EXPECT_EQ(v->GetValidationErrors("", "email"), std::vector<std::string>{"x"});
    auto typedValidation = Await(loop, client->PostAsyncTyped<Success, StorePurchaseError>("/store/items/purchase"));
    ASSERT_TRUE(typedValidation.Error()->validationError);
    EXPECT_EQ(typedValidation.Error()->message(), "m");

    // A body that is not JSON must not escape as an exception: the call still returns an error,
    // with the parser's complaint as its message.
    transport->SetResponder(ScriptedHttpClient::Always({500, "<html>oops</html>"}));
    auto html = Await(loop, client->PostAsync("/x"));
    EXPECT_EQ(html.Error()->errorType(), APIErrorType::UnknownError);
    EXPECT_NE(html.Error()->message().find("parse error"), std::string::npos);

    // With errorEnum and no errorType, the typed error takes the kind EnumError and the named
    // member.
    transport->SetResponder(ScriptedHttpClient::Always({400, R"({"errorEnum":"ItemAlreadyOwned","message":"owned"})"}));
    auto owned = Await(loop, client->PostAsyncTyped<Success, StorePurchaseError>("/store/items/purchase"));
    EXPECT_EQ(owned.Error()->errorType(), APIErrorType::EnumError);
    EXPECT_EQ(owned.Error()->errorEnum, StorePurchaseError::ItemAlreadyOwned);
    EXPECT_FALSE(owned.Error()->IsBasicAPIError());

    // An unreadable typed body is a basic UnknownError with the reading error, not a made-up enum value.
    for (const char* body : {"", "null", "{", R"({"errorEnum":"NoSuchMember"})"}) {
        transport->SetResponder(ScriptedHttpClient::Always({400, body}));
        auto unreadable = Await(loop, client->PostAsyncTyped<Success, StorePurchaseError>("/store/items/purchase"));
        EXPECT_EQ(unreadable.Error()->errorType(), APIErrorType::UnknownError) << body;
        EXPECT_TRUE(unreadable.Error()->IsBasicAPIError());
        EXPECT_FALSE(unreadable.Error()->message().empty());
    }
}

TEST_F(PipelineTest, SuccessBodies) {
    transport->SetResponder(ScriptedHttpClient::Always({200, R"({"id":1,"balance":{"coins":5,"gems":2}})"}));
    auto wallet = Await(loop, client->GetAsync<Wallet>("/wallet/current"));
    EXPECT_EQ(wallet.Value().balance.coins, 5);
    // Two forms of success without content: 204 with no body and 200 with a JSON null. A call that
    // needs a Wallet cannot be satisfied by either, while the untyped PostAsync below accepts
    // both.
    for (auto answer : {ScriptedAnswer{204, ""}, ScriptedAnswer{200, "null"}}) {
        transport->SetResponder(ScriptedHttpClient::Always(answer));
        auto t = client->GetAsync<Wallet>("/wallet/current");
        // The loop is turned by hand so that the task can be examined as faulted before Get()
        // rethrows. This failure is an exception and not an error Result, so callers that check
        // just IsError() would miss it.
        for (int i = 0; i < 10; ++i) loop.Tick(0.016);
        ASSERT_TRUE(t.IsFaulted());
        try {
            t.Get();
        } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), "Could not read request content.");
        }
        EXPECT_TRUE(Await(loop, client->PostAsync("/wallet/claim/x")).IsSuccess());
    }
}

TEST_F(PipelineTest, BearerTokens) {
    // Four requests cover the sources of the header: signed out, signed in, header switched off by
    // the first option, and a token given in the options that replaces the stored one. They are
    // checked by position, so their order matters.
    transport->SetResponder(ScriptedHttpClient::Always({200, "{}"}));
    Await(loop, client->PostAsync("/a"));
    SignIn();
    Await(loop, client->PostAsync("/b"));
    Await(loop, client->PostAsync("/c", std::nullopt, RequestOptions{true, std::nullopt, {}}));
    Await(loop, client->PostAsync("/d", std::nullopt, RequestOptions{false, std::string("other"), {}}));
    const auto& calls = transport->Calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_FALSE(calls[0].Header("Authorization"));
    EXPECT_EQ(calls[1].Header("Authorization"), "Bearer access-1");
    EXPECT_FALSE(calls[2].Header("Authorization"));
    EXPECT_EQ(calls[3].Header("Authorization"), "Bearer other");
    // A post without a payload sends no body at all, which differs from sending an empty one.
    EXPECT_FALSE(calls[0].body);
}

TEST_F(PipelineTest, ConcurrentUnauthorizedAnswersShareOneRefresh) {
    SignIn();
    auto gate = std::make_shared<Core::TaskCompletionSource<bool>>();
    // The answer depends on the token: refresh requests wait at the gate, "access-2" gets the
    // wallet and other requests get 401. A wallet with id 7 can therefore be obtained just by
    // repeating the request after the refresh.
    transport->SetResponder([gate](const ScriptedCall& call) -> Core::Task<ScriptedAnswer> {
        if (call.url.find("/auth/refresh") != std::string::npos)
            return AnswerAfter(gate, {200, R"({"userId":42,"accessToken":{"token":"access-2"},"refreshToken":{"token":"refresh-2"}})"});
        if (call.Header("Authorization") == "Bearer access-2") return Core::FromResult(ScriptedAnswer{200, R"({"id":7})"});
        return Core::FromResult(ScriptedAnswer{401, ""});
    });
    auto logger = std::make_shared<CaptureLogger>();
    APIClient::SetLogger(logger);
    std::vector<Core::Task<Result<Wallet, APIErrorPtr>>> calls;
    for (int i = 0; i < 3; ++i) calls.push_back(client->GetAsync<Wallet>("/wallet/current"));
    // One tick is enough for all three calls to receive their 401. The gate is still closed, so
    // the refresh must be pending here and shared by them.
    loop.Tick(0.016);
    EXPECT_TRUE(auth->IsRefreshPending());
    gate->TrySetResult(true);
    for (auto& c : calls) EXPECT_EQ(Await(loop, c).Value().id, 7);
    // Three calls make three first attempts and three repeats, six GETs in all, but one refresh. A
    // refresh per call would show up here as 3.
    EXPECT_EQ(transport->CountCalls("POST", "/auth/refresh"), 1u);
    EXPECT_EQ(transport->CountCalls("GET", "/wallet/current"), 6u);
    EXPECT_EQ(provider->authToken(), "access-2");
    // Neither the replaced access token nor the new refresh token may reach the log.
    EXPECT_FALSE(logger->Contains("access-1"));
    EXPECT_FALSE(logger->Contains("refresh-2"));
}

TEST_F(PipelineTest, RefusedOrFailingRefresh) {
    SignIn();
    // The refresh request gets 401 as well. It must not start another refresh, so the count stays
    // at 1 and the caller sees Unauthorized.
    transport->SetResponder(ScriptedHttpClient::Always({401, ""}));
    auto refused = Await(loop, client->GetAsync<Wallet>("/wallet/current"));
    EXPECT_EQ(refused.Error()->errorType(), APIErrorType::Unauthorized);
    EXPECT_EQ(transport->CountCalls("POST", "/auth/refresh"), 1u);
    EXPECT_EQ(provider->authToken(), "access-1");  // a refused refresh leaves the tokens

    transport->SetResponder([](const ScriptedCall& call) -> Core::Task<ScriptedAnswer> {
        // A refresh answer that cannot be read makes the shared refresh throw.
        if (call.url.find("/auth/refresh") != std::string::npos) co_return ScriptedAnswer{200, "null"};
        co_return ScriptedAnswer{401, ""};
    });
    // An exception during the refresh reaches the caller as a NotConnected error, not as a throw.
    // The next call refreshes again, which brings the count to 1 + 1 + 1 = 3.
    auto thrown = Await(loop, client->GetAsync<Wallet>("/wallet/current"));
    EXPECT_EQ(thrown.Error()->errorType(), APIErrorType::NotConnected);
    EXPECT_TRUE(Await(loop, client->GetOneAsync<Wallet>("/wallet/current")).IsError());
    EXPECT_EQ(transport->CountCalls("POST", "/auth/refresh"), 3u);  // each later 401 refreshes again
    // A failed refresh has to be cleared, or later calls would wait on a task that has already
    // ended.
    EXPECT_FALSE(auth->IsRefreshPending());

    provider->ClearAuthenticationTokens();
    transport->SetResponder(ScriptedHttpClient::Always({401, ""}));
    Await(loop, client->GetAsync<Wallet>("/wallet/current"));
    EXPECT_EQ(transport->CountCalls("POST", "/auth/refresh"), 3u);  // signed out: no refresh
}

TEST(Redaction, Table) {
    // Values are masked while quotes, separators and names stay, so JSON remains readable. An
    // escaped quote must not end a value early, or the rest of the secret would remain. Names
    // match regardless of case, and ordinary parameters such as pageSize pass unchanged.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"Authorization: Bearer abc.def", "Authorization: <redacted> <redacted>"},
        {R"({"password":"hunter2","name":"bob"})", R"({"password":"<redacted>","name":"bob"})"},
        {"{\n  \"refreshToken\": \"r-1\"\n}", "{\n  \"refreshToken\": \"<redacted>\"\n}"},
        {"/x?access_token=abc&page=2", "/x?access_token=<redacted>&page=2"},
        {R"({"password":"it's mine","x":1})", R"({"password":"<redacted>","x":1})"},
        {R"({"password":"a\"b","x":1})", R"({"password":"<redacted>","x":1})"},
        {"PASSWORD=abc; Cookie=zzz", "PASSWORD=<redacted>; Cookie=<redacted>"},
        {R"({"authCode":"c0de"})", R"({"authCode":"<redacted>"})"},
        {"/venue?pageSize=60", "/venue?pageSize=60"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(SensitiveDataRedactor::Redact(std::string(c.in)), c.out) << c.in;
    // A missing text gives an empty string, so the result can be logged without a null check.
    EXPECT_EQ(SensitiveDataRedactor::Redact(std::nullopt), "");
    EXPECT_EQ(SensitiveDataRedactor::RedactUrl("/auth/confirmEmail?userId=4&code=XYZ"), "/auth/confirmEmail?userId=4&code=<redacted>");
    // The tree form works by member name at any depth shown here: the whole object under
    // accessToken becomes one marker, and the number under secretValue is masked like a string.
    // Objects with ordinary names are entered and kept.
    auto tree = SensitiveDataRedactor::RedactJson(Core::NSJson::Parse(
        R"({"metadata":{"device":{"name":"pc"}},"accessToken":{"token":"t"},"items":[{"secretValue":5}],"newPassword":"p"})"));
    EXPECT_EQ(Core::NSJson::Dump(tree),
              R"({"metadata":{"device":{"name":"pc"}},"accessToken":"<redacted>","items":[{"secretValue":"<redacted>"}],"newPassword":"<redacted>"})");
}

// Secrets the line rules cannot see: numbers, nested objects and arrays under secret names. Only the
// structural pass over the body removes them.
TEST_F(PipelineTest, RequestBodiesAreRedactedByStructureBeforeTheyAreLogged) {
    auto logger = std::make_shared<CaptureLogger>();
    APIClient::SetLogger(logger);
    transport->SetResponder(ScriptedHttpClient::Always({404, ""}));
    const auto body = Core::NSJson::Parse(
        R"({"username":"bob","pin":4242,"password":918273,"refreshToken":{"value":"r-7c1f"},)"
        R"("devices":[{"name":"pc","authCode":55501}],"secretAnswers":["blue","rex"],"level":7})");
    Await(loop, client->PostAsync("/auth/change-password", std::optional<Core::Json>(body)));
    // Stops the test if nothing was logged, since the next line reads the first entry by
    // reference.
    ASSERT_GE(logger->lines.size(), 1u);
    const std::string& entry = logger->lines[0];
    // The search is for the inner values, so a secret that survives in a nested object or array is
    // found even if its parent's name looks masked.
    for (const char* secret : {"918273", "r-7c1f", "55501", "blue", "rex"}) EXPECT_EQ(entry.find(secret), std::string::npos) << secret;
    // Ordinary members must survive, which rules out passing by dropping the body. The blank after
    // the colon reflects the spaced layout in which the body is logged.
    for (const char* kept : {"\"bob\"", "4242", "\"pc\"", "\"level\": 7"}) EXPECT_NE(entry.find(kept), std::string::npos) << kept;
    EXPECT_NE(entry.find("\"password\": \"<redacted>\""), std::string::npos) << entry;
    EXPECT_NE(entry.find("\"refreshToken\": \"<redacted>\""), std::string::npos) << entry;
}

TEST_F(PipelineTest, RequestLogEntries) {
    SignIn();
    auto logger = std::make_shared<CaptureLogger>();
    APIClient::SetLogger(logger);
    transport->SetResponder(ScriptedHttpClient::Always({404, "gone"}));
    ChangePasswordRequest body;
    body.username = "bob";
    // The password holds both kinds of quote. A mask that stopped at either one would leave a
    // piece behind, and "o'ld" can be searched for because JSON escaping does not alter it.
    body.currentPassword = "o'ld\"pw";
    Await(loop, client->PostAsync("/auth/change-password", APIClient::Payload(body)));
    ASSERT_GE(logger->lines.size(), 2u);
    // Calling rfind with position 0 tests whether the entry starts with this text: method and
    // address, then the masked token.
    EXPECT_EQ(logger->lines[0].rfind("POST http://127.0.0.1:9/auth/change-password\nAccessToken: <redacted>\n", 0), 0u);
    EXPECT_TRUE(logger->Contains("\"bob\""));
    EXPECT_FALSE(logger->Contains("o'ld"));
    EXPECT_FALSE(logger->Contains("access-1"));
    // The response entry gives the mapped error and not the body, so "gone" does not appear.
    EXPECT_EQ(logger->lines[1], "POST http://127.0.0.1:9/auth/change-password\nNotFound");

    // Typed 404: no response line.
    logger->lines.clear();
    Await(loop, client->PostAsyncTyped<Success, StorePurchaseError>("/store/items/purchase"));
    EXPECT_EQ(logger->lines.size(), 1u);
}

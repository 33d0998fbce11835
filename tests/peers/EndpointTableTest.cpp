// Every endpoint operation of the client, one row each, against the double: the wire form of the
// request (method, path as sent, query as sent, bearer token, body) as the double's journal recorded
// it, the outcome as the caller sees it (typed errors as "Enumeration.Value"), and for a value that
// the answer's members and the client's record agree member for member. The rows run in
// order over one growing state, so an earlier row sets up what a later one refuses.
#include <functional>
#include <map>

#include "LoopbackFixture.h"
#include "core/NSJson.h"
#include "peers/backend/GameStore.h"

using namespace API::Client;
using namespace API::Contracts;

namespace {

// The overload is picked by the error type of the result. This one serves routes with no
// enumeration of their own and gives the bare name, such as "ValidationError".
std::string ErrorText(const APIErrorPtr& e) { return std::string(*Core::EnumName(e->errorType())); }
std::string ErrorText(const NotFound&) { return "NotFound"; }
// Taken for routes with their own error enumeration, whose text carries the type as well, as in
// "StorePurchaseError.ItemAlreadyOwned".
template <Core::NamedEnum E>
std::string ErrorText(const APIErrorOfPtr<E>& e) {
    // A basic failure on a typed route is marked, so it never passes for an endpoint value.
    return e->IsBasicAPIError() ? "basic " + e->ToString() : e->EnumText();
}

// The default for Summary's callback: its call operator is a template, so it accepts whatever
// value type a route returns.
struct Ignore {
    template <class V>
    void operator()(const V&) const {}
};

// What the caller saw: "ok" or the error, and the value read, written back as JSON.
struct Seen {
    // RunRow compares this with the row's expected outcome, so the spelling has to match ErrorText
    // exactly.
    std::string outcome;
    // Stays empty after an error, for a plain Success and for a bool task; RunRow then skips the
    // member comparison.
    std::optional<Core::Json> value;
};

// Turns differently typed results into one Seen, so that all rows can share a single call
// signature. The task and the callback are taken by value because the coroutine goes on after the
// row's lambda has returned; references to that lambda's temporaries would dangle by then.
template <class T, class E, class F = Ignore>
Core::Task<Seen> Summary(Core::Task<Result<T, E>> task, F onValue = {}) {
    // Built as a named local: g++ 12 mishandles a braced temporary in co_return.
    Seen seen;
    auto result = co_await task;
    if (!result.IsSuccess()) {
        seen.outcome = ErrorText(result.Error());
        co_return seen;
    }
    // Runs only on success, which is how a row hands ids from its answer on to later rows. A
    // callback that throws fails the row's task.
    onValue(result.Value());
    seen.outcome = "ok";
    // Success stands for an answer without a record. The check is made at compile time, so no JSON
    // conversion is needed for that type.
    if constexpr (!std::is_same_v<T, Success>) seen.value = Core::NSJson::ObjectToToken(result.Value());
    co_return seen;
}
// Serves calls that report a bare bool. No row expects "refused", so a false result makes its row
// fail.
Core::Task<Seen> Summary(Core::Task<bool> task) {
    Seen seen;
    seen.outcome = (co_await task) ? "ok" : "refused";
    co_return seen;
}

// Members the answer had that the client's record has no place for, and members of the record that
// the answer left out (they would silently keep their defaults). Arrays compare their first element.
void MemberDiff(const Core::Json& sent, const Core::Json& read, const std::string& at, std::vector<std::string>& out) {
    // An array that is empty on either side has no element to compare and passes, so a list route
    // proves its members only when the double has something to list.
    if (sent.is_array() && read.is_array()) {
        if (!sent.empty() && !read.empty()) MemberDiff(sent.front(), read.front(), at + "[0]", out);
        return;
    }
    // Scalars end the descent here, as does an object set against null: the comparison is about
    // which members exist, not about their values.
    if (!sent.is_object() || !read.is_object()) return;
    // Paths start with a dot because the outermost name is empty. If the answer is {"a":{"b":1}}
    // and the record's a has no b, the entry reads "unread .a.b".
    for (const auto& [key, value] : sent.items()) {
        if (!read.contains(key)) out.push_back("unread " + at + "." + key);
        else MemberDiff(value, read.at(key), at + "." + key, out);
    }
    // Members present on both sides were already descended into above, so this pass only looks for
    // names the answer lacks.
    for (const auto& [key, value] : read.items())
        if (!sent.contains(key)) out.push_back("unsent " + at + "." + key);
}

// Which token the Authorization header must carry. None is a claim too: the header has to be
// absent, even while a user is signed in. Identity stands for the token handed to the platform
// login, which the client does not keep as its own.
enum class Bearer { None, Access, Refresh, Identity };

// One operation: the request expected on the wire, the outcome expected by the caller, and the
// call that produces both. RunRow expands the marks in path, query, body and outcome just before
// comparing.
struct Row {
    // Goes into the failure trace, so it should tell rows on the same route apart.
    const char* name;
    const char* method;
    std::string path;   // as sent, still escaped; "{key}" stands for a value found earlier in the run
    std::string query;  // as sent, without "?"
    Bearer bearer;
    std::string body;   // the JSON expected, or empty for a request without a body
    std::string outcome;
    // Kept as a function so that nothing is sent while the table is being built. Because it runs
    // only at its turn, a lookup in vars inside it sees ids kept by earlier rows of the same
    // table.
    std::function<Core::Task<Seen>()> call;
};

// The metadata object that the sign-in bodies embed through the {metadata} mark. RunRow compares
// whole JSON values, so the null members count: a client that left them out would fail the row
// just as one that sent a wrong value.
constexpr const char* Metadata =
    R"({"app":"Zorva","appVersionNumber":"1.0","platform":"GoogleAndroid","device":{"id":0,"uniqueId":"device-loopback",)"
    R"("name":null,"deviceManufacturer":null,"model":null,"type":null,"os":null,"resolution":null,)"
    R"("createdAt":"0001-01-01T00:00:00"}})";

// Adds the table runner to the loopback fixture, together with the named values that tie the rows
// to one another. The server's state and the signed-in user carry over from row to row, so moving
// a row can change what later ones get.
class EndpointTableTest : public PeersTest::LoopbackFixture {
protected:
    void SetUp() override {
        LoopbackFixture::SetUp();
        // A new memory store means the run starts with no tokens from elsewhere.
        MakeFacade(APIEnvironment::Local, std::make_shared<MemoryPersistenceHandler>());
        vars["metadata"] = Metadata;
        // The download path contains the current localization version, so it is read from the
        // double's settings instead of being written into the row.
        vars["stamp"] = std::to_string(server.Game().Setting("versions")->at("localization").get<std::int64_t>());
    }

    // Replaces each known mark with its value: with me kept as 7, "userId={me}&count=5" becomes
    // "userId=7&count=5". Braces of the JSON itself are left alone, since a mark is a key directly
    // between two braces. An unknown mark also stays as it is and shows up as a mismatch in the
    // row.
    std::string Expand(std::string text) const {
        for (const auto& [key, value] : vars) {
            const std::string mark = "{" + key + "}";
            // The search resumes behind the inserted value, so a value that contained its own mark
            // could not keep the loop going forever.
            for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
                text.replace(at, mark.size(), value);
        }
        return text;
    }

    // A failed assertion in RunRow leaves only that row, and the next ones still run. Rows that
    // need an id the failed one should have kept then throw from vars.at, so the first failure is
    // the one to read.
    void Run(const std::vector<Row>& rows) {
        for (const auto& row : rows) RunRow(row);
    }

    // Makes the row's call, waits for it, and checks it from both ends: the outcome and value from
    // the client, the request from the double's journal.
    void RunRow(const Row& row) {
        SCOPED_TRACE(row.name);
        // The tokens are read before the call because the call may replace them. A refresh, for
        // instance, must be sent with the old refresh token, while the provider holds the new one
        // by the time the journal is checked.
        const auto access = api->apiConfigProvider().authToken();
        const auto refresh = api->apiConfigProvider().refreshToken();
        // Leaves the journal with this row's traffic alone, which the count below depends on.
        server.ClearJournal();
        const Seen seen = Await(row.call());
        EXPECT_EQ(seen.outcome, Expand(row.outcome));
        const auto journal = server.Journal();
        // Exactly one request: an extra entry would mean a hidden refresh, a resend or a second
        // call behind the operation. It is an assertion because the checks below read the first
        // entry.
        ASSERT_EQ(journal.size(), 1u);
        const auto& e = journal[0];
        if (seen.value) {
            std::vector<std::string> diff;
            // Sets the body the double really sent against the record written back as JSON, so a
            // member that is misspelt on the client shows up twice, as unread and as unsent.
            MemberDiff(Core::NSJson::Parse(e.responseBody), *seen.value, "", diff);
            EXPECT_TRUE(diff.empty()) << ::testing::PrintToString(diff);
        }
        EXPECT_EQ(e.method, row.method);
        // The raw path is used because a decoded one would hide how a segment was escaped.
        EXPECT_EQ(e.rawPath, Expand(row.path));
        EXPECT_EQ(e.query, Expand(row.query));
        const auto auth = e.Header("Authorization");
        switch (row.bearer) {
            case Bearer::None:
                // The message is evaluated only when the check fails, that is, when the header
                // exists, so an absent header is not dereferenced.
                EXPECT_FALSE(auth) << *auth;
                break;
            case Bearer::Access:
                // Without a token from an earlier sign-in there is nothing to compare with, and
                // the next line would dereference an empty optional.
                ASSERT_TRUE(access);
                EXPECT_EQ(auth, "Bearer " + *access);
                break;
            case Bearer::Refresh:
                ASSERT_TRUE(refresh);
                EXPECT_EQ(auth, "Bearer " + *refresh);
                break;
            case Bearer::Identity:
                EXPECT_EQ(auth, "Bearer identity-token-1");
                break;
        }
        if (row.body.empty()) {
            // A request without a body must not announce a content type either.
            EXPECT_EQ(e.body, "");
            EXPECT_FALSE(e.Header("Content-Type"));
        } else {
            // Both sides are parsed first, so differences in spacing do not count.
            EXPECT_EQ(Core::NSJson::Parse(e.body), Core::NSJson::Parse(Expand(row.body))) << e.body;
            EXPECT_EQ(e.Header("Content-Type").value_or(""), "application/json");
        }
    }

    // Stores numbers as text, ready for Expand; calls turn them back with stoi or stoll. An
    // existing key is overwritten, so the latest value wins.
    void Keep(const std::string& key, std::int64_t value) { vars[key] = std::to_string(value); }

    // Values by mark name, filled in SetUp, between tables and by row callbacks.
    std::map<std::string, std::string> vars;
};

}  // namespace

// Walks one story through the routes: an account is registered, a guest signs in and is upgraded,
// and that second user then spends, plays missions, meets the first user and is finally deleted.
// The tables are split where a value has to be read from the client before the next rows can be
// written or run.
TEST_F(EndpointTableTest, EveryOperationMatchesItsRouteAndReportsItsOwnErrors) {
    auto& auth = api->Authentication();
    const Row signIn[] = {
        {"register", "POST", "/auth/register-email", "", Bearer::None,
         R"({"username":"rowan","email":"rowan@example.com","password":"pw-rowan1","metadata":{metadata}})", "ok",
         [&] {
             RegisterEmailRequest r;
             // The fixture's metadata goes in here and must agree with the text behind the
             // {metadata} mark.
             r.username = "rowan", r.email = "rowan@example.com", r.password = "pw-rowan1", r.metadata = metadata;
             return Summary(auth.RegisterEmail(r));
         }},
        {"login by e-mail", "POST", "/auth/login", "", Bearer::None,
         R"({"username":"","email":"rowan@example.com","password":"pw-rowan1","metadata":{metadata}})", "ok",
         [&] { return Summary(service->Login("rowan@example.com", "", "pw-rowan1")); }},
    };
    Run({std::begin(signIn), std::end(signIn)});
    // The id is needed as a number now and as {rowan} in most of the later tables, so there is no
    // point in going on without it.
    ASSERT_TRUE(api->apiConfigProvider().userId());
    Keep("rowan", *api->apiConfigProvider().userId());

    // The e-mail is changed first because later rows use the new address. The code "a&b=c" has to
    // arrive as a%26b%3Dc; unescaped, it would split into two query arguments. The refresh sends
    // the metadata as its whole body, and the reset uses a token the double never issued, hence
    // the ValidationError.
    const Row authentication[] = {
        {"change e-mail", "POST", "/auth/changeEmail", "", Bearer::Access, R"({"newEmail":"rowan2@example.com"})", "ok",
         [&] { return Summary(auth.ChangeEmail(ChangeEmailRequest{"rowan2@example.com"})); }},
        // The access token rides along so the double can check that the named user is the caller.
        {"change password", "POST", "/auth/change-password", "", Bearer::Access,
         R"({"username":"rowan","currentPassword":"pw-rowan1","newPassword":"pw-rowan2"})", "ok",
         [&] { return Summary(auth.ChangePassword(ChangePasswordRequest{"rowan", "pw-rowan1", "pw-rowan2"})); }},
        {"refresh", "POST", "/auth/refresh", "", Bearer::Refresh, "{metadata}", "ok",
         [&] { return Summary(service->RefreshAuthToken()); }},
        {"confirm e-mail", "GET", "/auth/confirmEmail", "userId={rowan}&code=a%26b%3Dc", Bearer::None, "", "ok",
         [&] { return Summary(auth.ConfirmEmail(std::stoi(vars.at("rowan")), "a&b=c", std::nullopt)); }},
        {"confirm a changed e-mail", "GET", "/auth/confirmEmail", "userId={rowan}&code=c0de&changedEmail=rowan2%40example.com",
         Bearer::None, "", "ok",
         [&] { return Summary(auth.ConfirmEmail(std::stoi(vars.at("rowan")), "c0de", "rowan2@example.com")); }},
        {"resend confirmation", "POST", "/auth/resendConfirmationEmail", "", Bearer::None, R"({"email":"rowan2@example.com"})",
         "ok", [&] { return Summary(auth.ResendConfirmationEmail(ResendConfirmationEmailRequest{"rowan2@example.com"})); }},
        {"forgot password", "POST", "/auth/forgot-password", "", Bearer::None, R"({"email":"","username":"rowan"})", "ok",
         [&] { return Summary(auth.ForgotPassword(ForgotPasswordRequest{"", "rowan"})); }},
        {"reset password", "POST", "/auth/confirm-reset-password", "", Bearer::None,
         R"({"email":"rowan2@example.com","resetToken":"t-1","newPassword":"pw-rowan3"})", "ValidationError",
         [&] { return Summary(auth.ResetPassword(ResetPasswordRequest{"rowan2@example.com", "t-1", "pw-rowan3"})); }},
    };
    Run({std::begin(authentication), std::end(authentication)});
    // The first user signs out here but keeps the account, which later rows look up, befriend and
    // report. The guest login then starts with nobody signed in.
    service->LogOut();

    // The two arguments of the guest login must not reach the wire: the expected body holds the
    // metadata alone. The refused platform login must leave the guest signed in, since the upgrade
    // after it is sent with the guest's access token.
    const Row guest[] = {
        {"guest login", "POST", "/auth/login-guest", "", Bearer::None, R"({"metadata":{metadata}})", "ok",
         [&] { return Summary(service->LoginAsGuest("ignored-id", "ignored-name")); }},
        {"platform login", "POST", "/auth/login-apple", "", Bearer::Identity,
         R"({"authCode":"code-1","newUsername":"","metadata":{metadata}})", "SignInAppleResult.Unauthorized", [&] {
             SignInAppleRequest r;
             // The identity token is passed beside the request and belongs in the Authorization
             // header; the expected body shows only the code, the name and the metadata.
             r.authCode = "code-1", r.newUsername = "", r.metadata = metadata;
             return Summary(auth.LoginWithApple("identity-token-1", r));
         }},
        {"upgrade the guest", "POST", "/auth/upgrade", "", Bearer::Access,
         R"({"username":"gwen","email":"gwen@example.com","password":"pw-gwen1","metadata":{metadata}})", "ok",
         [&] { return Summary(service->UpgradeGuestAccount("gwen@example.com", "gwen", "pw-gwen1")); }},
    };
    Run({std::begin(guest), std::end(guest)});
    ASSERT_TRUE(api->apiConfigProvider().userId());
    // From here on {me} is the upgraded guest, the user on whose behalf the remaining tables run.
    Keep("me", *api->apiConfigProvider().userId());

    // Configuration reads never carry the token, though a user is signed in.
    const Row configuration[] = {
        {"listings", "GET", "/app/listings", "", Bearer::None, "", "ok", [&] { return Summary(api->AppListings().GetMany()); }},
        {"listings, every list argument", "GET", "/app/listings", "ids=1,2&page=1&pageSize=20&sortBy=id&sortAscending=True",
         Bearer::None, "", "ok",
         [&] { return Summary(api->AppListings().GetMany(std::vector<std::int32_t>{1, 2}, 1, 20, "id", true)); }},
        {"constants", "GET", "/constants/current", "", Bearer::None, "", "ok",
         [&] { return Summary(api->Constants().GetCurrentConstants()); }},
        {"content address", "GET", "/game-assets-cdn/get-cdn", "", Bearer::None, "", "ok",
         [&] { return Summary(api->GameAssetsCDN().GetGameAssetsCDN()); }},
        {"match server", "GET", "/game-server/current", "", Bearer::None, "", "ok",
         [&] { return Summary(api->GameServer().GetCurrentGameServer()); }},
        {"levels", "GET", "/level", "pageSize=60", Bearer::None, "", "ok",
         [&] { return Summary(api->Levels().GetMany(std::nullopt, std::nullopt, 60)); }},
        {"venues", "GET", "/venue", "sortAscending=False", Bearer::None, "", "ok",
         [&] { return Summary(api->Venues().GetMany(std::nullopt, std::nullopt, std::nullopt, std::nullopt, false)); }},
        {"localization file", "GET", "/localization/download/{stamp}", "", Bearer::None, "", "ok",
         [&] { return Summary(api->Localization().DownloadLocalizationFile(std::stoll(vars.at("stamp")))); }},
        {"versions", "GET", "/versions/current", "", Bearer::None, "", "ok", [&] { return Summary(api->Versions().GetVersions()); }},
    };
    // These rows also fix the form of list arguments. An argument left out leaves no trace, so a
    // page size alone gives "pageSize=60". An explicit false is still sent, as
    // "sortAscending=False", and ids are joined by a bare comma.
    Run({std::begin(configuration), std::end(configuration)});

    // The seeded wallet: 1000 coins and 20 gems; the name change costs 10 gems.
    const Row profile[] = {
        {"own profile", "GET", "/profile/current", "", Bearer::Access, "", "ok",
         [&] { return Summary(api->Profile().GetCurrentProfile()); }},
        {"update profile", "PUT", "/profile/current/update", "", Bearer::Access,
         R"({"avatarId":null,"cardBackId":null,"cardFrontId":null,"themeId":null,"language":"ar"})", "ok", [&] {
             // Only the language is set, yet the other four members are expected as null instead
             // of being left out.
             UpdateProfileRequest r;
             r.language = "ar";
             return Summary(api->Profile().UpdateProfile(r));
         }},
        {"update profile, unknown language", "PUT", "/profile/current/update", "", Bearer::Access,
         R"({"avatarId":null,"cardBackId":null,"cardFrontId":null,"themeId":null,"language":"xx"})",
         "UpdateProfileError.InvalidLanguage", [&] {
             // The same request with a language the double does not know, which must come back as
             // the route's own error and not as a general one.
             UpdateProfileRequest r;
             r.language = "xx";
             return Summary(api->Profile().UpdateProfile(r));
         }},
        {"public profile", "GET", "/profile/user-profile/{rowan}", "", Bearer::None, "", "ok",
         [&] { return Summary(api->Profile().GetUserProfile(std::stoi(vars.at("rowan")))); }},
        {"search, one escaped segment", "GET", "/profile/search/ro%20w%2Fan", "", Bearer::Access, "", "ok",
         [&] { return Summary(api->Profile().SearchProfiles("ro w/an")); }},
        {"wallet", "GET", "/wallet/current", "", Bearer::Access, "", "ok", [&] { return Summary(api->Wallet().GetWallet()); }},
        {"daily reward", "POST", "/wallet/claim/dailyReward", "", Bearer::Access, "", "ok",
         [&] { return Summary(api->Wallet().ClaimDailyReward()); }},
        {"daily reward again", "POST", "/wallet/claim/dailyReward", "", Bearer::Access, "", "WalletRewardError.RewardNotReady",
         [&] { return Summary(api->Wallet().ClaimDailyReward()); }},
        {"video reward", "POST", "/wallet/claim/videoReward", "", Bearer::Access, "", "ok",
         [&] { return Summary(api->Wallet().ClaimVideoReward()); }},
        {"video reward again", "POST", "/wallet/claim/videoReward", "", Bearer::Access, "", "WalletRewardError.RewardNotReady",
         [&] { return Summary(api->Wallet().ClaimVideoReward()); }},
        {"paid name change", "POST", "/wallet/spend/change-username", "", Bearer::Access, R"({"newUsername":"gwendolyn"})", "ok",
         [&] { return Summary(api->Wallet().ChangeUsername(ChangeUsernameRequest{"gwendolyn"})); }},
        {"owned items", "GET", "/user-game-items/user-items", "", Bearer::Access, "", "ok",
         [&] { return Summary(api->UserGameItems().GetUserItems()); }},
        {"game items", "GET", "/store/game-items", "pageSize=60", Bearer::None, "", "ok",
         [&] { return Summary(api->GameItems().GetMany(std::nullopt, std::nullopt, 60)); }},
        {"store items", "GET", "/store/items", "page=1", Bearer::None, "", "ok",
         [&] { return Summary(api->StoreItems().GetMany(std::nullopt, 1)); }},
        {"buy an item", "POST", "/store/items/purchase", "", Bearer::Access, R"({"id":1})", "ok",
         [&] { return Summary(api->StoreItems().PurchaseItem(1)); }},
        {"buy it again", "POST", "/store/items/purchase", "", Bearer::Access, R"({"id":1})", "StorePurchaseError.ItemAlreadyOwned",
         [&] { return Summary(api->StoreItems().PurchaseItem(1)); }},
        {"buy a dear item", "POST", "/store/items/purchase", "", Bearer::Access, R"({"id":2})",
         "StorePurchaseError.InsufficientCurrency", [&] { return Summary(api->StoreItems().PurchaseItem(2)); }},
        {"buy no item", "POST", "/store/items/purchase", "", Bearer::Access, R"({"id":99})", "StorePurchaseError.ItemDoesNotExist",
         [&] { return Summary(api->StoreItems().PurchaseItem(99)); }},
        {"coin bundles", "GET", "/store/coins", "pageSize=20", Bearer::None, "", "ok",
         [&] { return Summary(api->StoreCoins().GetMany(std::nullopt, std::nullopt, 20)); }},
        {"buy coins", "POST", "/store/coins/purchase", "", Bearer::Access, R"({"id":1})", "ok",
         [&] { return Summary(api->StoreCoins().PurchaseCoins(1)); }},
        {"buy coins, too few gems", "POST", "/store/coins/purchase", "", Bearer::Access, R"({"id":2})",
         "PurchaseCoinsError.ConvertFailed", [&] { return Summary(api->StoreCoins().PurchaseCoins(2)); }},
        {"buy no coins", "POST", "/store/coins/purchase", "", Bearer::Access, R"({"id":99})",
         "PurchaseCoinsError.CoinsProductNotFound", [&] { return Summary(api->StoreCoins().PurchaseCoins(99)); }},
        {"name change, too few gems", "POST", "/wallet/spend/change-username", "", Bearer::Access, R"({"newUsername":"gwen2"})",
         "WalletDeductError.InsufficientBalance",
         [&] { return Summary(api->Wallet().ChangeUsername(ChangeUsernameRequest{"gwen2"})); }},
    };
    // The order carries the refusals. Each reward is claimed once before it is not ready, and item
    // 1 is bought before it is already owned. The first rename takes 10 of the 20 gems and the
    // coin bundle takes from the rest, so the last rename, which costs 10 again, finds too few.
    // The name therefore stays "gwendolyn", which the deletion at the end relies on.
    Run({std::begin(profile), std::end(profile)});

    // The user has no season score until the reset row creates one, so the same read gives
    // NotFound before it and succeeds after it. The leaderboard rows name the user in the query
    // and carry no token. Where the user has no place on a board, the expected outcome is
    // NotFound, not an empty success.
    const Row seasons[] = {
        {"season", "GET", "/season/2", "", Bearer::None, "", "ok", [&] { return Summary(api->Seasons().Get(2)); }},
        {"no season", "GET", "/season/99", "", Bearer::None, "", "NotFound", [&] { return Summary(api->Seasons().Get(99)); }},
        {"latest seasons", "GET", "/season/season/latest", "", Bearer::None, "", "ok",
         [&] { return Summary(api->Seasons().GetLatestSeason()); }},
        {"own score before any", "GET", "/season/season/user-score/latest", "", Bearer::Access, "", "NotFound",
         [&] { return Summary(api->Seasons().GetLatestSeasonScore()); }},
        {"reset the score", "GET", "/season/season/user-score/reset", "", Bearer::Access, "", "ok",
         [&] { return Summary(api->Seasons().ResetSeasonScore()); }},
        {"own score", "GET", "/season/season/user-score/latest", "", Bearer::Access, "", "ok",
         [&] { return Summary(api->Seasons().GetLatestSeasonScore()); }},
        {"claim while the season runs", "GET", "/season/season/claim-rewards", "", Bearer::Access, "", "ValidationError",
         [&] { return Summary(api->Seasons().ClaimSeasonRewards()); }},
        {"rank collection", "GET", "/season/rank-collections/2", "", Bearer::None, "", "ok",
         [&] { return Summary(api->RankCollections().Get(2)); }},
        {"rank reset collection", "GET", "/season/rank-reset-collections/2", "", Bearer::None, "", "ok",
         [&] { return Summary(api->RankResetCollections().Get(2)); }},
        {"rank reset", "GET", "/season/rank-resets/21", "", Bearer::None, "", "ok", [&] { return Summary(api->RankResets().Get(21)); }},
        {"rank reward collection", "GET", "/season/rank-reward-collections/2", "", Bearer::None, "", "ok",
         [&] { return Summary(api->RankRewardCollections().Get(2)); }},
        {"rank reward", "GET", "/season/rank-rewards/21", "", Bearer::None, "", "ok",
         [&] { return Summary(api->RankRewards().Get(21)); }},
        {"rank", "GET", "/season/ranks/21", "", Bearer::None, "", "ok", [&] { return Summary(api->Ranks().Get(21)); }},
        {"no rank", "GET", "/season/ranks/999", "", Bearer::None, "", "NotFound", [&] { return Summary(api->Ranks().Get(999)); }},
        {"season top", "GET", "/leaderboards/season/2/top", "count=3", Bearer::None, "", "ok",
         [&] { return Summary(api->SeasonLeaderboards().GetTopSeasonPlayers(2, 3)); }},
        {"season rank", "GET", "/leaderboards/season/2/rank", "userId={me}", Bearer::None, "", "ok",
         [&] { return Summary(api->SeasonLeaderboards().GetPlayerSeasonRank(2, std::stoi(vars.at("me")))); }},
        {"season overview", "GET", "/leaderboards/season/2/overview", "userId={me}&count=5", Bearer::None, "", "ok",
         [&] { return Summary(api->SeasonLeaderboards().GetSeasonLeaderboardOverview(2, std::stoi(vars.at("me")), 5)); }},
        {"season score", "GET", "/leaderboards/season/2/score", "userId={me}", Bearer::None, "", "ok",
         [&] { return Summary(api->SeasonLeaderboards().GetPlayerSeasonScore(2, std::stoi(vars.at("me")))); }},
        {"venue top", "GET", "/leaderboards/venue/1/top", "period=Weekly&count=3", Bearer::None, "", "ok",
         [&] { return Summary(api->VenueLeaderboards().GetTopVenuePlayers(1, Period::Weekly, 3)); }},
        {"season rank, no place", "GET", "/leaderboards/season/1/rank", "userId={me}", Bearer::None, "", "NotFound",
         [&] { return Summary(api->SeasonLeaderboards().GetPlayerSeasonRank(1, std::stoi(vars.at("me")))); }},
        {"venue rank, no place", "GET", "/leaderboards/venue/1/rank", "userId={me}&period=Monthly", Bearer::None, "", "NotFound",
         [&] { return Summary(api->VenueLeaderboards().GetPlayerVenueRank(1, std::stoi(vars.at("me")), Period::Monthly)); }},
        {"venue overview", "GET", "/leaderboards/venue/1/overview", "userId={me}&count=2", Bearer::None, "", "ok",
         [&] { return Summary(api->VenueLeaderboards().GetVenueLeaderboardOverview(1, std::stoi(vars.at("me")), 2)); }},
        {"venue score", "GET", "/leaderboards/venue/1/score", "userId={me}&period=Daily", Bearer::None, "", "NotFound",
         [&] { return Summary(api->VenueLeaderboards().GetPlayerVenueScore(1, std::stoi(vars.at("me")), Period::Daily)); }},
    };
    Run({std::begin(seasons), std::end(seasons)});

    auto& missions = api->UserMissions();
    // Remembers the first offered set. It serves two rows, and the regenerated offer overwrites
    // the earlier one, so the selection below names a set from the latest answer. An empty list
    // keeps nothing, and the selection would then fail on a stale or absent id.
    const auto keepOffer = [this](const std::vector<UserGeneratedMissionSet>& sets) {
        if (!sets.empty()) Keep("offer", sets.front().id);
    };
    // Follows one mission set through its life: none active, offered, offered anew, selected,
    // worked on, expired. New offers are refused while a set is active, so that row must come
    // between selecting and expiring. The argument for new offers has three forms on the wire:
    // absent, True and False.
    const Row missionRows[] = {
        {"no active set", "GET", "/user-missions/active-mission-set", "", Bearer::Access, "", "NotFound",
         [&] { return Summary(missions.GetActiveMissionSet(Core::CancellationToken{})); }},
        {"offered sets", "POST", "/user-missions/generated-mission-sets", "", Bearer::Access, "", "ok",
         [&] { return Summary(missions.GetGeneratedMissionSets(std::nullopt, {}), keepOffer); }},
        {"new offered sets", "POST", "/user-missions/generated-mission-sets", "regenerateSets=True", Bearer::Access, "", "ok",
         [&] { return Summary(missions.GetGeneratedMissionSets(true, {}), keepOffer); }},
        {"select nothing", "POST", "/user-missions/select-generated-mission-set", "", Bearer::Access, "",
         "SelectGeneratedMissionSetError.GeneratedMissionSetNotFound",
         [&] { return Summary(missions.SelectGeneratedMissionSet(std::nullopt, {})); }},
        {"select an offer", "POST", "/user-missions/select-generated-mission-set", "generatedMissionSetId={offer}", Bearer::Access,
         "", "ok", [&] {
             // The inner callback captures only this. It runs when the answer arrives, long after
             // the surrounding lambda has returned.
             return Summary(missions.SelectGeneratedMissionSet(std::stoi(vars.at("offer")), {}), [this](const UserMissions& set) {
                 // Later calls name the set by its setId. Two missions are needed, since at()
                 // throws when there are fewer: the first gets skipped, and the second is still
                 // open when the row without a set id names it.
                 Keep("set", set.setId);
                 Keep("first", set.missions.at(0).id);
                 Keep("second", set.missions.at(1).id);
             });
         }},
        {"active set", "GET", "/user-missions/active-mission-set", "", Bearer::Access, "", "ok",
         [&] { return Summary(missions.GetActiveMissionSet(Core::CancellationToken{})); }},
        {"offer while a set is active", "POST", "/user-missions/generated-mission-sets", "regenerateSets=False", Bearer::Access,
         "", "GenerateMissionSetsError.ActiveMissionSetAvailable",
         [&] { return Summary(missions.GetGeneratedMissionSets(false, {})); }},
        {"claim an open mission", "POST", "/user-missions/claim-mission-reward", "missionSetId={set}&missionId={first}",
         Bearer::Access, "", "ClaimMissionRewardError.RewardNotReady", [&] {
             // Nothing has been played, so the mission is not complete and its reward is refused.
             // This has to come before the row that skips the same mission.
             return Summary(missions.ClaimMissionReward(std::stoi(vars.at("set")), std::stoi(vars.at("first"))));
         }},
        {"skip a mission", "POST", "/user-missions/skip-mission", "missionSetId={set}&missionId={first}", Bearer::Access, "", "ok",
         [&] { return Summary(missions.SkipMission(std::stoi(vars.at("set")), std::stoi(vars.at("first")))); }},
        {"skip without the set", "POST", "/user-missions/skip-mission", "missionId={second}", Bearer::Access, "",
         "SkipMissionError.MissionSetNotFound",
         [&] { return Summary(missions.SkipMission(std::nullopt, std::stoi(vars.at("second")))); }},
        {"claim an open set", "POST", "/user-missions/claim-mission-set-reward", "missionSetId={set}", Bearer::Access, "",
         "ClaimMissionRewardError.RewardNotReady",
         [&] { return Summary(missions.ClaimMissionSetReward(std::stoi(vars.at("set")))); }},
        {"expire the set", "GET", "/user-missions/active-mission-set/expire", "", Bearer::Access, "", "ok",
         [&] { return Summary(missions.ExpireActiveMissionSet()); }},
    };
    // Expiring comes last because the claim and skip rows need the active set.
    Run({std::begin(missionRows), std::end(missionRows)});

    // Expanded once here, as several rows share it. RunRow expands it again, which changes nothing
    // because no mark is left.
    const std::string rowanBody = Expand(R"({"targetUserId":{rowan}})");
    const FriendRequest rowan{std::stoi(vars.at("rowan"))};
    // Sorts the messages by their dynamic type: a GiftMessage is kept as "gift", and whatever else
    // arrives as "dm". With several of one kind, the last id wins. The rows that read messages
    // need one of each from the double.
    const auto keepMessages = [this](const std::vector<MessagePtr>& messages) {
        for (const auto& m : messages) Keep(dynamic_cast<const GiftMessage*>(m.get()) ? "gift" : "dm", m->id);
    };
    // The friend rows undo themselves: a request is added, refused a second time, cannot be
    // accepted by its own sender, and is removed, after which both removing and accepting find
    // nothing. The gift's id sent to the direct message route must give NotFound, so each route
    // answers for its own kind only.
    const Row social[] = {
        {"friends", "GET", "/friends/list", "", Bearer::Access, "", "ok", [&] { return Summary(api->UserFriends().GetFriends()); }},
        {"add a friend", "POST", "/friends/add", "", Bearer::Access, rowanBody, "ok",
         [&] { return Summary(api->Friends().AddFriend(rowan)); }},
        {"add again", "POST", "/friends/add", "", Bearer::Access, rowanBody, "AddFriendError.FriendAlreadyAdded",
         [&] { return Summary(api->Friends().AddFriend(rowan)); }},
        {"accept my own request", "POST", "/friends/accept", "", Bearer::Access, rowanBody, "AcceptFriendError.FriendMustAccept",
         [&] { return Summary(api->Friends().AcceptFriendRequest(rowan)); }},
        {"remove a friend", "POST", "/friends/remove", "", Bearer::Access, rowanBody, "ok",
         [&] { return Summary(api->Friends().RemoveFriend(rowan)); }},
        {"remove again", "POST", "/friends/remove", "", Bearer::Access, rowanBody, "RemoveFriendError.FriendNotFound",
         [&] { return Summary(api->Friends().RemoveFriend(rowan)); }},
        {"accept no request", "POST", "/friends/accept", "", Bearer::Access, rowanBody, "AcceptFriendError.FriendNotFound",
         [&] { return Summary(api->Friends().AcceptFriendRequest(rowan)); }},
        {"messages", "GET", "/messages/user-messages", "", Bearer::Access, "", "ok",
         [&] { return Summary(api->Messages().GetUserMessages(), keepMessages); }},
        {"read a gift", "POST", "/messages/user-messages/gift/read/{gift}", "", Bearer::Access, "", "ok",
         [&] { return Summary(api->Messages().MarkGiftMessageAsRead(std::stoi(vars.at("gift")))); }},
        {"read a direct message", "POST", "/messages/user-messages/dm/read/{dm}", "", Bearer::Access, "", "ok",
         [&] { return Summary(api->Messages().MarkDirectMessageAsRead(std::stoi(vars.at("dm")))); }},
        {"read no message", "POST", "/messages/user-messages/dm/read/{gift}", "", Bearer::Access, "", "NotFound",
         [&] { return Summary(api->Messages().MarkDirectMessageAsRead(std::stoi(vars.at("gift")))); }},
        {"announcements", "GET", "/announcements/user-announcements", "", Bearer::Access, "", "ok",
         [&] { return Summary(api->Announcements().GetUserAnnouncements()); }},
        {"read an announcement", "POST", "/announcements/user-announcements/read/2", "", Bearer::Access, "", "ok",
         [&] { return Summary(api->Announcements().MarkAnnouncementAsRead(2)); }},
        {"report reasons", "GET", "/reports/reasons", "pageSize=20", Bearer::None, "", "ok",
         [&] { return Summary(api->Reports().GetMany(std::nullopt, std::nullopt, 20)); }},
        {"report a player", "POST", "/reports/user/report", "", Bearer::Access,
         Expand(R"({"targetUserId":{rowan},"reportReasonId":2,"matchId":77})"), "ok",
         [&] { return Summary(api->UserReports().ReportUser(ReportUserRequest{std::stoi(vars.at("rowan")), 2, 77})); }},
    };
    Run({std::begin(social), std::end(social)});

    // The account is named by its present name, the one bought earlier, not the one chosen at the
    // upgrade. This table stands last because the deletion ends the user whose token the tables
    // before it need.
    const Row last[] = {
        {"delete the account", "POST", "/auth/delete", "", Bearer::Access, R"({"username":"gwendolyn","app":"Zorva"})", "ok",
         [&] { return Summary(service->DeleteAccount("gwendolyn")); }},
    };
    Run({std::begin(last), std::end(last)});
}

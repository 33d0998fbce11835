// The back-end double on a database file, as the play command runs it: concurrent signed-in requests
// and sign-ins never fail on the file, a storage failure is a 500 with a JSON error, and expired
// guest tokens are purged.
#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/evp.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/NSJson.h"
#include "peers/backend/BackendServer.h"
#include "peers/backend/BackendStore.h"

namespace {

class FileStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("zorva-filestore-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        server.reset();
        std::filesystem::remove_all(folder);
    }
    void Start(Peers::Backend::BackendOptions options = {}) {
        options.databasePath = (folder / "backend.db").string();
        server = std::make_unique<Peers::Backend::BackendServer>(options);
        port = server->Start(0);
        ASSERT_GT(port, 0);
    }
    httplib::Client Client() const {
        httplib::Client client("127.0.0.1", port);
        client.set_connection_timeout(30);
        client.set_read_timeout(60);
        return client;
    }
    // A guest's access token.
    std::string SignInGuest(const std::string& device) {
        auto client = Client();
        const std::string body = R"({"metadata":{"device":{"uniqueId":")" + device + R"("}}})";
        auto res = client.Post("/auth/login-guest", body, "application/json");
        if (!res || res->status != 200) {
            ADD_FAILURE() << "guest sign-in failed: " << (res ? res->body : httplib::to_string(res.error()));
            return {};
        }
        return Core::NSJson::Parse(res->body)["accessToken"]["token"].get<std::string>();
    }

    std::filesystem::path folder;
    std::unique_ptr<Peers::Backend::BackendServer> server;
    int port = 0;
};

TEST_F(FileStoreTest, ConcurrentSignedInRequestsAndSignInsNeverFail) {
    Start();
    constexpr int kThreads = 16;
    constexpr int kRequestsEach = 50;
    std::vector<std::string> tokens;
    for (int i = 0; i < kThreads; ++i) tokens.push_back(SignInGuest("device-" + std::to_string(i)));
    ASSERT_FALSE(HasFailure());

    // Reads of every kind a signed-in menu makes, with sign-ins (writes to the accounts) between them.
    const std::vector<std::string> paths{"/wallet/current", "/profile/current", "/user-game-items/user-items",
                                         "/store/items", "/level"};
    std::atomic<int> failures{0};
    std::vector<std::string> firstFailure(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            auto client = Client();
            client.set_bearer_token_auth(tokens[static_cast<std::size_t>(t)]);
            for (int i = 0; i < kRequestsEach; ++i) {
                httplib::Result res = i % 10 == 9
                    ? client.Post("/auth/login-guest",
                                  R"({"metadata":{"device":{"uniqueId":"extra-)" + std::to_string(t * 100 + i) + R"("}}})",
                                  "application/json")
                    : client.Get(paths[static_cast<std::size_t>(i) % paths.size()]);
                if (!res || res->status != 200) {
                    if (failures++ == 0 || firstFailure[static_cast<std::size_t>(t)].empty())
                        firstFailure[static_cast<std::size_t>(t)] = res ? res->body : httplib::to_string(res.error());
                }
            }
        });
    }
    for (auto& th : threads) th.join();
    std::string why;
    for (const auto& f : firstFailure)
        if (!f.empty()) why = f;
    EXPECT_EQ(failures.load(), 0) << "of " << kThreads * kRequestsEach << "; e.g. " << why;
}

TEST_F(FileStoreTest, AStorageFailureIsAServerErrorWithAJsonBody) {
    Start();
    const std::string token = SignInGuest("device-locked");
    ASSERT_FALSE(token.empty());
    ASSERT_EQ(Client().Get("/wallet/current", {{"Authorization", "Bearer " + token}})->status, 200);

    // Another process holds the file's write lock longer than the double waits for it.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((folder / "backend.db").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    server->Store().SetBusyTimeout(50);
    auto res = Client().Get("/wallet/current", {{"Authorization", "Bearer " + token}});
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 500) << res->body;
    const auto body = Core::NSJson::Parse(res->body);
    ASSERT_TRUE(body.is_object()) << res->body;
    EXPECT_NE(body.value("errorType", std::string()), "ValidationError");
    EXPECT_FALSE(body.value("message", std::string()).empty());

    // The double is whole again once the lock is gone.
    EXPECT_EQ(Client().Get("/wallet/current", {{"Authorization", "Bearer " + token}})->status, 200);
}

std::int64_t CountRows(const std::filesystem::path& file, const char* sql) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr), SQLITE_OK);
    const std::int64_t n = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : -1;
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return n;
}

TEST_F(FileStoreTest, LongExpiredTokensArePurgedAndJustExpiredOnesKept) {
    Start();
    for (int i = 0; i < 20; ++i) ASSERT_FALSE(SignInGuest("old-" + std::to_string(i)).empty());
    const auto file = folder / "backend.db";
    ASSERT_EQ(CountRows(file, "SELECT COUNT(*) FROM tokens"), 40);
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        const std::string longAgo = std::to_string(std::time(nullptr) - Peers::Backend::BackendStore::ExpiredTokenKeepSeconds - 60);
        ASSERT_EQ(sqlite3_exec(db, ("UPDATE tokens SET expires = " + longAgo).c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    const std::string fresh = SignInGuest("new");
    ASSERT_FALSE(fresh.empty());
    EXPECT_EQ(CountRows(file, "SELECT COUNT(*) FROM tokens"), 2);

    // A token that has only just expired is still known as expired (the match server tells the two apart).
    server->Store().ExpireAccessTokens();
    ASSERT_FALSE(SignInGuest("newer").empty());
    const auto state = server->Store().AccessTokenState(fresh);
    ASSERT_TRUE(state.has_value());
    EXPECT_TRUE(state->expired);
}

TEST_F(FileStoreTest, PasswordHashesKeepTheirRoundsAndOlderHashesStillSignIn) {
    const auto file = (folder / "accounts.db").string();
    std::int32_t legacyId = 0;
    {
        Peers::Backend::BackendStore store(file, 60, 600, 1000);
        const auto id = store.CreateAccount("newer", "newer@example.com", std::string("pw-newer"));
        ASSERT_TRUE(id);
        EXPECT_EQ(store.CheckPassword("newer@example.com", "", "pw-newer"), id);
        EXPECT_FALSE(store.CheckPassword("newer@example.com", "", "pw-wrong"));

        // A hash stored before the round count was kept with it: plain hex of 10,000 rounds.
        const std::string salt = "0123456789abcdef", password = "pw-legacy";
        unsigned char out[32];
        ASSERT_EQ(PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                                    reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                                    10000, EVP_sha256(), sizeof out, out), 1);
        std::string hex;
        for (unsigned char c : out) hex += "0123456789abcdef"[c >> 4], hex += "0123456789abcdef"[c & 15];
        const auto legacy = store.CreateAccount("legacy", "legacy@example.com", std::nullopt);
        ASSERT_TRUE(legacy);
        legacyId = *legacy;
        sqlite3_stmt* stmt = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(store.Connection(), "UPDATE accounts SET salt = ?1, hash = ?2 WHERE id = ?3", -1, &stmt, nullptr), SQLITE_OK);
        sqlite3_bind_text(stmt, 1, salt.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 2, hex.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(stmt, 3, legacyId);
        ASSERT_EQ(sqlite3_step(stmt), SQLITE_DONE);
        sqlite3_finalize(stmt);
        // An account made without a password can never be signed in to.
        EXPECT_FALSE(store.CheckPassword("", "legacy", ""));
    }
    // The file read afresh by a double configured with other rounds: both hashes still check.
    Peers::Backend::BackendStore store(file, 60, 600, 2000);
    EXPECT_EQ(store.CheckPassword("", "legacy", "pw-legacy"), legacyId);
    EXPECT_FALSE(store.CheckPassword("", "legacy", "pw-legacy2"));
    EXPECT_TRUE(store.CheckPassword("", "newer", "pw-newer"));
    EXPECT_EQ(CountRows(file, "SELECT COUNT(*) FROM accounts WHERE hash LIKE 'pbkdf2-sha256$1000$%'"), 1);
    EXPECT_FALSE(store.CreateAccount("NEWER", "other@example.com", std::string("x1234")));  // the name is taken
}

}  // namespace

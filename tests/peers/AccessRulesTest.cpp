// Who may use what: a refresh token serves once, the match server's routes take no key at all from
// anybody when the double was started without one, and a guest is known by a device id.
#include <gtest/gtest.h>
#include <httplib.h>

#include <string>

#include "peers/backend/BackendServer.h"
#include "peers/backend/BackendStore.h"
#include "RawPeerClient.h"

namespace {

TEST(AccessRules, ARefreshTokenIsUsedUpByItsFirstUse) {
    Peers::Backend::BackendStore store(":memory:", 60, 600, 1000);
    const auto user = store.GuestFor("device-refresh");
    const auto tokens = store.IssueTokens(user);
    EXPECT_EQ(store.ConsumeRefreshToken(tokens.refreshToken.token), user);
    EXPECT_EQ(store.ConsumeRefreshToken(tokens.refreshToken.token), std::nullopt) << "a refresh token serves once";
    EXPECT_EQ(store.ConsumeRefreshToken(tokens.accessToken.token), std::nullopt) << "an access token is no refresh token";
}

TEST(AccessRules, WithoutAConfiguredKeyTheMatchServerRoutesRefuseEveryKey) {
    Peers::Backend::BackendServer server;  // no match-server key
    const int port = server.Start(0);
    ASSERT_GT(port, 0);
    const std::string body = R"({"matchId":1,"venueId":1,"players":[],"events":[]})";
    for (const char* path : {"/match-server/match-result", "/match-server/match-progress"}) {
        for (const std::string& key : {std::string(), std::string("guess")}) {
            const std::string request = std::string("POST ") + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                                        "X-Match-Server-Key: " + key + "\r\nContent-Type: application/json\r\nContent-Length: " +
                                        std::to_string(body.size()) + "\r\n\r\n" + body;
            // Written by hand: an HTTP client library would drop the empty header.
            EXPECT_EQ(PeersTest::SendRaw(port, request, 0).status, 401) << path << " with key '" << key << "'";
        }
    }
}

TEST(AccessRules, AGuestSignInNeedsADeviceId) {
    Peers::Backend::BackendServer server;
    const int port = server.Start(0);
    ASSERT_GT(port, 0);
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(60);
    for (const char* body : {R"({"metadata":{"device":{"uniqueId":""}}})", R"({"metadata":{"device":{}}})", R"({"metadata":{}})"}) {
        auto res = client.Post("/auth/login-guest", body, "application/json");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 400) << body << ": " << res->body;
        EXPECT_EQ(res->body.find("accessToken"), std::string::npos) << "no tokens for a device nobody named";
    }
    EXPECT_EQ(client.Post("/auth/login-guest", R"({"metadata":{"device":{"uniqueId":"d-1"}}})", "application/json")->status, 200);
}

}  // namespace

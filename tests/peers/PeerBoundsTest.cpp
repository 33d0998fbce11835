// The loopback peers under hostile clients: bodies beyond the cap, wrong methods and bodiless POSTs get
// a JSON error answer; the back end's memory stays bounded; the executables refuse bad arguments.
#include <gtest/gtest.h>
#include <httplib.h>

#include <regex>
#include <string>

#include "core/NSJson.h"
#include "peers/analytics/AnalyticsPeer.h"
#include "peers/backend/BackendServer.h"
#include "peers/helpdesk/HelpdeskPeer.h"
#include "peers/support/PeerBounds.h"
#include "JsonAnswer.h"
#include "RawPeerClient.h"

namespace {

using PeersTest::Child;
using PeersTest::Post;
using PeersTest::SendRaw;

long HighWaterKiB(pid_t pid) { return PeersTest::StatusKiB(pid, "VmHWM"); }


}  // namespace

TEST(PeerBounds, BackendAnswersHostileRequestsWithJsonErrors) {
    Peers::Backend::BackendServer server;
    const int port = server.Start(0);
    const auto big = SendRaw(port, Post("/auth/login-guest", Peers::MaxRequestBodyBytes + 1), Peers::MaxRequestBodyBytes + 1);
    EXPECT_EQ(big.status, 413);
    EXPECT_TRUE(PeersTest::IsJsonObject(big.body)) << big.body;
    EXPECT_NE(big.body.find("PayloadTooLarge"), std::string::npos) << big.body;

    httplib::Client client("127.0.0.1", port);
    const auto wrong = client.Delete("/venue");
    ASSERT_TRUE(wrong);
    EXPECT_EQ(wrong->status, 405);
    EXPECT_EQ(wrong->get_header_value("Allow"), "GET");
    EXPECT_TRUE(PeersTest::IsJsonObject(wrong->body)) << wrong->body;
    EXPECT_EQ(client.Patch("/nowhere", "", "application/json")->status, 404);

    const auto bodiless = SendRaw(port, "POST /auth/guest HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n", 0);
    EXPECT_GE(bodiless.status, 400);
    EXPECT_TRUE(PeersTest::IsJsonObject(bodiless.body)) << bodiless.status << " " << bodiless.body;
}

TEST(PeerBounds, BackendJournalKeepsTheLatestRequestsThatFitItsBytes) {
    struct Case {
        std::size_t budget, bodyBytes;
        int requests;
    };
    // A small budget with small requests, and the default budget with bodies of a megabyte.
    for (const Case c : {Case{8 * 1024, 100, 40}, Case{Peers::Backend::BackendOptions{}.journalBytes, 1 << 20, 40}}) {
        Peers::Backend::BackendOptions options;
        options.journalBytes = c.budget;
        Peers::Backend::BackendServer server(options);
        httplib::Client client("127.0.0.1", server.Start(0));
        for (int i = 0; i < c.requests; ++i)
            client.Post("/nowhere/" + std::to_string(i), std::string(c.bodyBytes, 'x'), "application/json");
        const auto journal = server.Journal();
        std::size_t bodies = 0;
        for (const auto& e : journal) bodies += e.body.size() + e.responseBody.size();
        EXPECT_LE(bodies, c.budget) << c.budget;
        ASSERT_GE(journal.size(), 2u) << c.budget;
        EXPECT_LT(journal.size(), static_cast<std::size_t>(c.requests)) << c.budget;
        EXPECT_EQ(journal.back().path, "/nowhere/" + std::to_string(c.requests - 1));
        EXPECT_EQ(journal.back().status, 404);
        const auto first = std::stoi(journal.front().path.substr(std::string("/nowhere/").size()));
        EXPECT_EQ(first + static_cast<int>(journal.size()), c.requests) << "the latest ones, in order";
    }
}

TEST(PeerBounds, HelpdeskAndAnalyticsCapBodiesAndMethods) {
    Peers::HelpdeskPeer helpdesk;
    const int hp = helpdesk.Start(0);
    const auto big = SendRaw(hp, Post("/api/v2/tickets.json", Peers::MaxRequestBodyBytes + 1), Peers::MaxRequestBodyBytes + 1);
    EXPECT_EQ(big.status, 413);
    EXPECT_TRUE(PeersTest::IsJsonObject(big.body)) << big.body;
    EXPECT_EQ(httplib::Client("127.0.0.1", hp).Delete("/api/v2/tickets.json")->status, 405);

    Peers::AnalyticsPeer analytics;
    const int ap = analytics.Start(0);
    const auto bigBatch = SendRaw(ap, Post("/batch", Peers::MaxRequestBodyBytes + 1), Peers::MaxRequestBodyBytes + 1);
    EXPECT_EQ(bigBatch.status, 413);
    EXPECT_TRUE(PeersTest::IsJsonObject(bigBatch.body)) << bigBatch.body;
    const auto get = httplib::Client("127.0.0.1", ap).Get("/batch");
    EXPECT_EQ(get->status, 405);
    EXPECT_TRUE(PeersTest::IsJsonObject(get->body)) << get->body;
}

// The figure of the bound: the back-end executable's peak resident memory while large bodies arrive.
TEST(PeerBounds, BackendMemoryStaysBoundedUnderLargeBodies) {
    Child backend(ZORVA_BACKEND_EXE, {"--port", "0"});
    const std::string banner = backend.ReadUntil(std::regex("listening on 127.0.0.1:(\\d+)\\n"));
    std::smatch m;
    ASSERT_TRUE(std::regex_search(banner, m, std::regex("127.0.0.1:(\\d+)"))) << banner;
    const int port = std::stoi(m[1]);
    const char* count = std::getenv("ZORVA_LARGE_BODIES");  // 50 for the figure; a few by default
    const int bodies = count ? std::atoi(count) : 3;
    constexpr std::size_t fifty = std::size_t{50} << 20;
    const long before = HighWaterKiB(backend.pid);
    for (int i = 0; i < bodies; ++i) {
        const auto answer = SendRaw(port, Post("/auth/login-guest", fifty), fifty);
        ASSERT_EQ(answer.status, 413) << i;
        EXPECT_TRUE(PeersTest::IsJsonObject(answer.body)) << answer.body;
    }
    const long after = HighWaterKiB(backend.pid);
    std::printf("back end VmHWM: %ld KiB before, %ld KiB after %d bodies of 50 MB\n", before, after, bodies);
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizers' own shadow and quarantine make the starting figure large: only growth is bounded.
    EXPECT_LT(after - before, 16 * 1024);
#else
    EXPECT_LT(after, 64 * 1024);
#endif
}

TEST(PeerBounds, ExecutablesRefuseBadArgumentsWithAUsageLine) {
    struct Case {
        std::string exe;
        std::vector<std::string> args;
        int code;
        std::string says;
    };
    const Case cases[] = {
        {ZORVA_BACKEND_EXE, {"--bogus"}, 2, "usage:"},
        {ZORVA_BACKEND_EXE, {"--port", "12x"}, 2, "invalid port: 12x"},
        {ZORVA_BACKEND_EXE, {"--port", "70000"}, 2, "invalid port"},
        {ZORVA_BACKEND_EXE, {"--db", "/nonexistent-folder/store.db"}, 1, "/nonexistent-folder/store.db"},
        {ZORVA_HELPDESK_EXE, {"--bogus"}, 2, "usage:"},
        {ZORVA_HELPDESK_EXE, {"--port", "-1"}, 2, "invalid port"},
        {ZORVA_HELPDESK_EXE, {"--port"}, 2, "usage:"},
        {ZORVA_ANALYTICS_EXE, {"extra"}, 2, "usage:"},
        {ZORVA_ANALYTICS_EXE, {"--port", ""}, 2, "invalid port"},
#ifdef ZORVA_MATCHSERVER_EXE
        {ZORVA_MATCHSERVER_EXE, {"--bogus"}, 2, "usage:"},
        {ZORVA_MATCHSERVER_EXE, {"--port", "1.5"}, 2, "invalid port"},
        {ZORVA_MATCHSERVER_EXE, {"--venues", "/nonexistent-folder/venues.json"}, 2, "/nonexistent-folder/venues.json"},
#endif
    };
    for (const auto& c : cases) {
        Child child(c.exe, c.args);
        const std::string text = child.ReadUntil(std::regex("(?!)"));  // to the end
        EXPECT_EQ(child.Wait(), c.code) << c.exe << " " << text;
        EXPECT_NE(text.find(c.says), std::string::npos) << c.exe << ": " << text;
    }
}

// What the loopback peers hold stays bounded whatever clients send: a chunked body is refused once it
// passes the cap, the kept requests, events and files are the latest that fit their window, and a
// document nested far too deep is refused instead of overflowing the stack.
#include <gtest/gtest.h>
#include <httplib.h>

#include <string>

#include "core/NSJson.h"
#include "peers/analytics/AnalyticsPeer.h"
#include "peers/backend/BackendServer.h"
#include "peers/helpdesk/HelpdeskPeer.h"
#include "peers/support/PeerBounds.h"
#include "JsonAnswer.h"
#include "RawPeerClient.h"

namespace {


// A batch of one event whose one property is `bytes` long.
std::string Batch(std::size_t bytes, const std::string& name = "big") {
    return R"({"api_key":"k","batch":[{"event":")" + name + R"(","distinct_id":"d","timestamp":"t","properties":{"p":")" +
           std::string(bytes, 'x') + R"("}}]})";
}

std::string Nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

}  // namespace

// Without reading the body itself a peer takes a chunked body of any size; the client here stops
// sending as soon as an answer comes, and gives up after 64 MB.
TEST(PeerMemory, ChunkedBodyPastTheCapIsRefusedBeforeItEnds) {
    Peers::Backend::BackendServer backend;
    Peers::AnalyticsPeer analytics;
    Peers::HelpdeskPeer helpdesk;
    struct Case {
        int port;
        std::string path;
    };
    const Case cases[] = {{backend.Start(0), "/auth/login-guest"},
                          {analytics.Start(0), "/batch"},
                          {helpdesk.Start(0), "/api/v2/uploads.json?filename=a.bin"}};
    constexpr std::size_t giveUp = std::size_t{64} << 20;
    for (const auto& c : cases) {
        const auto answer = PeersTest::SendChunked(c.port, c.path, giveUp);
        EXPECT_EQ(answer.status, 413) << c.path << " " << answer.head;
        EXPECT_TRUE(PeersTest::IsJsonObject(answer.body)) << c.path << " " << answer.body;
        // The cap plus what the socket buffers on both sides hold.
        EXPECT_LT(answer.bodyBytesSent, giveUp / 2) << c.path;
        // The peer still serves.
        EXPECT_NE(PeersTest::TimedGet(c.port, c.path).first, 0) << c.path;
    }
}

TEST(PeerMemory, ChunkedBodyWithinTheCapIsServed) {
    Peers::AnalyticsPeer analytics;
    const int port = analytics.Start(0);
    const std::string body = Batch(200 * 1024, "chunked");
    httplib::Client client("127.0.0.1", port);
    const auto res = client.Post(
        "/batch",
        [&](std::size_t offset, httplib::DataSink& sink) {
            const std::size_t n = std::min<std::size_t>(7000, body.size() - offset);
            sink.write(body.data() + offset, n);
            if (offset + n == body.size()) sink.done();
            return true;
        },
        "application/json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200) << res->body;
    ASSERT_EQ(analytics.Events().size(), 1u);
    EXPECT_EQ(analytics.Events()[0]["event"], "chunked");
    EXPECT_EQ(analytics.Requests().back().body, body);
}

TEST(PeerMemory, AnalyticsKeepsTheLatestRequestsAndEventsThatFitItsWindow) {
    constexpr std::size_t window = 1u << 20;
    Peers::AnalyticsPeer analytics(window);
    httplib::Client client("127.0.0.1", analytics.Start(0));
    constexpr int batches = 6;
    const std::size_t each = 400u << 10;  // six of them fill the window more than twice
    for (int i = 0; i < batches; ++i)
        ASSERT_EQ(client.Post("/batch", Batch(each, "e" + std::to_string(i)), "application/json")->status, 200) << i;
    const auto requests = analytics.Requests();
    const auto events = analytics.Events();
    std::size_t requestBytes = 0, eventBytes = 0;
    for (const auto& r : requests) requestBytes += r.body.size();
    for (const auto& e : events) eventBytes += e.dump().size();
    EXPECT_LE(requestBytes, window);
    EXPECT_LE(eventBytes, window);
    ASSERT_FALSE(events.empty());
    EXPECT_LT(events.size(), static_cast<std::size_t>(batches));
    EXPECT_EQ(events.back()["event"], "e" + std::to_string(batches - 1));
    // Counting every event ever accepted, the ones still kept come after the ones dropped.
    std::size_t next = 0;
    const auto fromStart = analytics.EventsFrom(next);
    EXPECT_EQ(next, static_cast<std::size_t>(batches));
    EXPECT_EQ(fromStart.size(), events.size());
    next = batches - 1;
    const auto latest = analytics.EventsFrom(next);
    ASSERT_EQ(latest.size(), 1u);
    EXPECT_EQ(latest[0]["event"], events.back()["event"]);
    EXPECT_TRUE(analytics.EventsFrom(next).empty());
}

TEST(PeerMemory, HelpdeskKeepsTheLatestRequestsAndFilesThatFitItsWindow) {
    Peers::HelpdeskPeer helpdesk;
    httplib::Client client("127.0.0.1", helpdesk.Start(0));
    constexpr int uploads = 6;
    const std::size_t each = 7u << 20;
    std::vector<std::string> urls;
    for (int i = 0; i < uploads; ++i) {
        const auto res = client.Post("/api/v2/uploads.json?filename=f" + std::to_string(i) + ".bin",
                                     std::string(each, static_cast<char>('a' + i)), "application/binary");
        ASSERT_EQ(res->status, 201) << i;
        urls.push_back(nlohmann::json::parse(res->body)["upload"]["attachment"]["content_url"]);
    }
    const auto files = helpdesk.Files();
    std::size_t fileBytes = 0;
    for (const auto& f : files) fileBytes += f.bytes.size();
    EXPECT_LE(fileBytes, Peers::RecordWindowBytes);
    ASSERT_FALSE(files.empty());
    EXPECT_LT(files.size(), static_cast<std::size_t>(uploads));
    EXPECT_EQ(files.back().fileName, "f" + std::to_string(uploads - 1) + ".bin");
    std::size_t requestBytes = 0;
    for (const auto& r : helpdesk.Requests()) requestBytes += r.body.size();
    EXPECT_LE(requestBytes, Peers::RecordWindowBytes);

    // The kept file is still served at its address, a dropped one is gone.
    const auto path = [](const std::string& url) { return url.substr(url.find("/files/")); };
    const auto latest = client.Get(path(urls.back()));
    ASSERT_TRUE(latest);
    EXPECT_EQ(latest->status, 200);
    EXPECT_EQ(latest->body.size(), each);
    EXPECT_EQ(client.Get(path(urls.front()))->status, 404);
}

TEST(PeerMemory, DocumentsNestedTooDeepAreRefused) {
    Peers::AnalyticsPeer analytics;
    Peers::HelpdeskPeer helpdesk;
    const int ap = analytics.Start(0), hp = helpdesk.Start(0);
    const std::string deep = Nested(100'000);
    const std::string deepEvent = R"({"api_key":"k","batch":[{"event":"e","distinct_id":"d","timestamp":"t","properties":{"p":)" +
                                  deep + "}}]}";
    const std::string deepTicket = R"({"ticket":{"requester":{"email":"a@b.c"},"comment":{"body":"x"},"tags":)" + deep + "}}";
    struct Case {
        int port;
        std::string path, body;
    };
    for (const Case& c : {Case{ap, "/batch", deepEvent}, Case{hp, "/api/v2/tickets.json", deepTicket}}) {
        httplib::Client client("127.0.0.1", c.port);
        const auto res = client.Post(c.path, c.body, "application/json");
        ASSERT_TRUE(res) << c.path;
        EXPECT_EQ(res->status, 400) << c.path;
        EXPECT_TRUE(PeersTest::IsJsonObject(res->body)) << res->body;
    }
    // Nesting within the bound is still taken.
    const std::string fine = Batch(10);
    EXPECT_EQ(httplib::Client("127.0.0.1", ap).Post("/batch", fine, "application/json")->status, 200);
    EXPECT_EQ(analytics.Events().size(), 1u);
}

/*
 * Sends analytics over real HTTP to a local peer that records what arrives, where the client tests
 * only script the answers. The fixture starts the peer, points a client with a hand-driven timer
 * at it, and pumps the main loop until the flush has ended. Expected bodies are built as text and
 * compared after the timestamps are masked. Further tests cover the exception report of the full
 * service and a second sender that runs on the engine's HTTP service.
 */
#include <gtest/gtest.h>

#include <regex>

#include "TestSupport.h"
#include "core/Log.h"
#include "peers/analytics/AnalyticsPeer.h"
#include "services/analytics/PostHogAnalyticsService.h"
#include "support/Patience.h"

namespace {
using namespace Services;
using ServicesTest::PumpUntil;

// The pattern demands the full format with milliseconds and Z, so a malformed stamp stays in the
// text and fails the comparison.
std::string WithoutTimestamps(const std::string& body) {
    static const std::regex stamp(R"("timestamp":"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z")");
    return std::regex_replace(body, stamp, R"("timestamp":"<ts>")");
}

std::string GoldenBatch(int from, int to) {
    std::string out = R"({"api_key":"phc_test","batch":[)";
    for (int i = from; i < to; ++i) {
        if (i > from) out += ',';
        out += R"({"event":"Tap \")" + std::to_string(i) + R"(\"","distinct_id":"-1","timestamp":"<ts>",)" +
               R"("properties":{"n":)" + std::to_string(i) + R"(,"note":"line\nbreak\u0007","$lib":"zorva-posthog-cpp","$lib_version":"1.0.0"}})";
    }
    return out + "]}";
}

class AnalyticsAgainstPeer : public ::testing::Test {
protected:
    AnalyticsAgainstPeer() : scope(loop) {
        // EXPECT rather than ASSERT, because GoogleTest's fatal checks return from the function
        // and cannot be used in a constructor. The peer has to be up first, as the client below
        // takes its address.
        EXPECT_GT(peer.Start(), 0);
        peer.RequireApiKey("phc_test");
        auto t = std::make_unique<ManualFlushTimer>();
        timer = t.get();
        client = std::make_unique<PostHogClient>("phc_test", PostHogClientOptions{peer.BaseUrl(), 30.0, 5.0, 10.0},
                                                 sender, loop, &focus, &quit, std::move(t));
    }
    ~AnalyticsAgainstPeer() override {
        // The client goes first: its destructor sends what is still queued, which needs the peer
        // to be listening.
        client.reset();
        peer.Stop();
    }
    void Capture(int i) {
        AnalyticsEventProperties props{{"n", i}, {"note", "line\nbreak\a"}};
        client->Capture("-1", "Tap \"" + std::to_string(i) + "\"", &props);
    }
    // Pumps the loop as well as waiting, since the client learns of an answer only when the loop
    // runs.
    bool Settle() { return PumpUntil(loop, sender, [&] { return !client->IsFlushing(); }); }

    Peers::AnalyticsPeer peer;
    Core::Loop loop;
    Core::LoopScope scope;
    ThreadHttpSender sender;
    Core::Event<bool> focus;
    Core::Event<> quit;
    ManualFlushTimer* timer;
    std::unique_ptr<PostHogClient> client;
};

TEST_F(AnalyticsAgainstPeer, TwoHundredFiftyEventsMakeThreeGoldenBatchesOneAtATime) {
    // Keeps each request open long enough for an overlapping one to show up in MaxInFlight below.
    peer.SetAnswerDelay(std::chrono::milliseconds(20));
    // The hundredth capture starts a flush with the first 100 events; the other 150 stay queued
    // for the tick, which sends them as 100 and 50.
    for (int i = 0; i < 250; ++i) Capture(i);
    ASSERT_TRUE(Settle());
    timer->Tick();  // the rest waits for the next trigger
    loop.DrainPosted();
    ASSERT_TRUE(Settle());
    auto requests = peer.Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(WithoutTimestamps(requests[0].body), GoldenBatch(0, 100));
    EXPECT_EQ(WithoutTimestamps(requests[1].body), GoldenBatch(100, 200));
    EXPECT_EQ(WithoutTimestamps(requests[2].body), GoldenBatch(200, 250));
    for (auto& r : requests) {
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(r.target, "/batch");
        EXPECT_EQ(r.contentType, "application/json");
    }
    EXPECT_EQ(peer.MaxInFlight(), 1u);
    EXPECT_EQ(peer.Events().size(), 250u);
}

TEST_F(AnalyticsAgainstPeer, ABatchAnswered500IsRetriedLaterAndDelivered) {
    peer.FailNext(1, 500);
    Core::LogCapture log;
    for (int i = 0; i < 5; ++i) Capture(i);
    // Five events are too few to start a flush, so the loss of focus does it.
    focus.Raise(false);
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(log.Contains("PostHog: Failed to send batch: "));
    // The rejected batch is back in the queue, and the peer has not counted its events as
    // received.
    EXPECT_EQ(client->QueuedCount(), 5u);
    EXPECT_TRUE(peer.Events().empty());
    timer->Tick();
    loop.DrainPosted();
    ASSERT_TRUE(Settle());
    auto events = peer.Events();
    ASSERT_EQ(events.size(), 5u);
    // The first and the last number show that the retry kept the order.
    EXPECT_EQ(events[0]["properties"]["n"], 0);
    EXPECT_EQ(events[4]["properties"]["n"], 4);
}

TEST_F(AnalyticsAgainstPeer, TheLastBatchAtQuitReallyArrives) {
    for (int i = 0; i < 3; ++i) Capture(i);
    quit.Raise();
    // Checked without pumping the loop: Raise returns only after the blocking send has finished.
    EXPECT_EQ(peer.Events().size(), 3u);
    EXPECT_TRUE(client->IsDisposed());
}

TEST(AnalyticsServiceAgainstPeer, TheSameExceptionLoggedTwiceGivesOneReport) {
    Peers::AnalyticsPeer peer;
    ASSERT_GT(peer.Start(), 0);
    Core::Loop loop;
    Core::LoopScope scope(loop);
    ThreadHttpSender sender;
    Core::Event<const ProfileFacts&> fetched;
    {
        PostHogAnalyticsService::Platform platform{sender, loop, nullptr, nullptr, [] { return std::string("MainMenuScene"); },
                                                   std::make_unique<ManualFlushTimer>()};
        PostHogAnalyticsService service(AnalyticsServiceConfig{"phc_test"}, PostHogClientOptions{peer.BaseUrl()}, fetched,
                                        AppFacts{}, DeviceFacts{}, std::move(platform));
        std::runtime_error error("inventory out of sync");
        // The service picks up logged exceptions by itself. The second, identical one is left out,
        // so with the screen view the peer receives two events, not three.
        for (int i = 0; i < 2; ++i) Core::Log::Exception(error, "Store");
        service.SendScreenView("StoreView");
        service.Client().Flush();
        ASSERT_TRUE(PumpUntil(loop, sender, [&] { return !service.Client().IsFlushing(); }));
    }
    auto events = peer.Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["event"], "$exception");
    // The type is reported without its std:: prefix.
    EXPECT_EQ(events[0]["properties"]["$exception_list"][0]["type"], "runtime_error");
    EXPECT_EQ(events[0]["properties"]["$exception_list"][0]["value"], "inventory out of sync");
    // Comes from the scene callback given in the platform struct.
    EXPECT_EQ(events[0]["properties"]["$current_url"], "MainMenuScene");
    EXPECT_EQ(events[0]["properties"]["$lib"], "zorva-posthog-cpp");
    EXPECT_EQ(events[1]["event"], "$screen");
}

}  // namespace

#include "services/net/IoHttpSender.h"

namespace {

TEST(IoHttpSender, CarriesBatchesOverTheEngineHttpService) {
    Peers::AnalyticsPeer peer;
    ASSERT_GT(peer.Start(), 0);
    Core::Loop loop;
    Core::LoopScope scope(loop);
    Io::CurlHttpService curl;
    // Declared after the HTTP service and before the client, so both outlive the client, whose
    // destructor still sends.
    IoHttpSender sender(curl, &curl);
    {
        PostHogClient client("phc_test", PostHogClientOptions{peer.BaseUrl()}, sender, loop, nullptr, nullptr,
                             std::make_unique<ManualFlushTimer>());
        client.Capture("1", "First");
        client.Flush();
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(TestSupport::kPatience);
        while (client.IsFlushing() && std::chrono::steady_clock::now() < deadline) {
            // Transfers advance only when the service and the loop are both driven, so each round
            // waits up to 20 ms for activity and then ticks.
            curl.WaitForActivity(20);
            loop.Tick(1.0 / 60);
        }
        EXPECT_FALSE(client.IsFlushing());
        // No flush follows; leaving the scope must deliver it.
        client.Capture("1", "AtQuit");
    }  // the destructor's last batch goes through the blocking path
    auto events = peer.Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["event"], "First");
    EXPECT_EQ(events[1]["event"], "AtQuit");
}

}  // namespace

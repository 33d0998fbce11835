/*
 * Tests the batching analytics client and the typed service built on it, without a network.
 * ScriptedSender records each request and holds it until the test calls Answer; the client acts on
 * that answer when the loop is drained, so the two calls come as a pair. The client tests pin down
 * the limits: 100 events to a batch, 1000 in the queue and one request in flight. They also cover
 * what starts a flush: the hundredth event, a timer tick, lost focus, identify and quit. The
 * service tests then check the names, ids and properties that reach the batch.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <thread>

#include "TestSupport.h"
#include "core/Log.h"
#include "services/analytics/PostHogAnalyticsService.h"

namespace {
using namespace Services;
using ServicesTest::ScriptedSender;

// Uses ordered_json because plain nlohmann::json sorts its keys, which would hide the order the
// client wrote them in.
nlohmann::ordered_json Batch(const ScriptedSender& sender, std::size_t i) {
    return nlohmann::ordered_json::parse(sender.Body(i))["batch"];
}

class PostHogClientTest : public ::testing::Test {
protected:
    PostHogClientTest() : scope(loop) {
        auto t = std::make_unique<ManualFlushTimer>();
        // The raw pointer is taken before the move; the client owns the timer afterwards, so this
        // pointer is valid only as long as the client lives.
        timer = t.get();
        // The first 30.0 is the flush period that the timer reports back through Period().
        client = std::make_unique<PostHogClient>("phc_key", PostHogClientOptions{"http://127.0.0.1:9", 30.0, 2.0, 30.0},
                                                 sender, loop, &focus, &quit, std::move(t));
    }
    void CaptureMany(int n, const char* name = "e") {
        for (int i = 0; i < n; ++i) client->Capture("7", name);
    }

    // Loop, sender and events are declared before the client so that they outlive it; its
    // destructor may still use them.
    Core::Loop loop;
    Core::LoopScope scope;
    ScriptedSender sender;
    Core::Event<bool> focus;
    Core::Event<> quit;
    ManualFlushTimer* timer;
    std::unique_ptr<PostHogClient> client;
};

TEST_F(PostHogClientTest, TheHundredthCaptureStartsAFlushTheNinetyNinthDoesNot) {
    CaptureMany(99);
    // Captures on the main thread need no drain: the hundredth one sends its request within the
    // call itself.
    EXPECT_TRUE(sender.sent.empty());
    EXPECT_EQ(client->QueuedCount(), 99u);
    CaptureMany(1);
    ASSERT_EQ(sender.sent.size(), 1u);
    EXPECT_EQ(sender.sent[0].method, "POST");
    EXPECT_EQ(sender.sent[0].url, "http://127.0.0.1:9/batch");
    EXPECT_EQ(*sender.sent[0].FindHeader("content-type"), "application/json");
    EXPECT_EQ(Batch(sender, 0).size(), 100u);
    EXPECT_EQ(client->QueuedCount(), 0u);
    EXPECT_EQ(timer->Period(), 30.0);
}

TEST_F(PostHogClientTest, IdentifyFlushesAloneAndCarriesNoLibraryEntries) {
    client->Identify("7");
    // One identify is enough to send at once, without waiting for a hundred events or a tick.
    ASSERT_EQ(sender.sent.size(), 1u);
    auto event = Batch(sender, 0).at(0);
    EXPECT_EQ(event["event"], "$identify");
    EXPECT_EQ(event["properties"], nlohmann::ordered_json::object());
    // The identify batch has to be answered first, since a tick during a running flush is ignored
    // and "Plain" would stay in the queue.
    sender.Answer(200);
    loop.DrainPosted();
    client->Capture("7", "Plain");
    timer->Tick();
    loop.DrainPosted();
    ASSERT_EQ(sender.sent.size(), 2u);
    EXPECT_EQ(Batch(sender, 1).at(0)["properties"],
              nlohmann::ordered_json::parse(R"({"$lib":"zorva-posthog-cpp","$lib_version":"1.0.0"})"));
}

TEST_F(PostHogClientTest, CaptureChangesTheCallersMapButQueuesItsOwnCopy) {
    AnalyticsEventProperties props{{"$lib", "old"}, {"x", 1}};
    client->Capture("7", "E", &props);
    // The library entries are written into the caller's map and replace a "$lib" it already had.
    EXPECT_EQ(*props.Find("$lib"), AnalyticsValue("zorva-posthog-cpp"));
    // Changed after the capture and before the flush: the batch must still carry x = 1, so the
    // queue cannot share this map.
    props.Set("x", 2);
    client->Flush();
    EXPECT_EQ(Batch(sender, 0).at(0)["properties"]["x"], 1);
}

TEST_F(PostHogClientTest, AFullQueueDropsTheOldestWithOneWarning) {
    CaptureMany(100);  // in flight, unanswered
    Core::LogCapture log;
    // These 1000 fill the queue exactly. The "newest" event below is number 1001 and pushes out
    // fill-0, which gives the single warning.
    for (int i = 0; i < 1000; ++i) client->Capture("7", "fill-" + std::to_string(i));
    client->Capture("7", "newest");
    EXPECT_EQ(client->QueuedCount(), 1000u);
    EXPECT_EQ(log.Texts(Core::LogLevel::Warning),
              std::vector<std::string>{"PostHog: Event queue full, dropping oldest event"});
    EXPECT_EQ(sender.sent.size(), 1u);  // never two in flight

    // Everything queued goes out in order: the first fill event went, the newest is the last.
    sender.Answer(200);
    loop.DrainPosted();
    // 1000 events at 100 a batch take ten rounds. Checking for one pending request each time shows
    // that the batches follow one another.
    for (int i = 0; i < 10; ++i) {
        client->Flush();
        ASSERT_EQ(sender.pending.size(), 1u) << i;
        sender.Answer(200);
        loop.DrainPosted();
    }
    std::vector<std::string> names;
    // Starts at 1 to skip the batch of plain "e" events that kept the client busy.
    for (std::size_t b = 1; b < sender.sent.size(); ++b)
        for (const auto& e : Batch(sender, b)) names.push_back(e["event"]);
    ASSERT_EQ(names.size(), 1000u);
    EXPECT_EQ(names.front(), "fill-1");
    // With fill-0 gone, fill-1 sits at index 0 and fill-999 at 998, which leaves 999 for the
    // newest.
    EXPECT_EQ(names[998], "fill-999");
    EXPECT_EQ(names.back(), "newest");
}

// Shows the cap at work on a retry: 950 events wait when the batch of 100 fails, so only 50 of
// those fit back in (950 + 50 = 1000).
TEST_F(PostHogClientTest, AFailedBatchGoesBackToTheTailUpToTheCap) {
    CaptureMany(100, "first");
    CaptureMany(950, "later");
    Core::LogCapture log;
    sender.Answer(500);
    loop.DrainPosted();
    EXPECT_TRUE(log.Contains("PostHog: Failed to send batch: HTTP/1.1 500"));
    EXPECT_EQ(client->QueuedCount(), 1000u);
    EXPECT_FALSE(client->IsFlushing());
    EXPECT_EQ(sender.sent.size(), 1u);  // retried by a later flush, not by the running one
    client->Flush();
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(sender.pending.size(), 1u);
        sender.Answer(200);
        loop.DrainPosted();
    }
    ASSERT_EQ(sender.sent.size(), 11u);
    // Request 0 was the failed one, so 10 is the tenth batch of the retry: the last 50 "later"
    // events followed by the 50 "first" ones that were put back.
    auto last = Batch(sender, 10);
    EXPECT_EQ(last.back()["event"], "first");  // the re-queued ones come after the 950
    EXPECT_EQ(last.size(), 100u);
}

TEST_F(PostHogClientTest, EveryFailedAnswerIsLoggedAndTheBatchQueuedAgain) {
    // Client errors such as 400 and 413 are treated like a 503: the batch is kept for another try,
    // not thrown away.
    for (long status : {0L, 400L, 401L, 413L, 503L}) {
        CaptureMany(100);
        // Created anew in each round, so the exact comparison below sees the warning of this
        // status alone.
        Core::LogCapture log;
        sender.Answer(status);
        loop.DrainPosted();
        EXPECT_EQ(log.Texts(Core::LogLevel::Warning),
                  std::vector<std::string>{"PostHog: Failed to send batch: " + sender.lastError})
            << status;
        EXPECT_EQ(client->QueuedCount(), 100u) << status;
        EXPECT_FALSE(client->IsFlushing()) << status;
        // Delivers the returned batch, so that the next status starts from an empty queue and its
        // 100 captures again start one flush.
        client->Flush();
        sender.Answer(200);
        loop.DrainPosted();
        EXPECT_EQ(client->QueuedCount(), 0u) << status;
    }
}

TEST_F(PostHogClientTest, TwoHundredFiftyFromAnotherThreadMakeThreeSequentialBatches) {
    // Joined before anything is checked, so the test is deterministic although the captures ran on
    // another thread.
    std::thread producer([&] { CaptureMany(250); });
    producer.join();
    EXPECT_TRUE(sender.sent.empty());  // the flush request waits for the main loop
    loop.DrainPosted();
    std::vector<std::size_t> sizes;
    while (!sender.pending.empty()) {
        EXPECT_EQ(sender.pending.size(), 1u);
        // The newest request is the one still pending, so its size is read before it is answered.
        sizes.push_back(Batch(sender, sender.sent.size() - 1).size());
        sender.Answer(200);
        loop.DrainPosted();
    }
    EXPECT_EQ(sizes, (std::vector<std::size_t>{100, 100, 50}));
    EXPECT_FALSE(client->IsFlushing());
}

TEST_F(PostHogClientTest, TimerTicksAreHandedToTheMainLoopAndIgnoredWhileFlushing) {
    CaptureMany(3);
    // Ticks from a second thread, as a real timer would; sending has to wait until the main loop
    // runs.
    std::thread([&] { timer->Tick(); }).join();
    EXPECT_TRUE(sender.sent.empty());
    loop.DrainPosted();
    ASSERT_EQ(sender.sent.size(), 1u);
    // These two arrive during the flush. The tick that follows is dropped, not remembered, so they
    // stay queued after the answer until another tick comes.
    CaptureMany(2);
    timer->Tick();
    loop.DrainPosted();
    EXPECT_EQ(sender.sent.size(), 1u);
    sender.Answer(200);
    loop.DrainPosted();
    timer->Tick();
    loop.DrainPosted();
    EXPECT_EQ(sender.sent.size(), 2u);
}

TEST_F(PostHogClientTest, LosingFocusFlushesRegainingDoesNot) {
    CaptureMany(5);
    // The event carries whether the app has focus: true must leave the five events queued, false
    // sends them.
    focus.Raise(true);
    EXPECT_TRUE(sender.sent.empty());
    focus.Raise(false);
    EXPECT_EQ(sender.sent.size(), 1u);
}

TEST_F(PostHogClientTest, QuittingSendsTheLastBatchesAndStopsEverything) {
    CaptureMany(100);  // in flight
    // None of these can go out while the first hundred are unanswered, so at quit all 150 are
    // still in the queue.
    CaptureMany(150);
    quit.Raise();
    EXPECT_TRUE(client->IsDisposed());
    EXPECT_FALSE(timer->IsRunning());
    // At quit the rest goes through the sender's blocking path, split as usual into 100 and 50,
    // because no later loop turn can be counted on.
    ASSERT_EQ(sender.blocking.size(), 2u);
    EXPECT_EQ(nlohmann::ordered_json::parse(std::string(sender.blocking[0].body.begin(), sender.blocking[0].body.end()))["batch"].size(), 100u);
    EXPECT_EQ(nlohmann::ordered_json::parse(std::string(sender.blocking[1].body.begin(), sender.blocking[1].body.end()))["batch"].size(), 50u);
    // After disposal both calls are ignored: they neither queue an event nor start a request.
    client->Capture("7", "late");
    client->Identify("7");
    EXPECT_EQ(client->QueuedCount(), 0u);
    sender.Answer(500);  // the batch that was in flight: nothing is re-queued after quit
    loop.DrainPosted();
    EXPECT_EQ(client->QueuedCount(), 0u);
    focus.Raise(false);
    EXPECT_EQ(sender.sent.size(), 1u);
}

// Differs from the test above in where the 150 unsent events are: the running flush has already
// taken them from the queue. Quit must therefore send what that flush still holds, and looking at
// the queue alone would lose them.
TEST_F(PostHogClientTest, QuittingDuringALongFlushSendsTheBatchesItHadNotReachedYet) {
    std::thread producer([&] { CaptureMany(250); });
    producer.join();
    loop.DrainPosted();  // one flush took all 250: the first hundred are in flight, unanswered
    ASSERT_EQ(sender.pending.size(), 1u);
    quit.Raise();
    std::vector<std::size_t> sizes;
    for (const auto& request : sender.blocking)
        sizes.push_back(nlohmann::ordered_json::parse(std::string(request.body.begin(), request.body.end()))["batch"].size());
    EXPECT_EQ(sizes, (std::vector<std::size_t>{100, 50}));
}

// Uses the real timer with a period of 0.01 seconds. Even after a tick has surely happened nothing
// is sent, because the tick only posts to the loop; the drain then starts the request.
TEST(PostHogClientTimer, TheThreadTimerTicksOffTheMainThread) {
    Core::Loop loop;
    Core::LoopScope scope(loop);
    ScriptedSender sender;
    auto t = std::make_unique<ThreadFlushTimer>();
    auto* timer = t.get();
    // Focus and quit events are optional: with null for both, the client is driven by its timer
    // and direct calls alone.
    PostHogClient client("k", PostHogClientOptions{"http://127.0.0.1:9", 0.01, 2.0, 30.0}, sender, loop, nullptr,
                         nullptr, std::move(t));
    client.Capture("1", "e");
    ASSERT_TRUE(timer->WaitForTicks(1, 5.0));
    EXPECT_TRUE(sender.sent.empty());
    loop.DrainPosted();
    EXPECT_EQ(sender.sent.size(), 1u);
    sender.Answer(200);
    loop.DrainPosted();
    // Disposed explicitly, since no quit event is connected here to do it.
    client.Dispose();
}

// ---- the analytics service ----

class AnalyticsServiceTest : public ::testing::Test {
protected:
    AnalyticsServiceTest() : scope(loop) {
        AppFacts app{"Zorva", "Zorva", "1.4.2", "142", "GoogleAndroid"};
        DeviceFacts device{"dev-1", "Desktop", "Linux", "LinuxPlayer", "English"};
        PostHogAnalyticsService::Platform platform{sender, loop, nullptr, nullptr, {}, std::make_unique<ManualFlushTimer>()};
        service = std::make_unique<PostHogAnalyticsService>(AnalyticsServiceConfig{"k"},
                                                            PostHogClientOptions{"http://127.0.0.1:9"}, fetched, app,
                                                            device, std::move(platform));
    }
    nlohmann::ordered_json Sent(std::size_t i) { return nlohmann::ordered_json::parse(sender.Body(i))["batch"]; }
    // Needs at least one queued event and no request in flight; otherwise the flush sends nothing
    // and the last request read here would be an old one. The answer frees the client for the next
    // flush.
    nlohmann::ordered_json FlushAll() {
        service->Client().Flush();
        auto batch = Sent(sender.sent.size() - 1);
        sender.Answer(200);
        loop.DrainPosted();
        return batch;
    }

    Core::Loop loop;
    Core::LoopScope scope;
    ScriptedSender sender;
    Core::Event<const ProfileFacts&> fetched;
    std::unique_ptr<PostHogAnalyticsService> service;
};

TEST_F(AnalyticsServiceTest, IdentifiesOnlyWhenTheUserIdChanges) {
    service->SendClaimDailyReward();
    auto before = FlushAll();
    // Before a profile has been fetched, events go out under the id "-1".
    EXPECT_EQ(before[0]["distinct_id"], "-1");

    ProfileFacts profile;
    profile.userId = 12;
    profile.email = "a@b.c";
    profile.userName = "Ali";
    profile.userType = "User";
    profile.level = 3;
    profile.avatarId = 5;
    profile.cardBackId = 6;
    profile.cardFrontId = 7;
    profile.language = "ar";
    fetched.Raise(profile);
    // Request 0 was the flush above; request 1 is the identify, sent by the profile event itself
    // without a Flush call.
    ASSERT_EQ(sender.sent.size(), 2u);
    EXPECT_EQ(Sent(1)[0]["distinct_id"], "12");
    // Compared as text, so the order of the properties is checked too. The device, platform and
    // version entries come from the facts given to the constructor, the others from the profile.
    EXPECT_EQ(Sent(1)[0]["properties"].dump(),
              R"({"$set":{"email":"a@b.c","name":"Ali","userType":"User","level":3,"avatar":5,"cardBack":6,)"
              R"("cardFront":7,"lang":"ar","device":"dev-1","platform":"GoogleAndroid","appVersion":"1.4.2","appBuild":"142"}})");
    sender.Answer(200);
    loop.DrainPosted();
    // The same id again sends nothing; only the change from 12 to 13 starts a third request.
    fetched.Raise(profile);
    EXPECT_EQ(sender.sent.size(), 2u);
    profile.userId = 13;
    fetched.Raise(profile);
    EXPECT_EQ(sender.sent.size(), 3u);
}

TEST_F(AnalyticsServiceTest, ScreenViewWritesIntoTheCallersMap) {
    AnalyticsEventProperties props{{"$screen_name", "old"}, {"tab", "Coins"}};
    service->SendScreenView("StoreView", &props);
    // The caller's "$screen_name" is overwritten in place, so it stays ahead of "tab" in the text
    // compared below.
    EXPECT_EQ(*props.Find("$screen_name"), AnalyticsValue("StoreView"));
    service->SendScreenView("MainMenuScene");
    auto batch = FlushAll();
    EXPECT_EQ(batch[0]["event"], "$screen");
    EXPECT_EQ(batch[0]["properties"].dump(),
              R"({"$screen_name":"StoreView","tab":"Coins","$lib":"zorva-posthog-cpp","$lib_version":"1.0.0"})");
    EXPECT_EQ(batch[1]["properties"]["$screen_name"], "MainMenuScene");
}

TEST_F(AnalyticsServiceTest, TypedEventsCarryTheirProperties) {
    service->SendAppRating(-1);
    // The missing game item is not left out but sent as -1.
    service->SendMissionSetRewardClaimed(9, 100, 2, 50, std::nullopt);
    service->SendMissionSkipped(4, 20, 0);
    service->SendPurchaseVirtualStoreItem("Avatar", "Falcon");
    auto batch = FlushAll();
    ASSERT_EQ(batch.size(), 4u);
    EXPECT_EQ(batch[0]["event"], "RateApp");
    EXPECT_EQ(batch[0]["properties"]["Rating"], -1);
    EXPECT_EQ(batch[1]["properties"]["rewardGameItem"], -1);
    EXPECT_EQ(batch[1]["properties"]["rewardXP"], 50);
    EXPECT_EQ(batch[2]["properties"]["skipCostCoins"], 20);
    EXPECT_EQ(batch[3]["properties"]["name"], "Falcon");
}

}  // namespace

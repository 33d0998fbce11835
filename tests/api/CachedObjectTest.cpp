/*
 * Tests a cached value that is fetched through a query, shared by its callers and kept on disk by
 * version, and the loader that fetches groups of such objects. Many tests replace the query by
 * gates: a fetch hangs until the test releases its answer or failure, so the state in between can
 * be checked. Expiry, delayed marks and retries move when the test advances the loop. The disk
 * tests write to a temporary folder through settings held on classes, which SetUp sets again for
 * each test.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "TestSupport.h"
#include "api/cache/CachedObjectsLoader.h"
#include "api/endpoints/EndpointSupport.h"
#include "core/Log.h"

using namespace API::Client;
using namespace API::Contracts;
using namespace ApiTest;

namespace {

using R = Result<Venue, APIErrorPtr>;

// A query whose answers the test releases one by one.
struct GatedQuery {
    // Cancels what was not answered, so a waiting coroutine gets an end instead of staying
    // suspended after the test.
    ~GatedQuery() {
        for (auto& g : pending) g->TrySetCanceled();
    }
    int calls = 0;
    std::vector<std::shared_ptr<Core::TaskCompletionSource<R>>> pending;

    // Takes the pointer by value, so the coroutine's frame owns a share of the gate. Answer and
    // Fail drop it from the list, and the task reference could dangle without this share.
    static Core::Task<R> Wait(std::shared_ptr<Core::TaskCompletionSource<R>> gate) {
        auto& task = gate->GetTask();
        co_return co_await task;
    }
    // The query holds `this`, so the GatedQuery must stay at its address and outlive the object
    // that uses it. The fixture keeps to this by declaring `query` before `object`.
    ObjectFetcher<Venue>::Query Query() {
        return [this](Core::CancellationToken) {
            ++calls;
            auto gate = std::make_shared<Core::TaskCompletionSource<R>>();
            pending.push_back(gate);
            return Wait(gate);
        };
    }
    // Answers the oldest request; at least one must be pending, as front() on an empty vector is
    // undefined. The gate leaves the list before its result is set, so code resumed by the result
    // may start a new request and find the list in order.
    void Answer(std::int32_t id) {
        Venue v;
        v.id = id;
        auto gate = pending.front();
        pending.erase(pending.begin());
        gate->TrySetResult(R::Success(v));
    }
    void Fail() {
        auto gate = pending.front();
        pending.erase(pending.begin());
        gate->TrySetResult(R::Failure(std::make_shared<BadGatewayError>()));
    }
};

class BindTarget final : public IObjectBindTarget {
public:
    ~BindTarget() override { onDispose_.Raise(); }
    Core::Subscription SubscribeOnDispose(std::function<void()> handler) override { return onDispose_.Subscribe(std::move(handler)); }

private:
    Core::Event<> onDispose_;
};

class CachedObjectTest : public ::testing::Test {
protected:
    Core::Loop loop;
    Core::LoopScope scope{loop};
    GatedQuery query;
    CachedObject<Venue> object{query.Query(), std::nullopt};
    std::vector<std::int32_t> seen;
    // Kept as one handle, so a test can pass the same callback to Bind and to Unbind.
    CachedObject<Venue>::Callback record = CachedObject<Venue>::MakeCallback([this](const Venue& v) { seen.push_back(v.id); });

    // Forces the fetch so that a request goes out even if the value is fresh. Fetch comes first
    // because it puts the gate in the list that Answer takes from. No other request may be in
    // flight, or Answer would release that one instead.
    void Load(std::int32_t id) {
        auto t = object.Fetch(true);
        query.Answer(id);
        Await(loop, t);
    }
};

}  // namespace

TEST_F(CachedObjectTest, ConcurrentFetchesShareOneRequest) {
    auto a = object.Fetch(false);
    auto b = object.Fetch(false);
    EXPECT_TRUE(object.IsFetching());
    EXPECT_EQ(query.calls, 1);
    query.Answer(7);
    for (auto* t : {&a, &b}) EXPECT_EQ(Await(loop, *t)->id, 7);
    EXPECT_FALSE(object.IsFetching());
    EXPECT_EQ(query.calls, 1);
    auto fresh = object.Fetch(false);
    EXPECT_TRUE(fresh.IsCompleted());
    EXPECT_EQ(query.calls, 1);
}

// A forced read follows a change on the server; the answer of a request already in flight may predate
// that change, so the forced callers share one request made after it.
TEST_F(CachedObjectTest, AForcedFetchDuringOneInFlightGetsALaterAnswer) {
    // Three requests with the answers 20, 0 and 5 tell the callers apart: plain gets 20, the two
    // forced calls share 0, and the one made during the second request gets 5.
    auto plain = object.Fetch(false);
    auto forced = object.Fetch(true);
    auto alsoForced = object.Fetch(true);
    EXPECT_EQ(query.calls, 1);
    query.Answer(20);  // read before the change
    EXPECT_EQ(Await(loop, plain)->id, 20);
    EXPECT_FALSE(forced.IsCompleted());
    // The second request starts when the first has ended, not when it was asked for; until then
    // the count stayed at 1.
    EXPECT_EQ(query.calls, 2);
    auto askedDuringTheSecond = object.Fetch(true);
    query.Answer(0);
    EXPECT_EQ(Await(loop, forced)->id, 0);
    EXPECT_EQ(Await(loop, alsoForced)->id, 0);
    EXPECT_FALSE(askedDuringTheSecond.IsCompleted());
    ASSERT_EQ(query.calls, 3);
    query.Answer(5);
    EXPECT_EQ(Await(loop, askedDuringTheSecond)->id, 5);
    EXPECT_EQ(query.calls, 3);
}

// The earlier request's failure is not the forced caller's: it still gets its own answer.
TEST_F(CachedObjectTest, AForcedFetchOutlivesTheFailureOfTheRequestItWaitedOut) {
    auto plain = object.Fetch(false);
    auto forced = object.Fetch(true);
    query.Fail();
    EXPECT_FALSE(Await(loop, plain).has_value());
    ASSERT_EQ(query.calls, 2);
    query.Answer(3);
    EXPECT_EQ(Await(loop, forced)->id, 3);
    EXPECT_FALSE(object.lastError());
}

TEST_F(CachedObjectTest, FailedFetchKeepsTheValueAndNotifiesNobody) {
    Load(1);
    object.AddOnFetched(record);
    Core::LogCapture log;
    auto t = object.Fetch(true);
    query.Fail();
    EXPECT_EQ(Await(loop, t)->id, 1);
    EXPECT_TRUE(object.lastError());
    EXPECT_EQ(log.Count(Core::LogLevel::Info), 1u);
    EXPECT_TRUE(log.Contains("Could not fetch cloud object (Venue). Error: [API Error - BadGateway] BadGateway"));
    EXPECT_TRUE(seen.empty());
}

TEST_F(CachedObjectTest, AStaleErrorDoesNotFailALoadThatMadeNoRequest) {
    Load(1);
    auto forced = object.Fetch(true);
    query.Fail();
    Await(loop, forced);
    ASSERT_TRUE(object.lastError());
    // The value is still fresh: no request, and the outcome of this call is a success.
    auto viaLoader = static_cast<ICachedObject&>(object).Fetch();
    EXPECT_TRUE(Await(loop, viaLoader).IsSuccess());
    EXPECT_EQ(query.calls, 2);
    // A joined failing request is reported to every caller that joined it.
    object.SetDirty(false);
    // The object is dirty now, so the first call sends a request and the second joins it; the one
    // failure below ends both. The interface's Fetch used here reports the outcome, while the
    // object's own Fetch gives the value held.
    auto first = static_cast<ICachedObject&>(object).Fetch();
    auto second = static_cast<ICachedObject&>(object).Fetch();
    query.Fail();
    EXPECT_TRUE(Await(loop, first).IsError());
    EXPECT_TRUE(Await(loop, second).IsError());
}

TEST_F(CachedObjectTest, ExpiryEndsOneTickAfterItsBound) {
    object.SetExpiresAfter(Core::TimeSpan::FromSeconds(300));
    Load(1);
    // At exactly 300 seconds the value is still good. The 1e-7 seconds below are one TimeSpan tick
    // of 100 nanoseconds and take it past the bound.
    loop.AdvanceTime(300);
    EXPECT_FALSE(object.IsDirtyOrExpired());
    loop.Tick(1e-7);
    EXPECT_TRUE(object.IsDirtyOrExpired());
}

TEST_F(CachedObjectTest, SetDirtyAfterRunsOnTheFrameClock) {
    Load(1);
    object.SetDirtyAfter(Core::TimeSpan::FromSeconds(2), false);
    // 1.9 seconds fall short of the 2-second delay and 2.1 pass it. The count of 1 below shows
    // that turning dirty with `false` sends no request.
    loop.AdvanceTime(1.9);
    EXPECT_FALSE(object.isDirty());
    loop.AdvanceTime(0.2);
    EXPECT_TRUE(object.isDirty());
    EXPECT_EQ(query.calls, 1);
}

TEST_F(CachedObjectTest, BindOptionsOnADirtyObject) {
    struct Case {
        BindCallbackOptions options;
        // What the callback got right after Bind, and after the new answer. The object holds a
        // dirty 1 and then receives 2: NewObjectOnly gives 2 alone, ExpiredAndNewObject gives 1
        // and then 2.
        std::vector<std::int32_t> immediately, afterFetch;
    } cases[] = {{BindCallbackOptions::NewObjectOnly, {}, {2}}, {BindCallbackOptions::ExpiredAndNewObject, {1}, {1, 2}}};
    for (const auto& c : cases) {
        GatedQuery q;
        CachedObject<Venue> o{q.Query(), std::nullopt};
        auto t = o.Fetch(false);
        q.Answer(1);
        Await(loop, t);
        o.SetDirty(false);
        EXPECT_EQ(q.calls, 1);  // SetDirty(false) neither fetches nor notifies
        std::vector<std::int32_t> got;
        auto cb = CachedObject<Venue>::MakeCallback([&](const Venue& v) { got.push_back(v.id); });
        o.Bind(cb, c.options);
        EXPECT_EQ(got, c.immediately);
        ASSERT_EQ(q.calls, 2);
        q.Answer(2);
        loop.Tick(0);
        EXPECT_EQ(got, c.afterFetch);
    }
}

TEST_F(CachedObjectTest, BindingAFreshObjectCallsOnceWithoutARequest) {
    Load(1);
    object.Bind(record, BindCallbackOptions::NewObjectOnly);
    EXPECT_EQ(seen, std::vector<std::int32_t>{1});
    EXPECT_EQ(query.calls, 1);
    // BindOnce twice leaves one binding (the first bind above plus one).
    object.BindOnce(record);
    object.BindOnce(record);
    EXPECT_EQ(object.BoundCount(), 1u);
    object.Unbind(record);
    object.Unbind(record);
    object.Unbind(record);  // not bound: nothing
    object.OverrideValue(Venue{});
    // Three calls with the same value: one from Bind and one from each BindOnce. The override
    // comes after the last Unbind and adds none.
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(CachedObjectTest, ADestroyedBindTargetIsNoLongerCalled) {
    auto target = std::make_unique<BindTarget>();
    object.Bind(*target, record, BindCallbackOptions::NewObjectOnly);
    query.Answer(5);
    loop.Tick(0);
    EXPECT_EQ(seen, std::vector<std::int32_t>{5});
    target.reset();
    Load(6);
    EXPECT_EQ(seen, std::vector<std::int32_t>{5});
    EXPECT_EQ(object.BoundCount(), 0u);
}

TEST_F(CachedObjectTest, OverrideAndTrigger) {
    object.AddOnFetched(record);
    object.TriggerValueChanged();
    EXPECT_TRUE(seen.empty());  // nothing held: nothing to say
    auto t = object.Fetch(false);
    query.Fail();
    Await(loop, t);
    object.SetDirty(false);
    Venue v;
    v.id = 9;
    // An override counts as a good load: it clears the error left by the failed fetch and the
    // dirty mark, and it notifies. The second 9 below comes from the trigger.
    object.OverrideValue(v);
    EXPECT_FALSE(object.lastError());
    EXPECT_FALSE(object.isDirty());
    object.TriggerValueChanged();
    EXPECT_EQ(seen, (std::vector<std::int32_t>{9, 9}));
}

TEST_F(CachedObjectTest, AGetOneNotFoundBecomesNotFoundError) {
    CachedObject<Constants> constants{
        SingleObjectFetcher<Constants>::Query([](Core::CancellationToken) {
            // This query fails with NotFound, not with an APIError pointer; it has to be turned
            // into one for the interface's result.
            return Core::FromResult(Result<Constants, NotFound>(NotFound{}));
        }),
        std::nullopt};
    auto r = static_cast<ICachedObject&>(constants).Fetch();
    auto result = Await(loop, r);
    ASSERT_TRUE(result.IsError());
    EXPECT_EQ(result.Error()->errorType(), APIErrorType::NotFound);
    EXPECT_EQ(result.Error()->message(), "NotFound");
}

// ---- loader

namespace {

// A type-erased object that records the order of fetch starts.
class ProbeObject final : public ICachedObject {
public:
    ProbeObject(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
    ~ProbeObject() override {
        if (gate_) gate_->TrySetCanceled();
    }
    const std::optional<std::string>& cacheKeyName() const override { return key_; }
    Core::Task<APIResult> Fetch() override {
        log_.push_back("start " + name_);
        gate_ = std::make_shared<Core::TaskCompletionSource<APIResult>>();
        return Wait(gate_);
    }
    // Counts the call and leaves the gate open, so a cancelled fetch still looks in flight to its
    // waiter.
    void CancelFetch() override { ++cancels; }
    void SetDirty(bool) override {}
    void EnableVersionCaching(const std::string& key, std::int64_t) override { key_ = key; }
    std::string TypeName() const override { return name_; }
    void Finish(bool ok) {
        if (ok) gate_->TrySetResult(APIResult(Success{}));
        else gate_->TrySetResult(APIResult::Failure(std::make_shared<APIError>("broken " + name_)));
    }
    bool Started() const { return gate_ != nullptr; }
    int cancels = 0;

private:
    static Core::Task<APIResult> Wait(std::shared_ptr<Core::TaskCompletionSource<APIResult>> g) {
        auto& t = g->GetTask();
        co_return co_await t;
    }
    std::string name_;
    std::vector<std::string>& log_;
    std::optional<std::string> key_;
    std::shared_ptr<Core::TaskCompletionSource<APIResult>> gate_;
};

}  // namespace

TEST(CachedObjectsLoaderTest, GroupsRunInOrderWithProgressAndStopAtTheFirstFailure) {
    Core::Loop loop;
    Core::LoopScope scope(loop);
    auto logger = std::make_shared<CaptureLogger>();
    APIClient::SetLogger(logger);
    std::vector<std::string> log;
    auto a = std::make_shared<ProbeObject>("A", log), b = std::make_shared<ProbeObject>("B", log);
    auto c = std::make_shared<ProbeObject>("C", log), d = std::make_shared<ProbeObject>("D", log);
    auto e = std::make_shared<ProbeObject>("E", log);
    CachedObjectsLoader loader;
    // The group number sets the order, not the order of the Add calls: D goes in first and would
    // start last.
    loader.Add(2, d);
    loader.Add(0, a);
    loader.Add(0, b);
    loader.Add(1, c);
    loader.Add(1, e);
    std::vector<float> progress;
    auto run = loader.LoadAllAsync(0, 1000, [&](float p) { progress.push_back(p); });
    EXPECT_EQ(log, (std::vector<std::string>{"start A", "start B"}));
    b->Finish(true);
    a->Finish(true);
    loop.Tick(0);
    EXPECT_EQ(log, (std::vector<std::string>{"start A", "start B", "start C", "start E"}));
    // Progress counts over the five objects of the three groups: 1/5 after the first, 2/5 after
    // the second.
    EXPECT_EQ(progress, (std::vector<float>{0.2f, 0.4f}));
    c->Finish(false);  // E is still in flight
    auto result = Await(loop, run);
    ASSERT_TRUE(result.IsError());
    EXPECT_EQ(result.Error()->message(), "broken C");
    // The two cancel calls go to the failing group. A, from the finished group, gets none, and D
    // was not started.
    EXPECT_EQ(c->cancels + e->cancels, 2);
    EXPECT_EQ(a->cancels, 0);
    EXPECT_FALSE(d->Started());
    EXPECT_TRUE(logger->Contains("Error loading C: broken C"));
    APIClient::SetLogger(nullptr);
}

TEST(CachedObjectsLoaderTest, ARetryWaitsAndReportsNoProgress) {
    Core::Loop loop;
    Core::LoopScope scope(loop);
    std::vector<std::string> log;
    auto a = std::make_shared<ProbeObject>("A", log);
    CachedObjectsLoader loader({a});
    std::vector<float> progress;
    Core::LogCapture capture;
    // One retry after 1000 ms: at 0.9 seconds the log still has one start, at 1.1 it has the
    // second.
    auto run = loader.LoadAllAsync(1, 1000, [&](float p) { progress.push_back(p); });
    a->Finish(false);
    loop.Tick(0);
    EXPECT_TRUE(capture.Contains("Retrying in 1000ms..."));
    loop.AdvanceTime(0.9);
    EXPECT_EQ(log.size(), 1u);
    loop.AdvanceTime(0.2);
    ASSERT_EQ(log.size(), 2u);
    a->Finish(true);
    EXPECT_TRUE(Await(loop, run).IsSuccess());
    EXPECT_TRUE(progress.empty());
}

TEST(CachedObjectsLoaderTest, ASelectorMustNameAMember) {
    CachedVersionedObjectsLoader<Versions> loader([](Core::CancellationToken) { return Core::FromResult(APIResultOf<Versions>()); });
    std::vector<std::string> log;
    auto a = std::make_shared<ProbeObject>("A", log);
    // A selector needs a member pointer and a name that fits it; a mismatch is refused when the
    // object is added, not when it is loaded.
    EXPECT_THROW(loader.AddVersioned(0, a, VersionSelector<Versions>{nullptr, "venues"}), std::invalid_argument);
    EXPECT_THROW(loader.AddVersioned(0, a, VersionSelector<Versions>{&Versions::venues, "x.venues"}), std::invalid_argument);
    EXPECT_NO_THROW(loader.AddVersioned(0, a, ZORVA_VERSION_MEMBER(Versions, venues)));
}

// ---- disk cache

namespace {

class DiskCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("zorva-cache-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        PersistenceHandlers::SetPersistentDataFolder(folder);
        // Needed for each test, since a test below switches the environment and TearDown does not
        // restore it.
        CachedObjectConfig::SetEnvironment(APIEnvironment::Local);
    }
    void TearDown() override {
        PersistenceHandlers::SetPersistentDataFolder({});
        std::filesystem::remove_all(folder);
    }
    using Venues = std::vector<Venue>;
    static Venues Named(std::int32_t id) {
        Venue v;
        v.id = id;
        return {v};
    }
    Core::Loop loop;
    Core::LoopScope scope{loop};
    std::filesystem::path folder;
    int calls = 0;
    CachedObject<Venues> venues{ObjectFetcher<Venues>::Query([this](Core::CancellationToken) {
                                    // Goes up before the answer is built, so the ids from this
                                    // query start at 101 and cannot be mistaken for the 7 in the
                                    // file.
                                    ++calls;
                                    return Core::FromResult(APIResultOf<Venues>(Named(100 + calls)));
                                }),
                                std::nullopt};
};

}  // namespace

TEST_F(DiskCacheTest, AnUnchangedVersionReadsTheFileAndANewOneReplacesIt) {
    CachedObject<Venues>::SaveCachedObject(Named(7), 7);
    ASSERT_TRUE(std::filesystem::exists(folder / "Local/Cache/_cache_Venue_7"));
    // Reads the file for version 7 straight away, so the value is there before a fetch and the
    // fetch sends no request.
    venues.EnableVersionCaching("venues", 7);
    EXPECT_EQ(venues.value()->front().id, 7);
    EXPECT_TRUE(Await(loop, static_cast<ICachedObject&>(venues).Fetch()).IsSuccess());
    EXPECT_EQ(calls, 0);

    CachedObject<Venues> other{ObjectFetcher<Venues>::Query([this](Core::CancellationToken) {
                                   ++calls;
                                   return Core::FromResult(APIResultOf<Venues>(Named(8)));
                               }),
                               std::nullopt};
    other.EnableVersionCaching("venues", 8);
    // Version 8 has no file, and the one for version 7 is not used in its place. The load then
    // writes 8 and removes 7.
    EXPECT_FALSE(other.HasValue());
    EXPECT_TRUE(Await(loop, static_cast<ICachedObject&>(other).Fetch()).IsSuccess());
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(std::filesystem::exists(folder / "Local/Cache/_cache_Venue_7"));
    EXPECT_TRUE(std::filesystem::exists(folder / "Local/Cache/_cache_Venue_8"));
    EXPECT_EQ(CachedObject<LocalizationFile>::GetPersistenceCacheBaseKeyName(), "_cache_LocalizationFile");
}

TEST_F(DiskCacheTest, EachEnvironmentHasItsOwnFolderAndDamagedFilesAreIgnored) {
    CachedObjectConfig::SetEnvironment(APIEnvironment::Staging);
    CachedObject<Venues>::SaveCachedObject(Named(3), 3);
    EXPECT_TRUE(std::filesystem::exists(folder / "Staging/Cache/_cache_Venue_3"));
    CachedObjectConfig::SetEnvironment(APIEnvironment::Production);
    EXPECT_FALSE(CachedObject<Venues>::LoadCachedObject(3));
    // Written through the cache's own handler, so the broken text lies where LoadCachedObject
    // looks; it yields no value and no exception.
    CachedObject<Venues>::GetPersistenceCache(4).handler()->Save("_cache_Venue_4", "{not json");
    EXPECT_FALSE(CachedObject<Venues>::LoadCachedObject(4));
    // OverrideValue never writes a disk copy, even for a versioned object.
    venues.EnableVersionCaching("venues", 5);
    venues.OverrideValue(Named(5));
    EXPECT_FALSE(std::filesystem::exists(folder / "Production/Cache/_cache_Venue_5"));
}

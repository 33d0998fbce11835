#pragma once
// One server object held in memory: its fetch (shared by every caller while one is in flight), the last
// good value with the time it was set, staleness by mark or lifetime, the callbacks bound to it, and
// the disk copy of a versioned object. Main thread only.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/cache/TypeName.h"
#include "api/client/APIClient.h"
#include "api/client/DeviceClock.h"
#include "api/client/IObjectBindTarget.h"
#include "api/client/Persistence.h"
#include "api/contracts/AuthContracts.h"
#include "core/Cancellation.h"
#include "core/Format.h"
#include "core/Log.h"
#include "core/Loop.h"
#include "core/Task.h"

namespace API::Client {

using Contracts::APIResult;

enum class BindCallbackOptions : std::int32_t { NewObjectOnly = 0, ExpiredAndNewObject = 1 };
NSJSON_ENUM(BindCallbackOptions, NewObjectOnly, ExpiredAndNewObject)

// The type-erased view the loaders and the facade use.
class ICachedObject {
public:
    virtual ~ICachedObject() = default;
    virtual const std::optional<std::string>& cacheKeyName() const = 0;
    // Fetches unless fresh; fails when the fetch this call made or joined failed.
    virtual Core::Task<APIResult> Fetch() = 0;
    virtual void CancelFetch() = 0;
    virtual void SetDirty(bool refetchImmediately) = 0;
    virtual void EnableVersionCaching(const std::string& versionKeyName, std::int64_t version) = 0;
    virtual std::string TypeName() const = 0;
};

// The environment whose folder holds the disk cache; set by the configuration provider.
class CachedObjectConfig {
public:
    static Contracts::APIEnvironment environment();
    static void SetEnvironment(Contracts::APIEnvironment environment);
    // <persistent data>/<environment>/Cache.
    static std::shared_ptr<IPersistenceHandler> CacheHandler();
};

template <class T>
class IObjectFetcher {
public:
    virtual ~IObjectFetcher() = default;
    virtual Core::Task<Contracts::Result<T, APIErrorPtr>> Fetch(Core::CancellationToken token) = 0;
};

template <class T>
class ObjectFetcher final : public IObjectFetcher<T> {
public:
    using Query = std::function<Core::Task<Contracts::Result<T, APIErrorPtr>>(Core::CancellationToken)>;
    explicit ObjectFetcher(Query query) : queryFunction(std::move(query)) {}
    Core::Task<Contracts::Result<T, APIErrorPtr>> Fetch(Core::CancellationToken token) override {
        return queryFunction(token);
    }
    Query queryFunction;
};

template <class T>
class SingleObjectFetcher final : public IObjectFetcher<T> {
public:
    using Query = std::function<Core::Task<Contracts::Result<T, Contracts::NotFound>>(Core::CancellationToken)>;
    explicit SingleObjectFetcher(Query query) : queryFunction(std::move(query)) {}
    Core::Task<Contracts::Result<T, APIErrorPtr>> Fetch(Core::CancellationToken token) override {
        return Map(queryFunction(token));
    }
    Query queryFunction;

private:
    static Core::Task<Contracts::Result<T, APIErrorPtr>> Map(Core::Task<Contracts::Result<T, Contracts::NotFound>> task) {
        auto result = co_await task;
        if (result.IsSuccess()) co_return Contracts::Result<T, APIErrorPtr>::Success(result.Value());
        co_return Contracts::Result<T, APIErrorPtr>::Failure(std::make_shared<Contracts::NotFoundError>());
    }
};

// The list query every list endpoint offers (ids, page, pageSize, sortBy, sortAscending, token).
template <class T>
using ListQuery = std::function<Core::Task<Contracts::Result<T, APIErrorPtr>>(
    std::optional<std::vector<std::int32_t>>, std::optional<std::int32_t>, std::optional<std::int32_t>,
    std::optional<std::string>, std::optional<bool>, Core::CancellationToken)>;

template <class T>
class CachedObject final : public ICachedObject {
public:
    using Callback = std::shared_ptr<const std::function<void(const T&)>>;
    static Callback MakeCallback(std::function<void(const T&)> f) {
        return std::make_shared<const std::function<void(const T&)>>(std::move(f));
    }

    CachedObject(typename SingleObjectFetcher<T>::Query query, std::optional<Core::TimeSpan> expiresAfter)
        : _objectFetcher(std::make_unique<SingleObjectFetcher<T>>(std::move(query))), expiresAfter_(expiresAfter) {}
    CachedObject(typename ObjectFetcher<T>::Query query, std::optional<Core::TimeSpan> expiresAfter)
        : _objectFetcher(std::make_unique<ObjectFetcher<T>>(std::move(query))), expiresAfter_(expiresAfter) {}
    // Only the first page of that size is ever fetched.
    CachedObject(ListQuery<T> query, std::optional<Core::TimeSpan> expiresAfter, std::int32_t pageSize)
        : _objectFetcher(std::make_unique<ObjectFetcher<T>>([query = std::move(query), pageSize](Core::CancellationToken t) {
              return query(std::nullopt, std::nullopt, pageSize, std::nullopt, std::nullopt, t);
          })),
          expiresAfter_(expiresAfter) {}
    ~CachedObject() override {
        *alive_ = false;
        // Callers that joined a fetch in flight end as cancelled instead of waiting forever.
        for (auto& w : waiters_) w->done.TrySetCanceled();
    }
    CachedObject(const CachedObject&) = delete;
    CachedObject& operator=(const CachedObject&) = delete;

    const std::optional<std::string>& cacheKeyName() const override { return cacheKeyName_; }
    const std::optional<T>& value() const { return value_; }
    // The held value for a local repair in place: no notification, no new fetch time.
    std::optional<T>& EditValue() { return value_; }
    const APIErrorPtr& lastError() const { return lastError_; }
    const Core::DateTime& lastFetched() const { return lastFetched_; }
    const std::optional<Core::TimeSpan>& expiresAfter() const { return expiresAfter_; }
    bool isDirty() const { return isDirty_; }
    const std::optional<std::int64_t>& currentVersion() const { return currentVersion_; }
    bool HasValue() const { return value_.has_value(); }
    bool IsFetching() const { return fetching_; }
    std::string TypeName() const override { return RecordTypeName<T>::Get(); }

    // The held value at once when fresh; otherwise a fetch (joined when one is in flight). A forced
    // fetch asked while one is in flight does not take that fetch's answer: the server may have read
    // it before the change the caller is looking for, so a later request is joined or made.
    Core::Task<std::optional<T>> Fetch(bool forceRefresh) {
        if (forceRefresh && fetching_) return FetchValueAfter(fetchGeneration_);
        if (forceRefresh || !value_ || IsDirtyOrExpired()) return FetchValue();
        return Core::FromResult(value_);
    }

    Core::Task<APIResult> Fetch() override { return FetchOutcome(); }

    void CancelFetch() override {
        cancellationTokenSource_->Cancel();
        cancellationTokenSource_ = std::make_unique<Core::CancellationSource>();
    }

    void SetDirty(bool refetchImmediately) override {
        isDirty_ = true;
        if (refetchImmediately) Core::FireAndForget(Discard(FetchNow()), "CachedObject.SetDirty");
    }

    // A plain timer on the frame clock; not cancellable.
    void SetDirtyAfter(Core::TimeSpan delay, bool refetchImmediately) {
        auto alive = alive_;
        Core::Loop::Current().Schedule(
            delay.TotalSeconds(), [this, alive, refetchImmediately] {
                if (*alive) SetDirty(refetchImmediately);
            },
            Core::TimeKind::Unscaled);
    }

    void SetExpiresAfter(std::optional<Core::TimeSpan> expiry) { expiresAfter_ = expiry; }

    // Lifetimes run on the frame clock when a loop is current (durations never follow wall-clock
    // changes); without a loop, on the device clock.
    bool IsDirtyOrExpired() const {
        if (isDirty_) return true;
        if (!expiresAfter_) return false;
        if (auto* loop = Core::Loop::CurrentOrNull(); loop && fetchedAtFrameTime_) {
            const double elapsed = loop->Clock().UnscaledTime() - *fetchedAtFrameTime_;
            return std::llround(elapsed * Core::DateTime::TicksPerSecond) > expiresAfter_->ticks;
        }
        return lastFetched_.ticks + expiresAfter_->ticks < DeviceClock::LocalNow().ticks;
    }

    void OverrideValue(T newValue) { SetValue(std::move(newValue), false); }

    void TriggerValueChanged() {
        if (value_) Notify(*value_);
    }

    void Bind(IObjectBindTarget& target, const Callback& onFetched, BindCallbackOptions options) {
        Bind(onFetched, options);
        UnbindAtDispose(target, onFetched);
    }

    void Bind(const Callback& onFetched, BindCallbackOptions options) {
        OnFetched_.push_back(onFetched);
        if (value_ && !IsDirtyOrExpired()) {
            (*onFetched)(*value_);
            return;
        }
        if (options == BindCallbackOptions::ExpiredAndNewObject && value_) (*onFetched)(*value_);
        Core::FireAndForget(Discard(Fetch(false)), "CachedObject.Bind");
    }

    void BindOnce(const Callback& onFetched) {
        Unbind(onFetched);
        Bind(onFetched, BindCallbackOptions::NewObjectOnly);
    }
    void BindOnce(IObjectBindTarget& target, const Callback& onFetched) {
        BindOnce(onFetched);
        UnbindAtDispose(target, onFetched);
    }

    // Removes the most recent binding of that callback; nothing when it is not bound.
    void Unbind(const Callback& onFetched) {
        for (auto it = OnFetched_.rbegin(); it != OnFetched_.rend(); ++it) {
            if (*it == onFetched) {
                OnFetched_.erase(std::next(it).base());
                return;
            }
        }
    }
    // Direct listeners, without the immediate call and the fetch of Bind.
    void AddOnFetched(const Callback& callback) { OnFetched_.push_back(callback); }
    void RemoveOnFetched(const Callback& callback) { Unbind(callback); }
    std::size_t BoundCount() const { return OnFetched_.size(); }

    void EnableVersionCaching(const std::string& versionKeyName, std::int64_t version) override {
        cacheKeyName_ = versionKeyName;
        currentVersion_ = version;
        if (auto found = LoadCachedObject(version)) SetValue(std::move(*found), false);
    }

    // The disk copy of a type and version.
    static std::string GetPersistenceCacheBaseKeyName() { return "_cache_" + RecordTypeName<T>::Get(); }
    static PersistentObject<T> GetPersistenceCache(std::int64_t version) {
        return PersistentObject<T>(Core::Format("{0}_{1}", GetPersistenceCacheBaseKeyName(), version),
                                   CachedObjectConfig::CacheHandler());
    }
    static std::optional<T> LoadCachedObject(std::int64_t version) { return GetPersistenceCache(version).TryLoad(); }
    // Replaces every file of this type, whatever its version, by the file of `version`.
    static void SaveCachedObject(const T& cachedObject, std::int64_t version) {
        auto persistent = GetPersistenceCache(version);
        if (auto* files = dynamic_cast<FilePersistenceHandler*>(persistent.handler().get()); files && files->baseDirectory()) {
            const std::string prefix = GetPersistenceCacheBaseKeyName() + "_";
            std::error_code ec;
            if (std::filesystem::is_directory(*files->baseDirectory(), ec)) {
                for (const auto& entry : std::filesystem::directory_iterator(*files->baseDirectory())) {
                    const std::string name = entry.path().filename().string();
                    if (name.rfind(prefix, 0) == 0) std::filesystem::remove(entry.path());
                }
            }
        }
        persistent.Save(cachedObject);
    }

private:
    struct Outcome {
        bool requested = false;  // this call made or joined a request
        APIErrorPtr error;       // the error of that request
        bool canceled = false;
    };
    struct Waiter {
        Core::TaskCompletionSource<Outcome> done;
    };

    static Core::Task<void> Discard(Core::Task<std::optional<T>> task) { co_await task; }
    static Core::Task<void> Discard(Core::Task<Outcome> task) { co_await task; }

    Core::Task<std::optional<T>> FetchValue() {
        auto alive = alive_;
        auto running = FetchNow();
        co_await running;
        if (!*alive) co_return std::nullopt;
        co_return value_;
    }

    // Waits out the fetch of generation `inFlight`, whatever its end, then joins the fetch started
    // after it or makes one.
    Core::Task<std::optional<T>> FetchValueAfter(std::uint64_t inFlight) {
        auto alive = alive_;
        while (fetching_ && fetchGeneration_ == inFlight) {
            try {
                auto running = FetchNow();
                co_await running;
            } catch (...) {
                // That request's failure belongs to its own callers.
            }
            if (!*alive) co_return std::nullopt;
        }
        auto fetched = FetchValue();
        co_return co_await fetched;
    }

    Core::Task<APIResult> FetchOutcome() {
        auto alive = alive_;
        if (value_ && !IsDirtyOrExpired()) co_return Contracts::Success{};
        auto running = FetchNow();
        const Outcome outcome = co_await running;
        if (outcome.error) co_return APIResult::Failure(outcome.error);
        // A cancelled fetch changes nothing; it is a failure only when it leaves nothing to show.
        if (outcome.canceled && (!*alive || !value_)) co_return APIResult::Failure(std::make_shared<Contracts::NotConnectedError>());
        co_return Contracts::Success{};
    }

    // The fetch proper. A second caller joins the fetch in flight and shares its outcome, exception
    // included.
    Core::Task<Outcome> FetchNow() {
        if (fetching_) {
            auto waiter = std::make_shared<Waiter>();
            waiters_.push_back(waiter);
            auto& wait = waiter->done.GetTask();
            co_return co_await wait;
        }
        auto alive = alive_;
        fetching_ = true;
        ++fetchGeneration_;
        Outcome outcome;
        outcome.requested = true;
        std::exception_ptr failure;
        try {
            auto task = _objectFetcher->Fetch(cancellationTokenSource_->Token());
            auto result = co_await task;
            if (!*alive) co_return outcome;
            if (result.IsSuccess()) {
                SetValue(result.Value(), true);
            } else {
                lastError_ = result.Error();
                outcome.error = lastError_;
                Core::Log::Info(Core::Format("Could not fetch cloud object ({0}). Error: {1}", TypeName(),
                                             lastError_ ? lastError_->ToString() : std::string("null")));
            }
        } catch (const Core::OperationCanceledException&) {
            outcome.canceled = true;
        } catch (...) {
            failure = std::current_exception();
        }
        if (!*alive) {
            if (failure) std::rethrow_exception(failure);
            co_return outcome;
        }
        fetching_ = false;
        auto waiters = std::move(waiters_);
        waiters_.clear();
        for (auto& w : waiters) {
            if (failure) w->done.TrySetException(failure);
            else w->done.TrySetResult(outcome);
        }
        if (failure) std::rethrow_exception(failure);
        co_return outcome;
    }

    void SetValue(T newValue, bool saveToCache) {
        lastFetched_ = DeviceClock::LocalNow();
        if (auto* loop = Core::Loop::CurrentOrNull()) fetchedAtFrameTime_ = loop->Clock().UnscaledTime();
        else fetchedAtFrameTime_.reset();
        value_ = std::move(newValue);
        lastError_.reset();
        isDirty_ = false;
        Notify(*value_);
        if (saveToCache && currentVersion_ && value_) SaveCachedObject(*value_, *currentVersion_);
    }

    void Notify(const T& v) {
        auto alive = alive_;
        const auto callbacks = OnFetched_;  // a callback may bind or unbind while it runs
        for (const auto& cb : callbacks) {
            if (!*alive) return;
            if (cb && *cb) (*cb)(v);
        }
    }

    void UnbindAtDispose(IObjectBindTarget& target, const Callback& onFetched) {
        std::weak_ptr<bool> alive = alive_;
        target.SubscribeOnDispose([this, alive, onFetched] {
                  if (auto a = alive.lock(); a && *a) Unbind(onFetched);
              }).Release();
    }

    std::unique_ptr<IObjectFetcher<T>> _objectFetcher;
    std::optional<std::string> cacheKeyName_;
    std::optional<T> value_;
    APIErrorPtr lastError_;
    Core::DateTime lastFetched_;
    std::optional<double> fetchedAtFrameTime_;
    std::optional<Core::TimeSpan> expiresAfter_;
    bool isDirty_ = false;
    bool fetching_ = false;
    std::uint64_t fetchGeneration_ = 0;  // counts the requests made
    std::vector<std::shared_ptr<Waiter>> waiters_;
    std::optional<std::int64_t> currentVersion_;
    std::vector<Callback> OnFetched_;
    std::unique_ptr<Core::CancellationSource> cancellationTokenSource_ = std::make_unique<Core::CancellationSource>();
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace API::Client

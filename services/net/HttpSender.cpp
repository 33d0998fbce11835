/*
 * Sends plain HTTP requests to a loopback host through httplib. SendAsync starts a thread for each
 * request and SendBlocking stays on the calling thread, but both run Perform, which checks the
 * URL, sets the time limits and turns every outcome into an HttpResult. A worker first completes
 * the task source, then updates the shared counters under mutex_ and wakes waiters. Finished
 * threads stay in the worker list until the next SendAsync or the destructor joins them.
 */
#include "services/net/HttpSender.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <chrono>

#include "core/Loop.h"

namespace Services {

namespace {
bool EqualsNoCase(std::string_view a, std::string_view b) {
    // The sizes must match first, because this form of std::equal reads as many characters from b
    // as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool IsLoopback(std::string_view host) { return host == "127.0.0.1" || host == "localhost" || host == "::1"; }
}  // namespace

// Overwrites an existing header whatever its letter case, so setting a name twice does not send it
// twice. The first spelling of the name is kept.
void HttpRequestData::SetHeader(std::string_view name, std::string value) {
    for (auto& [n, v] : headers) {
        if (EqualsNoCase(n, name)) {
            v = std::move(value);
            return;
        }
    }
    headers.emplace_back(std::string(name), std::move(value));
}

// The pointer refers into headers, so adding a header can invalidate it.
const std::string* HttpRequestData::FindHeader(std::string_view name) const {
    for (auto& [n, v] : headers)
        if (EqualsNoCase(n, name)) return &v;
    return nullptr;
}

bool ParseHttpUrl(std::string_view url, ParsedUrl& out) {
    auto schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos) return false;
    out.scheme = std::string(url.substr(0, schemeEnd));
    auto rest = url.substr(schemeEnd + 3);
    auto slash = rest.find_first_of("/?");
    auto authority = rest.substr(0, slash);
    out.target = slash == std::string_view::npos ? "/" : std::string(rest.substr(slash));
    if (!out.target.empty() && out.target[0] == '?') out.target.insert(out.target.begin(), '/');
    // User information before an '@' is not split off and would otherwise end up in the host, so
    // such URLs are refused.
    if (authority.empty() || authority.find('@') != std::string_view::npos) return false;
    auto colon = authority.rfind(':');
    if (colon != std::string_view::npos) {
        auto portText = authority.substr(colon + 1);
        // At most five digits keeps std::stoi from overflowing; the range check after it then
        // rejects values such as 70000.
        if (portText.empty() || portText.size() > 5 ||
            !std::all_of(portText.begin(), portText.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return false;
        out.port = std::stoi(std::string(portText));
        if (out.port < 1 || out.port > 65535) return false;
        out.host = std::string(authority.substr(0, colon));
    } else {
        out.host = std::string(authority);
        out.port = out.scheme == "https" ? 443 : 80;
    }
    return !out.host.empty();
}

HttpResult ThreadHttpSender::Perform(const HttpRequestData& request, double maxSeconds) {
    HttpResult result;
    ParsedUrl url;
    if (!ParseHttpUrl(request.url, url)) {
        result.error = "Malformed URL";
        return result;
    }
    if (url.scheme != "http" || !IsLoopback(url.host)) {
        result.error = "Only plain HTTP to a loopback host is supported by this client";
        return result;
    }
    httplib::Client client(url.host, url.port);
    // The limit is raised to at least 0.05 s, then split into whole seconds and the remaining
    // microseconds: 1.5 s becomes 1 and 500000.
    auto limit = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::duration<double>(std::max(0.05, maxSeconds)));
    auto sec = static_cast<time_t>(limit.count() / 1000000);
    auto usec = static_cast<time_t>(limit.count() % 1000000);
    client.set_connection_timeout(sec, usec);
    client.set_read_timeout(sec, usec);
    client.set_write_timeout(sec, usec);
    client.set_keep_alive(false);
    client.set_url_encode(false);  // the target is sent exactly as the caller encoded it

    httplib::Request req;
    req.method = request.method;
    req.path = url.target;
    for (auto& [n, v] : request.headers) req.headers.emplace(n, v);
    req.body.assign(request.body.begin(), request.body.end());
    if (!req.has_header("Content-Type")) req.headers.emplace("Content-Type", "application/octet-stream");

    auto res = client.send(req);
    // Without an HTTP answer the status stays 0 and only the error text is set.
    if (!res) {
        result.error = httplib::to_string(res.error());
        return result;
    }
    result.status = res->status;
    result.body = res->body;
    if (!result.IsSuccess()) result.error = "HTTP/1.1 " + std::to_string(res->status);
    return result;
}

ThreadHttpSender::~ThreadHttpSender() {
    std::vector<Worker> workers;
    {
        // The list is taken over under the lock but joined outside it. A running worker needs
        // mutex_ to finish, so joining while holding it would deadlock.
        std::lock_guard lock(mutex_);
        workers.swap(workers_);
    }
    for (auto& w : workers)
        if (w.thread.joinable()) w.thread.join();
}

void ThreadHttpSender::Reap() {
    // Called with mutex_ held: joins workers that have finished.
    for (auto it = workers_.begin(); it != workers_.end();) {
        // A worker sets done while holding mutex_. Seeing it true here means the worker has
        // already released the lock, so the join cannot deadlock.
        if (*it->done) {
            if (it->thread.joinable()) it->thread.join();
            it = workers_.erase(it);
        } else {
            ++it;
        }
    }
}

Core::Task<HttpResult> ThreadHttpSender::SendAsync(HttpRequestData request) {
    Core::TaskCompletionSource<HttpResult> source;
    // The task has to be taken before the source is moved into the thread's lambda.
    auto task = source.TakeTask();
    auto done = std::make_shared<bool>(false);
    {
        std::lock_guard lock(mutex_);
        Reap();
        // Counted under the same lock the worker needs for its decrement, so the count cannot drop
        // below zero even if the request ends at once.
        ++inFlight_;
        workers_.push_back({std::thread([this, done, request = std::move(request),
                                         source = std::move(source)]() mutable {
                                // The source hands the result to the loop that made it.
                                source.TrySetResult(Perform(request, request.timeoutSeconds));
                                // The result is handed over before the lock is taken and the
                                // completion counted, so whoever WaitForCompletion wakes finds it
                                // already delivered.
                                std::lock_guard lock(mutex_);
                                --inFlight_;
                                ++completions_;
                                *done = true;
                                completed_.notify_all();
                            }),
                            done});
    }
    co_return co_await task;
}

HttpResult ThreadHttpSender::SendBlocking(HttpRequestData request, double maxSeconds) {
    return Perform(request, std::min(maxSeconds, request.timeoutSeconds));
}

std::size_t ThreadHttpSender::InFlight() const {
    std::lock_guard lock(mutex_);
    return inFlight_;
}

// Each success uses up one completion. With three completed and one already waited for, the next
// two calls return at once, so completions that came before the call are not missed.
bool ThreadHttpSender::WaitForCompletion(double maxSeconds) {
    std::unique_lock lock(mutex_);
    bool ok = completed_.wait_for(lock, std::chrono::duration<double>(maxSeconds),
                                  [&] { return completions_ > waitedCompletions_; });
    if (ok) ++waitedCompletions_;
    return ok;
}

}  // namespace Services

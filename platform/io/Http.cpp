/*
 * Sends HTTP requests through one libcurl multi handle, driven from the frames of the caller's
 * loop instead of a thread of its own. Start checks the request, sets up an easy handle and
 * registers the transfer under an id; Poll then moves the data, collects finished transfers and
 * completes their tasks. A timeout, a cancellation or the end of a loop takes a transfer out of
 * the same map, so whichever comes first decides the outcome. Each path removes the transfer and
 * releases its curl handles before completing its task, because the resumed code may call back
 * into the service. The map and the multi handle have no lock, so work on them belongs on the loop
 * thread.
 */
#include "io/Http.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <mutex>

#include "core/Event.h"
#include "core/Log.h"
#include "core/Loop.h"

namespace Io {

namespace {

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    // The size test comes first because std::equal reads as many characters from b as a has. The
    // casts matter because tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Returns the first match as a pointer into the list, valid only until the list is changed.
const std::string* FindIn(const std::vector<HttpHeader>& headers, std::string_view name) {
    for (const auto& h : headers)
        if (EqualsIgnoreCase(h.name, name)) return &h.value;
    return nullptr;
}

std::string Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
    return std::string(s);
}

// A header value or name with a line break would let a caller smuggle extra headers.
bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// libcurl's global setup must come before its other calls and run once, however many services are
// made.
void EnsureCurlGlobal() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct UrlParts {
    std::string scheme;
    std::string host;
};

// Uses libcurl's own parser, so the checks see the same host that the transfer will connect to. No
// default scheme is assumed: "example.com/x" fails. An IPv6 host comes back in brackets, and the
// scheme is lowercased for the comparisons made by callers.
bool ParseUrl(std::string_view url, UrlParts& out) {
    CURLU* h = curl_url();
    if (!h) return false;
    std::string text(url);
    bool ok = curl_url_set(h, CURLUPART_URL, text.c_str(), 0) == CURLUE_OK;
    char* part = nullptr;
    if (ok && curl_url_get(h, CURLUPART_SCHEME, &part, 0) == CURLUE_OK) {
        out.scheme = part;
        curl_free(part);
    } else {
        ok = false;
    }
    part = nullptr;
    if (ok && curl_url_get(h, CURLUPART_HOST, &part, 0) == CURLUE_OK) {
        out.host = part;
        curl_free(part);
    } else {
        ok = false;
    }
    curl_url_cleanup(h);
    for (auto& c : out.scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ok;
}

}  // namespace

// Overwrites the value of the first header whose name matches, keeping its place and spelling;
// otherwise appends a new one.
void HttpRequest::SetHeader(std::string_view name, std::string value) {
    for (auto& h : headers) {
        if (EqualsIgnoreCase(h.name, name)) {
            h.value = std::move(value);
            return;
        }
    }
    headers.push_back({std::string(name), std::move(value)});
}

const std::string* HttpRequest::FindHeader(std::string_view name) const { return FindIn(headers, name); }

void HttpRequest::SetBody(std::string_view text, std::string contentType) {
    SetBody(std::vector<std::uint8_t>(text.begin(), text.end()), std::move(contentType));
}

void HttpRequest::SetBody(std::vector<std::uint8_t> bytes, std::string contentType) {
    body = std::move(bytes);
    SetHeader("Content-Type", std::move(contentType));
}

const std::string* HttpResponse::FindHeader(std::string_view name) const { return FindIn(headers, name); }

bool IsLoopbackHost(std::string_view host) {
    if (EqualsIgnoreCase(host, "localhost")) return true;
    if (host == "[::1]" || host == "::1") return true;
    if (host.rfind("127.", 0) != 0) return false;
    // 127.0.0.0/8 in dotted-quad form only.
    int parts = 0;
    std::size_t i = 0;
    while (i <= host.size()) {
        std::size_t j = host.find('.', i);
        if (j == std::string_view::npos) j = host.size();
        auto piece = host.substr(i, j - i);
        // At most three digits get through, so stoi below can neither throw nor overflow.
        if (piece.empty() || piece.size() > 3 ||
            !std::all_of(piece.begin(), piece.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return false;
        if (std::stoi(std::string(piece)) > 255) return false;
        ++parts;
        i = j + 1;
    }
    return parts == 4;
}

// Returns the reason for refusal, or an empty string if the address may be used. Start applies it
// to the first address and CheckRedirect to each redirect target, so both follow one rule.
std::string CheckUrlAllowed(std::string_view url) {
    UrlParts parts;
    if (!ParseUrl(url, parts)) return "Malformed URL";
    if (parts.scheme == "https") return {};
    if (parts.scheme == "http" && IsLoopbackHost(parts.host)) return {};
    if (parts.scheme == "http") return "Plain http is allowed only to loopback";
    return "URL scheme not allowed: " + parts.scheme;
}

// ---------------------------------------------------------------------------------------------

struct CurlHttpService::Impl : std::enable_shared_from_this<Impl> {
    // One request in flight. curl keeps raw pointers to this object and to the request body, so it
    // lives on the heap and must not move until Release has run.
    struct Transfer {
        CURL* easy = nullptr;
        curl_slist* headerList = nullptr;
        HttpRequest request;
        HttpResponse response;
        Core::TaskCompletionSource<HttpResponse> completion;
        Core::Loop* loop = nullptr;
        Core::TimerId timeoutTimer = 0;
        Core::CancellationRegistration cancelRegistration;
        // Set by OnBody when it aborts, so that Poll can report the real cause instead of curl's
        // general write error.
        bool tooLarge = false;
        long blockStatus = 0;           // the status of the header block being read
        std::string refusedRedirect;    // why a redirect was not followed
        bool newHeaderBlock = true;
    };

    CURLM* multi = nullptr;
    std::map<std::uint64_t, std::unique_ptr<Transfer>> transfers;
    // Ids are not reused, so a late timer or cancellation for a finished transfer finds nothing in
    // the map.
    std::uint64_t nextId = 1;
    Core::Loop* scheduledOn = nullptr;
    // The service has a single pending poll, on scheduledOn; 0 means none is pending.
    Core::TimerId pollTimer = 0;
    // The loops that transfers started on, each told to say when it ends.
    std::map<Core::Loop*, Core::SubscriptionBag> watchedLoops;

    Impl() {
        EnsureCurlGlobal();
        multi = curl_multi_init();
    }
    ~Impl() {
        // The easy handles must leave the multi handle before it is cleaned up.
        for (auto& [id, t] : transfers) Release(*t);
        transfers.clear();  // dropping the completion sources cancels their tasks
        if (multi) curl_multi_cleanup(multi);
    }

    // Frees what curl and the loop hold for a transfer, without completing its task. Each field is
    // cleared, so a second call does nothing. The header list goes after the easy handle that
    // refers to it. Callers whose timer has fired or whose loop is ending set timeoutTimer to 0
    // first, so that Cancel is skipped.
    void Release(Transfer& t) {
        if (t.loop && t.timeoutTimer) t.loop->Cancel(t.timeoutTimer);
        t.timeoutTimer = 0;
        t.cancelRegistration.Dispose();
        if (t.easy) {
            curl_multi_remove_handle(multi, t.easy);
            curl_easy_cleanup(t.easy);
            t.easy = nullptr;
        }
        if (t.headerList) curl_slist_free_all(t.headerList);
        t.headerList = nullptr;
    }

    static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        std::size_t n = size * count;
        auto& body = t->response.body;
        // A limit of 0 means none. With a limit of 10 and 8 bytes held, a chunk of 2 is accepted
        // and a chunk of 3 aborts.
        if (t->request.maxResponseBytes && body.size() + n > t->request.maxResponseBytes) {
            t->tooLarge = true;
            return 0;  // aborts the transfer
        }
        body.insert(body.end(), data, data + n);
        return n;
    }

    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        std::size_t n = size * count;
        std::string_view line(data, n);
        if (line.rfind("HTTP/", 0) == 0) {
            // A new status line (redirect or interim answer): only the last block counts.
            t->response.headers.clear();
            const auto space = line.find(' ');
            // Takes the three characters after the first space: "HTTP/1.1 302 Found" gives 302.
            t->blockStatus = space == std::string_view::npos ? 0 : std::atol(std::string(line.substr(space + 1, 3)).c_str());
            return n;
        }
        auto colon = line.find(':');
        // The blank line that ends a block has no colon; returning n accepts it, where any other
        // count would abort the transfer.
        if (colon == std::string_view::npos || colon == 0) return n;
        HttpHeader header{Trim(line.substr(0, colon)), Trim(line.substr(colon + 1))};
        // Location counts as a redirect only with a 3xx status; in a 201 answer it is kept as an
        // ordinary header. Checking here stops the transfer before curl contacts the new address.
        if (t->blockStatus >= 300 && t->blockStatus <= 399 && EqualsIgnoreCase(header.name, "Location")) {
            // A redirect may only lead where the first address could have gone.
            t->refusedRedirect = CheckRedirect(t->easy, header.value);
            if (!t->refusedRedirect.empty()) return 0;  // aborts the transfer
        }
        t->response.headers.push_back(std::move(header));
        return n;
    }

    // Why the transfer may not follow `location` (relative to the address being answered), or nothing.
    static std::string CheckRedirect(CURL* easy, const std::string& location) {
        char* current = nullptr;
        curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &current);
        CURLU* h = curl_url();
        if (!h) return "Malformed redirect";
        std::string why = "Malformed redirect";
        char* target = nullptr;
        if (current && curl_url_set(h, CURLUPART_URL, current, 0) == CURLUE_OK &&
            curl_url_set(h, CURLUPART_URL, location.c_str(), 0) == CURLUE_OK &&
            curl_url_get(h, CURLUPART_URL, &target, 0) == CURLUE_OK) {
            why = CheckUrlAllowed(target);
            if (!why.empty()) why = "Redirect refused: " + why;
        }
        if (target) curl_free(target);
        curl_url_cleanup(h);
        return why;
    }

    // Call on a loop's thread, since the transfer is tied to Loop::Current(). A refused request
    // gives a finished task whose response carries the error text; a token already cancelled gives
    // a task holding OperationCanceledException.
    Core::Task<HttpResponse> Start(HttpRequest request, Core::CancellationToken token) {
        HttpResponse refused;
        if (auto why = CheckUrlAllowed(request.url); !why.empty()) {
            refused.error = why;
            return Core::FromResult(std::move(refused));
        }
        for (const auto& h : request.headers) {
            // A colon inside a name would move the point where the value starts: name "A:b" with
            // value "c" would go out as header "A" with value "b: c".
            if (h.name.empty() || HasLineBreak(h.name) || HasLineBreak(h.value) || h.name.find(':') != std::string::npos) {
                refused.error = "Invalid request header";
                return Core::FromResult(std::move(refused));
            }
        }
        // The method is written into the request line as it stands, where a space would end it
        // early.
        if (request.method.empty() || HasLineBreak(request.method) || request.method.find(' ') != std::string::npos) {
            refused.error = "Invalid request method";
            return Core::FromResult(std::move(refused));
        }
        if (token.IsCancellationRequested()) {
            return Core::Task<HttpResponse>::FromException(std::make_exception_ptr(Core::OperationCanceledException()));
        }

        auto transfer = std::make_unique<Transfer>();
        Transfer& t = *transfer;
        // The request moves to its final place before Configure, which gives curl pointers into
        // it.
        t.request = std::move(request);
        t.loop = &Core::Loop::Current();
        t.easy = curl_easy_init();
        if (!t.easy) {
            refused.error = "Could not create the transfer";
            return Core::FromResult(std::move(refused));
        }
        Configure(t);
        auto task = t.completion.TakeTask();
        const std::uint64_t id = nextId++;
        // The handle carries the id, not a pointer, so Poll finds the transfer through the map and
        // ignores one that is no longer there.
        curl_easy_setopt(t.easy, CURLOPT_PRIVATE, reinterpret_cast<void*>(static_cast<std::uintptr_t>(id)));
        curl_multi_add_handle(multi, t.easy);
        transfers.emplace(id, std::move(transfer));

        std::weak_ptr<Impl> weak = weak_from_this();
        WatchLoop(*t.loop);
        if (t.request.timeoutSeconds > 0) {
            t.timeoutTimer = t.loop->Schedule(
                t.request.timeoutSeconds,
                [weak, id] {
                    // Holding only a weak reference, a pending timer does not keep the service
                    // alive and does nothing once it is gone.
                    if (auto self = weak.lock()) self->FailTransfer(id, "Request timeout");
                },
                Core::TimeKind::Unscaled);
        }
        Core::Loop* loop = t.loop;
        t.cancelRegistration = token.Register([weak, id, loop] {
            auto cancel = [weak, id] {
                if (auto self = weak.lock()) self->CancelTransfer(id);
            };
            // Cancellation may be requested from another thread, but the map and the curl handles
            // may only be touched on the loop's thread, so the work is posted there.
            if (loop->IsLoopThread()) cancel();
            else loop->Post(cancel);
        });
        // A first perform now starts connecting without waiting a frame.
        int running = 0;
        curl_multi_perform(multi, &running);
        // A transfer that has already finished waits in curl's queue until Poll reads it, so its
        // task completes after Start has returned.
        SchedulePoll(*loop);
        return task;
    }

    void Configure(Transfer& t) {
        CURL* e = t.easy;
        const auto& r = t.request;
        UrlParts parts;
        ParseUrl(r.url, parts);
        const bool loopbackHttp = parts.scheme == "http";
        curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
        // Keeps curl from using signals for its timeouts, which does not work well in a program
        // with several threads.
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        // A request that starts on https stays on https: curl refuses even a redirect to loopback
        // http, which CheckUrlAllowed alone would accept.
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, loopbackHttp ? "http,https" : "https");
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, loopbackHttp ? "http,https" : "https");
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
        // The first check verifies the certificate chain, the second that the certificate is for
        // this host; neither replaces the other.
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
        // Lets curl stop early when the server announces too large a size. OnBody still counts the
        // bytes, for answers that state no length.
        if (r.maxResponseBytes)
            curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r.maxResponseBytes));
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Impl::OnBody);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Impl::OnHeader);
        curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);

        const bool hasBody = !r.body.empty();
        // HEAD needs NOBODY, since naming it as a custom method would leave curl waiting for a
        // body. The other methods, and a GET with a body, only set the method word here; the body
        // is attached below. Names are compared exactly, so "get" goes out as a custom method.
        if (r.method == "GET" && !hasBody) {
            curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
        } else if (r.method == "HEAD") {
            curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
        } else {
            curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, r.method.c_str());
        }
        const bool sendsBody = hasBody || r.method == "POST" || r.method == "PUT" || r.method == "PATCH";
        if (sendsBody) {
            // An empty POST still states Content-Length: 0.
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
            // curl keeps this pointer and copies nothing, so the body must stay unchanged until
            // Release. The length is given separately, so zero bytes in the body do not cut it
            // short.
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, hasBody ? reinterpret_cast<const char*>(r.body.data()) : "");
        }

        for (const auto& h : r.headers) {
            // curl reads "Name:" as an order to remove a header; "Name;" is its form for sending
            // one with an empty value.
            std::string line = h.value.empty() ? h.name + ";" : h.name + ": " + h.value;
            t.headerList = curl_slist_append(t.headerList, line.c_str());
        }
        // Drops the "Expect: 100-continue" that curl may add for larger bodies, which can delay
        // the body while it waits for an interim answer.
        t.headerList = curl_slist_append(t.headerList, "Expect:");
        // Without this curl would label the body as form data; a bare name removes that default.
        if (sendsBody && !r.FindHeader("Content-Type")) t.headerList = curl_slist_append(t.headerList, "Content-Type:");
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headerList);
    }

    void WatchLoop(Core::Loop& loop) {
        if (watchedLoops.contains(&loop)) return;
        std::weak_ptr<Impl> weak = weak_from_this();
        Core::Loop* ending = &loop;
        // The bag holds both subscriptions until ForgetLoop erases it; its presence in the map
        // also keeps a loop from being watched twice.
        Core::SubscriptionBag& watch = watchedLoops[ending];
        watch += loop.Ending().Subscribe([weak, ending] {
            if (auto self = weak.lock()) self->ForgetLoop(*ending);
        });
        // While a host waits for its next frame, answers are read as they come rather than a frame late.
        watch += loop.BetweenFrames().Subscribe([weak, ending](bool& busy) {
            auto self = weak.lock();
            if (!self || !self->HasTransfersOn(*ending)) return;
            self->Poll();
            // Keeps a true value set by another subscriber, and looks again after Poll because the
            // last transfer may just have ended.
            busy = busy || self->HasTransfersOn(*ending);
        });
    }

    bool HasTransfersOn(const Core::Loop& loop) const {
        for (const auto& [id, t] : transfers)
            if (t->loop == &loop) return true;
        return false;
    }

    // The loop is going: its transfers, its timers and its poll go with it. Nothing may later cancel
    // a timer on it, post to it or resume an awaiter through it, so the awaiters are resumed now, as
    // cancelled, the way the loop ends the awaiters of its own timers.
    void ForgetLoop(Core::Loop& loop) {
        // Resumed awaiters may drop the last outside reference to the service; this one keeps the
        // object alive until the function returns.
        auto keepAlive = shared_from_this();
        watchedLoops.erase(&loop);
        std::vector<std::unique_ptr<Transfer>> forgotten;
        for (auto it = transfers.begin(); it != transfers.end();) {
            if (it->second->loop == &loop) {
                forgotten.push_back(std::move(it->second));
                it = transfers.erase(it);
            } else {
                ++it;
            }
        }
        if (scheduledOn == &loop) {
            scheduledOn = nullptr;
            pollTimer = 0;  // dropped with the loop's timers
            // Transfers on other loops still need polling, so the poll moves to the loop of the
            // first one left.
            if (!transfers.empty()) SchedulePoll(*transfers.begin()->second->loop);
        }
        for (auto& t : forgotten) {
            // The timer goes with the loop, so its id is cleared to keep Release from cancelling
            // it there.
            t->timeoutTimer = 0;
            Release(*t);
        }
        // A separate pass, so that all the handles are released before any resumed code runs.
        for (auto& t : forgotten) t->completion.TrySetCanceled();
    }

    // Makes sure a poll is due on the next frame of the given loop. A poll already pending there
    // is kept; one pending on another loop is cancelled and moved, since one poll serves all
    // transfers.
    void SchedulePoll(Core::Loop& loop) {
        if (pollTimer && scheduledOn == &loop) return;
        if (pollTimer && scheduledOn) scheduledOn->Cancel(pollTimer);
        scheduledOn = &loop;
        std::weak_ptr<Impl> weak = weak_from_this();
        pollTimer = loop.NextFrame([weak] {
            if (auto self = weak.lock()) {
                // Cleared before polling; otherwise SchedulePoll, called from Poll, would take the
                // timer that just fired for a pending one and polling would stop.
                self->pollTimer = 0;
                self->Poll();
            }
        });
    }

    // Moves data for all transfers, then works in stages: take the finished ones out of the map,
    // fill in and release each, schedule the next poll, and only then complete the tasks.
    void Poll() {
        auto keepAlive = shared_from_this();
        int running = 0;
        curl_multi_perform(multi, &running);
        std::vector<std::pair<std::unique_ptr<Transfer>, CURLcode>> finished;
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            void* priv = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &priv);
            auto it = transfers.find(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(priv)));
            if (it == transfers.end()) continue;
            // The result code is copied because curl's message does not stay valid once its handle
            // is removed, which Release does later.
            finished.emplace_back(std::move(it->second), msg->data.result);
            transfers.erase(it);
        }
        for (auto& [t, code] : finished) {
            // Success here means that an answer arrived, whatever its status: a 404 gives status
            // 404 and no error text.
            if (code == CURLE_OK) {
                long status = 0;
                curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
                t->response.status = status;
            } else {
                t->response.status = 0;
                // When a callback aborts, curl reports only a write error, so the causes noted by
                // OnBody and OnHeader are looked at before curl's own text.
                t->response.error = t->tooLarge || code == CURLE_FILESIZE_EXCEEDED ? "Response too large"
                                    : !t->refusedRedirect.empty()                    ? t->refusedRedirect
                                                                                     : curl_easy_strerror(code);
                t->response.body.clear();
            }
            Release(*t);
        }
        if (!transfers.empty() && scheduledOn) SchedulePoll(*scheduledOn);
        // Completing may resume code that sends new requests or drops the service.
        for (auto& [t, code] : finished) t->completion.TrySetResult(std::move(t->response));
    }

    // Ends a transfer with an error response instead of an exception. It runs from the timeout
    // timer, whose id is cleared because it has already fired. An unknown id means the transfer
    // ended first, and nothing happens.
    void FailTransfer(std::uint64_t id, const std::string& error) {
        auto it = transfers.find(id);
        if (it == transfers.end()) return;
        auto t = std::move(it->second);
        transfers.erase(it);
        t->timeoutTimer = 0;
        Release(*t);
        HttpResponse response;
        response.error = error;
        t->completion.TrySetResult(std::move(response));
    }

    // Unlike a timeout, this ends the task as cancelled, and Release also cancels the timeout
    // timer that is still pending.
    void CancelTransfer(std::uint64_t id) {
        auto it = transfers.find(id);
        if (it == transfers.end()) return;
        auto t = std::move(it->second);
        transfers.erase(it);
        Release(*t);
        t->completion.TrySetCanceled();
    }
};

// The Impl must be owned by a shared_ptr, as its callbacks rely on weak_from_this and
// shared_from_this.
CurlHttpService::CurlHttpService() : impl_(std::make_shared<Impl>()) {}
CurlHttpService::~CurlHttpService() = default;

Core::Task<HttpResponse> CurlHttpService::SendAsync(HttpRequest request, Core::CancellationToken token) {
    return impl_->Start(std::move(request), std::move(token));
}

void CurlHttpService::Poll() { impl_->Poll(); }

// Blocks until a socket is ready or the time runs out. It delivers nothing itself; call Poll
// afterwards to read data and complete tasks.
void CurlHttpService::WaitForActivity(int milliseconds) {
    curl_multi_poll(impl_->multi, nullptr, 0, milliseconds, nullptr);
}

// A transfer counts until Poll collects it or it fails or is cancelled, even if curl has already
// finished with it.
std::size_t CurlHttpService::ActiveCount() const { return impl_->transfers.size(); }

CurlHttpService& CurlHttpService::Shared() {
    static CurlHttpService service;
    return service;
}

}  // namespace Io

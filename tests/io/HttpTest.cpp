/*
 * Runs the curl-based HTTP service against servers on the loopback interface and checks what its
 * callers receive. SendAsync returns a task, and the transfer advances while the test thread polls
 * the service or raises the loop's BetweenFrames. A loop is put in scope before requests are sent,
 * and its clock, not real time, decides when a request times out. Timeouts, refused addresses and
 * oversize answers arrive as a response with status 0 and an error text, while cancellation ends
 * the task as cancelled. The closing tests cover which addresses may be used at all.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "TestSupport.h"
#include "core/Cancellation.h"
#include "io/Http.h"

namespace {

using Io::HttpRequest;
using Io::HttpResponse;

// An httplib server on its own thread, with one route for each kind of answer the tests need. The
// mutex guards hanging_ and released_, which the handler threads share with the test thread.
class LoopbackServer {
public:
    LoopbackServer() {
        server_.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("X-Test", "yes");
            res.set_content("hi there", "text/plain");
        });
        server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("{\"error\":\"not found\"}", "application/json");
        });
        server_.Get("/redirect", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hello"); });
        // The target comes from the query, so a test chooses where the redirect leads.
        server_.Get("/away", [](const httplib::Request& req, httplib::Response& res) {
            res.set_redirect(req.get_param_value("to"));
        });
        server_.Get("/chunked", [](const httplib::Request& req, httplib::Response& res) {
            const std::size_t n = std::stoul(req.get_param_value("n"));
            // Called repeatedly with a growing offset, sending at most 64 KiB each time: n =
            // 100000 goes out as 65536 and then 34464 bytes, and done() ends the answer when the
            // sum reaches n. A chunked answer states no length in its headers.
            res.set_chunked_content_provider("application/octet-stream", [n](std::size_t offset, httplib::DataSink& sink) {
                const std::string piece(std::min<std::size_t>(64 * 1024, n - offset), 'x');
                sink.write(piece.data(), piece.size());
                if (offset + piece.size() == n) sink.done();
                return true;
            });
        });
        // Joins what arrived with bars, in the order method, content type, authorization, content
        // length, body. A header that was not sent leaves an empty field.
        auto echo = [](const httplib::Request& req, httplib::Response& res) {
            std::string text = req.method + "|" + req.get_header_value("Content-Type") + "|" +
                               req.get_header_value("Authorization") + "|" + req.get_header_value("Content-Length") +
                               "|" + req.body;
            res.set_content(text, "text/plain");
        };
        server_.Post("/echo", echo);
        server_.Put("/echo", echo);
        server_.Delete("/echo", echo);
        server_.Get("/hang", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(mutex_);
            // Counted before waiting, so a test can tell that the request has arrived. The wait
            // gives up the mutex, which lets HangingCount and the destructor take it meanwhile.
            ++hanging_;
            cv_.notify_all();
            cv_.wait(lock, [this] { return released_; });
            res.set_content("late", "text/plain");
        });
        server_.Get("/bytes", [](const httplib::Request& req, httplib::Response& res) {
            std::size_t n = std::stoul(req.get_param_value("n"));
            res.set_content(std::string(n, 'x'), "application/octet-stream");
        });
        // The system picks a free port, so no fixed number can clash with another program. Binding
        // before the thread starts means port_ is set before Url reads it.
        port_ = server_.bind_to_any_port("127.0.0.1");
        // The constructor then waits for the server to be running, so a test can send its first
        // request at once.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();
    }
    ~LoopbackServer() {
        {
            // Handlers parked in /hang must be let go before the join, or the server's thread
            // would wait for them without end. Setting the flag under the mutex keeps a handler
            // from missing the wake-up between its check and its sleep.
            std::lock_guard lock(mutex_);
            released_ = true;
        }
        cv_.notify_all();
        server_.stop();
        thread_.join();
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    httplib::Server& Server() { return server_; }
    int HangingCount() {
        std::lock_guard lock(mutex_);
        return hanging_;
    }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable cv_;
    int hanging_ = 0;
    bool released_ = false;
};

// Members are destroyed in reverse order: the service goes first, then the server, and the loop
// last, after the scope that refers to it.
class HttpTest : public ::testing::Test {
protected:
    Core::Loop loop;
    Core::LoopScope scope{loop};
    LoopbackServer server;
    Io::CurlHttpService http;

    HttpResponse Send(HttpRequest request) {
        auto task = http.SendAsync(std::move(request));
        IoTest::PumpUntilDone(loop, http, task);
        // EXPECT rather than ASSERT, because a fatal GoogleTest assertion can stand only in a
        // function returning void.
        EXPECT_TRUE(task.IsCompleted());
        return task.Get();
    }
    // Drives the transfers without moving the frame clock until the server holds a /hang request.
    void PumpUntilServerHolds() {
        // The bounded number of rounds turns a request that never arrives into a failed assertion
        // instead of an endless wait.
        for (int i = 0; i < 500 && server.HangingCount() == 0; ++i) {
            http.WaitForActivity(10);
            http.Poll();
        }
        ASSERT_GT(server.HangingCount(), 0);
    }
    static HttpRequest Make(std::string method, std::string url) {
        HttpRequest r;
        r.method = std::move(method);
        r.url = std::move(url);
        return r;
    }
};

TEST_F(HttpTest, GetReturnsStatusHeadersAndBody) {
    auto res = Send(Make("GET", server.Url("/hello")));
    EXPECT_EQ(res.status, 200);
    EXPECT_TRUE(res.IsSuccess());
    EXPECT_EQ(res.BodyText(), "hi there");
    // The two lookups differ in case from each other and from the X-Test that was sent, so header
    // names must match without regard to case.
    ASSERT_NE(res.FindHeader("x-test"), nullptr);
    EXPECT_EQ(*res.FindHeader("X-TEST"), "yes");
    EXPECT_TRUE(res.error.empty());
    EXPECT_EQ(http.ActiveCount(), 0u);
}

// A host waiting for its next frame raises the loop's BetweenFrames: the service reads its answers
// then, without a frame, and says it is busy only while a transfer is under way.
TEST_F(HttpTest, AnswersAreReadBetweenFramesWhileATransferIsUnderWay) {
    // The flag starts false and is passed to the listeners, so a true result means that one of
    // them reported work under way.
    auto between = [&] {
        bool busy = false;
        loop.BetweenFrames().Raise(busy);
        return busy;
    };
    auto task = http.SendAsync(Make("GET", server.Url("/hello")));
    // Compared again at the end: the answer must arrive without a single frame being counted.
    const std::uint64_t frames = loop.Clock().FrameCount();
    bool busy = true;
    for (int i = 0; i < 100000 && !task.IsCompleted(); ++i) {
        http.WaitForActivity(10);
        busy = between();
    }
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_EQ(task.Get().BodyText(), "hi there");
    // Still the reply from the last round of the loop, so the service must stop reporting work by
    // the round in which the task is found complete, not one later.
    EXPECT_FALSE(busy) << "busy with nothing under way";
    EXPECT_FALSE(between());
    EXPECT_EQ(loop.Clock().FrameCount(), frames);
}

TEST_F(HttpTest, NotFoundKeepsItsBody) {
    auto res = Send(Make("GET", server.Url("/missing")));
    EXPECT_EQ(res.status, 404);
    EXPECT_FALSE(res.IsSuccess());
    EXPECT_EQ(res.BodyText(), "{\"error\":\"not found\"}");
}

TEST_F(HttpTest, RedirectIsFollowedAndOnlyTheLastHeadersKept) {
    auto res = Send(Make("GET", server.Url("/redirect")));
    EXPECT_EQ(res.status, 200);
    EXPECT_EQ(res.BodyText(), "hi there");
    // Location belongs to the redirect answer, so finding it here would mean that headers of the
    // first answer leaked into the final one.
    EXPECT_EQ(res.FindHeader("Location"), nullptr);
}

TEST_F(HttpTest, RedirectIsFollowedOnlyWhereTheFirstAddressCouldGo) {
    const std::string port = server.Url("").substr(std::string("http://127.0.0.1:").size());
    struct Case {
        std::string to;
        bool followed;
    };
    const Case cases[] = {
        {"http://localhost:" + port + "/hello", true},
        // Plain http to an address that is not a loopback name, though it reaches this machine.
        {"http://0.0.0.0:" + port + "/hello", false},
        {"http://example.invalid/hello", false},
    };
    for (const auto& c : cases) {
        // Encoded so that the target's own colons and slashes pass through the query as data and
        // reach the handler unchanged.
        const auto res = Send(Make("GET", server.Url("/away?to=" + httplib::detail::encode_query_param(c.to))));
        if (c.followed) {
            EXPECT_EQ(res.status, 200) << c.to << " " << res.error;
            EXPECT_EQ(res.BodyText(), "hi there") << c.to;
        } else {
            EXPECT_EQ(res.status, 0) << c.to;
            // rfind starting at position 0 can match only at the beginning, which makes this a
            // prefix test; the rest of the message is left open.
            EXPECT_EQ(res.error.rfind("Redirect refused: ", 0), 0u) << c.to << " " << res.error;
            EXPECT_TRUE(res.body.empty());
        }
    }
}

TEST_F(HttpTest, AnswersHaveACapUnlessTheRequestSetsItsOwn) {
    // The two routes cover both ways of learning the size: /bytes announces its length in the
    // headers, while the size of /chunked shows only as the data arrives.
    for (const std::string route : {"/bytes", "/chunked"}) {
        const auto n = [&](std::size_t bytes) { return server.Url(route + "?n=" + std::to_string(bytes)); };
        // The cap is inclusive: one byte over the default fails and drops the body, while exactly
        // the default comes through whole.
        const auto over = Send(Make("GET", n(Io::DefaultMaxResponseBytes + 1)));
        EXPECT_EQ(over.status, 0) << route;
        EXPECT_EQ(over.error, "Response too large") << route;
        EXPECT_TRUE(over.body.empty()) << route;
        EXPECT_EQ(Send(Make("GET", n(Io::DefaultMaxResponseBytes))).body.size(), Io::DefaultMaxResponseBytes) << route;
        auto small = Make("GET", n(5000));
        small.maxResponseBytes = 1000;
        EXPECT_EQ(Send(std::move(small)).error, "Response too large") << route;
    }
}

TEST_F(HttpTest, MethodsSendBodyHeadersAndLength) {
    struct Case {
        const char* method;
        std::string body;
        std::string expected;
    };
    // The expected text follows the echo route's order. The first body is 7 bytes long, hence the
    // 7, and the DELETE without a body has an empty length field.
    const Case cases[] = {
        {"POST", "{\"a\":1}", "POST|application/json|Bearer tok|7|{\"a\":1}"},
        {"PUT", "xyz", "PUT|application/json|Bearer tok|3|xyz"},
        {"POST", "", "POST||Bearer tok|0|"},  // an empty POST still states its length, with no form type
        {"DELETE", "", "DELETE||Bearer tok||"},
    };
    for (const auto& c : cases) {
        auto req = Make(c.method, server.Url("/echo"));
        req.SetHeader("Authorization", "Bearer tok");
        // Skipped for empty bodies, since SetBody would also give a content type and these cases
        // expect none.
        if (!c.body.empty()) req.SetBody(c.body, "application/json");
        auto res = Send(std::move(req));
        EXPECT_EQ(res.status, 200) << c.method;
        EXPECT_EQ(res.BodyText(), c.expected) << c.method;
    }
}

TEST_F(HttpTest, ServerThatNeverAnswersGivesStatusZeroAfterTimeout) {
    auto req = Make("GET", server.Url("/hang"));
    req.timeoutSeconds = 0.5;
    auto task = http.SendAsync(std::move(req));
    // The clock stands still here, so none of the half second is used up before the server holds
    // the request.
    PumpUntilServerHolds();
    // 0.4 is under the limit of 0.5, and the further 0.2 brings the total to 0.6. The task
    // completes inside AdvanceTime, with no polling after it.
    loop.AdvanceTime(0.4);
    EXPECT_FALSE(task.IsCompleted());
    loop.AdvanceTime(0.2);
    ASSERT_TRUE(task.IsCompleted());
    auto res = task.Get();
    EXPECT_EQ(res.status, 0);
    EXPECT_EQ(res.error, "Request timeout");
    EXPECT_TRUE(res.body.empty());
    EXPECT_EQ(http.ActiveCount(), 0u);
}

TEST_F(HttpTest, ConnectionRefusedGivesStatusZeroWithErrorText) {
    // A port that was free a moment ago and is closed now.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays zero, which asks the system for a free one; getsockname then tells which it
    // chose. The socket never listens, so once it is closed a connection there is refused.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    const int port = ntohs(addr.sin_port);
    ::close(fd);
    auto res = Send(Make("GET", "http://127.0.0.1:" + std::to_string(port) + "/"));
    EXPECT_EQ(res.status, 0);
    EXPECT_FALSE(res.error.empty());
}

TEST_F(HttpTest, CancellationEndsTheTaskCancelled) {
    Core::CancellationSource cancel;
    auto task = http.SendAsync(Make("GET", server.Url("/hang")), cancel.Token());
    PumpUntilServerHolds();
    EXPECT_FALSE(task.IsCompleted());
    // Cancelling completes the task within this call: nothing polls the service or the loop before
    // the checks below.
    cancel.Cancel();
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_TRUE(task.IsCanceled());
    EXPECT_EQ(http.ActiveCount(), 0u);
    // A token cancelled before sending never starts a transfer.
    auto again = http.SendAsync(Make("GET", server.Url("/hello")), cancel.Token());
    EXPECT_TRUE(again.IsCanceled());
}

TEST_F(HttpTest, AnswerOverTheCapIsDropped) {
    auto req = Make("GET", server.Url("/bytes?n=5000"));
    req.maxResponseBytes = 1000;
    auto res = Send(std::move(req));
    EXPECT_EQ(res.status, 0);
    EXPECT_EQ(res.error, "Response too large");
    EXPECT_TRUE(res.body.empty());
    // An answer of exactly the cap is accepted; 5000 bytes against the same cap of 1000 was not.
    auto ok = Make("GET", server.Url("/bytes?n=1000"));
    ok.maxResponseBytes = 1000;
    EXPECT_EQ(Send(std::move(ok)).body.size(), 1000u);
}

TEST_F(HttpTest, ManyConcurrentRequestsAllComplete) {
    std::vector<Core::Task<HttpResponse>> tasks;
    // Each request asks for a different size, 1 to 8 bytes, so answers handed to the wrong task
    // would show.
    for (int i = 0; i < 8; ++i) tasks.push_back(http.SendAsync(Make("GET", server.Url("/bytes?n=" + std::to_string(i + 1)))));
    auto all = Core::WhenAll(std::move(tasks));
    IoTest::PumpUntilDone(loop, http, all);
    ASSERT_TRUE(all.IsCompleted());
    auto results = all.Get();
    // WhenAll gives the results in the order of the tasks, whatever order the transfers finished
    // in.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(results[static_cast<std::size_t>(i)].body.size(), static_cast<std::size_t>(i + 1));
}

// Takes connections and reads their requests, but never answers; its peers see it hang up when it closes.
class SilentServer {
public:
    SilentServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Once the socket listens, the system completes connections by itself, so a client can
        // connect and send before accept is called. If either call fails, port_ stays 0.
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && ::listen(listener_, 4) == 0) {
            socklen_t len = sizeof addr;
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
            port_ = ntohs(addr.sin_port);
        }
    }
    ~SilentServer() { Close(); }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    // Drives the service's transfers (without moving any clock) until a whole request has arrived.
    bool AwaitRequest(Io::CurlHttpService& http) {
        // Service and server take turns on this one thread, so neither side may block for long.
        // The limit on rounds ends the wait if no request comes.
        for (int i = 0; i < 500; ++i) {
            http.WaitForActivity(10);
            http.Poll();
            // Accepted only when a connection is waiting, because accept on this blocking socket
            // would otherwise stop the thread that drives the client. Only the first connection is
            // taken.
            if (client_ < 0 && Readable(listener_)) client_ = ::accept(listener_, nullptr, nullptr);
            while (client_ >= 0 && Readable(client_)) {
                char buffer[1024];
                const auto n = ::recv(client_, buffer, sizeof buffer, 0);
                // Zero means that the peer closed and a negative value that the read failed;
                // either way there is nothing to append.
                if (n <= 0) break;
                received_.append(buffer, static_cast<std::size_t>(n));
            }
            // The blank line ends the headers, and for a GET without a body that is the whole
            // request. Searching the collected text also finds it when it was split between two
            // reads.
            if (received_.find("\r\n\r\n") != std::string::npos) return true;
        }
        return false;
    }

    void Close() {
        // Going through pointers lets each descriptor be reset to -1, so the destructor does
        // nothing more after an explicit Close.
        for (int* fd : {&client_, &listener_}) {
            if (*fd >= 0) ::close(*fd);
            *fd = -1;
        }
    }

private:
    static bool Readable(int fd) {
        // A timeout of zero makes poll answer at once. For the listening socket, readable means
        // that a connection is waiting to be accepted.
        pollfd p{fd, POLLIN, 0};
        return ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
    }

    int listener_ = -1;
    int client_ = -1;
    int port_ = 0;
    std::string received_;
};

// Awaits a request as a caller does, noting how it ended.
Core::Task<void> NoteOutcome(Core::Task<HttpResponse> request, std::string& outcome) {
    try {
        // The outcome is written through a reference after the wait, so the caller's string must
        // outlive this coroutine.
        HttpResponse response = co_await request;
        outcome = "status " + std::to_string(response.status);
    } catch (const Core::OperationCanceledException&) {
        outcome = "cancelled";
    }
}

// One way for a loop to end under a waiting transfer. A timeoutSeconds of 0 sets no time limit,
// and cancelAfterLoopEnded fires the token when the transfer is already gone.
struct LoopEndCase {
    const char* name;
    double timeoutSeconds;
    bool cancelAfterLoopEnded;
};

// The service outlives the loops it serves (as the process-wide one does): a transfer still waiting
// when its loop ends goes with that loop, and the next loop's requests go through. The loops live on
// the heap so that any later touch of an ended one is a use-after-free the sanitizer reports.
class HttpLoopEnd : public ::testing::TestWithParam<LoopEndCase> {
protected:
    // One server answers and the other stays silent, so the first request is sure to be waiting
    // when its loop ends and the second can succeed.
    LoopbackServer answering;
    SilentServer silent;
    Io::CurlHttpService http;
};

TEST_P(HttpLoopEnd, TransferStillWaitingGoesWithItsLoopAndTheNextLoopIsServed) {
    const LoopEndCase& c = GetParam();
    Core::CancellationSource cancel;
    // Declared outside the block because both are read after the loop has ended, and the string
    // before the task so that it is destroyed later.
    std::string outcome;
    Core::Task<void> caller;
    {
        auto loop = std::make_unique<Core::Loop>();
        Core::LoopScope scope(*loop);
        HttpRequest request;
        request.url = silent.Url("/wait");
        request.timeoutSeconds = c.timeoutSeconds;
        caller = NoteOutcome(http.SendAsync(std::move(request), cancel.Token()), outcome);
        // Ensures that the request has reached the peer, so the loop ends under a transfer in
        // progress and not one yet to connect.
        ASSERT_TRUE(silent.AwaitRequest(http));
        ASSERT_EQ(http.ActiveCount(), 1u);
        EXPECT_EQ(outcome, "");
    }
    // Its caller is resumed as cancelled while the loop ends, as the awaiters of the loop's own timers are.
    EXPECT_EQ(http.ActiveCount(), 0u);
    EXPECT_TRUE(caller.IsCompleted());
    EXPECT_EQ(outcome, "cancelled");
    // The token now refers to a transfer that has already ended, so cancelling must change nothing
    // and must not reach the destroyed loop.
    if (c.cancelAfterLoopEnded) cancel.Cancel();
    // The peer hangs up only now: nothing of the old transfer may wake on the next loop.
    silent.Close();

    auto loop = std::make_unique<Core::Loop>();
    Core::LoopScope scope(*loop);
    HttpRequest next;
    next.url = answering.Url("/hello");
    next.timeoutSeconds = c.timeoutSeconds;
    auto task = http.SendAsync(std::move(next));
    IoTest::PumpUntilDone(*loop, http, task);
    ASSERT_TRUE(task.IsCompleted());
    auto response = task.Get();
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.BodyText(), "hi there");
    // Checked again after the second loop has run: a late wake-up of the old request would have
    // rewritten it.
    EXPECT_EQ(outcome, "cancelled");
    EXPECT_EQ(http.ActiveCount(), 0u);
}

// The last argument names each case in the test output; GoogleTest accepts only letters, digits
// and underscores there, hence names without spaces.
INSTANTIATE_TEST_SUITE_P(Cases, HttpLoopEnd,
                         ::testing::Values(LoopEndCase{"NoTimeLimit", 0, false},
                                           LoopEndCase{"TokenCancelledAfterTheLoopEnded", 0, true},
                                           LoopEndCase{"TimeLimitSet", 5.0, false}),
                         [](const ::testing::TestParamInfo<LoopEndCase>& info) { return std::string(info.param.name); });

TEST(HttpPolicy, OnlyHttpsOrLoopbackHttpIsAllowed) {
    struct Case {
        const char* url;
        bool allowed;
    };
    const Case cases[] = {
        {"https://example.com/a", true},
        {"http://127.0.0.1:8080/x", true},
        {"http://localhost/x", true},
        {"http://[::1]:99/", true},
        {"http://127.9.8.7/", true},
        {"http://example.com/", false},
        {"http://127.0.0.1.evil.example/", false},
        {"http://1270.0.0.1/", false},
        {"file:///etc/passwd", false},
        {"ftp://example.com/x", false},
        {"not a url", false},
        {"", false},
    };
    // CheckUrlAllowed returns a text that is empty when the address is allowed.
    for (const auto& c : cases) EXPECT_EQ(Io::CheckUrlAllowed(c.url).empty(), c.allowed) << c.url;
}

TEST(HttpPolicy, RefusedRequestsCompleteAtOnceWithoutNetwork) {
    Core::Loop loop;
    Core::LoopScope scope(loop);
    Io::CurlHttpService http;
    HttpRequest plain;
    plain.url = "http://example.com/";
    auto t1 = http.SendAsync(plain);
    // Complete straight after SendAsync, with no polling between, so the refusal is decided before
    // a transfer begins.
    ASSERT_TRUE(t1.IsCompleted());
    auto r1 = t1.Get();
    EXPECT_EQ(r1.status, 0);
    EXPECT_FALSE(r1.error.empty());

    HttpRequest smuggled;
    smuggled.url = "https://example.com/";
    // A line break inside the value would end this header and turn X-Injected into one of its own,
    // so the request is refused as a whole.
    smuggled.SetHeader("X-A", "1\r\nX-Injected: 2");
    auto t2 = http.SendAsync(smuggled);
    ASSERT_TRUE(t2.IsCompleted());
    EXPECT_EQ(t2.Get().error, "Invalid request header");
    EXPECT_EQ(http.ActiveCount(), 0u);
}

}  // namespace

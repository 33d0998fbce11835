#pragma once
// Helpers of the services tests: a scratch folder, a scripted HTTP sender and loop pumping.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/Loop.h"
#include "core/Task.h"
#include "services/net/HttpSender.h"
#include "support/TempDir.h"

namespace ServicesTest {

using TempFolder = TestSupport::TempDir;

// Records every request; each stays in flight until the test answers it.
class ScriptedSender final : public Services::IHttpSender {
public:
    struct Pending {
        Services::HttpRequestData request;
        Core::TaskCompletionSource<Services::HttpResult> source;
    };

    Core::Task<Services::HttpResult> SendAsync(Services::HttpRequestData request) override {
        sent.push_back(request);
        pending.push_back(std::make_unique<Pending>(Pending{std::move(request), {}}));
        auto& task = pending.back()->source.GetTask();
        auto result = co_await task;
        co_return result;
    }
    Services::HttpResult SendBlocking(Services::HttpRequestData request, double) override {
        blocking.push_back(std::move(request));
        Services::HttpResult r;
        r.status = blockingStatus;
        if (r.status != 200) r.error = "HTTP/1.1 " + std::to_string(r.status);
        return r;
    }
    // Answers the oldest request in flight.
    void Answer(long status, std::string body = "{}") {
        ASSERT_FALSE(pending.empty());
        auto p = std::move(pending.front());
        pending.erase(pending.begin());
        Services::HttpResult r;
        r.status = status;
        r.body = std::move(body);
        if (status < 200 || status > 299) r.error = status == 0 ? "Couldn't connect to server" : "HTTP/1.1 " + std::to_string(status);
        lastError = r.error;
        p->source.TrySetResult(std::move(r));
    }
    std::string Body(std::size_t i) const { return std::string(sent.at(i).body.begin(), sent.at(i).body.end()); }

    std::vector<Services::HttpRequestData> sent;
    std::vector<Services::HttpRequestData> blocking;
    std::string lastError;  // of the last answer given
    std::vector<std::unique_ptr<Pending>> pending;
    long blockingStatus = 200;
};

// Runs the loop until `done` holds, waiting for the real sender's answers (bounded, no sleeps).
template <class Done>
bool PumpUntil(Core::Loop& loop, Services::ThreadHttpSender& sender, Done done, double maxSeconds = 10.0) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
    loop.Tick(1.0 / 60);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        sender.WaitForCompletion(0.05);
        loop.Tick(1.0 / 60);
    }
    return true;
}

}  // namespace ServicesTest

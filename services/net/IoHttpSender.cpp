/*
 * Adapts the services' request and result types to the engine's HTTP service. SendAsync converts,
 * awaits and converts back, while SendBlocking starts the same kind of transfer and drives curl
 * itself until the answer or the deadline.
 */
#include "services/net/IoHttpSender.h"

#include <chrono>

namespace Services {

Io::HttpRequest IoHttpSender::ToIoRequest(HttpRequestData request) {
    Io::HttpRequest io;
    io.method = std::move(request.method);
    io.url = std::move(request.url);
    for (auto& [name, value] : request.headers) io.headers.push_back({std::move(name), std::move(value)});
    io.body = std::move(request.body);
    io.timeoutSeconds = request.timeoutSeconds;
    return io;
}

HttpResult IoHttpSender::FromIoResponse(const Io::HttpResponse& response) {
    HttpResult result;
    result.status = response.status;
    result.body = response.BodyText();
    result.error = response.error;
    // A transfer error keeps its own text; the status line is filled in only when there is none.
    if (result.error.empty() && !response.IsSuccess()) result.error = "HTTP/1.1 " + std::to_string(response.status);
    return result;
}

Core::Task<HttpResult> IoHttpSender::SendAsync(HttpRequestData request) {
    auto send = service_.SendAsync(ToIoRequest(std::move(request)));
    Io::HttpResponse response = co_await send;
    co_return FromIoResponse(response);
}

HttpResult IoHttpSender::SendBlocking(HttpRequestData request, double maxSeconds) {
    if (!curl_) {
        HttpResult refused;
        refused.error = "No blocking transfer available";
        return refused;
    }
    // A 60 s request with 2 s allowed is sent with a 2 s limit.
    request.timeoutSeconds = std::min(request.timeoutSeconds, maxSeconds);
    auto task = service_.SendAsync(ToIoRequest(std::move(request)));
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
    // The caller's thread is held here, so the frame loop cannot poll the transfer. Without these
    // calls the task would not progress before the deadline.
    while (!task.IsCompleted() && std::chrono::steady_clock::now() < deadline) {
        curl_->WaitForActivity(10);
        curl_->Poll();
    }
    HttpResult result;
    if (!task.IsCompleted()) {
        result.error = "Timed out";
        return result;
    }
    try {
        // Get rethrows a failure stored in the task, which becomes an ordinary error result.
        return FromIoResponse(task.Get());
    } catch (const std::exception& e) {
        result.error = e.what();
        return result;
    }
}

}  // namespace Services

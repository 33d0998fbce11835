#pragma once
// One plain HTTP GET on a loop of its own, pumped by hand until the answer is in (loopback tests).
#include <stdexcept>
#include <string>

#include "core/Loop.h"
#include "io/Http.h"

namespace TestSupport {

inline Io::HttpResponse GetOnce(const std::string& url, double timeoutSeconds = 60) {
    Core::Loop loop;
    Core::LoopScope scope{loop};
    Io::CurlHttpService http;
    Io::HttpRequest request;
    request.url = url;
    request.timeoutSeconds = timeoutSeconds;
    auto task = http.SendAsync(std::move(request));
    for (int i = 0; i < 100000 && !task.IsCompleted(); ++i) {
        http.WaitForActivity(2);
        loop.Tick(1.0 / 600.0);
    }
    if (!task.IsCompleted()) throw std::runtime_error("request did not complete: " + url);
    return task.Get();
}

}  // namespace TestSupport

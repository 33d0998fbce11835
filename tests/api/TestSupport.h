/*
 * Helpers for tests that run tasks by hand: one ticks a loop until a task is done and hands back
 * its result, one keeps log lines for searching, and one builds a token pair.
 */
#pragma once
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "api/client/AuthenticationService.h"
#include "api/client/ScriptedHttpClient.h"
#include "core/Loop.h"

namespace ApiTest {

// Pumps the loop until the task completes (bounded; a stuck task fails the test, never hangs it).
template <class T>
T Await(Core::Loop& loop, Core::Task<T>& task, int maxFrames = 2000) {
    // A tick is 1/60 s, so the default 2000 frames allow about 33 simulated seconds; a task that
    // is already complete costs no tick.
    for (int i = 0; i < maxFrames && !task.IsCompleted(); ++i) loop.Tick(1.0 / 60.0);
    if (!task.IsCompleted()) throw std::runtime_error("task did not complete");
    return task.Get();
}
template <class T>
T Await(Core::Loop& loop, Core::Task<T>&& task, int maxFrames = 2000) {
    return Await(loop, task, maxFrames);
}

// A logger that keeps its lines.
class CaptureLogger : public API::Client::IClientLogger {
public:
    // Lines are redacted before they are stored, so Contains searches the redacted text.
    void Info(const std::string& message) override { lines.push_back(API::Client::SensitiveDataRedactor::Redact(message)); }
    std::vector<std::string> lines;
    bool Contains(const std::string& s) const {
        for (const auto& l : lines)
            if (l.find(s) != std::string::npos) return true;
        return false;
    }
};

inline API::Contracts::JwtTokens Tokens(int userId, const std::string& access, const std::string& refresh) {
    API::Contracts::JwtTokens t;
    t.userId = userId;
    t.accessToken.token = access;
    t.refreshToken.token = refresh;
    return t;
}

}  // namespace ApiTest

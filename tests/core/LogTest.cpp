/*
 * Checks that log lines reach every live capture with the right level and text, also from several
 * threads at once. Stderr output is switched off around the logging and is a global setting, so
 * each test turns it on again.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "core/Log.h"

using namespace Core;

TEST(Log, CaptureRecordsLevelsPrefixesAndExceptions) {
    Log::SetStderrEnabled(false);
    LogCapture capture;
    Logger zendesk("[Zendesk] ");
    zendesk.Warning("no credential");
    Log::Info("plain");
    Log::Exception(std::runtime_error("bad"), "while loading");
    // Restored before the ASSERT below, which would leave the test early on failure.
    Log::SetStderrEnabled(true);
    auto lines = capture.Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, "[Zendesk] no credential");
    EXPECT_EQ(lines[0].level, LogLevel::Warning);
    EXPECT_EQ(lines[2].text, "while loading: bad");
    EXPECT_EQ(capture.Count(LogLevel::Exception), 1u);
}

TEST(Log, LinesFromManyThreadsAreAllCaptured) {
    Log::SetStderrEnabled(false);
    LogCapture capture;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 100; ++i) Log::Info("x");
        });
    // The count is final only after all joins: 8 threads times 100 lines is 800.
    for (auto& t : threads) t.join();
    Log::SetStderrEnabled(true);
    EXPECT_EQ(capture.Count(LogLevel::Info), 800u);
}

TEST(Log, NestedCapturesBothSeeLines) {
    Log::SetStderrEnabled(false);
    LogCapture outer;
    {
        LogCapture inner;
        Log::Error("e");
        EXPECT_EQ(inner.Lines().size(), 1u);
    }
    Log::SetStderrEnabled(true);
    EXPECT_EQ(outer.Lines().size(), 1u);
}

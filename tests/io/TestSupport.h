#pragma once
// Shared helpers for the I/O tests: a temporary folder and a loop that pumps until a task ends.
#include <filesystem>
#include <string>

#include "core/Loop.h"
#include "core/Task.h"
#include "io/Http.h"
#include "support/TempDir.h"

namespace IoTest {

using TempDir = TestSupport::TempDir;

// Frames until the task ends; the waits are for socket activity, not for time to pass.
template <class T>
void PumpUntilDone(Core::Loop& loop, Io::CurlHttpService& http, Core::Task<T>& task, int maxFrames = 500) {
    for (int i = 0; i < maxFrames && !task.IsCompleted(); ++i) {
        http.WaitForActivity(20);
        loop.AdvanceFrames(1);
    }
}

}  // namespace IoTest

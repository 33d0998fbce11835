#pragma once
// Shared helpers for the I/O tests: a temporary folder and a loop that pumps until a task ends.
#include <filesystem>
#include <random>
#include <string>

#include "core/Loop.h"
#include "core/Task.h"
#include "io/Http.h"

namespace IoTest {

class TempDir {
public:
    TempDir() {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() / ("zorva-io-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Frames until the task ends; the waits are for socket activity, not for time to pass.
template <class T>
void PumpUntilDone(Core::Loop& loop, Io::CurlHttpService& http, Core::Task<T>& task, int maxFrames = 500) {
    for (int i = 0; i < maxFrames && !task.IsCompleted(); ++i) {
        http.WaitForActivity(20);
        loop.AdvanceFrames(1);
    }
}

}  // namespace IoTest

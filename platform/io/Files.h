#pragma once
// Whole-file reads and writes (also off the main thread), atomic replacement and listings with times.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/AtomicFile.h"
#include "core/Task.h"
#include "io/BackgroundWorker.h"

namespace Io {

class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace Files {

std::vector<std::uint8_t> ReadAllBytes(const std::filesystem::path& path);  // throws FileError
std::string ReadAllText(const std::filesystem::path& path);                  // throws FileError
void WriteAllBytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
void WriteAllText(const std::filesystem::path& path, std::string_view text);

using Flush = Core::Flush;

// Writes a temporary file beside `path`, flushes it to disk (unless `flush` defers that to a later
// FlushFileSystem), then renames it over `path`, so a reader sees either the old or the new content.
// `mode` is the new file's permission bits.
void WriteAtomic(const std::filesystem::path& path, std::span<const std::uint8_t> bytes, unsigned mode = 0644,
                 Flush flush = Flush::Durable);
void WriteAtomic(const std::filesystem::path& path, std::string_view text, unsigned mode = 0644);
// The temporary name WriteAtomic uses for `path`.
std::filesystem::path TemporaryPathFor(const std::filesystem::path& path);

// Called after the temporary file is written and before the rename (tests simulate a crash by
// throwing from it). Empty by default.
void SetBeforeRenameHookForTests(std::function<void(const std::filesystem::path& temporary)> hook);

// Run on the given worker; the task resumes on the calling loop. Failures arrive as FileError.
Core::Task<std::vector<std::uint8_t>> ReadAllBytesAsync(std::filesystem::path path,
                                                        BackgroundWorker& worker = BackgroundWorker::Shared());
Core::Task<std::string> ReadAllTextAsync(std::filesystem::path path, BackgroundWorker& worker = BackgroundWorker::Shared());
Core::Task<void> WriteAllBytesAsync(std::filesystem::path path, std::vector<std::uint8_t> bytes,
                                    BackgroundWorker& worker = BackgroundWorker::Shared());
Core::Task<void> WriteAllBytesAsync(std::filesystem::path path, std::vector<std::uint8_t> bytes, Flush flush,
                                    BackgroundWorker& worker = BackgroundWorker::Shared());
// Flushes every written file of the file system that holds `folder`: one flush for a batch of
// deferred writes, before whatever marks the batch complete.
Core::Task<void> FlushFileSystemAsync(std::filesystem::path folder, BackgroundWorker& worker = BackgroundWorker::Shared());

struct DirectoryEntry {
    std::string name;
    std::filesystem::path path;
    bool isDirectory = false;
    std::uintmax_t size = 0;
    std::chrono::system_clock::time_point creationTime;  // birth time where the file system keeps it, else change time
    std::chrono::system_clock::time_point lastWriteTime;
};

// The entries of a folder, sorted by name; an absent folder lists as empty.
std::vector<DirectoryEntry> ListDirectory(const std::filesystem::path& folder);

}  // namespace Files
}  // namespace Io

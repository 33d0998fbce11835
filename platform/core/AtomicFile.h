#pragma once
// Replacing a file so that a crash or a kill at any moment leaves either the old or the new content.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <system_error>

namespace Core {

class FileWriteError : public std::filesystem::filesystem_error {
public:
    using std::filesystem::filesystem_error::filesystem_error;
};

// Durable: the file and its folder are flushed to disk before the call returns. Deferred: the rename
// is atomic but nothing is flushed; for a batch of files whose caller flushes the file system once
// (FlushFileSystem) before it records the batch as done, so a crash can leave no half-flushed file behind
// that record.
enum class Flush { Durable, Deferred };

// Writes `temporary`, flushes it to disk, renames it over `path` and flushes the folder. `mode` is
// the new file's permission bits (whatever the umask). `beforeRename`, when set, runs between the
// flush and the rename. Throws FileWriteError naming the failed step, the file and the system's reason.
void WriteFileAtomic(const std::filesystem::path& path, const std::filesystem::path& temporary,
                     std::span<const std::uint8_t> bytes, unsigned mode,
                     const std::function<void(const std::filesystem::path&)>& beforeRename = {},
                     Flush flush = Flush::Durable);

// Flushes every written file of the file system that holds `folder` (FileWriteError on failure).
void FlushFileSystem(const std::filesystem::path& folder);

}  // namespace Core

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

// Writes `temporary`, flushes it to disk, renames it over `path` and flushes the folder. `mode` is
// the new file's permission bits (whatever the umask). `beforeRename`, when set, runs between the
// flush and the rename. Throws FileWriteError naming the failed step, the file and the system's reason.
void WriteFileAtomic(const std::filesystem::path& path, const std::filesystem::path& temporary,
                     std::span<const std::uint8_t> bytes, unsigned mode,
                     const std::function<void(const std::filesystem::path&)>& beforeRename = {});

}  // namespace Core

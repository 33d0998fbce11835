/*
 * Writes the bytes to a temporary file and renames it over the target, so the path leads to the
 * old content or the new. A failed write, flush, close or rename removes the temporary and throws
 * with that step's errno. A Durable write flushes the file before the rename and the folder after
 * it; a Deferred one does neither.
 */
#include "core/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace Core {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void Fail(const std::string& what, const fs::path& path, int error) {
    throw FileWriteError(what, path, std::error_code(error, std::generic_category()));
}

void SyncFolder(const fs::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

void WriteFileAtomic(const fs::path& path, const fs::path& temporary, std::span<const std::uint8_t> bytes, unsigned mode,
                     const std::function<void(const fs::path&)>& beforeRename, Flush flush) {
    ::unlink(temporary.c_str());  // a stale one may carry other permissions
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd < 0) Fail("Cannot create", temporary, errno);
    ::fchmod(fd, static_cast<mode_t>(mode));
    // errno is saved first because close and unlink may overwrite it.
    auto abandon = [&](const char* what) {
        const int saved = errno;
        if (fd >= 0) ::close(fd);
        ::unlink(temporary.c_str());
        Fail(what, temporary, saved);
    };
    std::size_t written = 0;
    // A write may take fewer bytes than asked: if 4096 of 10000 go through, the next pass offers
    // the other 5904 from offset 4096.
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) abandon("Cannot write");
        written += static_cast<std::size_t>(n);
    }
    if (flush == Flush::Durable && ::fsync(fd) != 0) abandon("Cannot flush");
    const int closed = ::close(fd);
    // Keeps abandon from closing the descriptor a second time when this close has failed.
    fd = -1;
    if (closed != 0) abandon("Cannot flush");
    if (beforeRename) beforeRename(temporary);
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int saved = errno;
        ::unlink(temporary.c_str());
        Fail("Cannot replace", path, saved);
    }
    if (flush == Flush::Durable) SyncFolder(path.parent_path());
}

void FlushFileSystem(const fs::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) Fail("Cannot open", folder, errno);
    if (::syncfs(fd) != 0) {
        const int saved = errno;
        ::close(fd);
        Fail("Cannot flush", folder, saved);
    }
    ::close(fd);
}

}  // namespace Core

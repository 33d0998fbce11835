#include "io/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <mutex>

namespace Io::Files {

namespace fs = std::filesystem;

namespace {

std::mutex hookMutex;
std::function<void(const fs::path&)> beforeRename;

[[noreturn]] void ThrowErrno(const std::string& what, const fs::path& path) {
    throw FileError(what + " '" + path.string() + "': " + std::strerror(errno));
}

std::chrono::system_clock::time_point FromTimespec(std::int64_t seconds, std::uint32_t nanoseconds) {
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::seconds(seconds) +
                                                                        std::chrono::nanoseconds(nanoseconds)));
}

void SyncFolder(const fs::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

std::vector<std::uint8_t> ReadAllBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) ThrowErrno("Cannot open", path);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) ThrowErrno("Cannot read", path);
    return bytes;
}

std::string ReadAllText(const fs::path& path) {
    auto bytes = ReadAllBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

void WriteAllBytes(const fs::path& path, std::span<const std::uint8_t> bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) ThrowErrno("Cannot create", path);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) ThrowErrno("Cannot write", path);
}

void WriteAllText(const fs::path& path, std::string_view text) {
    WriteAllBytes(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

fs::path TemporaryPathFor(const fs::path& path) {
    fs::path p = path;
    p += ".tmp";
    return p;
}

void SetBeforeRenameHookForTests(std::function<void(const fs::path&)> hook) {
    std::lock_guard lock(hookMutex);
    beforeRename = std::move(hook);
}

void WriteAtomic(const fs::path& path, std::span<const std::uint8_t> bytes, unsigned mode) {
    const fs::path temporary = TemporaryPathFor(path);
    ::unlink(temporary.c_str());  // a stale one may carry other permissions
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd < 0) ThrowErrno("Cannot create", temporary);
    ::fchmod(fd, static_cast<mode_t>(mode));  // regardless of the umask
    std::size_t written = 0;
    while (written < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            int saved = errno;
            ::close(fd);
            ::unlink(temporary.c_str());
            errno = saved;
            ThrowErrno("Cannot write", temporary);
        }
        written += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        int saved = errno;
        ::unlink(temporary.c_str());
        errno = saved;
        ThrowErrno("Cannot flush", temporary);
    }
    std::function<void(const fs::path&)> hook;
    {
        std::lock_guard lock(hookMutex);
        hook = beforeRename;
    }
    if (hook) hook(temporary);
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        int saved = errno;
        ::unlink(temporary.c_str());
        errno = saved;
        ThrowErrno("Cannot replace", path);
    }
    SyncFolder(path.parent_path());
}

void WriteAtomic(const fs::path& path, std::string_view text, unsigned mode) {
    WriteAtomic(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), mode);
}

namespace {
template <class T, class F>
Core::Task<T> RunOnWorker(BackgroundWorker& worker, F work) {
    auto source = std::make_shared<Core::TaskCompletionSource<T>>();
    auto task = source->TakeTask();
    worker.Enqueue([source, work = std::move(work)]() mutable {
        try {
            if constexpr (std::is_void_v<T>) {
                work();
                source->TrySetResult();
            } else {
                source->TrySetResult(work());
            }
        } catch (...) {
            source->TrySetException(std::current_exception());
        }
    });
    return task;
}
}  // namespace

Core::Task<std::vector<std::uint8_t>> ReadAllBytesAsync(fs::path path, BackgroundWorker& worker) {
    return RunOnWorker<std::vector<std::uint8_t>>(worker, [path = std::move(path)] { return ReadAllBytes(path); });
}

Core::Task<std::string> ReadAllTextAsync(fs::path path, BackgroundWorker& worker) {
    return RunOnWorker<std::string>(worker, [path = std::move(path)] { return ReadAllText(path); });
}

Core::Task<void> WriteAllBytesAsync(fs::path path, std::vector<std::uint8_t> bytes, BackgroundWorker& worker) {
    return RunOnWorker<void>(worker, [path = std::move(path), bytes = std::move(bytes)] {
        WriteAtomic(path, std::span<const std::uint8_t>(bytes));
    });
}

std::vector<DirectoryEntry> ListDirectory(const fs::path& folder) {
    std::vector<DirectoryEntry> entries;
    std::error_code ec;
    for (const auto& item : fs::directory_iterator(folder, ec)) {
        DirectoryEntry e;
        e.name = item.path().filename().string();
        e.path = item.path();
        struct statx sx {};
        if (::statx(AT_FDCWD, item.path().c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) continue;
        e.isDirectory = S_ISDIR(sx.stx_mode);
        e.size = e.isDirectory ? 0 : sx.stx_size;
        e.lastWriteTime = FromTimespec(sx.stx_mtime.tv_sec, sx.stx_mtime.tv_nsec);
        e.creationTime = (sx.stx_mask & STATX_BTIME) ? FromTimespec(sx.stx_btime.tv_sec, sx.stx_btime.tv_nsec)
                                                      : FromTimespec(sx.stx_ctime.tv_sec, sx.stx_ctime.tv_nsec);
        entries.push_back(std::move(e));
    }
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    return entries;
}

}  // namespace Io::Files

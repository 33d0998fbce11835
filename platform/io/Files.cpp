/*
 * Reads, writes and lists files with blocking calls, and wraps the same calls as tasks for a
 * BackgroundWorker. The text forms convert and go through the byte forms, and both WriteAtomic
 * overloads end in Core::WriteFileAtomic. The asynchronous forms share RunOnWorker, which carries
 * the result or the exception back through a task completion source. Errors from system calls and
 * from Core::FileWriteError leave as FileError. The one piece of shared state is the test hook,
 * guarded by its mutex.
 */
#include "io/Files.h"

#include "core/AtomicFile.h"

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

// Reads errno while building the message, so call it straight after the failing call, before
// anything else can overwrite the value.
[[noreturn]] void ThrowErrno(const std::string& what, const fs::path& path) {
    throw FileError(what + " '" + path.string() + "': " + std::strerror(errno));
}

// Adds the two parts and converts them to the clock's own tick: 5 seconds and 250000000
// nanoseconds become 5.25 s after the epoch.
std::chrono::system_clock::time_point FromTimespec(std::int64_t seconds, std::uint32_t nanoseconds) {
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::seconds(seconds) +
                                                                        std::chrono::nanoseconds(nanoseconds)));
}

}  // namespace

std::vector<std::uint8_t> ReadAllBytes(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) ThrowErrno("Cannot open", path);
    struct stat st {};
    std::vector<std::uint8_t> bytes;
    // The size is only a hint that saves reallocations; if fstat fails or reports 0, the loop
    // below still reads whatever is there.
    if (::fstat(fd, &st) == 0 && st.st_size > 0) bytes.reserve(static_cast<std::size_t>(st.st_size));
    // Read to the end rather than to the size seen: a file may grow or shrink while it is read.
    std::uint8_t chunk[65536];
    while (true) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        // A signal interrupted the read before any byte arrived, so it is simply tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // close may change errno, so the read's error is kept and put back for the message.
            const int saved = errno;
            ::close(fd);
            errno = saved;
            ThrowErrno("Cannot read", path);
        }
        if (n == 0) break;
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    ::close(fd);
    return bytes;
}

std::string ReadAllText(const fs::path& path) {
    auto bytes = ReadAllBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// Truncates the file in place, so a reader can meet it empty or half written; use WriteAtomic
// where that matters. The flush hands the stream's buffer to the system so that a failed write
// shows in the check below; it does not force the data to disk.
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
    // Appends to the whole name instead of replacing the extension: "a.json" gives "a.json.tmp".
    // The result stays in the same folder, as a rename cannot cross file systems.
    p += ".tmp";
    return p;
}

void SetBeforeRenameHookForTests(std::function<void(const fs::path&)> hook) {
    std::lock_guard lock(hookMutex);
    beforeRename = std::move(hook);
}

void WriteAtomic(const fs::path& path, std::span<const std::uint8_t> bytes, unsigned mode, Flush flush) {
    std::function<void(const fs::path&)> hook;
    {
        std::lock_guard lock(hookMutex);
        // The hook is copied under the lock and used after it is released, so a slow write does
        // not hold the mutex and the hook may itself call SetBeforeRenameHookForTests.
        hook = beforeRename;
    }
    try {
        Core::WriteFileAtomic(path, TemporaryPathFor(path), bytes, mode, hook, flush);
    } catch (const Core::FileWriteError& e) {
        throw FileError(e.what());
    }
}

void WriteAtomic(const fs::path& path, std::string_view text, unsigned mode) {
    WriteAtomic(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), mode);
}

namespace {
template <class T, class F>
Core::Task<T> RunOnWorker(BackgroundWorker& worker, F work) {
    // The job shares ownership of the source, which therefore outlives this function. The task is
    // taken before Enqueue because the worker may finish the job before Enqueue returns.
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
            // An exception from the work is stored in the task, to surface where the task is
            // awaited instead of on the worker.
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
    return WriteAllBytesAsync(std::move(path), std::move(bytes), Flush::Durable, worker);
}

Core::Task<void> WriteAllBytesAsync(fs::path path, std::vector<std::uint8_t> bytes, Flush flush, BackgroundWorker& worker) {
    // The job owns its path and bytes, so the caller's own may go away as soon as the task is
    // returned.
    return RunOnWorker<void>(worker, [path = std::move(path), bytes = std::move(bytes), flush] {
        WriteAtomic(path, std::span<const std::uint8_t>(bytes), 0644, flush);
    });
}

Core::Task<void> FlushFileSystemAsync(fs::path folder, BackgroundWorker& worker) {
    return RunOnWorker<void>(worker, [folder = std::move(folder)] {
        try {
            Core::FlushFileSystem(folder);
        } catch (const Core::FileWriteError& e) {
            throw FileError(e.what());
        }
    });
}

std::vector<DirectoryEntry> ListDirectory(const fs::path& folder) {
    std::vector<DirectoryEntry> entries;
    std::error_code ec;
    // With an error code, a folder that cannot be opened yields an end iterator instead of
    // throwing, so the loop does not run and the list is empty.
    for (const auto& item : fs::directory_iterator(folder, ec)) {
        DirectoryEntry e;
        e.name = item.path().filename().string();
        e.path = item.path();
        struct statx sx {};
        // Flags of 0 follow symbolic links, so a link is described by its target. A dangling link,
        // or an entry deleted since it was listed, fails here and is left out.
        if (::statx(AT_FDCWD, item.path().c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) continue;
        e.isDirectory = S_ISDIR(sx.stx_mode);
        e.size = e.isDirectory ? 0 : sx.stx_size;
        e.lastWriteTime = FromTimespec(sx.stx_mtime.tv_sec, sx.stx_mtime.tv_nsec);
        // The returned mask tells whether the file system really supplied a birth time; asking for
        // it is no guarantee.
        e.creationTime = (sx.stx_mask & STATX_BTIME) ? FromTimespec(sx.stx_btime.tv_sec, sx.stx_btime.tv_nsec)
                                                      : FromTimespec(sx.stx_ctime.tv_sec, sx.stx_ctime.tv_nsec);
        entries.push_back(std::move(e));
    }
    // Directory order is unspecified, hence the sort. It compares bytes, so "B" comes before "a".
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    return entries;
}

}  // namespace Io::Files

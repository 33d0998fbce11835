/*
 * Checks a link and hands it to the desktop's opener as a separate process. Open runs the check
 * first, then a replacement launcher if one is set, else a real spawn. A true result means the
 * opener started, not that a page was shown.
 */
#include "io/UrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <mutex>
#include <thread>
#include <vector>

#include "core/Log.h"
#include "io/Http.h"

extern char** environ;

namespace Io::UrlOpener {

namespace {
std::mutex mutex;
std::function<bool(const std::vector<std::string>&)> launcher;

bool Spawn(const std::vector<std::string>& args) {
    // The pointers borrow from args, which must stay unchanged until the spawn call returns.
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    // Reap the opener so it leaves no zombie; xdg-open returns once the browser is handed the URL.
    std::thread([pid] {
        int status = 0;
        ::waitpid(pid, &status, 0);
    }).detach();
    return true;
}
}  // namespace

std::string Check(std::string_view url) {
    if (url.rfind("https://", 0) != 0) return "Only https links are opened";
    for (char c : url) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed, and be
        // refused as control characters.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x21 || u == 0x7f) return "The link contains spaces or control characters";
    }
    auto why = CheckUrlAllowed(url);
    return why;
}

bool Open(std::string_view url) {
    if (auto why = Check(url); !why.empty()) {
        Core::Log::Warning("Not opening link: " + why);
        return false;
    }
    std::vector<std::string> argv{"xdg-open", std::string(url)};
    std::function<bool(const std::vector<std::string>&)> l;
    {
        // Copying lets the launcher run outside the lock.
        std::lock_guard lock(mutex);
        l = launcher;
    }
    const bool ok = l ? l(argv) : Spawn(argv);
    if (!ok) Core::Log::Error("Could not start xdg-open");
    return ok;
}

void SetLauncherForTests(std::function<bool(const std::vector<std::string>&)> l) {
    std::lock_guard lock(mutex);
    launcher = std::move(l);
}

}  // namespace Io::UrlOpener

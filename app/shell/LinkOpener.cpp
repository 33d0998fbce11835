#include "app/shell/LinkOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <thread>
#include <vector>

#include "core/Log.h"

extern char** environ;

namespace Velmo::Frontend {

namespace {

// Starts xdg-open with the address as its single argument; no shell is involved.
bool SpawnBrowser(const std::string& url) {
    std::vector<char*> argv{const_cast<char*>("xdg-open"), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv.data(), environ) != 0) return false;
    // xdg-open hands the page to the browser and exits; reap it off the main thread so no zombie is left.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    return true;
}

LinkOpener::Opener& CurrentOpener() {
    static LinkOpener::Opener opener = SpawnBrowser;
    return opener;
}

}  // namespace

bool LinkOpener::IsSafeLink(std::string_view url) {
    constexpr std::string_view kScheme = "https://";
    if (url.size() <= kScheme.size() || url.substr(0, kScheme.size()) != kScheme) return false;
    const char first = url[kScheme.size()];
    if (first == '/' || first == '.' || first == '-') return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7F || c == '\\' || c == '"' || c == '\'' || c == '`') return false;
    return true;
}

bool LinkOpener::Open(const std::string& url) {
    if (!IsSafeLink(url)) {
        Core::Log::Warning("Refused to open a link that is not a plain https address");
        return false;
    }
    if (!CurrentOpener()(url)) {
        Core::Log::Warning("Could not start the browser for " + url);
        return false;
    }
    return true;
}

void LinkOpener::SetOpener(Opener opener) { CurrentOpener() = opener ? std::move(opener) : Opener(SpawnBrowser); }

}  // namespace Velmo::Frontend

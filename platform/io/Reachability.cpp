/*
 * Answers whether a network is available, from an injected provider if one is set and otherwise
 * from the state files of the system's interfaces. The provider is shared between threads under a
 * mutex. Doubtful cases count as reachable.
 */
#include "io/Reachability.h"

#include <fstream>
#include <mutex>
#include <string>

namespace Io::Reachability {

namespace {
std::mutex mutex;
std::function<NetworkReachability()> provider;

std::string ReadFirstLine(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::string line;
    std::getline(in, line);
    return line;
}
}  // namespace

NetworkReachability FromInterfaceFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    bool sawInterface = false;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const auto name = entry.path().filename().string();
        if (name == "lo") continue;
        sawInterface = true;
        const auto state = ReadFirstLine(entry.path() / "operstate");
        // "unknown" is what many virtual and tunnel links report while they carry traffic.
        if (state == "up" || state == "unknown") return NetworkReachability::ReachableViaLocalAreaNetwork;
    }
    // A folder that cannot be opened yields no entries and sets ec. One holding only "lo" leaves
    // sawInterface false.
    if (ec || !sawInterface) return NetworkReachability::ReachableViaLocalAreaNetwork;  // cannot tell
    return NetworkReachability::NotReachable;
}

NetworkReachability Current() {
    std::function<NetworkReachability()> p;
    {
        // The provider is copied out so that it runs without the lock and may itself call
        // SetProvider.
        std::lock_guard lock(mutex);
        p = provider;
    }
    if (p) return p();
    return FromInterfaceFolder("/sys/class/net");
}

void SetProvider(std::function<NetworkReachability()> fn) {
    std::lock_guard lock(mutex);
    provider = std::move(fn);
}

}  // namespace Io::Reachability

namespace Io {
ScopedReachability::ScopedReachability(NetworkReachability value) {
    Reachability::SetProvider([value] { return value; });
}
// This brings back the system query, not a provider that was set earlier.
ScopedReachability::~ScopedReachability() { Reachability::SetProvider({}); }
}  // namespace Io

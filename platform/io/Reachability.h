#pragma once
// Network reachability as the engine reports it. The query is injectable; the default says
// "not reachable" only when the system clearly reports every network interface down, so a machine
// with nothing but loopback (a test sandbox) still counts as reachable.
#include <filesystem>
#include <functional>

namespace Io {

enum class NetworkReachability { NotReachable = 0, ReachableViaCarrierDataNetwork = 1, ReachableViaLocalAreaNetwork = 2 };

namespace Reachability {
NetworkReachability Current();
// Replaces the query (tests); an empty function restores the system query.
void SetProvider(std::function<NetworkReachability()> provider);
// The system query over a folder laid out like /sys/class/net (one sub-folder per interface with
// an "operstate" file).
NetworkReachability FromInterfaceFolder(const std::filesystem::path& folder);
}  // namespace Reachability

// Installs a fixed answer for the life of the object.
class ScopedReachability {
public:
    explicit ScopedReachability(NetworkReachability value);
    ~ScopedReachability();
    ScopedReachability(const ScopedReachability&) = delete;
    ScopedReachability& operator=(const ScopedReachability&) = delete;
};

}  // namespace Io

#pragma once
// Ticks one listener (a transport) once per frame of the loop that was current when it was made.
// On a thread that ticks its dispatchers by hand (the server thread) it does not tick by itself.
#include <memory>
#include <string>

#include "online/scopes/INetworkClientAdapter.h"

namespace NetworkScopes {

class NetworkDispatcher {
public:
    ~NetworkDispatcher();
    NetworkDispatcher(const NetworkDispatcher&) = delete;
    NetworkDispatcher& operator=(const NetworkDispatcher&) = delete;

    // "NetworkDispatcher_" + the listener's class name.
    static std::unique_ptr<NetworkDispatcher> CreateDispatcher(INetworkDispatcher* listener, const std::string& listenerClassName);
    void Initialize(INetworkDispatcher* listener);
    // Stops ticking and leaves the registry of live dispatchers (safe during the listener's tick).
    void DestroyDispatcher();
    bool IsDestroyed() const;
    bool TicksEveryFrame() const;
    const std::string& Name() const { return name_; }

    // The application is quitting: every dispatcher ticking per frame stops, tells its listener and
    // goes away (the server thread tells its own).
    static void ApplicationQuit();
    static std::size_t LiveCount();
    // For a thread that ticks its transports itself (no per-frame ticking of dispatchers made there).
    static void SetManualTickingOnThisThread(bool manual);

    struct State;  // shared with the pending frame timer

private:
    NetworkDispatcher(std::string name, INetworkDispatcher* listener);
    std::string name_;
    std::shared_ptr<State> state_;
};

// Whether the device has a network. A desktop has no carrier state to ask: it counts as reachable
// unless a host (or a test) installs its own check.
class NetworkAccess {
public:
    static bool IsNetworkReachable();
    static void SetReachabilityCheck(std::function<bool()> check);
};

}  // namespace NetworkScopes

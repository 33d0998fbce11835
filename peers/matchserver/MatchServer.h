#pragma once
// The loopback match server: the server core on its own thread over TCP on 127.0.0.1, with the
// authenticator (0) and matchmaker (1) scopes; the match scopes (2) come from the match factory.
// The executable and the in-process tests run the same object.
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "online/server/GlobalNetworkDispatcher.h"
#include "online/server/TcpServerTransport.h"
#include "peers/matchserver/AuthenticatorScope.h"
#include "peers/matchserver/MatchmakerScope.h"

namespace Peers::MatchServer {

struct MatchServerOptions {
    std::string bindAddress = "127.0.0.1";
    std::string acceptedAppVersion = "1.0";
    MatchmakerOptions matchmaker;
    std::shared_ptr<IBackendDirectory> backend;
    std::shared_ptr<IMatchFactory> matchFactory;
    // The transport's idle limit (tests shorten it).
    int receiveTimeoutMs = 20000;
    // Connections held at once; one more is closed as it arrives.
    std::size_t maxConnections = NetworkScopes::Tcp::Settings{}.maxConnections;
};

// The venues a server without a venue file offers: one ranked, one friendly, both free.
std::vector<API::Contracts::Venue> DefaultVenues();

class MatchServer {
public:
    explicit MatchServer(MatchServerOptions options);
    ~MatchServer();
    MatchServer(const MatchServer&) = delete;
    MatchServer& operator=(const MatchServer&) = delete;

    // Starts the thread and listens (port 0 chooses a free one); returns the port, 0 on failure.
    int Start(int port);
    void Stop();
    int Port() const { return port_; }

    // Runs `work` on the server thread and waits for its result.
    template <class F>
    auto Run(F&& work) {
        std::packaged_task<decltype(work())()> task(std::forward<F>(work));
        auto result = task.get_future();
        thread_.Post([&task] { task(); });
        return result.get();
    }

    void EnterMaintenanceMode();
    void AnnounceTermination();
    void NotifyVersionCachedModelChanged(const std::string& modelName);

    // Server-thread objects (reach them through Run).
    NetworkScopes::TcpServerTransport<MatchPeer>& transport() { return *transport_; }
    MatchmakerScope& matchmaker() { return *matchmaker_; }

private:
    MatchServerOptions options_;
    NetworkScopes::ServerNetworkThread thread_;
    Core::CancellationSource stop_;
    std::unique_ptr<OffThreadRunner> runner_;
    std::unique_ptr<NetworkScopes::TcpServerTransport<MatchPeer>> transport_;
    std::shared_ptr<AuthenticatorScope> authenticator_;
    std::shared_ptr<MatchmakerScope> matchmaker_;
    int port_ = 0;
    bool started_ = false;
};

}  // namespace Peers::MatchServer

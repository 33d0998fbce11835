/*
 * Starts a listening server on its own thread and takes it down again. Run posts work to that
 * thread and blocks until its result is ready; construction and teardown both go through it. Tests
 * should reach the scopes and transport the same way, since the server thread uses them too.
 */
#pragma once
// The real server core on its own thread over the real TCP transport, on a free loopback port.
#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "TestServer.h"
#include "online/server/GlobalNetworkDispatcher.h"
#include "online/server/TcpServerTransport.h"

namespace OnlineTest {

class ServerHarness {
public:
    // Runs `work` on the server thread and waits for it.
    template <class F>
    auto Run(F&& work) {
        std::packaged_task<decltype(work())()> task(std::forward<F>(work));
        auto result = task.get_future();
        thread.Post([&task] { task(); });
        // An exception thrown by the work is rethrown here, on the caller's thread.
        return result.get();
    }

    explicit ServerHarness(NetworkScopes::Tcp::Settings settings = {}) {
        thread.Initialize(stop.Token());
        Run([&] {
            transport = std::make_unique<NetworkScopes::TcpServerTransport<TestPeer>>();
            transport->settings = settings;
            transport->BindAddress = "127.0.0.1";
            RegisterTestScopes(*transport, lobby, room);
            transport->StartListening(0, 0);
            thread.RegisterNetworkDispatcher(transport.get());
        });
        port = transport->ListeningPort();
    }
    ~ServerHarness() {
        // This must come before the stop is cancelled, because Run needs a thread that still
        // handles posted work.
        Run([&] {
            thread.UnregisterNetworkDispatcher(transport.get());
            lobby.reset();
            room.reset();
            transport.reset();
        });
        stop.Cancel();
        thread.Join();
    }

    NetworkScopes::ServerNetworkThread thread;
    Core::CancellationSource stop;
    std::unique_ptr<NetworkScopes::TcpServerTransport<TestPeer>> transport;
    std::shared_ptr<TestServerScope> lobby, room;
    std::int32_t port = 0;
};

}  // namespace OnlineTest

/*
 * Stands in for a network connection without opening one. Calls made on the adapter are recorded
 * in a Log, while the test plays the other side by calling Open, Fail, Drop or Deliver, which pass
 * straight to the events receiver. SetupClient has to run before any of those four, because they
 * use the receiver without checking for null.
 */
#pragma once
// A scripted transport: the test says when the connection opens, drops or delivers a message.
#include <stdexcept>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "online/scopes/INetworkClientAdapter.h"

namespace OnlineTest {

class FakeAdapter : public NetworkScopes::INetworkClientAdapter {
public:
    // Owned by the test and held by reference, so it must outlive the adapter; its counts can
    // still be read once the adapter is gone.
    struct Log {
        std::vector<std::string> connects;
        std::vector<std::string> sent;
        int disconnects = 0, setups = 0, teardowns = 0;
    };
    explicit FakeAdapter(Log& log) : log_(log) {}

    // Works once: Connect clears it before throwing, so a retry goes through, and the failed
    // attempt isn't logged.
    bool failNextConnect = false;

    bool IsSetup() const override { return events_ != nullptr; }
    bool IsConnected() const override { return connected_; }
    bool IsConnecting() const override { return connecting_; }
    std::int32_t LatencyInMs() const override { return 0; }
    void SetupClient(NetworkScopes::INetworkClientEvents* events, bool) override {
        events_ = events;
        ++log_.setups;
    }
    void TeardownClient() override {
        events_ = nullptr;
        ++log_.teardowns;
    }
    void Connect(const std::string& host, std::int32_t port) override {
        if (failNextConnect) {
            failNextConnect = false;
            throw std::runtime_error("no route");
        }
        connecting_ = true;
        log_.connects.push_back(host + ":" + std::to_string(port));
    }
    void HandlePong(NetworkScopes::SignalReader&) override {}
    void SendSignal(NetworkScopes::SignalWriter& w) override { log_.sent.push_back(Hex(w.Data())); }
    void Disconnect() override { ++log_.disconnects; }
    void SetStateDisconnected() override { connected_ = connecting_ = false; }
    std::string TypeName() const override { return "FakeAdapter"; }

    // What a transport's tick would report.
    void Open() {
        connected_ = true;
        events_->DidConnect();
    }
    void Fail() {
        connecting_ = false;
        auto* e = events_;
        e->DidFailToConnect();
        TeardownClient();
    }
    void Drop() {
        // The local copy keeps both calls on the same receiver even if handling the first one
        // tears the client down and clears events_.
        auto* e = events_;
        e->WillDisconnect();
        e->DidDisconnect();
        TeardownClient();
    }
    // Takes the same hex notation that SendSignal logs.
    void Deliver(const std::string& hex) {
        const auto bytes = Bytes(hex);
        NetworkScopes::SignalReader r(bytes);
        events_->ProcessSignal(r);
    }

private:
    Log& log_;
    NetworkScopes::INetworkClientEvents* events_ = nullptr;
    bool connected_ = false, connecting_ = false;
};

}  // namespace OnlineTest

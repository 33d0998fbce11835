#pragma once
// A small server used by the loopback tests and the test server process: a lobby scope (the
// default) and a room scope whose handlers let a client ask for every kind of server action.
#include <memory>
#include <string>
#include <vector>

#include "online/server/ServerScope.h"

namespace OnlineTest {

class TestPeer : public NetworkScopes::NetworkPeer {};

// Operations the test scopes call on a client scope (RecordingScope receives them).
class ITestClient {
public:
    virtual ~ITestClient() = default;
    virtual void OnValue(std::uint8_t value) = 0;
    virtual void OnText(const std::string& text) = 0;
};

namespace Ids {
inline constexpr std::int32_t OnValue = 11, OnText = 12;
inline constexpr std::int32_t Echo = 21, Broadcast = 22, RequestSwitch = 23, RequestExit = 24, RequestDisconnect = 25,
                              RequestRedirect = 26, RequestBurst = 27, RequestSoftDisconnect = 28;
}  // namespace Ids

class TestServerScope : public NetworkScopes::ServerScope<TestPeer, ITestClient>, public ITestClient {
public:
    explicit TestServerScope(std::string name = "TestServerScope") : ServerScope(std::move(name)) {}

    std::weak_ptr<NetworkScopes::IServerScope<TestPeer>> switchTarget;
    std::vector<std::string> hooks;

    void OnValue(std::uint8_t value) override {
        auto w = CreateSignal(Ids::OnValue);
        w.Write(value);
        SendSignal(w);
    }
    void OnText(const std::string& text) override {
        auto w = CreateSignal(Ids::OnText);
        w.Write(text);
        SendSignal(w);
    }

protected:
    ITestClient& GetScopeSender() override { return *this; }
    void OnPeerEntered(const PeerPtr&) override { hooks.push_back(name() + " entered"); }
    void OnPeerExited(const PeerPtr&) override { hooks.push_back(name() + " exited"); }
    void RegisterIncomingSignalInvocations(NetworkScopes::ISignalInvocationRegistrar& r) override {
        using NetworkScopes::SignalReader;
        auto reg = [&](std::int32_t id, const char* method, std::function<void(SignalReader&)> fn) {
            r.RegisterSignalInvocation(id, {std::move(fn), "TestServerScope", method});
        };
        reg(Ids::Echo, "Echo", [this](SignalReader& s) { ReplyToPeer().OnValue(static_cast<std::uint8_t>(s.ReadIntInRange(0, 255, "value"))); });
        reg(Ids::Broadcast, "Broadcast", [this](SignalReader& s) {
            const auto v = static_cast<std::uint8_t>(s.ReadIntInRange(0, 255, "value"));
            SendToAllExcept(SenderPeer()).OnValue(v);
        });
        reg(Ids::RequestSwitch, "RequestSwitch", [this](SignalReader&) { HandoverPeer(SenderPeer(), switchTarget.lock()); });
        reg(Ids::RequestExit, "RequestExit", [this](SignalReader&) { RemovePeer(SenderPeer(), true); });
        reg(Ids::RequestDisconnect, "RequestDisconnect", [this](SignalReader& s) { SenderPeer()->DisconnectWithMessage(s.ReadByte()); });
        reg(Ids::RequestRedirect, "RequestRedirect", [this](SignalReader& s) {
            const auto host = s.ReadRequiredString();
            const auto port = s.ReadInt32();
            SenderPeer()->Redirect(host, port);
        });
        reg(Ids::RequestBurst, "RequestBurst", [this](SignalReader& s) {
            const auto n = s.ReadIntInRange(0, 1000, "count");
            for (int i = 0; i < n; ++i) ReplyToPeer().OnValue(static_cast<std::uint8_t>(i % 256));
        });
        reg(Ids::RequestSoftDisconnect, "RequestSoftDisconnect", [this](SignalReader&) { SenderPeer()->SoftDisconnect(); });
    }
};

// Registers the lobby (default, identifier 0) and the room (identifier 1); the lobby switches to
// the room, and a peer leaving the room with an exit message falls back to the lobby.
template <class TServer>
void RegisterTestScopes(TServer& server, std::shared_ptr<TestServerScope>& lobby, std::shared_ptr<TestServerScope>& room) {
    lobby = server.template RegisterScope<TestServerScope>(std::make_shared<TestServerScope>("LobbyScope"), 0);
    room = server.template RegisterScope<TestServerScope>(std::make_shared<TestServerScope>("RoomScope"), 1);
    lobby->switchTarget = room;
    room->switchTarget = lobby;
    room->SetFallbackScope(lobby);
}

}  // namespace OnlineTest

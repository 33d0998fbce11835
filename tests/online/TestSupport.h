#pragma once
// Shared helpers of the online tests: byte formatting, a small card type and a recording scope.
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/Loop.h"
#include "support/Patience.h"
#include "online/scopes/ClientScope.h"

namespace OnlineTest {

inline std::string Hex(std::span<const std::uint8_t> bytes) {
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i) s += ' ';
        s += digits[bytes[i] >> 4];
        s += digits[bytes[i] & 15];
    }
    return s;
}

inline std::vector<std::uint8_t> Bytes(const std::string& hex) {
    std::vector<std::uint8_t> out;
    std::istringstream in(hex);
    std::string byte;
    while (in >> byte) out.push_back(static_cast<std::uint8_t>(std::stoul(byte, nullptr, 16)));
    return out;
}

struct TestCard {
    int rank = 0, suit = 0;
    std::int16_t ToShort() const { return static_cast<std::int16_t>(rank + 16 * suit); }
    static TestCard FromShort(std::int16_t code) { return {code % 16, code / 16}; }
    friend bool operator==(const TestCard&, const TestCard&) = default;
};

// The operations a test server scope offers; a recording client scope sends them.
class ITestServerScope {
public:
    virtual ~ITestServerScope() = default;
    virtual void Echo(std::int32_t value) = 0;
};

inline constexpr std::int32_t OnValueId = 11;
inline constexpr std::int32_t OnTextId = 12;
inline constexpr std::int32_t EchoId = 21;

// Records what the server calls and what it is told about entering and leaving.
class RecordingScope : public NetworkScopes::ClientScope<ITestServerScope>, public ITestServerScope {
public:
    RecordingScope() : ClientScope("RecordingScope") {}
    std::vector<std::string> calls;

    // Any signal on the scope's channel (for operations the test server offers).
    void Send(std::int32_t id, const std::function<void(NetworkScopes::SignalWriter&)>& args = {}) {
        auto w = CreateSignal(id);
        if (args) args(w);
        SendSignal(w);
    }

    void Echo(std::int32_t value) override {
        auto w = CreateSignal(EchoId);
        w.Write(value);
        SendSignal(w);
    }

protected:
    ITestServerScope& GetScopeSender() override { return *this; }
    void RegisterIncomingSignalInvocations(NetworkScopes::SignalInvocationMap& map) override {
        map.Register(OnValueId, "OnValue", [this](NetworkScopes::SignalReader& r) {
            const auto v = r.ReadByte();
            calls.push_back("OnValue " + std::to_string(v));
        });
        map.Register(OnTextId, "OnText", [this](NetworkScopes::SignalReader& r) {
            auto t = r.ReadString();
            calls.push_back("OnText " + t.value_or("<none>"));
        });
    }
    void OnEnterScope() override {
        calls.push_back("enter " + std::to_string(channel().Id()));
        ClientScope::OnEnterScope();
    }
    void OnExitScope() override {
        calls.push_back("exit " + std::to_string(channel().Id()));
        ClientScope::OnExitScope();
    }
};

// Polls the loop in short frames (of `frameStep` seconds on its clock) until `done` holds or
// `seconds` of real time have passed.
bool WaitUntil(Core::Loop& loop, const std::function<bool()>& done, double seconds = TestSupport::kPatience,
               double frameStep = 1.0 / 60.0);

}  // namespace OnlineTest

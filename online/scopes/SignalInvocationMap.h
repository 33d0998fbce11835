#pragma once
// Maps a scope's signal ids to its receive operations, and holds the signals of a paused scope.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "online/scopes/SignalReader.h"

namespace NetworkScopes {

// A receive operation: reads the arguments (the reader stands after the signal id) and calls the
// scope's handler. The class and operation names appear in the log when it fails.
struct SignalInvocation {
    std::function<void(SignalReader&)> invoke;
    std::string className;
    std::string methodName;
};

class ISignalInvocationRegistrar {
public:
    virtual ~ISignalInvocationRegistrar() = default;
    virtual void RegisterSignalInvocation(std::int32_t signalID, SignalInvocation invocation) = 0;
};

class SignalInvocationMap : public ISignalInvocationRegistrar {
public:
    explicit SignalInvocationMap(std::string scopeTypeName) : scopeTypeName_(std::move(scopeTypeName)) {}

    // Throws std::logic_error "Duplicate signal ID '<id>'." for an id already registered.
    void RegisterSignalInvocation(std::int32_t signalID, SignalInvocation invocation) override;
    // Convenience: the operation's class is this scope's type.
    void Register(std::int32_t signalID, std::string methodName, std::function<void(SignalReader&)> invoke) {
        RegisterSignalInvocation(signalID, {std::move(invoke), scopeTypeName_, std::move(methodName)});
    }

    // Reads the signal id and runs its receive operation. Never throws: an unbound id, an id that
    // cannot be read and a failing operation are logged and the message dropped.
    void InvokeSignal(SignalReader& reader);
    // Holds a copy of the signal (its bytes outlive the transport's buffer) for a later replay.
    void EnqueueSignal(const SignalReader& reader);
    // Replays held signals from the front, as they would have run on arrival, until none is left.
    void ProcessQueuedSignals();

    bool Contains(std::int32_t signalID) const { return signalMap_.count(signalID) != 0; }
    std::size_t Count() const { return signalMap_.size(); }
    std::size_t QueuedCount() const { return queuedSignalData_ ? queuedSignalData_->size() : 0; }
    const std::string& ScopeTypeName() const { return scopeTypeName_; }

private:
    struct HeldSignal {
        std::vector<std::uint8_t> bytes;
        std::size_t position;
    };
    std::string scopeTypeName_;
    std::unordered_map<std::int32_t, SignalInvocation> signalMap_;
    std::unique_ptr<std::deque<HeldSignal>> queuedSignalData_;
};

}  // namespace NetworkScopes

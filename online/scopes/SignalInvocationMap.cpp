/*
 * Dispatches a scope's incoming messages: the signal id read from a message selects a registered
 * operation, which then reads its arguments from the same reader. Messages held for later are
 * queued whole, and the replay sends them through the same dispatch path. A failing operation ends
 * in the log, so it does not stop the messages behind it.
 */
#include "online/scopes/SignalInvocationMap.h"

#include <stdexcept>

#include "online/scopes/NSDebug.h"

namespace NetworkScopes {

namespace {
void LogFailure(const std::exception& e) {
    // The failure's inner cause when it has one.
    try {
        // Does nothing when e carries no nested exception, so control falls through to logging e
        // itself; a nested one that is not a std::exception ends there too.
        std::rethrow_if_nested(e);
    } catch (const std::exception& inner) {
        NSDebug::LogException(inner);
        return;
    } catch (...) {
    }
    NSDebug::LogException(e);
}
}  // namespace

void SignalInvocationMap::RegisterSignalInvocation(std::int32_t signalID, SignalInvocation invocation) {
    if (signalMap_.count(signalID)) throw std::logic_error("Duplicate signal ID '" + std::to_string(signalID) + "'.");
    signalMap_.emplace(signalID, std::move(invocation));
}

void SignalInvocationMap::InvokeSignal(SignalReader& reader) {
    std::int32_t signalID;
    try {
        signalID = reader.ReadInt32();
    } catch (const std::exception& e) {
        NSDebug::LogError("Failed to read the signal ID of a message in " + scopeTypeName_);
        NSDebug::LogException(e);
        return;
    }
    const auto it = signalMap_.find(signalID);
    if (it == signalMap_.end()) {
        NSDebug::LogError("Failed to call unbound method in " + scopeTypeName_);
        return;
    }
    // Copy: a handler may register, dispose or otherwise touch the map while it runs.
    const SignalInvocation invocation = it->second;
    try {
        invocation.invoke(reader);
    } catch (const std::exception& e) {
        const std::string& cls = invocation.className.empty() ? std::string("Unknown") : invocation.className;
        NSDebug::LogError("Failed to call method " + cls + "." + invocation.methodName);
        LogFailure(e);
    } catch (...) {
        const std::string& cls = invocation.className.empty() ? std::string("Unknown") : invocation.className;
        NSDebug::LogError("Failed to call method " + cls + "." + invocation.methodName);
    }
}

void SignalInvocationMap::EnqueueSignal(const SignalReader& reader) {
    if (!queuedSignalData_) queuedSignalData_ = std::make_unique<std::deque<HeldSignal>>();
    // The position is kept with the bytes and must still stand before the signal id, since the
    // replay starts by reading it.
    queuedSignalData_->push_back({reader.ToBytes(), reader.Position()});
}

void SignalInvocationMap::ProcessQueuedSignals() {
    while (queuedSignalData_ && !queuedSignalData_->empty()) {
        // Taken off the queue before it runs, so a handler may enqueue more; held also owns the
        // bytes that the reader borrows.
        HeldSignal held = std::move(queuedSignalData_->front());
        queuedSignalData_->pop_front();
        SignalReader reader(held.bytes, held.position);
        InvokeSignal(reader);
    }
}

}  // namespace NetworkScopes

/*
 * Sets out how the client drives a scope. Initialize comes once at registration, then EnterScope
 * and ExitScope may alternate many times, with ProcessSignal called for messages on the scope's
 * channel in between.
 */
#pragma once
// What the network client needs of a client scope, and what a scope needs of the network client.
#include <string>

#include "core/Event.h"
#include "online/scopes/ScopeChannel.h"
#include "online/scopes/ScopeIdentifier.h"
#include "online/scopes/SignalReader.h"
#include "online/scopes/SignalWriter.h"

namespace NetworkScopes {

class IBaseScope {
public:
    virtual ~IBaseScope() = default;
    virtual std::string name() const = 0;
    virtual bool IsActive() const = 0;
    virtual ScopeIdentifier scopeIdentifier() const = 0;
    virtual ScopeChannel channel() const = 0;
};

class IClientSignalProvider {
public:
    virtual ~IClientSignalProvider() = default;
    virtual void SendSignal(SignalWriter& writer) = 0;
};

class IClientScope : public IBaseScope {
public:
    // NetworkClient passes itself as a plain pointer, so the scope does not own the provider and
    // must not use it after the client is gone.
    virtual void Initialize(IClientSignalProvider* signalProvider, ScopeIdentifier scopeId) = 0;
    virtual void EnterScope(ScopeChannel channel) = 0;
    virtual void ExitScope() = 0;
    // NetworkClient has already read the channel from the reader.
    virtual void ProcessSignal(SignalReader& reader) = 0;
    virtual bool IsPaused() const = 0;
    virtual void SetIsPaused(bool paused) = 0;
    virtual Core::Event<>& OnEnterScopeEvent() = 0;
    virtual Core::Event<>& OnExitScopeEvent() = 0;
    virtual void Dispose() = 0;
};

}  // namespace NetworkScopes

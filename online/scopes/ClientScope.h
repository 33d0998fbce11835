/*
 * Keeps the life cycle of a client scope and passes signals both ways. The provider and scope id
 * arrive through Initialize, then EnterScope supplies the channel on which CreateSignal builds
 * outgoing signals. Incoming signals go to the invocation map, which runs them at once or holds
 * them while the scope is paused.
 */
#pragma once
// The client half of one server scope. A concrete scope registers its receive operations, implements
// TScopeSender with send stubs and returns itself from GetScopeSender. Main thread only.
#include <stdexcept>
#include <string>

#include "online/scopes/IClientScope.h"
#include "online/scopes/SignalInvocationMap.h"

namespace NetworkScopes {

template <class TScopeSender>
class ClientScope : public IClientScope {
public:
    // When set, leaving the scope drops every subscriber of both events.
    bool FlushScopeEventsOnDispose = false;

    // The map takes the name before it is moved away, because members are initialised in
    // declaration order and signalInvocationMap_ is declared ahead of typeName_.
    explicit ClientScope(std::string typeName) : signalInvocationMap_(typeName), typeName_(std::move(typeName)) {}

    void Initialize(IClientSignalProvider* signalProvider, ScopeIdentifier scopeId) override {
        signalProvider_ = signalProvider;
        scopeIdentifier_ = scopeId;
        // A repeated call replaces the provider and id but registers the operations only once.
        // Registration is a virtual call into the concrete scope, so it cannot be made from this
        // constructor.
        if (!registered_) {
            registered_ = true;
            RegisterIncomingSignalInvocations(signalInvocationMap_);
        }
    }

    void EnterScope(ScopeChannel channel) override {
        if (isActive_) throw std::logic_error("Failed to enter active scope.");
        // Set before OnEnterScope so that subscribers can already send on the new channel.
        channel_ = channel;
        isActive_ = true;
        OnEnterScope();
    }

    void ExitScope() override {
        if (!isActive_) throw std::logic_error("Failed to exit inactive scope.");
        isActive_ = false;
        OnExitScope();
        // Comes after OnExitScope, since clearing the events first would keep subscribers from
        // hearing of the exit.
        Dispose();
    }

    void ProcessSignal(SignalReader& reader) override {
        if (isPaused_) signalInvocationMap_.EnqueueSignal(reader);
        else signalInvocationMap_.InvokeSignal(reader);
    }

    bool IsPaused() const override { return isPaused_; }
    void SetIsPaused(bool paused) override {
        if (paused == isPaused_) return;
        // Changed before the queue is replayed, so handlers run from it see the scope as no longer
        // paused.
        isPaused_ = paused;
        if (!paused) signalInvocationMap_.ProcessQueuedSignals();
    }

    Core::Event<>& OnEnterScopeEvent() override { return onEnterScopeEvent_; }
    Core::Event<>& OnExitScopeEvent() override { return onExitScopeEvent_; }

    std::string name() const override { return typeName_; }
    bool IsActive() const override { return isActive_; }
    ScopeIdentifier scopeIdentifier() const override { return scopeIdentifier_; }
    ScopeChannel channel() const override { return channel_; }

    void Dispose() override {
        if (FlushScopeEventsOnDispose) {
            onEnterScopeEvent_.Clear();
            onExitScopeEvent_.Clear();
        }
    }

    // The server scope's operations; every call becomes one signal.
    TScopeSender& SendToServer() { return GetScopeSender(); }

protected:
    virtual TScopeSender& GetScopeSender() = 0;
    virtual void RegisterIncomingSignalInvocations(SignalInvocationMap& map) = 0;
    // An override has to call this base version, or raise the event itself, for subscribers to be
    // told.
    virtual void OnEnterScope() { onEnterScopeEvent_.Raise(); }
    virtual void OnExitScope() { onExitScopeEvent_.Raise(); }

    // A signal on the scope's channel, last channel kept while inactive.
    SignalWriter CreateSignal(std::int32_t signalID) const { return SignalWriter::CreateWithChannelAndSignalID(channel_, signalID); }
    void SendSignal(SignalWriter& writer) {
        // Before Initialize has supplied a provider, the signal is dropped silently.
        if (signalProvider_) signalProvider_->SendSignal(writer);
    }
    SignalInvocationMap& signalInvocationMap() { return signalInvocationMap_; }

private:
    bool isActive_ = false;
    ScopeIdentifier scopeIdentifier_{};
    ScopeChannel channel_{};
    Core::Event<> onEnterScopeEvent_;
    Core::Event<> onExitScopeEvent_;
    SignalInvocationMap signalInvocationMap_;
    IClientSignalProvider* signalProvider_ = nullptr;
    bool isPaused_ = false;
    bool registered_ = false;
    std::string typeName_;
};

}  // namespace NetworkScopes

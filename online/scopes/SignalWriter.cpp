/*
 * Sets up a writer over its own or a caller's buffer and starts messages with their channel and,
 * where wanted, the signal id.
 */
#include "online/scopes/SignalWriter.h"

namespace NetworkScopes {

SignalWriter::SignalWriter(std::size_t capacity) : own_(std::make_unique<Core::MsgPackWriter>()), w_(own_.get()) {
    w_->Reserve(capacity);
}

// own_ stays null here, so the caller's buffer must outlive this writer and whatever writer it is
// moved into.
SignalWriter::SignalWriter(Core::MsgPackWriter& buffer) : w_(&buffer) {}

SignalWriter SignalWriter::CreateWithChannel(ScopeChannel channel, std::size_t capacity) {
    SignalWriter w(capacity);
    w.WriteScopeChannel(channel);
    return w;
}

SignalWriter SignalWriter::CreateWithChannelAndSignalID(ScopeChannel channel, std::int32_t signalID) {
    SignalWriter w(DefaultCapacity);
    w.WriteScopeChannel(channel);
    w.Write(signalID);
    return w;
}

}  // namespace NetworkScopes

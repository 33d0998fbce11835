// The TCP layer's length-prefixed framing, fed in pieces of every size as the socket delivers them.
#include "FuzzInput.h"
#include "online/transport/TcpClientAdapter.h"
#include "online/transport/TcpMessaging.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // Between 1 and 64, never 0, so the loop always moves on: a first byte of 63 gives 64, and 64
    // gives 1 again.
    const std::size_t piece = 1 + data[0] % 64;
    const auto bytes = Fuzz::Bytes(data + 1, size - 1);
    constexpr std::size_t max = NetworkScopes::TcpClientAdapter::MaxMessageSize;
    NetworkScopes::Tcp::FrameDecoder decoder(max);
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
        const auto chunk = bytes.subspan(at, std::min(piece, bytes.size() - at));
        const bool ok = decoder.Feed(chunk, [&](std::span<const std::uint8_t> message) {
            if (message.empty() || message.size() > max) __builtin_trap();
        });
        // A refused chunk ends the stream, as later bytes would no longer start at a known frame
        // position.
        if (!ok) break;
    }
    return 0;
}

/*
 * Implements the reads that need more than one decoder call: skipping to an offset, nil-aware
 * text, dates, and element counts checked against the bytes left.
 */
#include "online/scopes/SignalReader.h"

#include <stdexcept>

namespace NetworkScopes {

SignalReader::SignalReader(std::span<const std::uint8_t> message, std::size_t offset) : data_(message), r_(message) {
    if (offset > message.size()) throw Core::MsgPackError("MessagePack: reader offset beyond the message");
    // Skips raw bytes instead of starting on a shorter span, so positions stay relative to the
    // whole message, as a replay of a held signal needs.
    if (offset > 0) r_.ReadRaw(offset);
}

std::optional<std::string> SignalReader::ReadString() {
    if (r_.TryReadNil()) return std::nullopt;
    return r_.ReadString();
}

std::string SignalReader::ReadRequiredString(const char* what) {
    auto s = ReadString();
    if (!s) r_.Fail(std::string(what) + " is absent");
    return std::move(*s);
}

DateTime SignalReader::ReadDateTime() {
    const auto raw = r_.ReadInt64();
    try {
        return DateTime::FromBinary(raw);
    } catch (const std::out_of_range&) {
        r_.Fail("date-time out of range");
    }
}

std::int32_t SignalReader::ReadCount(std::size_t minElementBytes) {
    const auto n = r_.ReadInt32();
    CheckCount(n, minElementBytes);
    return n;
}

void SignalReader::CheckCount(std::int64_t count, std::size_t minElementBytes) const {
    if (count < 0) r_.Fail("negative count " + std::to_string(count));
    if (minElementBytes == 0) minElementBytes = 1;
    // Dividing avoids the overflow a multiplication could have: with 12 bytes left and 5 per
    // element, 12 / 5 = 2, so a count of 3 fails.
    if (static_cast<std::uint64_t>(count) > r_.Remaining() / minElementBytes)
        r_.Fail("count " + std::to_string(count) + " exceeds the bytes left");
}

}  // namespace NetworkScopes

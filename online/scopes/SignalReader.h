#pragma once
// Reads one incoming message value by value. Every read checks the kind and range of the value and
// the bytes left; a violation throws Core::MsgPackError (a decoding error: the message is dropped).
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "core/MsgPack.h"
#include "online/scopes/NetworkDateTime.h"
#include "online/scopes/ScopeChannel.h"
#include "online/scopes/ScopeIdentifier.h"

namespace NetworkScopes {

class SignalReader {
public:
    // Borrows the bytes: they must outlive the reader.
    explicit SignalReader(std::span<const std::uint8_t> message, std::size_t offset = 0);

    bool ReadBoolean() { return r_.ReadBool(); }
    std::int8_t ReadSByte() { return static_cast<std::int8_t>(r_.ReadIntInRange(-128, 127, "int8")); }
    std::uint8_t ReadByte() { return r_.ReadUInt8(); }
    char16_t ReadChar() { return static_cast<char16_t>(r_.ReadUInt16()); }
    std::int16_t ReadInt16() { return r_.ReadInt16(); }
    std::uint16_t ReadUInt16() { return r_.ReadUInt16(); }
    std::int32_t ReadInt32() { return r_.ReadInt32(); }
    std::uint32_t ReadUInt32() { return r_.ReadUInt32(); }
    std::int64_t ReadInt64() { return r_.ReadInt64(); }
    std::uint64_t ReadUInt64() { return r_.ReadUInt64(); }
    float ReadFloat() { return r_.ReadFloat(); }
    double ReadDouble() { return r_.ReadDouble(); }
    // Any str form; nil reads as an absent text.
    std::optional<std::string> ReadString();
    // A text that must be present (nil is a decoding error).
    std::string ReadRequiredString(const char* what = "text");
    DateTime ReadDateTime();
    ScopeChannel ReadScopeChannel() { return ScopeChannel(ReadInt16()); }
    ScopeIdentifier ReadScopeIdentifier() { return ScopeIdentifier(ReadByte()); }

    // An integer that must lie in [min, max] (seats, codes, enumerations with a closed range).
    std::int64_t ReadIntInRange(std::int64_t min, std::int64_t max, const char* what) { return r_.ReadIntInRange(min, max, what); }
    template <class E>
        requires std::is_enum_v<E>
    E ReadEnum() {
        using U = std::underlying_type_t<E>;
        return static_cast<E>(ReadIntInRange(std::numeric_limits<U>::min(), std::numeric_limits<U>::max(), "enumeration"));
    }
    // An int32 element count; every element takes at least `minElementBytes`, so a count can never
    // promise more elements than the bytes left hold.
    std::int32_t ReadCount(std::size_t minElementBytes = 1);
    // The same check for a count already read in another width (a uint8 or uint16 count).
    void CheckCount(std::int64_t count, std::size_t minElementBytes = 1) const;

    template <class T, class F>
    std::vector<T> ReadArray(F&& readOne, std::size_t minElementBytes = 1) {
        const auto n = ReadCount(minElementBytes);
        std::vector<T> out;
        out.reserve(static_cast<std::size_t>(n));
        for (std::int32_t i = 0; i < n; ++i) out.push_back(readOne(*this));
        return out;
    }

    std::size_t Position() const { return r_.Position(); }
    std::size_t Remaining() const { return r_.Remaining(); }
    bool AtEnd() const { return r_.AtEnd(); }
    // The whole message from its first byte, whatever has been read already.
    std::span<const std::uint8_t> Data() const { return data_; }
    std::vector<std::uint8_t> ToBytes() const { return {data_.begin(), data_.end()}; }
    [[noreturn]] void Fail(const std::string& message) const { r_.Fail(message); }

private:
    std::span<const std::uint8_t> data_;
    Core::MsgPackReader r_;
};

}  // namespace NetworkScopes

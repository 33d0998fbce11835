#pragma once
// A date-time as it travels: 100 ns ticks since 0001-01-01 and a kind, packed into one int64
// (bits 0-61 ticks, bit 62 UTC, bit 63 local; a local value carries the UTC instant on the wire).
#include <cstdint>

#include "core/TimeUtil.h"

namespace NetworkScopes {

enum class DateTimeKind : std::uint8_t { Unspecified = 0, Utc = 1, Local = 2 };

struct DateTime {
    static constexpr std::int64_t UnixEpochTicks = 621355968000000000LL;
    static constexpr std::int64_t MaxTicks = 3155378975999999999LL;  // 9999-12-31T23:59:59.9999999
    static constexpr std::int64_t TicksPerSecond = 10000000LL;
    static constexpr std::uint64_t TicksMask = 0x3FFFFFFFFFFFFFFFULL;
    static constexpr std::uint64_t UtcFlag = 0x4000000000000000ULL;
    static constexpr std::uint64_t LocalFlag = 0x8000000000000000ULL;

    // Ticks on the wall clock of the kind (the local wall clock for a local value).
    std::int64_t ticks = 0;
    DateTimeKind kind = DateTimeKind::Unspecified;

    static DateTime UtcNow() { return FromUtc(Core::UtcNow()); }
    static DateTime FromUtc(Core::UtcTime t);
    // The instant as a local value (the device's zone), as the server sends its clock.
    static DateTime LocalFromUtc(Core::UtcTime t);
    // The instant (a local value is converted with the device's zone; an unspecified one is read as UTC).
    Core::UtcTime ToUtcTime() const;

    std::int64_t ToBinary() const;
    // Throws std::out_of_range for ticks beyond 9999-12-31.
    static DateTime FromBinary(std::int64_t data);

    friend bool operator==(const DateTime&, const DateTime&) = default;
};

}  // namespace NetworkScopes

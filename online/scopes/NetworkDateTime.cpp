/*
 * Converts between UTC instants, wall-clock ticks with a kind, and the packed int64. Conversions
 * pass through ticks since 0001-01-01, and local values add or subtract the device's offset at
 * that instant. Out-of-range results are clamped, while FromBinary throws for ticks beyond the
 * maximum.
 */
#include "online/scopes/NetworkDateTime.h"

#include <chrono>
#include <stdexcept>

namespace NetworkScopes {

namespace {
using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>;

// Ticks since 0001-01-01 of a UTC instant.
std::int64_t UtcTicks(Core::UtcTime t) {
    return std::chrono::duration_cast<Ticks>(t.time_since_epoch()).count() + DateTime::UnixEpochTicks;
}

Core::UtcTime FromUtcTicks(std::int64_t ticks) {
    // system_clock counts nanoseconds in an int64: clamp to what it can hold (about 1678..2262).
    constexpr std::int64_t span = std::chrono::duration_cast<Ticks>(Core::UtcTime::duration::max()).count() - 1;
    std::int64_t sinceEpoch = ticks - DateTime::UnixEpochTicks;
    if (sinceEpoch > span) sinceEpoch = span;
    if (sinceEpoch < -span) sinceEpoch = -span;
    return Core::UtcTime(std::chrono::duration_cast<Core::UtcTime::duration>(Ticks(sinceEpoch)));
}

std::int64_t OffsetTicks(Core::UtcTime t) {
    // Minutes to ticks: an offset of 120 gives 72,000,000,000.
    return static_cast<std::int64_t>(Core::LocalOffsetMinutes(t)) * 60 * DateTime::TicksPerSecond;
}

std::int64_t ClampTicks(std::int64_t t) { return t < 0 ? 0 : (t > DateTime::MaxTicks ? DateTime::MaxTicks : t); }
}  // namespace

DateTime DateTime::FromUtc(Core::UtcTime t) { return {ClampTicks(UtcTicks(t)), DateTimeKind::Utc}; }

DateTime DateTime::LocalFromUtc(Core::UtcTime t) { return {ClampTicks(UtcTicks(t) + OffsetTicks(t)), DateTimeKind::Local}; }

Core::UtcTime DateTime::ToUtcTime() const {
    if (kind != DateTimeKind::Local) return FromUtcTicks(ticks);
    // The offset depends on the instant, which is not known yet, so the wall clock read as UTC
    // serves for the lookup: 14:00 local at +120 minutes looks up 14:00 UTC and yields 12:00 UTC.
    const auto approx = FromUtcTicks(ticks);
    return FromUtcTicks(ticks - OffsetTicks(approx));
}

std::int64_t DateTime::ToBinary() const {
    switch (kind) {
        case DateTimeKind::Utc: return static_cast<std::int64_t>(static_cast<std::uint64_t>(ticks) | UtcFlag);
        case DateTimeKind::Local: {
            // MaxTicks is below 2^62, so the clamped ticks leave both flag bits free.
            const std::int64_t utc = ClampTicks(UtcTicks(ToUtcTime()));
            return static_cast<std::int64_t>(static_cast<std::uint64_t>(utc) | LocalFlag);
        }
        default: return ticks;
    }
}

DateTime DateTime::FromBinary(std::int64_t data) {
    const auto bits = static_cast<std::uint64_t>(data);
    const auto ticks = static_cast<std::int64_t>(bits & TicksMask);
    // The 62-bit mask lets through values above MaxTicks, hence the check.
    if (ticks > MaxTicks) throw std::out_of_range("date-time ticks out of range");
    // Tested before UtcFlag, so data with both bits set is read as local.
    if (bits & LocalFlag) return {ClampTicks(ticks + OffsetTicks(FromUtcTicks(ticks))), DateTimeKind::Local};
    if (bits & UtcFlag) return {ticks, DateTimeKind::Utc};
    return {ticks, DateTimeKind::Unspecified};
}

}  // namespace NetworkScopes

#pragma once
// The server clock: the device's local clock plus one offset, which the match-server login sets. Every
// test whether a server date has passed goes through it. Main thread only.
#include "core/NSJson.h"

namespace API::Client {

class NetworkTime {
public:
    NetworkTime() = delete;

    static Core::TimeSpan ServerOffset();
    static void SetServerOffset(Core::TimeSpan offset);

    // The device's local now (kind Local), and that plus the offset.
    static Core::DateTime LocalTime();
    static Core::DateTime ServerTime();

    // Offset := serverTime - LocalTime, as two wall-clock readings (the kind of serverTime is ignored).
    static void SetServerTime(const Core::DateTime& serverTime);

    // Dates are converted to local time first: UTC is shifted into the device's zone, local is kept,
    // unspecified counts as UTC.
    static bool IsPastDate(const Core::DateTime& date);
    static bool IsFutureDate(const Core::DateTime& date);
    static bool IsWithinTime(const Core::DateTime& start, const Core::DateTime& end);
    static Core::TimeSpan GetTimeSinceDate(const Core::DateTime& pastDate);
    static Core::TimeSpan GetTimeUntilDate(const Core::DateTime& futureDate);

    static Core::DateTime ToLocal(const Core::DateTime& date);
};

}  // namespace API::Client

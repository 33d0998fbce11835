/*
 * Keeps one offset for the process and adds it to the device's local clock to get server time. The
 * date tests bring their argument to local time first, then compare raw ticks, so both sides are
 * local wall-clock readings.
 */
#include "api/client/NetworkTime.h"

#include "api/client/DeviceClock.h"

namespace API::Client {

namespace {
Core::TimeSpan& Offset() {
    static Core::TimeSpan offset;
    return offset;
}
}  // namespace

Core::TimeSpan NetworkTime::ServerOffset() { return Offset(); }
void NetworkTime::SetServerOffset(Core::TimeSpan offset) { Offset() = offset; }

Core::DateTime NetworkTime::LocalTime() { return DeviceClock::LocalNow(); }

Core::DateTime NetworkTime::ServerTime() {
    Core::DateTime now = LocalTime();
    now.ticks += Offset().ticks;
    return now;
}

void NetworkTime::SetServerTime(const Core::DateTime& serverTime) {
    // With the server at 12:00:05 and the device at 12:00:00 the offset is +5 s; ServerTime adds
    // it back to each later reading.
    Offset() = Core::TimeSpan{serverTime.ticks - LocalTime().ticks};
}

Core::DateTime NetworkTime::ToLocal(const Core::DateTime& date) {
    if (date.kind == Core::DateTimeKind::Local) return date;
    return date.ToLocalTime();
}

// A date equal to the server's now is neither past nor future.
bool NetworkTime::IsPastDate(const Core::DateTime& date) { return ToLocal(date).ticks < ServerTime().ticks; }
bool NetworkTime::IsFutureDate(const Core::DateTime& date) { return ToLocal(date).ticks > ServerTime().ticks; }

// Both ends count as within.
bool NetworkTime::IsWithinTime(const Core::DateTime& start, const Core::DateTime& end) {
    if (!(ServerTime().ticks >= ToLocal(start).ticks)) return false;
    return ServerTime().ticks <= ToLocal(end).ticks;
}

Core::TimeSpan NetworkTime::GetTimeSinceDate(const Core::DateTime& pastDate) {
    const auto local = ToLocal(pastDate);
    // Negative when the date is still ahead.
    return {ServerTime().ticks - local.ticks};
}

Core::TimeSpan NetworkTime::GetTimeUntilDate(const Core::DateTime& futureDate) {
    const auto local = ToLocal(futureDate);
    return {local.ticks - ServerTime().ticks};
}

}  // namespace API::Client

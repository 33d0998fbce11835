#pragma once
// The device's wall clock as the web-API client reads it. Tests install their own time source so
// dates and expiries are exact to the tick; the default is the system clock.
#include <functional>

#include "core/NSJson.h"
#include "core/TimeUtil.h"

namespace API::Client {

class DeviceClock {
public:
    // The device's current local date-time (kind Local).
    static Core::DateTime LocalNow();
    static Core::UtcTime UtcNow();
    // Replaces the time source; an empty function restores the system clock.
    static void SetSource(std::function<Core::UtcTime()> source);
};

}  // namespace API::Client

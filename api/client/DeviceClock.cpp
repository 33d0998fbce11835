/*
 * Reads time from one replaceable function shared by the process, or the system clock while it is
 * empty; LocalNow builds on UtcNow, so both follow a replacement.
 */
#include "api/client/DeviceClock.h"

namespace API::Client {

namespace {
std::function<Core::UtcTime()>& Source() {
    static std::function<Core::UtcTime()> source;
    return source;
}
}  // namespace

Core::UtcTime DeviceClock::UtcNow() { return Source() ? Source()() : Core::UtcNow(); }
Core::DateTime DeviceClock::LocalNow() { return Core::DateTime::FromLocal(UtcNow()); }
void DeviceClock::SetSource(std::function<Core::UtcTime()> source) { Source() = std::move(source); }

}  // namespace API::Client

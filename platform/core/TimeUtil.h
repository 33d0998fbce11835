#pragma once
// UTC and local time points, and ISO 8601 text. Local conversions use the C library.
#include <chrono>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace Core {

// Instants are UTC system-clock time points; precision of text forms is 100 ns (7 fraction digits).
using UtcTime = std::chrono::system_clock::time_point;

// How a parsed text named its time: with "Z" (Utc), with an offset (Local), or with neither.
enum class TimeKindOfText { Unspecified, Utc, Local };

struct ParsedTime {
    UtcTime utc;                  // the instant (an unspecified text is read as UTC)
    TimeKindOfText kind = TimeKindOfText::Unspecified;
    int offsetMinutes = 0;        // the text's offset from UTC, for Local
};

// Calendar fields of an instant.
struct CivilTime {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    std::int64_t ticks = 0;  // 100 ns units within the second
};

// The days of a month (1-12) of a proleptic Gregorian year.
int DaysInMonth(int year, int month);

CivilTime ToCivilUtc(UtcTime t);
CivilTime ToCivilLocal(UtcTime t);
UtcTime FromCivilUtc(const CivilTime& c);
UtcTime FromCivilLocal(const CivilTime& c);

// The local zone's offset from UTC at the given instant, in minutes.
int LocalOffsetMinutes(UtcTime t);

// "2024-03-05T07:08:09.1234567Z"; fractionDigits 0..7 (trailing zeros kept).
std::string FormatIso8601Utc(UtcTime t, int fractionDigits = 7);
// "2024-03-05T10:08:09.1234567+03:00" in the local zone.
std::string FormatIso8601Local(UtcTime t, int fractionDigits = 7);
// "2024-03-05T07:08:09.1234567" (no zone designator).
std::string FormatIso8601Unspecified(const CivilTime& c, int fractionDigits = 7);

// Accepts "YYYY-MM-DD", "YYYY-MM-DDTHH:MM[:SS[.f…]]" with an optional "Z" or "±HH:MM"/"±HHMM";
// a space may stand for "T". Out-of-range fields, an instant the system clock cannot hold (before 1678 or
// after 2262) or trailing text: nullopt.
std::optional<ParsedTime> ParseIso8601(std::string_view text);

UtcTime UtcNow();
UtcTime FromUnixSeconds(double seconds);
double ToUnixSeconds(UtcTime t);

}  // namespace Core

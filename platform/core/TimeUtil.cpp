/*
 * Converts between system-clock points, calendar fields and ISO 8601 text. Fractions travel as
 * ticks of 100 nanoseconds, ten million to a second, because the C calendar functions handle whole
 * seconds. Going out, a time is split into seconds and ticks, turned into fields and then printed.
 * Parsing validates the fields, subtracts the zone offset and checks the clock's range before it
 * builds the time point.
 */
#include "TimeUtil.h"

#include <cstdio>

namespace Core {

namespace {
using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;

// `std::tm` counts years from 1900 and months from 0, hence the two shifts, which ToTm reverses.
CivilTime FromTm(const std::tm& tm, std::int64_t ticks) {
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, ticks};
}

std::tm ToTm(const CivilTime& c) {
    std::tm tm{};
    tm.tm_year = c.year - 1900;
    tm.tm_mon = c.month - 1;
    tm.tm_mday = c.day;
    tm.tm_hour = c.hour;
    tm.tm_min = c.minute;
    tm.tm_sec = c.second;
    // A negative value makes mktime work out for itself whether daylight saving applies; timegm
    // works in UTC.
    tm.tm_isdst = -1;
    return tm;
}

void Split(UtcTime t, std::time_t& secs, std::int64_t& ticks) {
    auto total = std::chrono::duration_cast<Ticks>(t.time_since_epoch()).count();
    std::int64_t s = total / 10'000'000;
    std::int64_t r = total % 10'000'000;
    // Division truncates towards zero, so times before 1970 need a borrow to keep ticks in 0 to
    // 9,999,999: a total of -1 becomes second -1 with 9,999,999 ticks.
    if (r < 0) { r += 10'000'000; --s; }
    secs = static_cast<std::time_t>(s);
    ticks = r;
}

// Cuts digits off without rounding: 1,239,999 ticks with 3 digits gives ".123". Zero or fewer
// digits gives no point at all, and more than 7 is treated as 7.
std::string Fraction(std::int64_t ticks, int digits) {
    if (digits <= 0) return "";
    if (digits > 7) digits = 7;
    char buf[16];
    // Padding to seven places keeps leading zeros, so 50 ticks reads "0000050" and not "50".
    std::snprintf(buf, sizeof buf, "%07lld", static_cast<long long>(ticks));
    std::string out(1, '.');
    out.append(buf, static_cast<std::size_t>(digits));
    return out;
}

std::string Civil(const CivilTime& c) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", c.year, c.month, c.day, c.hour, c.minute, c.second);
    return buf;
}

// Reads exactly `count` decimal digits, accepting no sign or space. On failure `out` is left
// unchanged.
bool Digits(std::string_view s, std::size_t pos, std::size_t count, int& out) {
    if (pos + count > s.size()) return false;
    int v = 0;
    for (std::size_t i = 0; i < count; ++i) {
        char ch = s[pos + i];
        if (ch < '0' || ch > '9') return false;
        v = v * 10 + (ch - '0');
    }
    out = v;
    return true;
}
}  // namespace

int DaysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Century years are leap years only when divisible by 400: 2000 has a 29 February, 1900 does
    // not.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // `month` must be 1 to 12, since it indexes the table directly; ParseIso8601 checks the month
    // before calling.
    return month == 2 && leap ? 29 : days[month - 1];
}

CivilTime ToCivilUtc(UtcTime t) {
    std::time_t secs;
    std::int64_t ticks;
    Split(t, secs, ticks);
    std::tm tm{};
    gmtime_r(&secs, &tm);
    return FromTm(tm, ticks);
}

CivilTime ToCivilLocal(UtcTime t) {
    std::time_t secs;
    std::int64_t ticks;
    Split(t, secs, ticks);
    std::tm tm{};
    localtime_r(&secs, &tm);
    return FromTm(tm, ticks);
}

UtcTime FromCivilUtc(const CivilTime& c) {
    std::tm tm = ToTm(c);
    // timegm normalises fields that are out of range instead of rejecting them, so month 13
    // becomes January of the next year.
    std::time_t secs = timegm(&tm);
    return UtcTime(std::chrono::duration_cast<UtcTime::duration>(std::chrono::seconds(secs) + Ticks(c.ticks)));
}

UtcTime FromCivilLocal(const CivilTime& c) {
    std::tm tm = ToTm(c);
    std::time_t secs = mktime(&tm);
    return UtcTime(std::chrono::duration_cast<UtcTime::duration>(std::chrono::seconds(secs) + Ticks(c.ticks)));
}

int LocalOffsetMinutes(UtcTime t) {
    std::time_t secs;
    std::int64_t ticks;
    Split(t, secs, ticks);
    std::tm tm{};
    localtime_r(&secs, &tm);
    // `tm_gmtoff` is in seconds east of UTC, so zones west of it give negative minutes.
    return static_cast<int>(tm.tm_gmtoff / 60);
}

std::string FormatIso8601Utc(UtcTime t, int fractionDigits) {
    auto c = ToCivilUtc(t);
    return Civil(c) + Fraction(c.ticks, fractionDigits) + "Z";
}

std::string FormatIso8601Local(UtcTime t, int fractionDigits) {
    auto c = ToCivilLocal(t);
    int off = LocalOffsetMinutes(t);
    char zone[16];
    // The sign is printed separately, so hours and minutes come from the absolute value: -210
    // gives "-03:30".
    int a = off < 0 ? -off : off;
    std::snprintf(zone, sizeof zone, "%c%02d:%02d", off < 0 ? '-' : '+', a / 60, a % 60);
    return Civil(c) + Fraction(c.ticks, fractionDigits) + zone;
}

std::string FormatIso8601Unspecified(const CivilTime& c, int fractionDigits) {
    return Civil(c) + Fraction(c.ticks, fractionDigits);
}

std::optional<ParsedTime> ParseIso8601(std::string_view s) {
    CivilTime c;
    // The size test comes before the fixed positions 4 and 7 are read, so short text fails without
    // reading past its end.
    if (!Digits(s, 0, 4, c.year) || s.size() < 10 || s[4] != '-' || !Digits(s, 5, 2, c.month) || s[7] != '-' ||
        !Digits(s, 8, 2, c.day))
        return std::nullopt;
    if (c.month < 1 || c.month > 12 || c.day < 1 || c.day > DaysInMonth(c.year, c.month)) return std::nullopt;
    std::size_t p = 10;
    ParsedTime result;
    if (p < s.size()) {
        if (s[p] != 'T' && s[p] != 't' && s[p] != ' ') return std::nullopt;
        ++p;
        if (!Digits(s, p, 2, c.hour) || p + 2 >= s.size() || s[p + 2] != ':' || !Digits(s, p + 3, 2, c.minute))
            return std::nullopt;
        p += 5;
        // Seconds are optional, and a fraction is accepted only after them.
        if (p < s.size() && s[p] == ':') {
            if (!Digits(s, p + 1, 2, c.second)) return std::nullopt;
            p += 3;
            if (p < s.size() && (s[p] == '.' || s[p] == ',')) {
                ++p;
                std::size_t start = p;
                std::int64_t ticks = 0;
                int used = 0;
                while (p < s.size() && s[p] >= '0' && s[p] <= '9') {
                    // Digits past the seventh are consumed but dropped.
                    if (used < 7) { ticks = ticks * 10 + (s[p] - '0'); ++used; }
                    ++p;
                }
                if (p == start) return std::nullopt;
                // Scales a short fraction up to ticks: ".5" reads as 5 and becomes 5,000,000.
                while (used < 7) { ticks *= 10; ++used; }
                c.ticks = ticks;
            }
        }
        // Accepts second 60 here, before the clamp below, so 23:59:60 is read as 23:59:59.
        if (c.hour > 23 || c.minute > 59 || c.second > 60) return std::nullopt;
        if (c.second == 60) c.second = 59;  // leap second: clamp
        if (p < s.size()) {
            char z = s[p];
            if (z == 'Z' || z == 'z') {
                result.kind = TimeKindOfText::Utc;
                ++p;
            } else if (z == '+' || z == '-') {
                int hh, mm = 0;
                if (!Digits(s, p + 1, 2, hh)) return std::nullopt;
                std::size_t q = p + 3;
                // The colon and the minutes are both optional: "+0530", "+05:30" and "+05" are all
                // read.
                if (q < s.size() && s[q] == ':') ++q;
                if (q < s.size()) {
                    if (!Digits(s, q, 2, mm)) return std::nullopt;
                    q += 2;
                }
                if (hh > 14 || mm > 59) return std::nullopt;
                result.kind = TimeKindOfText::Local;
                // The sign covers hours and minutes together, so "-03:30" gives -210.
                result.offsetMinutes = (z == '-' ? -1 : 1) * (hh * 60 + mm);
                p = q;
            }
        }
        // Leftover text makes the whole reading fail. Text without a zone passes, leaving `kind`
        // and `offsetMinutes` at their defaults.
        if (p != s.size()) return std::nullopt;
    }
    // The system clock counts nanoseconds in 64 bits (about 1678 to 2262): beyond it is a reading error.
    std::tm tm = ToTm(c);
    // Local time minus its offset is UTC: 10:30+02:00 has offset 120, so 7200 seconds are taken
    // off, giving 08:30.
    const std::int64_t secs = static_cast<std::int64_t>(timegm(&tm)) - std::int64_t{60} * result.offsetMinutes;
    // One second is held back so that adding the fraction, always less than a second, cannot
    // overflow the clock's duration.
    constexpr std::int64_t limit = std::chrono::duration_cast<std::chrono::seconds>(UtcTime::duration::max()).count() - 1;
    if (secs > limit || secs < -limit) return std::nullopt;
    result.utc = UtcTime(std::chrono::duration_cast<UtcTime::duration>(std::chrono::seconds(secs) + Ticks(c.ticks)));
    return result;
}

UtcTime UtcNow() { return std::chrono::system_clock::now(); }

UtcTime FromUnixSeconds(double seconds) {
    // The cast from floating point keeps the fractional part, so 1.5 is one and a half seconds
    // after the epoch.
    return UtcTime(std::chrono::duration_cast<UtcTime::duration>(std::chrono::duration<double>(seconds)));
}

double ToUnixSeconds(UtcTime t) { return std::chrono::duration<double>(t.time_since_epoch()).count(); }

}  // namespace Core

/*
 * Turns .NET-style dates, time spans and JSON settings into text and back. Dates are counted in
 * 100-nanosecond ticks from 0001-01-01; day arithmetic works from 1970, and zone offsets are
 * looked up on a clamped system-clock instant. Shared settings are published as immutable
 * snapshots behind an atomic pointer: readers take no lock, while writers copy, extend and swap
 * under a mutex. A thread can put its own settings in front of the shared ones for the length of a
 * scope. The text helpers at the end bound nesting before the parser runs and report bad input as
 * an empty result or an exception.
 */
#include "NSJson.h"

#include <cxxabi.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "TimeUtil.h"

namespace Core {

namespace {

constexpr std::int64_t TicksPerMinute = 60 * DateTime::TicksPerSecond;
constexpr std::int64_t TicksPerHour = 60 * TicksPerMinute;

// Days from 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
std::int64_t DaysFromCivil(int y, int m, int d) {
    // The year is made to start in March, so a leap day falls at its very end and the month
    // formula needs no leap case.
    y -= m <= 2;
    // Division truncates toward zero, so negative years are shifted first to get the floor.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Days since 1 March: 1 March gives 0, and 29 February (month 11 here) gives 337 + 28 = 365.
    const unsigned doy = (153 * static_cast<unsigned>(m + (m > 2 ? -3 : 9)) + 2) / 5 + static_cast<unsigned>(d) - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 is the distance from 0000-03-01 to 1970-01-01. For 1970-01-01 itself: era 4 gives
    // 584388, doe is 135080, and the sum less 719468 is 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// Exact inverse of DaysFromCivil, going through the same March-based year and 400-year eras of
// 146097 days.
void CivilFromDays(std::int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Leap days are taken out before dividing by 365. Day 1460, the last of a four-year run,
    // becomes 1459 and so stays in year 3 instead of starting year 4.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February were counted in the previous March-based year, so they get one year
    // back.
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

// The system clock cannot hold year 1 or 9999; instants are clamped to a range it holds comfortably.
constexpr std::int64_t MinInstantTicks = 535'602'816'000'000'000;  // 1699-01-01
constexpr std::int64_t MaxInstantTicks = 693'937'728'000'000'000;  // 2200-01-01

UtcTime InstantFromUtcTicks(std::int64_t ticks) {
    // Clamping has to precede the cast below: the clock's unit may be finer than a tick, and a far
    // date would overflow it. Dates outside the range become the nearest bound.
    ticks = std::clamp(ticks, MinInstantTicks, MaxInstantTicks);
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
    return UtcTime(std::chrono::duration_cast<UtcTime::duration>(Ticks(ticks - DateTime::UnixEpochTicks)));
}

std::int64_t UtcTicksFromInstant(UtcTime t) {
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
    // Floor rounds to the earlier tick on both sides of 1970. A time 150 ns before the epoch gives
    // -2 ticks, where a plain cast would give -1.
    return std::chrono::floor<Ticks>(t.time_since_epoch()).count() + DateTime::UnixEpochTicks;
}

// Offsets come in whole minutes. Because the instant is clamped, dates before 1699 or after 2200
// use the offset found at that bound.
std::int64_t OffsetTicksAt(std::int64_t utcTicks) {
    return static_cast<std::int64_t>(LocalOffsetMinutes(InstantFromUtcTicks(utcTicks))) * TicksPerMinute;
}

// Keeps results within years 1 to 9999: a zone shift past either end stops at the edge instead of
// failing.
std::int64_t ClampTicks(std::int64_t t) { return std::clamp<std::int64_t>(t, 0, DateTime::MaxTicks); }

// Reads exactly `count` ASCII digits. The bounds test lets Parse call it with a position near the
// end, and `out` keeps its old value on failure.
bool Digits(std::string_view s, std::size_t pos, std::size_t count, int& out) {
    if (pos + count > s.size()) return false;
    int v = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const char ch = s[pos + i];
        if (ch < '0' || ch > '9') return false;
        v = v * 10 + (ch - '0');
    }
    out = v;
    return true;
}

// ".fffffff": up to seven digits are kept, more are read and dropped.
bool Fraction(std::string_view s, std::size_t& p, std::int64_t& ticks) {
    // `p` starts just after the separator and ends after the last digit, including dropped ones.
    // At least one digit is required.
    const std::size_t start = p;
    ticks = 0;
    int used = 0;
    while (p < s.size() && s[p] >= '0' && s[p] <= '9') {
        if (used < 7) {
            ticks = ticks * 10 + (s[p] - '0');
            ++used;
        }
        ++p;
    }
    // Scales short fractions to ticks: "5" becomes 5,000,000, while "123456789" was cut to
    // 1,234,567.
    for (; used < 7; ++used) ticks *= 10;
    return p > start;
}

// Expects less than one second of ticks. 5,000,000 gives ".5" and 50 gives ".000005"; zero gives
// no dot at all.
std::string TrimmedFraction(std::int64_t ticks) {
    if (ticks == 0) return "";
    char buf[16];
    std::snprintf(buf, sizeof buf, "%07lld", static_cast<long long>(ticks));
    std::string f(buf);
    while (!f.empty() && f.back() == '0') f.pop_back();
    return "." + f;
}

// `current` points into an object owned by `published`. Changes to either after construction are
// made under `mutex`; reading `current` needs no lock.
struct SharedState {
    std::mutex mutex;
    std::atomic<const JsonSerializerSettings*> current{nullptr};
    // Every settings object ever published stays alive: readers on other threads may hold one.
    std::vector<std::unique_ptr<const JsonSerializerSettings>> published;
    std::once_flag tokenOnce;
    const JsonSerializerSettings* token = nullptr;

    SharedState() {
        auto first = std::make_unique<JsonSerializerSettings>();
        first->converters.push_back(std::make_shared<StringEnumConverter>());
        first->converters.push_back(std::make_shared<IsoDateTimeConverter>());
        // The raw pointer is taken before the move below empties `first`; the settings object
        // itself does not move.
        current = first.get();
        published.push_back(std::move(first));
    }
};

// Built on first use, which the language makes thread-safe, so it also works during static
// initialisation elsewhere.
SharedState& State() {
    static SharedState state;
    return state;
}

// Per-thread override set by SettingsScope; null means the shared settings apply.
thread_local const JsonSerializerSettings* tCurrent = nullptr;

}  // namespace

// --- DateTime -------------------------------------------------------------------------------------

DateTime DateTime::FromCivil(int year, int month, int day, int hour, int minute, int second,
                             std::int64_t fractionTicks, DateTimeKind kind) {
    // The month is tested before DaysInMonth is called with it. A leap second (60) is refused.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour < 0 ||
        hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || fractionTicks < 0 ||
        fractionTicks >= TicksPerSecond)
        throw std::out_of_range("Year, Month, Day, Hour, Minute or Second parameter describes an unrepresentable DateTime.");
    // Rebases the day count from 1970 to 0001-01-01, which is tick 0.
    const std::int64_t days = DaysFromCivil(year, month, day) - DaysFromCivil(1, 1, 1);
    return {days * TicksPerDay + hour * TicksPerHour + minute * TicksPerMinute + second * TicksPerSecond + fractionTicks,
            kind};
}

DateTime DateTime::FromUtc(UtcTime t) { return {ClampTicks(UtcTicksFromInstant(t)), DateTimeKind::Utc}; }

DateTime DateTime::FromLocal(UtcTime t) { return FromUtc(t).ToLocalTime(); }

DateTime DateTime::UtcNow() { return FromUtc(Core::UtcNow()); }

// Splits the ticks as they stand; `kind` plays no part, so a Utc value gives UTC fields and a
// Local one gives wall-clock fields.
CivilTime DateTime::Civil() const {
    const std::int64_t t = ClampTicks(ticks);
    const std::int64_t days = t / TicksPerDay;
    std::int64_t rest = t % TicksPerDay;
    CivilTime c;
    CivilFromDays(days + DaysFromCivil(1, 1, 1), c.year, c.month, c.day);
    c.hour = static_cast<int>(rest / TicksPerHour);
    rest %= TicksPerHour;
    c.minute = static_cast<int>(rest / TicksPerMinute);
    rest %= TicksPerMinute;
    c.second = static_cast<int>(rest / TicksPerSecond);
    c.ticks = rest % TicksPerSecond;
    return c;
}

DateTime DateTime::ToUniversalTime() const {
    // Anything not marked Utc, Unspecified included, is treated as local wall time.
    if (kind == DateTimeKind::Utc) return *this;
    // Wall time to instant: the offset at the instant, found in two steps (stable outside DST changes).
    const std::int64_t guess = ticks - OffsetTicksAt(ticks);
    // The first lookup read the wall time as if it were UTC, so it may land on the wrong side of a
    // clock change. With an offset of +60 minutes, wall 12:00 gives the guess 11:00, and the
    // offset in force at 11:00 is the one applied.
    return {ClampTicks(ticks - OffsetTicksAt(guess)), DateTimeKind::Utc};
}

DateTime DateTime::ToLocalTime() const {
    // An Unspecified value is taken as UTC here, whereas ToUniversalTime takes it as local.
    if (kind == DateTimeKind::Local) return *this;
    return {ClampTicks(ticks + OffsetTicksAt(ticks)), DateTimeKind::Local};
}

// Years outside 1699 to 2200 do not survive this conversion, since the instant is clamped.
UtcTime DateTime::ToUtcTime() const { return InstantFromUtcTicks(ToUniversalTime().ticks); }

// The suffix carries the kind: "Z" for Utc, a numeric offset for Local, and nothing for
// Unspecified. Parse reads the same three forms back.
std::string DateTime::ToIso8601() const {
    const CivilTime c = Civil();
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", c.year, c.month, c.day, c.hour, c.minute, c.second);
    std::string text = buf + TrimmedFraction(c.ticks);
    if (kind == DateTimeKind::Utc) return text + "Z";
    if (kind == DateTimeKind::Local) {
        const std::int64_t offset = (ticks - ToUniversalTime().ticks) / TicksPerMinute;
        // The sign is written separately because both quotient and remainder of a negative offset
        // would be negative: -330 minutes must read "-05:30".
        const std::int64_t a = offset < 0 ? -offset : offset;
        std::snprintf(buf, sizeof buf, "%c%02lld:%02lld", offset < 0 ? '-' : '+', static_cast<long long>(a / 60),
                      static_cast<long long>(a % 60));
        text += buf;
    }
    return text;
}

// Accepts a date alone, or a date with hours and minutes, then optional seconds, fraction and
// zone. Malformed text gives nullopt rather than an exception.
std::optional<DateTime> DateTime::Parse(std::string_view s) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    std::int64_t fraction = 0;
    // The length test comes first, so the fixed positions 4 and 7 can be indexed.
    if (s.size() < 10 || !Digits(s, 0, 4, year) || s[4] != '-' || !Digits(s, 5, 2, month) || s[7] != '-' ||
        !Digits(s, 8, 2, day))
        return std::nullopt;
    // Ranges are checked here and again for the time below, because FromCivil would throw on them.
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return std::nullopt;
    std::size_t p = 10;
    DateTimeKind kind = DateTimeKind::Unspecified;
    std::int64_t offsetTicks = 0;
    if (p < s.size()) {
        if (s[p] != 'T' && s[p] != 't' && s[p] != ' ') return std::nullopt;
        ++p;
        if (!Digits(s, p, 2, hour) || p + 2 >= s.size() || s[p + 2] != ':' || !Digits(s, p + 3, 2, minute))
            return std::nullopt;
        p += 5;
        // Seconds may be left out, as in "2024-01-01T10:20"; a fraction is only looked for after
        // seconds.
        if (p < s.size() && s[p] == ':') {
            if (!Digits(s, p + 1, 2, second)) return std::nullopt;
            p += 3;
            if (p < s.size() && (s[p] == '.' || s[p] == ',')) {
                ++p;
                if (!Fraction(s, p, fraction)) return std::nullopt;
            }
        }
        if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
        if (p < s.size()) {
            if (s[p] == 'Z' || s[p] == 'z') {
                kind = DateTimeKind::Utc;
                ++p;
            } else if (s[p] == '+' || s[p] == '-') {
                const bool negative = s[p] == '-';
                int oh = 0, om = 0;
                ++p;
                if (!Digits(s, p, 2, oh)) return std::nullopt;
                p += 2;
                // The colon and the minutes are optional: "+05:30", "+0530" and "+05" are all
                // read.
                if (p < s.size() && s[p] == ':') ++p;
                if (p < s.size()) {
                    if (!Digits(s, p, 2, om)) return std::nullopt;
                    p += 2;
                }
                if (oh > 14 || om > 59) return std::nullopt;
                offsetTicks = (oh * TicksPerHour + om * TicksPerMinute) * (negative ? -1 : 1);
                kind = DateTimeKind::Local;
            }
        }
        // Leftover characters make the whole text invalid.
        if (p != s.size()) return std::nullopt;
    }
    DateTime wall = FromCivil(year, month, day, hour, minute, second, fraction, kind);
    if (kind != DateTimeKind::Local) return wall;
    // The written offset is used up here: "12:00+02:00" becomes 10:00 UTC and is then shown in
    // this machine's zone, so the original offset is not kept.
    const DateTime utc{ClampTicks(wall.ticks - offsetTicks), DateTimeKind::Utc};
    return utc.ToLocalTime();
}

// --- TimeSpan -------------------------------------------------------------------------------------

std::string TimeSpan::ToString() const {
    // Form is [-][d.]hh:mm:ss[.fffffff], with the sign once in front.
    const bool negative = ticks < 0;
    // The most negative tick count has no positive twin; it is printed through unsigned arithmetic.
    const std::uint64_t a = negative ? 0 - static_cast<std::uint64_t>(ticks) : static_cast<std::uint64_t>(ticks);
    const std::uint64_t tps = DateTime::TicksPerSecond;
    const std::uint64_t days = a / static_cast<std::uint64_t>(DateTime::TicksPerDay);
    std::uint64_t rest = a % static_cast<std::uint64_t>(DateTime::TicksPerDay);
    const std::uint64_t h = rest / (3600 * tps);
    rest %= 3600 * tps;
    const std::uint64_t m = rest / (60 * tps);
    rest %= 60 * tps;
    const std::uint64_t sec = rest / tps;
    const std::uint64_t frac = rest % tps;
    char buf[64];
    std::string text = negative ? "-" : "";
    if (days > 0) text += std::to_string(days) + ".";
    std::snprintf(buf, sizeof buf, "%02llu:%02llu:%02llu", static_cast<unsigned long long>(h),
                  static_cast<unsigned long long>(m), static_cast<unsigned long long>(sec));
    text += buf;
    if (frac != 0) {
        // Always seven digits, unlike the trimmed fraction of dates: one tick prints as
        // ".0000001".
        std::snprintf(buf, sizeof buf, ".%07llu", static_cast<unsigned long long>(frac));
        text += buf;
    }
    return text;
}

std::optional<TimeSpan> TimeSpan::Parse(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    bool negative = false;
    if (!s.empty() && s.front() == '-') {
        negative = true;
        s.remove_prefix(1);
    }
    // Stops after `maxDigits`, so a surplus digit is left in place and fails the separator or end
    // test that follows.
    auto number = [&](std::size_t& p, std::int64_t& out, std::size_t maxDigits) {
        const std::size_t start = p;
        out = 0;
        while (p < s.size() && s[p] >= '0' && s[p] <= '9' && p - start < maxDigits) out = out * 10 + (s[p++] - '0');
        return p > start;
    };
    std::size_t p = 0;
    std::int64_t first = 0;
    if (!number(p, first, 8)) return std::nullopt;
    std::int64_t days = 0, h = 0, m = 0, sec = 0, frac = 0;
    if (p == s.size()) {
        // A bare number means days: "5" is five days, not five hours.
        days = first;
    } else {
        // A dot after the first number makes it days, as in "1.02:03:04"; a colon makes it hours,
        // which must then stay below 24.
        if (s[p] == '.') {
            days = first;
            ++p;
            if (!number(p, h, 2)) return std::nullopt;
        } else {
            h = first;
        }
        if (p >= s.size() || s[p] != ':') return std::nullopt;
        ++p;
        if (!number(p, m, 2)) return std::nullopt;
        if (p < s.size() && s[p] == ':') {
            ++p;
            if (!number(p, sec, 2)) return std::nullopt;
            if (p < s.size() && s[p] == '.') {
                ++p;
                const std::size_t start = p;
                int used = 0;
                // An eighth fraction digit is not consumed, so the end test below refuses it;
                // DateTime::Parse drops such digits instead.
                while (p < s.size() && s[p] >= '0' && s[p] <= '9' && used < 7) {
                    frac = frac * 10 + (s[p++] - '0');
                    ++used;
                }
                if (p == start) return std::nullopt;
                for (; used < 7; ++used) frac *= 10;
            }
        }
        if (p != s.size() || h > 23 || m > 59 || sec > 59) return std::nullopt;
    }
    // Summed unsigned: beyond the largest span (either sign) is a reading error, not an overflow.
    const std::uint64_t total = static_cast<std::uint64_t>(days) * DateTime::TicksPerDay +
                                static_cast<std::uint64_t>(h * TicksPerHour + m * TicksPerMinute +
                                                           sec * DateTime::TicksPerSecond + frac);
    if (total > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    const auto signedTotal = static_cast<std::int64_t>(total);
    return TimeSpan{negative ? -signedTotal : signedTotal};
}

// --- settings -------------------------------------------------------------------------------------

bool JsonSerializerSettings::HasConverter(std::type_index source) const {
    // Compares exact types; a converter for a base class does not count for a derived one.
    return std::any_of(converters.begin(), converters.end(),
                       [&](const auto& c) { return c && c->SourceType() == source; });
}

namespace Detail {

const JsonSerializerSettings& CurrentSettings() {
    // The thread's override wins. The reference to it is good only while its scope lasts, whereas
    // shared snapshots stay alive.
    if (tCurrent) return *tCurrent;
    return *State().current.load();
}

// Keeps a pointer, not a copy, so the settings must outlive the scope. Scopes nest by remembering
// the previous pointer, and must end on the same thread in reverse order.
SettingsScope::SettingsScope(const JsonSerializerSettings& s) : previous_(tCurrent) { tCurrent = &s; }
SettingsScope::~SettingsScope() { tCurrent = previous_; }

void ThrowRead(const std::string& what) { throw JsonException(what); }

std::string ToLowerAscii(std::string_view s) {
    std::string out(s);
    // The cast matters: tolower is undefined for negative char values.
    for (auto& ch : out) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return out;
}

std::string ShortTypeName(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    // The demangler allocates with malloc, so the buffer is released with free, which also accepts
    // the null left by a failure.
    std::free(demangled);
    // Drop template arguments' namespaces along with the type's own: keep the last "::" part before '<'.
    const auto angle = name.find('<');
    // The search ends at '<' so a "::" inside the arguments is not taken for the type's own:
    // "A::B<C::D>" gives "B<C::D>".
    const auto cut = name.rfind("::", angle == std::string::npos ? std::string::npos : angle);
    return cut == std::string::npos ? name : name.substr(cut + 2);
}

}  // namespace Detail

// Ignores any SettingsScope on this thread. A later registration swaps the pointer, so a held
// reference keeps showing the older snapshot.
const JsonSerializerSettings& NSJson::SharedSettings() { return *State().current.load(); }

JsonSerializerSettings NSJson::SerializerSettings() { return SharedSettings(); }

JsonConverterList NSJson::Converters() { return SharedSettings().converters; }

JsonSerializerSettings NSJson::CreateSerializerSettings(const JsonConverterList& converters) {
    JsonSerializerSettings copy = SharedSettings();
    // Added after the shared converters, and only to this copy; the published settings do not
    // change.
    copy.converters.insert(copy.converters.end(), converters.begin(), converters.end());
    return copy;
}

// Default-constructed, without the converters that SharedState and RegisterAdapter add.
const JsonSerializerSettings& NSJson::PlainSettings() {
    static const JsonSerializerSettings plain;
    return plain;
}

// Freezes a copy of the settings current at the first call. Adapters registered afterwards do not
// appear in it.
const JsonSerializerSettings& NSJson::TokenSettings() {
    auto& state = State();
    std::call_once(state.tokenOnce, [&] {
        // call_once only guards this block; the lock is needed because RegisterAdapter also
        // appends to `published`.
        std::lock_guard lock(state.mutex);
        auto copy = std::make_unique<JsonSerializerSettings>(*state.current.load());
        state.token = copy.get();
        state.published.push_back(std::move(copy));
    });
    return *state.token;
}

NSJson::RegistrationScope::RegistrationScope() : saved_(State().current.load()) {}

NSJson::RegistrationScope::~RegistrationScope() {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    // Puts back the snapshot seen at construction, which drops every registration made since, on
    // other threads too. The dropped snapshots stay alive for readers that hold them.
    state.current = saved_;
}

void NSJson::RegisterAdapter(std::type_index source, std::type_index serializable,
                             const std::function<std::shared_ptr<const JsonConverter>()>& make) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    const JsonSerializerSettings& now = *state.current.load();
    // Registering the same source and serializable pair again does nothing, and `make` is not
    // called.
    for (const auto& c : now.converters)
        if (c->SourceType() == source && c->SerializableType() == serializable) return;
    // Readers may be using the current snapshot without a lock, so it is copied rather than
    // changed.
    auto next = std::make_unique<JsonSerializerSettings>(now);
    // `make` runs with the mutex held; it must not register adapters itself, or it would deadlock.
    next->converters.push_back(make());
    state.current = next.get();
    state.published.push_back(std::move(next));
}

// --- text -----------------------------------------------------------------------------------------

void CheckJsonDepth(std::string_view text) {
    // A flat scan, so deep input is refused before recursive parsing. Exactly MaxJsonDepth levels
    // pass; unbalanced brackets are left to the parser.
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so \" does not end the string and brackets inside
            // strings are not counted.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > MaxJsonDepth)
                throw JsonException("The document nests deeper than " + std::to_string(MaxJsonDepth) + " levels.");
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
}

Json NSJson::Parse(std::string_view json) { return ParseJsonDocument<Json>(json); }

std::string NSJson::Dump(const Json& j, Formatting formatting) {
    // An indent of -1 gives one compact line. Invalid UTF-8 is replaced instead of throwing, and
    // non-ASCII text is written unescaped.
    return j.dump(formatting == Formatting::Indented ? 2 : -1, ' ', false, Json::error_handler_t::replace);
}

std::optional<std::string> NSJson::SerializeToken(const Json* token, Formatting formatting) {
    // A missing token gives no text, which differs from a JSON null, written as "null".
    if (!token) return std::nullopt;
    return Dump(*token, formatting);
}

std::string NSJson::SerializeToken(const Json& token, Formatting formatting) { return Dump(token, formatting); }

std::optional<Json> NSJson::ParseAsJsonObjectOrDefault(std::string_view json) {
    try {
        CheckJsonDepth(json);
    } catch (const JsonException&) {
        return std::nullopt;
    }
    // With exceptions off, bad input, empty text included, yields a discarded value. Valid arrays
    // and scalars are turned away as well.
    Json parsed = Json::parse(json.begin(), json.end(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
    return parsed;
}

Json NSJson::SafeParseAsJsonObject(std::string_view json) {
    auto parsed = ParseAsJsonObjectOrDefault(json);
    // Failure looks the same as a real "{}"; callers that must tell them apart need
    // ParseAsJsonObjectOrDefault.
    return parsed ? std::move(*parsed) : Json::object();
}

std::optional<std::int64_t> NSJson::ParseInteger(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    // from_chars does not accept a leading plus sign, so it is removed first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first non-digit, so "12abc" would pass as 12 without the end check.
    // Values beyond 64 bits set `ec`.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

}  // namespace Core

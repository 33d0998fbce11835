/*
 * Turns a game's rule options into the timers that play runs on, and converts those options to and
 * from MessagePack and JSON. Timers start from the built-in defaults, take the venue's overrides,
 * and last the fast-AI values. One table of member pointers pairs each float timer with its
 * override, so resolving, zeroing and saving look members up there; the integer grace amount is
 * handled beside it. The MessagePack writer and reader must keep the same order, since nothing in
 * the stream names a field. JSON input passes through a record of optionals and is checked before
 * it reaches ZorvaOptions.
 */
#include "rules/zorva/ZorvaOptions.h"

#include <array>
#include <stdexcept>

#include "core/Format.h"
#include "core/NSJson.h"
#include "rules/zorva/ZorvaTypesJson.h"

namespace Game::Zorva {

namespace {
// The sixteen timers in declaration order, as members of both records.
struct TimerField {
    const char* name;
    // Pointers to members, applied with .* to a concrete record, so one row serves both the
    // resolved timer and its optional override. Their type admits float members only, which is why
    // timeoutGracePeriodAmount has no row and loops over the table set it separately.
    float ZorvaPlayTimers::*value;
    std::optional<float> ZorvaVenuePlayTimers::*override;
};
const std::array<TimerField, 15>& FloatFields() {
    static const std::array<TimerField, 15> f = {{
        {"delayAfterDealingPhase1", &ZorvaPlayTimers::delayAfterDealingPhase1, &ZorvaVenuePlayTimers::delayAfterDealingPhase1},
        {"delayAfterDealingPhase2", &ZorvaPlayTimers::delayAfterDealingPhase2, &ZorvaVenuePlayTimers::delayAfterDealingPhase2},
        {"delayAIBid", &ZorvaPlayTimers::delayAIBid, &ZorvaVenuePlayTimers::delayAIBid},
        {"delayAIPlay", &ZorvaPlayTimers::delayAIPlay, &ZorvaVenuePlayTimers::delayAIPlay},
        {"delayEndTrick", &ZorvaPlayTimers::delayEndTrick, &ZorvaVenuePlayTimers::delayEndTrick},
        {"postRoundDelay", &ZorvaPlayTimers::postRoundDelay, &ZorvaVenuePlayTimers::postRoundDelay},
        {"capotDisplayTimer", &ZorvaPlayTimers::capotDisplayTimer, &ZorvaVenuePlayTimers::capotDisplayTimer},
        {"projectDisplayTimer", &ZorvaPlayTimers::projectDisplayTimer, &ZorvaVenuePlayTimers::projectDisplayTimer},
        {"delayQuickRestartHand", &ZorvaPlayTimers::delayQuickRestartHand, &ZorvaVenuePlayTimers::delayQuickRestartHand},
        {"postGameOverDelay", &ZorvaPlayTimers::postGameOverDelay, &ZorvaVenuePlayTimers::postGameOverDelay},
        {"autoBidTimer", &ZorvaPlayTimers::autoBidTimer, &ZorvaVenuePlayTimers::autoBidTimer},
        {"autoPlayTimer", &ZorvaPlayTimers::autoPlayTimer, &ZorvaVenuePlayTimers::autoPlayTimer},
        {"ikkaTimer", &ZorvaPlayTimers::ikkaTimer, &ZorvaVenuePlayTimers::ikkaTimer},
        {"autoMiscActTimer", &ZorvaPlayTimers::autoMiscActTimer, &ZorvaVenuePlayTimers::autoMiscActTimer},
        {"kickAfterSecondsOfIdle", &ZorvaPlayTimers::kickAfterSecondsOfIdle, &ZorvaVenuePlayTimers::kickAfterSecondsOfIdle},
    }};
    return f;
}
const TimerField& Field(const char* name) {
    // Compares the text, not the pointers, because equal literals in the two tables need not share
    // an address. A name in kFileFloatOrder without a row here ends in the logic_error below.
    for (const auto& f : FloatFields())
        if (std::string_view(f.name) == name) return f;
    throw std::logic_error("unknown timer");
}
// The file order of the timer block: projectDisplayTimer comes last, after the integer entry.
const std::array<const char*, 14> kFileFloatOrder = {
    "delayAfterDealingPhase1", "delayAfterDealingPhase2", "delayAIBid", "delayAIPlay", "delayEndTrick",
    "postRoundDelay", "capotDisplayTimer", "delayQuickRestartHand", "postGameOverDelay", "autoBidTimer",
    "autoPlayTimer", "ikkaTimer", "autoMiscActTimer", "kickAfterSecondsOfIdle"};

std::int16_t Fit16(std::int64_t v, const char* what) {
    // Tests the wide value before the cast, with both limits allowed: 32767 passes, while 32768
    // throws instead of becoming -32768.
    if (v < INT16_MIN || v > INT16_MAX) throw std::invalid_argument(std::string(what) + " does not fit in 16 bits");
    return static_cast<std::int16_t>(v);
}
}  // namespace

const ZorvaPlayTimers& ZorvaPlayTimers::Shared() {
    // Built once, on the first call, from the member initialisers; callers share this one object
    // by reference and must copy it to change anything.
    static const ZorvaPlayTimers shared;
    return shared;
}

ZorvaPlayTimers ZorvaPlayTimers::ZeroTimers() {
    ZorvaPlayTimers t;
    // A default-constructed record holds the default delays, so each one has to be overwritten;
    // the integer follows on its own line.
    for (const auto& f : FloatFields()) t.*f.value = 0;
    t.timeoutGracePeriodAmount = 0;
    return t;
}

bool ZorvaVenuePlayTimers::HasAnyOverride() const {
    // An override counts when it is present, whatever its value: a delay set to 0 still makes this
    // true.
    for (const auto& f : FloatFields())
        if ((this->*f.override).has_value()) return true;
    return timeoutGracePeriodAmount.has_value();
}

ZorvaOptions ZorvaOptions::Create(std::int32_t winningScore) {
    // Both limits are valid scores: 1 and 32767 pass, 0 and 32768 throw. The other options keep
    // their member defaults.
    if (winningScore < MinWinningScore || winningScore > MaxWinningScore)
        throw std::invalid_argument(Core::Format("Winning score {0} is outside 1 to 32767", winningScore));
    ZorvaOptions o;
    o.winningScore = winningScore;
    return o;
}

ZorvaPlayTimers ZorvaOptions::ResolvePlayTimers(const Common::GameConfig* venueConfig) const {
    return ZorvaPlayTimersResolver::Resolve(*this, venueConfig);
}

ZorvaPlayTimers ZorvaPlayTimersResolver::Resolve(const ZorvaOptions& options, const Common::GameConfig* venueConfig) {
    ZorvaPlayTimers t = ResolveFromOptions(options);
    // Runs last so the fast values win over venue overrides: a delayAIBid override of 3 still
    // resolves to 0.1 when fastAIPlayers is set. A null venueConfig skips this step.
    if (venueConfig && venueConfig->fastAIPlayers) ApplyFastAI(t);
    return t;
}

ZorvaPlayTimers ZorvaPlayTimersResolver::ResolveFromOptions(const ZorvaOptions& options) {
    // Copies the shared defaults, so the changes below stay in this result. With only delayAIBid
    // overridden to 3, the result has 3 there and keeps, for example, 0.6 for delayAIPlay.
    ZorvaPlayTimers t = ZorvaPlayTimers::Shared();
    if (!options.playTimers) return t;
    const auto& o = *options.playTimers;
    for (const auto& f : FloatFields())
        if ((o.*f.override).has_value()) t.*f.value = *(o.*f.override);
    if (o.timeoutGracePeriodAmount) t.timeoutGracePeriodAmount = *o.timeoutGracePeriodAmount;
    return t;
}

void ZorvaPlayTimersResolver::ApplyFastAI(ZorvaPlayTimers& timers) {
    // These are assignments, not upper limits: a delayAIBid already overridden to 0 goes up to
    // 0.1. The other timers keep their resolved values.
    timers.delayEndTrick = 0.68f;
    timers.delayAIBid = 0.1f;
    timers.delayAIPlay = 0.1f;
}

ZorvaVenuePlayTimers ZorvaPlayTimersResolver::ToVenueOverrides(const ZorvaPlayTimers& timers) {
    ZorvaVenuePlayTimers v;
    // Every override ends up present, even where it equals the default, so ResolveFromOptions
    // gives back exactly these timers and HasAnyOverride is true for the result.
    for (const auto& f : FloatFields()) v.*f.override = timers.*f.value;
    v.timeoutGracePeriodAmount = timers.timeoutGracePeriodAmount;
    return v;
}

void ZorvaVenuePlayTimersSerialization::WriteNullableFloat(Core::MsgPackWriter& w, const std::optional<float>& v) {
    // Nil keeps the place of an absent timer, so the array length and the position of later values
    // never shift.
    if (v) w.WriteFloat(*v);
    else w.WriteNil();
}
void ZorvaVenuePlayTimersSerialization::WriteNullableInt(Core::MsgPackWriter& w, const std::optional<std::int32_t>& v) {
    if (v) w.WriteInt(*v);
    else w.WriteNil();
}
std::optional<float> ZorvaVenuePlayTimersSerialization::ReadNullableFloat(Core::MsgPackReader& r) {
    if (r.TryReadNil()) return std::nullopt;
    // Narrowing from double loses nothing for a value that began as a float, so a written timer
    // compares equal after reading.
    return static_cast<float>(r.ReadDouble());
}
std::optional<std::int32_t> ZorvaVenuePlayTimersSerialization::ReadNullableInt(Core::MsgPackReader& r) {
    if (r.TryReadNil()) return std::nullopt;
    return r.ReadInt32();
}

void ZorvaVenuePlayTimersSerialization::Write(Core::MsgPackWriter& w, const std::optional<ZorvaVenuePlayTimers>& timers) {
    // A record that is present but empty is written like an absent one, so it reads back as
    // nullopt. Both resolve to the same default timers.
    if (!timers || !timers->HasAnyOverride()) {
        w.WriteBool(false);
        return;
    }
    w.WriteBool(true);
    // The MessagePack array 16 header with length 0x0010, which is 16: 14 floats, the integer and
    // projectDisplayTimer. The short header form stops at 15 elements. Adding a timer means
    // changing this length, the order table and the count checked in Read together.
    w.WriteRaw(std::array<std::uint8_t, 3>{0xdc, 0x00, 0x10});
    for (const char* name : kFileFloatOrder) WriteNullableFloat(w, (*timers).*Field(name).override);
    WriteNullableInt(w, timers->timeoutGracePeriodAmount);
    WriteNullableFloat(w, timers->projectDisplayTimer);
}

std::optional<ZorvaVenuePlayTimers> ZorvaVenuePlayTimersSerialization::Read(Core::MsgPackReader& r) {
    if (!r.ReadBool()) return std::nullopt;
    const std::uint32_t count = r.ReadArrayHeader();
    // The values are told apart by position alone, so any other length is refused before a timer
    // is read.
    if (count != 16) throw Core::MsgPackError(Core::Format("Expected {0} play timer fields, got {1}.", 16, count));
    ZorvaVenuePlayTimers t;
    // Mirrors Write step by step: the 14 floats, then the integer, then projectDisplayTimer.
    // Changing the order on one side only would put values into the wrong timers.
    for (const char* name : kFileFloatOrder) t.*Field(name).override = ReadNullableFloat(r);
    t.timeoutGracePeriodAmount = ReadNullableInt(r);
    t.projectDisplayTimer = ReadNullableFloat(r);
    return t;
}

void ZorvaOptionsMessagePackFormatter::Serialize(Core::MsgPackWriter& w, const ZorvaOptions& v) {
    // Fit16 is evaluated before the write call, so a score of 40000 throws with nothing yet added
    // to the writer.
    w.WriteFixInt16(Fit16(v.winningScore, "winningScore"));
    w.WriteFixInt16(Fit16(static_cast<std::int32_t>(v.doublingStyle), "doublingStyle"));
    ZorvaVenuePlayTimersSerialization::Write(w, v.playTimers);
    w.WriteFixInt16(static_cast<std::int16_t>(v.ghablekMode));
    w.WriteBool(v.autoSkipComputerDoubling);
    w.WriteBool(v.autoIkka);
}

ZorvaOptions ZorvaOptionsMessagePackFormatter::Deserialize(Core::MsgPackReader& r) {
    ZorvaOptions o;
    o.winningScore = r.ReadInt16();
    const auto style = r.ReadInt16();
    // A cast to an enum accepts any number, so the range is tested first; only 0 and 1 have an
    // enumerator.
    if (style != 0 && style != 1) r.Fail("doublingStyle out of range");
    o.doublingStyle = static_cast<ZorvaOptions::DoublingStyle>(style);
    o.playTimers = ZorvaVenuePlayTimersSerialization::Read(r);
    const auto mode = r.ReadInt16();
    if (mode != 0 && mode != 1) r.Fail("ghablekMode out of range");
    o.ghablekMode = static_cast<GhablekMode>(mode);
    o.autoSkipComputerDoubling = r.ReadBool();
    o.autoIkka = r.ReadBool();
    return o;
}

// The JSON record below lists the timers in declaration order, with projectDisplayTimer in the
// middle, unlike the MessagePack order where it comes last.
NSJSON_ENUM(ZorvaOptions::DoublingStyle, Disabled, Enabled)
NSJSON_RECORD(ZorvaVenuePlayTimers, delayAfterDealingPhase1, delayAfterDealingPhase2, delayAIBid, delayAIPlay, delayEndTrick,
              postRoundDelay, capotDisplayTimer, projectDisplayTimer, delayQuickRestartHand, postGameOverDelay, autoBidTimer,
              autoPlayTimer, ikkaTimer, autoMiscActTimer, kickAfterSecondsOfIdle, timeoutGracePeriodAmount)

namespace {
// The venue JSON form: every member optional, so a missing or null key keeps the default; the winning
// score is read wide so an out-of-range number is refused instead of wrapping.
struct VenueOptionsJson {
    // For example 4294967448 is 2^32 + 152 and would turn into the ordinary score 152 in 32 bits;
    // held in 64 bits it fails the range check.
    std::optional<std::int64_t> winningScore;
    std::optional<ZorvaOptions::DoublingStyle> doublingStyle;
    std::optional<GhablekMode> ghablekMode;
    std::optional<bool> autoSkipComputerDoubling;
    std::optional<bool> autoIkka;
    std::optional<ZorvaVenuePlayTimers> playTimers;
};
NSJSON_RECORD(VenueOptionsJson, winningScore, doublingStyle, ghablekMode, autoSkipComputerDoubling, autoIkka, playTimers)

// NSJson accepts any in-range number for an enumeration; only members are valid options.
template <class E>
E Member(E value, const char* key) {
    // The key is passed in only for the message, so a venue sees which option was wrong, such as
    // doublingStyle with value 7.
    if (!Core::EnumName(value))
        throw std::invalid_argument(Core::Format("{0} value {1} is out of range", key, static_cast<long long>(value)));
    return value;
}
}  // namespace

ZorvaOptions ReadZorvaOptionsJson(const std::string& text) {
    VenueOptionsJson j;
    try {
        const Core::Json tree = Core::NSJson::Parse(text);
        // Text such as [] or 5 parses without error, so the top-level kind is tested before the
        // conversion to a record.
        if (!tree.is_object()) throw std::invalid_argument("Game options must be a JSON object");
        j = Core::NSJson::FromJson<VenueOptionsJson>(tree);
    } catch (const Core::JsonException& e) {
        // Rethrown as std::invalid_argument, the same type as the range errors, with a prefix that
        // tells where the bad text came from.
        throw std::invalid_argument(std::string("Game options: ") + e.what());
    }
    // Starts from the defaults and copies only what the JSON supplied, so {} yields the same
    // options as a default-constructed ZorvaOptions.
    ZorvaOptions o;
    if (j.winningScore) {
        if (*j.winningScore < ZorvaOptions::MinWinningScore || *j.winningScore > ZorvaOptions::MaxWinningScore)
            throw std::invalid_argument(Core::Format("Winning score {0} is outside 1 to 32767", *j.winningScore));
        o.winningScore = static_cast<std::int32_t>(*j.winningScore);
    }
    if (j.doublingStyle) o.doublingStyle = Member(*j.doublingStyle, "doublingStyle");
    if (j.ghablekMode) o.ghablekMode = Member(*j.ghablekMode, "ghablekMode");
    if (j.autoSkipComputerDoubling) o.autoSkipComputerDoubling = *j.autoSkipComputerDoubling;
    if (j.autoIkka) o.autoIkka = *j.autoIkka;
    o.playTimers = j.playTimers;
    return o;
}

std::string WriteZorvaOptionsJson(const ZorvaOptions& o) {
    // Filled by position, so the order must match the members of VenueOptionsJson. The two bools
    // stand side by side, and swapping them would still compile.
    const VenueOptionsJson j{o.winningScore, o.doublingStyle, o.ghablekMode, o.autoSkipComputerDoubling, o.autoIkka,
                             o.playTimers};
    return Core::NSJson::Serialize(j);
}

}  // namespace Game::Zorva

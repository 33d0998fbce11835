#include "rules/zorva/ZorvaOptions.h"

#include <array>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "core/Format.h"

namespace Game::Zorva {

namespace {
// The sixteen timers in declaration order, as members of both records.
struct TimerField {
    const char* name;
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
    if (v < INT16_MIN || v > INT16_MAX) throw std::invalid_argument(std::string(what) + " does not fit in 16 bits");
    return static_cast<std::int16_t>(v);
}
}  // namespace

const ZorvaPlayTimers& ZorvaPlayTimers::Shared() {
    static const ZorvaPlayTimers shared;
    return shared;
}

ZorvaPlayTimers ZorvaPlayTimers::ZeroTimers() {
    ZorvaPlayTimers t;
    for (const auto& f : FloatFields()) t.*f.value = 0;
    t.timeoutGracePeriodAmount = 0;
    return t;
}

bool ZorvaVenuePlayTimers::HasAnyOverride() const {
    for (const auto& f : FloatFields())
        if ((this->*f.override).has_value()) return true;
    return timeoutGracePeriodAmount.has_value();
}

ZorvaOptions ZorvaOptions::Create(std::int32_t winningScore) {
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
    if (venueConfig && venueConfig->fastAIPlayers) ApplyFastAI(t);
    return t;
}

ZorvaPlayTimers ZorvaPlayTimersResolver::ResolveFromOptions(const ZorvaOptions& options) {
    ZorvaPlayTimers t = ZorvaPlayTimers::Shared();
    if (!options.playTimers) return t;
    const auto& o = *options.playTimers;
    for (const auto& f : FloatFields())
        if ((o.*f.override).has_value()) t.*f.value = *(o.*f.override);
    if (o.timeoutGracePeriodAmount) t.timeoutGracePeriodAmount = *o.timeoutGracePeriodAmount;
    return t;
}

void ZorvaPlayTimersResolver::ApplyFastAI(ZorvaPlayTimers& timers) {
    timers.delayEndTrick = 0.68f;
    timers.delayAIBid = 0.1f;
    timers.delayAIPlay = 0.1f;
}

ZorvaVenuePlayTimers ZorvaPlayTimersResolver::ToVenueOverrides(const ZorvaPlayTimers& timers) {
    ZorvaVenuePlayTimers v;
    for (const auto& f : FloatFields()) v.*f.override = timers.*f.value;
    v.timeoutGracePeriodAmount = timers.timeoutGracePeriodAmount;
    return v;
}

void ZorvaVenuePlayTimersSerialization::WriteNullableFloat(Core::MsgPackWriter& w, const std::optional<float>& v) {
    if (v) w.WriteFloat(*v);
    else w.WriteNil();
}
void ZorvaVenuePlayTimersSerialization::WriteNullableInt(Core::MsgPackWriter& w, const std::optional<std::int32_t>& v) {
    if (v) w.WriteInt(*v);
    else w.WriteNil();
}
std::optional<float> ZorvaVenuePlayTimersSerialization::ReadNullableFloat(Core::MsgPackReader& r) {
    if (r.TryReadNil()) return std::nullopt;
    return static_cast<float>(r.ReadDouble());
}
std::optional<std::int32_t> ZorvaVenuePlayTimersSerialization::ReadNullableInt(Core::MsgPackReader& r) {
    if (r.TryReadNil()) return std::nullopt;
    return r.ReadInt32();
}

void ZorvaVenuePlayTimersSerialization::Write(Core::MsgPackWriter& w, const std::optional<ZorvaVenuePlayTimers>& timers) {
    if (!timers || !timers->HasAnyOverride()) {
        w.WriteBool(false);
        return;
    }
    w.WriteBool(true);
    w.WriteRaw(std::array<std::uint8_t, 3>{0xdc, 0x00, 0x10});
    for (const char* name : kFileFloatOrder) WriteNullableFloat(w, (*timers).*Field(name).override);
    WriteNullableInt(w, timers->timeoutGracePeriodAmount);
    WriteNullableFloat(w, timers->projectDisplayTimer);
}

std::optional<ZorvaVenuePlayTimers> ZorvaVenuePlayTimersSerialization::Read(Core::MsgPackReader& r) {
    if (!r.ReadBool()) return std::nullopt;
    const std::uint32_t count = r.ReadArrayHeader();
    if (count != 16) throw Core::MsgPackError(Core::Format("Expected {0} play timer fields, got {1}.", 16, count));
    ZorvaVenuePlayTimers t;
    for (const char* name : kFileFloatOrder) t.*Field(name).override = ReadNullableFloat(r);
    t.timeoutGracePeriodAmount = ReadNullableInt(r);
    t.projectDisplayTimer = ReadNullableFloat(r);
    return t;
}

void ZorvaOptionsMessagePackFormatter::Serialize(Core::MsgPackWriter& w, const ZorvaOptions& v) {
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

namespace {
template <class E>
E ReadEnum(const nlohmann::json& v, const char* key, std::initializer_list<std::pair<const char*, int>> members) {
    if (v.is_string()) {
        for (const auto& [name, value] : members)
            if (v.get<std::string>() == name) return static_cast<E>(value);
        throw std::invalid_argument(Core::Format("Unknown {0} value {1}", key, v.get<std::string>()));
    }
    if (v.is_number_integer()) {
        const auto n = v.get<long long>();
        for (const auto& [name, value] : members)
            if (n == value) return static_cast<E>(value);
        throw std::invalid_argument(Core::Format("{0} value {1} is out of range", key, n));
    }
    throw std::invalid_argument(Core::Format("{0} must be a name or a number", key));
}
}  // namespace

ZorvaOptions ReadZorvaOptionsJson(const std::string& text) {
    const auto j = nlohmann::json::parse(text);
    if (!j.is_object()) throw std::invalid_argument("Game options must be a JSON object");
    ZorvaOptions o;
    auto has = [&](const char* key) { return j.contains(key) && !j[key].is_null(); };
    if (has("winningScore")) {
        if (!j["winningScore"].is_number_integer()) throw std::invalid_argument("winningScore must be an integer");
        const auto n = j["winningScore"].get<long long>();
        if (n < ZorvaOptions::MinWinningScore || n > ZorvaOptions::MaxWinningScore)
            throw std::invalid_argument(Core::Format("Winning score {0} is outside 1 to 32767", n));
        o.winningScore = static_cast<std::int32_t>(n);
    }
    if (has("doublingStyle"))
        o.doublingStyle = ReadEnum<ZorvaOptions::DoublingStyle>(j["doublingStyle"], "doublingStyle", {{"Disabled", 0}, {"Enabled", 1}});
    if (has("ghablekMode")) o.ghablekMode = ReadEnum<GhablekMode>(j["ghablekMode"], "ghablekMode", {{"Disabled", 0}, {"Enabled", 1}});
    if (has("autoSkipComputerDoubling")) o.autoSkipComputerDoubling = j["autoSkipComputerDoubling"].get<bool>();
    if (has("autoIkka")) o.autoIkka = j["autoIkka"].get<bool>();
    if (has("playTimers")) {
        const auto& pt = j["playTimers"];
        if (!pt.is_object()) throw std::invalid_argument("playTimers must be an object");
        ZorvaVenuePlayTimers t;
        for (const auto& f : FloatFields())
            if (pt.contains(f.name) && !pt[f.name].is_null()) t.*f.override = pt[f.name].get<float>();
        if (pt.contains("timeoutGracePeriodAmount") && !pt["timeoutGracePeriodAmount"].is_null())
            t.timeoutGracePeriodAmount = pt["timeoutGracePeriodAmount"].get<std::int32_t>();
        o.playTimers = t;
    }
    return o;
}

std::string WriteZorvaOptionsJson(const ZorvaOptions& o) {
    nlohmann::ordered_json j;
    j["winningScore"] = o.winningScore;
    j["doublingStyle"] = o.doublingStyle == ZorvaOptions::DoublingStyle::Enabled ? "Enabled" : "Disabled";
    j["ghablekMode"] = ToString(o.ghablekMode);
    j["autoSkipComputerDoubling"] = o.autoSkipComputerDoubling;
    j["autoIkka"] = o.autoIkka;
    if (o.playTimers) {
        nlohmann::ordered_json t;
        for (const auto& f : FloatFields()) {
            const auto& v = (*o.playTimers).*f.override;
            t[f.name] = v ? nlohmann::ordered_json(*v) : nlohmann::ordered_json(nullptr);
        }
        t["timeoutGracePeriodAmount"] = o.playTimers->timeoutGracePeriodAmount
                                            ? nlohmann::ordered_json(*o.playTimers->timeoutGracePeriodAmount)
                                            : nlohmann::ordered_json(nullptr);
        j["playTimers"] = t;
    } else {
        j["playTimers"] = nullptr;
    }
    return j.dump();
}

}  // namespace Game::Zorva

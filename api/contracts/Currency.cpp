#include "api/contracts/Currency.h"

#include <cctype>
#include <charconv>
#include <stdexcept>

namespace API::Contracts {

namespace {

std::optional<std::int32_t> ParseDecimal(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::int32_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

template <class V, class ReadValue>
OutcomeMap<V> ReadTable(const Core::Json& j, ReadValue&& read) {
    Core::NSJson::ExpectObject(j, "an outcome table");
    OutcomeMap<V> map;
    for (const auto& [key, value] : j.items()) map.Add(Outcome::FromTypeString(key), read(value));
    return map;
}

template <class V>
Core::Json WriteTable(const OutcomeMap<V>& map) {
    Core::Json j = Core::Json::object();
    for (const auto& [key, value] : map.Entries()) j[key->ToTypeString()] = value;
    return j;
}

}  // namespace

std::string Outcome::ToTypeString() const { return Core::EnumNameOrNumber(Type()); }

OutcomePtr Outcome::FromTypeString(const std::string& text) {
    if (auto position = ParseDecimal(text)) return std::make_shared<FinishOutcome>(*position);
    for (const auto& entry : NSJsonEnumTable(static_cast<OutcomeType*>(nullptr)))
        if (entry.name == text) return FromType(entry.value);
    throw std::invalid_argument("Unknown outcome type: " + text);
}

OutcomePtr Outcome::FromType(OutcomeType type) {
    switch (type) {
        case OutcomeType::Finish: return std::make_shared<FinishOutcome>(1);
        case OutcomeType::Win: return std::make_shared<WinOutcome>();
        case OutcomeType::Loss: return std::make_shared<LossOutcome>();
        case OutcomeType::Abandon: return std::make_shared<AbandonOutcome>();
        case OutcomeType::Kick: return std::make_shared<KickOutcome>();
        case OutcomeType::RejectRejoin: return std::make_shared<RejectRejoinOutcome>();
        case OutcomeType::Exit: return std::make_shared<ExitOutcome>();
    }
    throw std::invalid_argument("Unknown outcome type.");
}

std::string OutcomeJsonConverter::ConvertToSerializable(const OutcomePtr& source) const {
    return source ? source->ToTypeString() : std::string();
}
OutcomePtr OutcomeJsonConverter::ConvertToSource(const std::string& s) const { return Outcome::FromTypeString(s); }

OutcomeRankIncrementsForm OutcomeRankIncrementsJsonConverter::ConvertToSerializable(const OutcomeRankIncrements& s) const {
    return WriteTable(s.rankIncrements);
}
OutcomeRankIncrements OutcomeRankIncrementsJsonConverter::ConvertToSource(const OutcomeRankIncrementsForm& j) const {
    return OutcomeRankIncrements(ReadTable<std::int32_t>(j, [](const Core::Json& v) { return v.get<std::int32_t>(); }));
}

OutcomeRewardsForm OutcomeRewardsJsonConverter::ConvertToSerializable(const OutcomeRewards& s) const {
    return WriteTable(s.rewards);
}
OutcomeRewards OutcomeRewardsJsonConverter::ConvertToSource(const OutcomeRewardsForm& j) const {
    return OutcomeRewards(ReadTable<Reward>(j, [](const Core::Json& v) { return v.get<Reward>(); }));
}

void RegisterOutcomeConverters() {
    Core::NSJson::RegisterConverter<OutcomePtr, std::string>(std::make_shared<OutcomeJsonConverter>());
    Core::NSJson::RegisterConverter<OutcomeRankIncrements, OutcomeRankIncrementsForm>(
        std::make_shared<OutcomeRankIncrementsJsonConverter>());
    Core::NSJson::RegisterConverter<OutcomeRewards, OutcomeRewardsForm>(std::make_shared<OutcomeRewardsJsonConverter>());
}

// Without registered converters the same conversions serve, so records read the same either way.
void to_json(Core::Json& j, const OutcomePtr& o) {
    Core::NSJson::WriteWithConverter(j, o, [](Core::Json& out, const OutcomePtr& v) {
        if (v) out = v->ToTypeString();
        else out = nullptr;
    });
}
void from_json(const Core::Json& j, OutcomePtr& o) {
    auto read = Core::NSJson::ReadWithConverter<OutcomePtr>(j, [](const Core::Json& in) -> std::optional<OutcomePtr> {
        if (in.is_null()) return std::nullopt;
        return Outcome::FromTypeString(in.get<std::string>());
    });
    o = read ? *read : nullptr;
}
void to_json(Core::Json& j, const OutcomeRewards& r) {
    Core::NSJson::WriteWithConverter(j, r, [](Core::Json& out, const OutcomeRewards& v) { out = WriteTable(v.rewards); });
}
void from_json(const Core::Json& j, OutcomeRewards& r) {
    auto read = Core::NSJson::ReadWithConverter<OutcomeRewards>(j, [](const Core::Json& in) -> std::optional<OutcomeRewards> {
        if (in.is_null()) return std::nullopt;
        return OutcomeRewardsJsonConverter().ConvertToSource(in);
    });
    r = read ? std::move(*read) : OutcomeRewards();
}
void to_json(Core::Json& j, const OutcomeRankIncrements& r) {
    Core::NSJson::WriteWithConverter(j, r, [](Core::Json& out, const OutcomeRankIncrements& v) {
        out = WriteTable(v.rankIncrements);
    });
}
void from_json(const Core::Json& j, OutcomeRankIncrements& r) {
    auto read = Core::NSJson::ReadWithConverter<OutcomeRankIncrements>(
        j, [](const Core::Json& in) -> std::optional<OutcomeRankIncrements> {
            if (in.is_null()) return std::nullopt;
            return OutcomeRankIncrementsJsonConverter().ConvertToSource(in);
        });
    r = read ? std::move(*read) : OutcomeRankIncrements();
}

}  // namespace API::Contracts

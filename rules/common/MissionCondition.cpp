/*
 * Matches cards and calls against a mission's filters, and turns condition JSON into objects and
 * back. Reading looks the class name up in one process-wide registry, creates a default object
 * through the registered function and lets that object fill in its own members. The registry is
 * built on first use with the common types already in it, and its list is accessed under its mutex
 * from then on.
 */
#include "rules/common/MissionCondition.h"

#include <mutex>

#include "core/Log.h"
#include "rules/common/CommonMissionConditions.h"

namespace Game::Common {

bool LogMissionStep(MissionLog& log, bool passed, std::string_view text) {
    std::string line = passed ? "✅ " : "❌ ";
    line += text;
    log.push_back(std::move(line));
    return passed;
}

// An unset rank or suit acts as a wildcard, so a default CardCondition accepts every card.
bool CardCondition::ValidateCard(const Eat& eat, const Card& card) const {
    if (rank != CardRank::NotSet && rank != card.Rank) return false;
    switch (suit) {
        case CardSuitFilter::NotSet: return true;
        case CardSuitFilter::Trump: return card.Suit == eat.rulerSuit;
        case CardSuitFilter::NonTrump: return card.Suit != eat.rulerSuit;
        case CardSuitFilter::Hearts:
        case CardSuitFilter::Spades:
        case CardSuitFilter::Diamonds:
        case CardSuitFilter::Clubs:
        // These five filters are compared by number, so CardSuitFilter must keep the same values
        // as CardSuit for them.
        case CardSuitFilter::Jokers: return static_cast<int>(card.Suit) == static_cast<int>(suit);
    }
    return false;  // a number read from JSON that names no filter
}

bool CardCondition::ValidateEatCards(const Eat& eat, int& cardIndex, const Player* optionalPlayer) const {
    for (std::size_t i = 0; i < eat.cards.size(); ++i) {
        // Players are matched by seat number rather than by pointer, so a different Player object
        // for the same seat still counts. A card with no recorded player is skipped when a player
        // is asked for.
        if (optionalPlayer && (!eat.players[i] || eat.players[i]->seatingIndex != optionalPlayer->seatingIndex))
            continue;
        if (ValidateCard(eat, eat.cards[i])) {
            cardIndex = static_cast<int>(i);
            return true;
        }
    }
    // Overwrites whatever index the caller passed in, so -1 reliably means no match.
    cardIndex = -1;
    return false;
}

// With call 7 and no suit, a call of 7 passes in every suit and a call of 8 fails; with call -1
// only the suit decides.
bool CallCondition::CheckCondition(int callAmount, CardSuit callRulerSuit) const {
    if (!call) return false;
    if (*call != -1 && *call != callAmount) return false;
    return !suit || *suit == callRulerSuit;
}

// ---------------------------------------------------------------------------------------------------

namespace {
struct Registry {
    std::mutex mutex;
    std::vector<MissionConditionType> types;

    // Fills the list directly, because going through Register would re-enter TheRegistry while its
    // static is still being initialised.
    Registry() {
        for (const auto& t : MissionConditionTypes::CommonConditionTypes()) types.push_back(t);
    }
    // Takes no lock, so the caller must hold the mutex. The pointer goes stale once a push_back
    // reallocates the list, so it must not leave the locked section.
    const MissionConditionType* Find(std::string_view name) const {
        for (const auto& t : types)
            if (t.name == name) return &t;
        return nullptr;
    }
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}
}  // namespace

const std::vector<MissionConditionType>& MissionConditionTypes::CommonConditionTypes() {
    static const std::vector<MissionConditionType> types{
        MissionConditionType::Of<PlayCardMissionCondition>(), MissionConditionType::Of<EatMissionCondition>(),
        MissionConditionType::Of<CutMissionCondition>(), MissionConditionType::Of<PlayGameMissionCondition>(),
        MissionConditionType::Of<PlayMatchMissionCondition>()};
    return types;
}

void MissionConditionTypes::Register(const std::vector<MissionConditionType>& types) {
    auto& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    // Checking before each push also drops a name repeated within the same batch.
    for (const auto& t : types)
        if (!r.Find(t.name)) r.types.push_back(t);
}

// Adds nothing in practice: the first use of the registry inside Register has already put these
// types in.
void MissionConditionTypes::RegisterCommonConditionTypes() { Register(CommonConditionTypes()); }

std::vector<MissionConditionType> MissionConditionTypes::AllTypes() {
    auto& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    return r.types;
}

bool MissionConditionTypes::IsConditionType(std::type_index type) {
    auto& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    for (const auto& t : r.types)
        if (t.type == type) return true;
    return false;
}

std::optional<MissionConditionType> MissionConditionTypes::GetConditionType(std::string_view conditionTypeName) {
    auto& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    // Copies the entry while the lock is held, so the result stays valid after later
    // registrations.
    if (const auto* t = r.Find(conditionTypeName)) return *t;
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------------------

std::shared_ptr<MissionCondition> MissionConditionJsonConverter::Read(const Core::Json& j) {
    if (j.is_null()) return nullptr;
    if (!j.is_object())
        throw Core::JsonSerializationException(std::string("A mission condition must be a JSON object, not ") +
                                               j.type_name() + ".");
    const auto it = j.find(TypeNameKey);
    if (it == j.end()) return nullptr;
    // A name that is not a string is still looked up and can be logged: null becomes an empty name
    // and the number 5 becomes "5".
    const std::string name = it->is_string() ? it->get<std::string>() : it->is_null() ? std::string() : it->dump();
    const auto type = MissionConditionTypes::GetConditionType(name);
    if (!type) {
        Core::Log::Warning("Could not find Mission Condition type " + name);
        return nullptr;
    }
    auto condition = type->create();
    try {
        condition->ReadJsonMembers(j);
    } catch (const nlohmann::json::exception& e) {
        // Puts the condition's name in front of the parser's message, so a bad member can be
        // traced to its class.
        throw Core::JsonException(name + ": " + e.what());
    }
    return condition;
}

void MissionConditionJsonConverter::Write(Core::Json& j, const MissionCondition* value) {
    if (!value) {
        j = nullptr;
        return;
    }
    // Members are gathered in a separate value so that the discriminator goes into the output
    // first and a member with the same key cannot replace it.
    Core::Json members;
    value->WriteJsonMembers(members);
    Core::Json out = Core::Json::object();
    out[TypeNameKey] = value->conditionTypeName();
    for (auto& [key, member] : members.items())
        if (key != TypeNameKey) out[key] = std::move(member);
    j = std::move(out);
}

std::shared_ptr<MissionCondition> MissionConditionJsonConverter::Deserialize(std::string_view json) {
    auto value = Core::NSJson::Deserialize<std::shared_ptr<MissionCondition>>(json);
    // A missing value and a null condition both come out as nullptr.
    return value ? *value : nullptr;
}

std::string MissionConditionJsonConverter::Serialize(const MissionCondition* value) {
    Core::Json j;
    Write(j, value);
    return Core::NSJson::Dump(j);
}

}  // namespace Game::Common

/*
 * Decides whether a property value satisfies a stored constant, and renders both sides of such a
 * test as text. The bool, int and enum conditions each pull their own alternative out of the
 * PropertyValue variant, then compare it with their value. The int and enum conditions keep the
 * operator as a plain number, which the test and the text interpret separately.
 */
#include "ai/behaviors/Conditions.h"

#include <stdexcept>

namespace Game::Libs::Behaviors {

bool BoolCondition::DoesMeetCondition(const PropertyValue& actualValue) const {
    const bool* a = std::get_if<bool>(&actualValue);
    return a && *a == value;
}

std::string BoolCondition::ExpectedValueText() const { return value ? "True" : "False"; }

bool IntCondition::DoesMeetCondition(const PropertyValue& actualValue) const {
    // A monostate, bool or EnumValue gives null here, so even NotEquals fails for a value that is
    // not an integer.
    const std::int32_t* a = std::get_if<std::int32_t>(&actualValue);
    if (!a) return false;
    // The actual value stands on the left: LessThan with value 3 is met by 2 but not by 3.
    switch (modifier) {
        case Equals: return *a == value;
        case NotEquals: return *a != value;
        case LessThan: return *a < value;
        case LessThanOrEquals: return *a <= value;
        case GreaterThan: return *a > value;
        case GreaterThanOrEquals: return *a >= value;
        default: return true;
    }
}

const char* IntCondition::ModifierName(std::int32_t m) {
    switch (m) {
        case Equals: return "Equals";
        case NotEquals: return "NotEquals";
        case LessThan: return "LessThan";
        case LessThanOrEquals: return "LessThanOrEquals";
        case GreaterThan: return "GreaterThan";
        case GreaterThanOrEquals: return "GreaterThanOrEquals";
        default: return nullptr;
    }
}

std::string IntCondition::ExpectedValueText() const {
    const char* name = ModifierName(modifier);
    // An unknown modifier is printed as its number, so modifier 7 with value 3 reads "7 3".
    return (name ? std::string(name) : std::to_string(modifier)) + " " + std::to_string(value);
}

void EnumCondition::SetFromStringValue(const std::string& enumString) {
    auto parsed = enumType_->ParseEnum(enumString);
    // The throw comes before the assignment, so a failed parse leaves the previous value in place.
    if (!parsed)
        throw std::invalid_argument("Requested value '" + enumString + "' was not found in " + enumType_->shortName +
                                    ".");
    value = *parsed;
}

bool EnumCondition::DoesMeetCondition(const PropertyValue& actualValue) const {
    const EnumValue* a = std::get_if<EnumValue>(&actualValue);
    // Types are compared by descriptor address. A member of another enumeration fails under
    // NotEquals too, even when the numbers differ.
    if (!a || a->type != enumType_) return false;
    bool same = a->value == value;
    // Any modifier other than Equals acts as NotEquals here, unlike IntCondition, where an unknown
    // one is always met.
    return modifier == Equals ? same : !same;
}

const char* EnumCondition::ModifierName(std::int32_t m) {
    switch (m) {
        case Equals: return "Equals";
        case NotEquals: return "NotEquals";
        default: return nullptr;
    }
}

std::string EnumCondition::ExpectedValueText() const {
    const char* name = ModifierName(modifier);
    return (name ? std::string(name) : std::to_string(modifier)) + " " + GetEnumStringValue();
}

// An absent value gives an empty string, and an enum value without a type prints its bare number.
std::string PropertyValueText(const PropertyValue& value) {
    if (auto* i = std::get_if<std::int32_t>(&value)) return std::to_string(*i);
    if (auto* b = std::get_if<bool>(&value)) return *b ? "True" : "False";
    if (auto* e = std::get_if<EnumValue>(&value)) return e->type ? e->type->EnumName(e->value) : std::to_string(e->value);
    return {};
}

}  // namespace Game::Libs::Behaviors

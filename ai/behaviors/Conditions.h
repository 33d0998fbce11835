#pragma once
// Conditions test one property of the condition source against a constant. Every comparison is
// guarded: an absent value, or one of another kind, never meets a condition.
#include <cstdint>
#include <string>

#include "ai/behaviors/TypeRegistry.h"

namespace Game::Libs::Behaviors {

class Condition {
public:
    virtual ~Condition() = default;
    // May be null: a damaged or outdated file names a property the source type lacks.
    const PropertyDescriptor* propertyInfo = nullptr;

    virtual bool DoesMeetCondition(const PropertyValue& actualValue) const = 0;
    // The text traces show as the expected value ("GreaterThan 3", "True", "Equals Hokum").
    virtual std::string ExpectedValueText() const = 0;
};

class BoolCondition : public Condition {
public:
    bool value = false;
    bool DoesMeetCondition(const PropertyValue& actualValue) const override;
    std::string ExpectedValueText() const override;
};

class IntCondition : public Condition {
public:
    enum Modifier : std::int32_t {
        Equals = 0,
        NotEquals = 1,
        LessThan = 2,
        LessThanOrEquals = 3,
        GreaterThan = 4,
        GreaterThanOrEquals = 5,
    };
    std::int32_t value = 0;
    std::int32_t modifier = Equals;  // kept as read: unknown numbers are always met
    bool DoesMeetCondition(const PropertyValue& actualValue) const override;
    std::string ExpectedValueText() const override;
    static const char* ModifierName(std::int32_t modifier);
};

// One class serves every enumeration: the registry descriptor plays the role of the type argument.
class EnumCondition : public Condition {
public:
    enum Modifier : std::int32_t { Equals = 0, NotEquals = 1 };

    explicit EnumCondition(const TypeDescriptor& enumType) : enumType_(&enumType) {}
    std::int32_t modifier = Equals;
    std::int32_t value = 0;

    const TypeDescriptor& enumType() const { return *enumType_; }
    std::string GetEnumStringValue() const { return enumType_->EnumName(value); }
    // Exact, case-sensitive member name; an unknown name throws.
    void SetFromStringValue(const std::string& enumString);
    bool DoesMeetCondition(const PropertyValue& actualValue) const override;
    std::string ExpectedValueText() const override;
    static const char* ModifierName(std::int32_t modifier);

private:
    const TypeDescriptor* enumType_;
};

std::string PropertyValueText(const PropertyValue& value);

}  // namespace Game::Libs::Behaviors

#pragma once
// A small registry of made-up types for testing the tree library on its own.
#include <cstdint>
#include <optional>
#include <vector>

#include "ai/behaviors/BehaviorTree.h"
#include "ai/behaviors/TypeRegistry.h"

namespace BtTest {

namespace B = Game::Libs::Behaviors;

struct TestEvent {};
struct OtherEvent {};
enum class Colour : std::int32_t { Red = 0, Green = 1, Blue = 2 };

struct ITestConditions {
    virtual ~ITestConditions() = default;
    virtual std::int32_t count() const = 0;
    virtual bool flag() const = 0;
    virtual Colour colour() const = 0;
    virtual std::int32_t boolish() const = 0;  // read through a bool getter in one case
};

class TestSource : public B::IConditionSource, public ITestConditions {
public:
    std::int32_t countValue = 0;
    bool flagValue = false;
    Colour colourValue = Colour::Red;
    mutable int reads = 0;
    std::int32_t count() const override { ++reads; return countValue; }
    bool flag() const override { ++reads; return flagValue; }
    Colour colour() const override { ++reads; return colourValue; }
    std::int32_t boolish() const override { return 1; }
};

struct PickAction : B::IActionHandler {
    Colour colour = Colour::Red;
};
struct TwoFieldAction : B::IActionHandler {
    std::int32_t amount = 0;
    bool loud = false;  // key 2; key 1 unused
};
struct NoAttributeAction : B::IActionHandler {};

// Names of the registered types.
inline constexpr const char* kTestEventName = "BtTest.TestEvent, BtTest";
inline constexpr const char* kPickActionName = "BtTest.PickAction, BtTest";

const B::TypeRegistry& Registry();

// Builders for hand-made trees.
std::unique_ptr<B::ConditionNode> IntNode(const char* property, std::int32_t value, std::int32_t modifier);
std::unique_ptr<B::ConditionNode> BoolNode(const char* property, bool value);
std::unique_ptr<B::ConditionNode> EnumNode(const char* property, Colour value, std::int32_t modifier);
std::unique_ptr<B::ActionNode> Pick(Colour colour);
std::unique_ptr<B::EventNode> Event(const B::TypeDescriptor* type);
const B::PropertyDescriptor* Property(const char* name);

// Runs TestEvent and records every action colour handed to the callback (-1 for an empty action).
std::vector<int> RunTree(const B::BehaviorTree& tree, const TestSource& source);

}  // namespace BtTest

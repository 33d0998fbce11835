#pragma once
// The one display every window test of this program shares: the environment's own, or a virtual
// one started for the run. The leak checker ignores what the system's display libraries keep.
#include <gtest/gtest.h>

#include <memory>

#include "support/VirtualDisplay.h"

namespace MenuWindow {

struct DisplayEnvironment : ::testing::Environment {
    static inline std::unique_ptr<TestSupport::WindowTestDisplay> display;
    void SetUp() override { display = std::make_unique<TestSupport::WindowTestDisplay>(); }
    void TearDown() override { display.reset(); }
};
inline ::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new DisplayEnvironment);

}  // namespace MenuWindow

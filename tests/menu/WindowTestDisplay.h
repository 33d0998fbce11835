#pragma once
// The one display every window test of this program shares: the environment's own, or a virtual
// one started for the run. The leak checker ignores what the system's display libraries keep.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "kit/ClientRoot.h"
#include "media/Audio.h"
#include "io/Settings.h"
#include "support/VirtualDisplay.h"
#include "support/WindowInput.h"

namespace MenuWindow {

constexpr int kWidth = 1280, kHeight = 720;

// A window of the client, with settings in memory and no sound.
inline Kit::ClientOptions WindowOptions(std::string title) { return TestSupport::WindowClientOptions(std::move(title), kWidth, kHeight); }

struct DisplayEnvironment : ::testing::Environment {
    static inline std::unique_ptr<TestSupport::WindowTestDisplay> display;
    void SetUp() override { display = std::make_unique<TestSupport::WindowTestDisplay>(); }
    void TearDown() override { display.reset(); }
};
inline ::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new DisplayEnvironment);

using TestSupport::PushLeftButton;

}  // namespace MenuWindow

#pragma once
// The one display every window test of this program shares: the environment's own, or a virtual
// one started for the run. The leak checker ignores what the system's display libraries keep.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "kit/ClientRoot.h"
#include "media/Audio.h"
#include "io/Settings.h"
#include "support/VirtualDisplay.h"

namespace MenuWindow {

constexpr int kWidth = 1280, kHeight = 720;

// A window of the client, with settings in memory and no sound.
inline Kit::ClientOptions WindowOptions(std::string title) {
    Kit::ClientOptions options;
    options.display = Kit::Display::Window;
    options.title = std::move(title);
    options.width = kWidth;
    options.height = kHeight;
    options.settings = std::make_shared<Io::MemorySettingsStore>();
    options.audio = std::make_shared<Media::SilentAudioOutput>();
    return options;
}

struct DisplayEnvironment : ::testing::Environment {
    static inline std::unique_ptr<TestSupport::WindowTestDisplay> display;
    void SetUp() override { display = std::make_unique<TestSupport::WindowTestDisplay>(); }
    void TearDown() override { display.reset(); }
};
inline ::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new DisplayEnvironment);

}  // namespace MenuWindow

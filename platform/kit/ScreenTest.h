#pragma once
// The shared GoogleTest fixture of screen tests (include from any tests/<unit>): a headless screen
// and the folder pictures go to (build/<tree>/test/pictures).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "kit/ScreenHarness.h"

namespace Kit {

inline std::filesystem::path PicturePath(const std::string& name) {
#ifdef ZORVA_BINARY_DIR
    return std::filesystem::path(ZORVA_BINARY_DIR) / "test" / "pictures" / (name + ".png");
#else
    return std::filesystem::temp_directory_path() / "zorva-pictures" / (name + ".png");
#endif
}

struct ScreenTest : ::testing::Test {
    ScreenHarness screen;
    Engine::World& world = screen.world;
    Engine::Node& canvas = screen.canvas;
};

}  // namespace Kit

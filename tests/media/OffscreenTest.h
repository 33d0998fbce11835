#pragma once
// The fixture of the picture tests: a world drawn by the offscreen renderer with the real fonts.
#include <gtest/gtest.h>

#include "MediaScene.h"
#include "core/Loop.h"
#include "media/Renderers.h"

namespace MediaTest {

// A world drawn by the offscreen renderer with the real fonts, sprites found by name.
class OffscreenTest : public ::testing::Test {
protected:
    Core::Loop loop;
    Engine::World world{loop};
    Engine::WorldScope scope{world};
    Media::SpriteLibrary sprites;
    Media::LabelRenderer labels;
    Media::OffscreenRenderer renderer{labels};

    void SetUp() override {
        labels.SetSpriteLookup([this](const std::string& name) { return sprites.Find(name); });
        world.SetTextMeasurer(std::make_shared<Media::FontTextMeasurer>());
        world.SetRenderer(&renderer);
    }

    // The pixel at a canvas point.
    Engine::Color At(Engine::Vec2 canvas) const {
        const auto p = CanvasToScreen(canvas);
        return renderer.PixelAt(static_cast<int>(p.x), static_cast<int>(p.y));
    }
};

}  // namespace MediaTest

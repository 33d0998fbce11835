#pragma once
// The real table scene on a headless screen of a chosen size, dressed with the shipped art (card
// faces, mini cards, felt, avatars); and the geometry to check that what is shown does not overlap:
// every widget as the quadrilateral it covers on the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "../ui/TextTestSupport.h"
#include "TableGameFixture.h"
#include "TableTestSupport.h"
#include "kit/ScreenTest.h"

namespace TableTest {

using Quad = std::array<Engine::Vec2, 4>;

// The screen quadrilateral of a node's rectangle.
inline Quad ScreenQuad(const Engine::Node& node) {
    Engine::Vec3 corners[4];
    node.rect().GetWorldCorners(corners);
    return {corners[0].xy(), corners[1].xy(), corners[2].xy(), corners[3].xy()};
}

// Whether two convex quadrilaterals share more than `tolerance` screen pixels of depth (separating axes).
inline bool Overlap(const Quad& a, const Quad& b, float tolerance = 1) {
    auto separated = [&](const Quad& p, const Quad& q) {
        for (std::size_t i = 0; i < 4; ++i) {
            const Engine::Vec2 e{p[(i + 1) % 4].x - p[i].x, p[(i + 1) % 4].y - p[i].y};
            const Engine::Vec2 n{-e.y, e.x};
            const float len = std::sqrt(n.x * n.x + n.y * n.y);
            if (len < 1e-4f) continue;
            float pmin = 1e30f, pmax = -1e30f, qmin = 1e30f, qmax = -1e30f;
            for (const auto& v : p) {
                const float d = (v.x * n.x + v.y * n.y) / len;
                pmin = std::min(pmin, d);
                pmax = std::max(pmax, d);
            }
            for (const auto& v : q) {
                const float d = (v.x * n.x + v.y * n.y) / len;
                qmin = std::min(qmin, d);
                qmax = std::max(qmax, d);
            }
            if (pmax <= qmin + tolerance || qmax <= pmin + tolerance) return true;
        }
        return false;
    };
    return !separated(a, b) && !separated(b, a);
}

// Shown: active in the hierarchy and not faded out by a canvas group on the way up.
inline bool Shown(const Engine::Node* node) {
    if (!node || !node->activeInHierarchy()) return false;
    for (const Engine::Node* n = node; n; n = n->parent())
        if (const auto* group = n->GetComponent<Engine::CanvasGroup>(); group && group->alpha < 0.05f) return false;
    return true;
}

// What the table shows, by owner: parts of one owner (a seat with its own hand, say) may overlap
// each other; parts of different owners must not.
struct ShownPart {
    std::string owner, name;
    Quad quad;
};

inline std::string Describe(const Quad& q) {
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const auto& v : q) {
        x0 = std::min(x0, v.x);
        y0 = std::min(y0, v.y);
        x1 = std::max(x1, v.x);
        y1 = std::max(y1, v.y);
    }
    return "[" + std::to_string(static_cast<int>(x0)) + "," + std::to_string(static_cast<int>(y0)) + " - " +
           std::to_string(static_cast<int>(x1)) + "," + std::to_string(static_cast<int>(y1)) + "]";
}

// Every pair of parts of different owners that overlap, described.
inline std::vector<std::string> Overlaps(const std::vector<ShownPart>& parts) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < parts.size(); ++i)
        for (std::size_t j = i + 1; j < parts.size(); ++j)
            if (parts[i].owner != parts[j].owner && Overlap(parts[i].quad, parts[j].quad))
                out.push_back(parts[i].owner + "/" + parts[i].name + " " + Describe(parts[i].quad) + " overlaps " + parts[j].owner +
                              "/" + parts[j].name + " " + Describe(parts[j].quad));
    return out;
}

struct ScreenSize {
    int width, height;
    bool arabic;
};
inline std::string SizeName(const ScreenSize& s) {
    return std::to_string(s.width) + "x" + std::to_string(s.height) + (s.arabic ? "-ar" : "-en");
}
inline std::string SizeParamName(const ::testing::TestParamInfo<ScreenSize>& info) {
    std::string name = SizeName(info.param);
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}
inline const std::vector<ScreenSize>& ReviewSizes() {
    static const std::vector<ScreenSize> sizes{{1280, 720, false}, {1920, 1080, false}, {2560, 1440, false},
                                               {1280, 720, true},  {1920, 1080, true},  {2560, 1440, true}};
    return sizes;
}

// The table fixture's set-up on a screen of the given size, with the shipped art in the catalogue.
class SizedTable {
public:
    explicit SizedTable(const ScreenSize& size)
        : screen(Kit::ScreenOptions{.width = size.width, .height = size.height}), world(screen.world), canvas(screen.canvas) {
        Velmo::Frontend::Language::SetLanguage(size.arabic ? Velmo::Frontend::LanguageName::Arabic
                                                           : Velmo::Frontend::LanguageName::English);
        host = InstallTableHost(world, canvas);
    }
    ~SizedTable() {
        if (Scene* s = host ? host->currentScene() : nullptr) s->node().DestroyImmediate();
        AppState::Reset();
        GameAssets::Reset();
    }
    SizedTable(const SizedTable&) = delete;
    SizedTable& operator=(const SizedTable&) = delete;

    ::testing::AssertionResult LoadArt() { return art.Load([this] { screen.Frames(1); }); }

    // Runs frames until `done` holds, at most `seconds` of table time.
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        for (double t = 0; t < seconds; t += Kit::ScreenHarness::kFrame) {
            if (done()) return true;
            screen.Frames(1);
        }
        return done();
    }

    TableTest::ShippedArt art;  // first: the asset folder of the build for everything after it
    UiTest::LocalizationScope loc{UiTest::ShippedLocalizationFile()};
    Kit::ScreenHarness screen;
    Engine::World& world;
    Engine::Node& canvas;
    SceneState* host = nullptr;
};

}  // namespace TableTest

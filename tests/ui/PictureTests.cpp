// Renders a scene of the view framework with the offscreen renderer: a popup over its fade layer
// and a navigation page halfway through its fade-in, checked pixel by pixel and kept as a PNG.
#include <filesystem>

#include "UiTestSupport.h"
#include "media/Renderers.h"
#include "media/TextLayout.h"
#include "ui/views/NavigationView.h"
#include "ui/views/SceneState.h"

using namespace Velmo::Frontend;
using namespace UiTest;
using Engine::Color;

namespace {

const Color kTable{0.10f, 0.45f, 0.25f, 1};
const Color kRootPanel{0.15f, 0.25f, 0.85f, 1};
const Color kPopupPanel{0.95f, 0.90f, 0.80f, 1};
const Color kPage{1.0f, 0.55f, 0.10f, 1};

// These types add no behaviour; they give Panel a distinct view type for each role, so the picture
// shows what the framework's base classes do.
class PictureScene : public Scene {};
class PictureRoot : public NavigationRootView {};
class PicturePage : public NavigationView {};
class PicturePopup : public Popup {};

// Linear blend with the result forced opaque: t = 0 gives a, t = 1 gives b. It predicts the colour
// of a layer b drawn with opacity t over an opaque a.
Color Mix(Color a, Color b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1}; }

template <class V>
Template<V> Panel(const std::string& name, Color color, Engine::Vec2 anchorMin, Engine::Vec2 anchorMax,
                  std::function<void(V&)> setup = nullptr) {
    return Template<V>(TemplateRef(
        [=](Engine::World& w, Engine::Node* parent) -> Engine::Node& {
            Engine::Node& n = w.CreateNode(name, parent);
            n.rect().SetAnchors(anchorMin, anchorMax);
            // With a zero size delta the panel fills its anchor rectangle exactly, so the anchors
            // read as fractions of the parent.
            n.rect().SetSizeDelta({0, 0});
            auto& group = n.AddComponent<Engine::CanvasGroup>();
            n.AddComponent<Engine::Image>().color = color;
            V& v = n.AddComponent<V>();
            v.canvas = Engine::Ref<Engine::CanvasGroup>(&group);
            // Runs last, when the view already has its canvas group, so a setup function may
            // change anything on it. An empty function is skipped.
            if (setup) setup(v);
            return n;
        },
        name));
}

// Member order matters: the renderer refers to the label renderer and the scope to the world, so
// each must be declared after what it uses and is destroyed before it.
struct PictureFixture : ::testing::Test {
    Core::LogCapture log;
    Core::Loop loop;
    Engine::World world{loop};
    Engine::WorldScope scope{world};
    Media::LabelRenderer labels;
    Media::OffscreenRenderer renderer{labels};

    PictureFixture() {
        Core::Log::SetStderrEnabled(false);
        world.SetRenderer(&renderer);
        Engine::Node& root = world.CreateNode("Canvas");
        root.AddComponent<Engine::Canvas>();
        auto& scaler = root.AddComponent<Engine::CanvasScaler>();
        // The reference size has the same 16:9 shape as the 1280 x 720 frame, so both axes scale
        // by 2/3 and anchor fractions match pixel fractions.
        scaler.referenceResolution = {1920, 1080};
        ViewSystemAssets::RegisterTemplates(world);
        ViewSystem::Initialize(ViewSystemAssets::DefaultConfig());
        world.AdvanceFrames(1);
    }
    Color Pixel(float fx, float fy) const {  // fractions of the 1280 x 720 frame, from the top left
        // Fractions are cut to whole pixels: (0.97, 0.05) reads pixel (1241, 36). Keep both below
        // 1, since 1 would be one past the last column or row.
        return renderer.PixelAt(static_cast<int>(fx * 1280), static_cast<int>(fy * 720));
    }
    static void ExpectColor(Color got, Color want, const char* what) {
        EXPECT_NEAR(got.r, want.r, 0.03f) << what;
        EXPECT_NEAR(got.g, want.g, 0.03f) << what;
        EXPECT_NEAR(got.b, want.b, 0.03f) << what;
    }
};

}  // namespace

TEST_F(PictureFixture, PopupOverItsFadeLayerAndAPageMidTransition) {
    Engine::Canvas& canvas = *world.roots().front()->GetComponent<Engine::Canvas>();
    SceneState host(canvas);
    auto& scene = host.ShowScene(Panel<PictureScene>("Table", kTable, {0, 0}, {1, 1}));
    auto& root = scene.ShowSubView(Panel<PictureRoot>("Play", kRootPanel, {0, 0}, {0.5f, 1}));
    auto& popup = scene.ShowPopup(Panel<PicturePopup>("Popup", kPopupPanel, {0.6f, 0.3f}, {0.9f, 0.7f}, [](PicturePopup& p) {
        p.fadeStyle = PopupFadeStyle::FadeBackground;
        p.viewTransition = std::make_shared<PopUpTransition>(0.3f, Engine::Ease::OutBack, Engine::Ease::Linear);
    }));
    // 0.4 s outlasts the popup's 0.3 s transition, so only the page pushed next is in motion when
    // the picture is taken.
    world.AdvanceTime(0.4);
    ASSERT_EQ(popup.state, ViewState::Visible);
    auto& page = root.ShowNavigationView(Panel<PicturePage>("Venue", kPage, {0.05f, 0.1f}, {0.45f, 0.9f}));
    world.AdvanceTime(0.1);
    ASSERT_EQ(page.state, ViewState::TransitioningIn);
    // The opacities are read from the views instead of being computed from the time, so the
    // expected colours hold for any easing. The bounds below make sure the page really is partway
    // in.
    const float pageAlpha = page.Canvas().alpha, rootAlpha = root.Canvas().alpha;
    ASSERT_GT(pageAlpha, 0.3f);
    ASSERT_LT(pageAlpha, 0.7f);
    // Saved before the pixel checks, so the picture is there to look at when one of them fails.
    renderer.SavePng(std::filesystem::path(ZORVA_BINARY_DIR) / "ui-popup-and-page.png");

    // A black layer of opacity 0.7 leaves 0.3 of what lies below: the table's green of 0.45
    // becomes 0.135.
    const float keep = 1 - 0.7f;  // the popup's fade layer
    const Color dark = kTable * keep;
    ExpectColor(Pixel(0.97f, 0.05f), dark, "table under the fade layer");
    ExpectColor(Pixel(0.75f, 0.5f), kPopupPanel, "popup above its fade layer");
    // The root is blended onto the table first and the result is darkened, matching the drawing
    // order. The sample at x = 0.02 lies left of the page, which starts at 0.05.
    const Color rootUnder = Mix(kTable, kRootPanel, rootAlpha) * keep;
    ExpectColor(Pixel(0.02f, 0.5f), rootUnder, "root panel fading out under the layer");
    // The page is drawn above the fade layer, so its own colour is not darkened; only the
    // background showing through it is.
    ExpectColor(Pixel(0.25f, 0.5f), Mix(rootUnder, kPage, pageAlpha), "page halfway in, above");
}

/*
 * Builds the ground that the sign-in tests stand on, with helpers to step it and read it. The
 * fixture's constructor starts the shell, creates a world on the shell's loop, registers templates
 * and then hands the canvas to AppState, whose scene host the helpers read. Time passes when a
 * test asks for it: a test raises an event, advances frames or seconds, then looks at the dialogs
 * of the current scene. The picture wrapper adds a font measurer and an offscreen renderer to the
 * fixture it derives from.
 */
#pragma once
// A shell with its services (the diagnostics log among them) and a headless world on the shell's loop:
// a 1920 x 1080 root canvas, the scene host, and the shell's dialog and starting-scene templates.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ShellTestSupport.h"
#include "app/shell/AuthenticationScene.h"
#include "app/shell/DialogPopup.h"
#include "app/shell/LinkOpener.h"
#include "app/shell/LocalizationExtensions.h"
#include "app/state/AppState.h"
#include "core/Log.h"
#include "engine/Canvas.h"
#include "engine/World.h"
#include "media/Renderers.h"
#include "media/TextLayout.h"
#include "ui/text/Language.h"
#include "ui/views/SceneState.h"
#include "ui/views/ViewSystemAssets.h"

namespace SignInTest {

// Fixed step for Frames() and Seconds(), so results do not depend on the machine's speed:
// Seconds(0.5) covers about 30 steps.
constexpr double kFrame = 1.0 / 60.0;

// An empty scene the dialogs can be shown on.
class PlainScene : public Velmo::Frontend::Scene {};

struct SignInFixture : ::testing::Test {
    // Declared first, so it is built before the shell and destroyed after it; the shell's start
    // and end both fall within its life.
    Core::LogCapture log;
    ShellTest::Shell shell;
    std::unique_ptr<Engine::World> world;
    std::unique_ptr<Engine::WorldScope> scope;
    Engine::Canvas* canvas = nullptr;
    Velmo::Frontend::SceneState* host = nullptr;
    std::vector<std::string> opened;

    SignInFixture() {
        using namespace Velmo::Frontend;
        Core::Log::SetStderrEnabled(false);
        shell.Initialize();
        // The world is built on the shell's loop, so the shell comes first, both here and in the
        // member order.
        world = std::make_unique<Engine::World>(shell.loop);
        scope = std::make_unique<Engine::WorldScope>(*world);
        world->screen().SetSize(1920, 1080);
        Engine::Node& root = world->CreateNode("Canvas");
        canvas = &root.AddComponent<Engine::Canvas>();
        root.rect().SetSizeDelta({1920, 1080});
        ViewSystemAssets::RegisterTemplates(*world);
        ViewSystem::Initialize(ViewSystemAssets::DefaultConfig());
        DialogPopup::RegisterTemplate(*world);
        AuthenticationScene::RegisterTemplate(*world);
        world->RegisterTemplate("PlainScene", [](Engine::World& w, Engine::Node* parent) -> Engine::Node& {
            Engine::Node& n = w.CreateNode("PlainScene", parent);
            n.rect().StretchToParent();
            n.AddComponent<PlainScene>();
            return n;
        });
        GameAssets::Templates.Shared.DialogPopup = TemplateRef(DialogPopup::kTemplate);
        GameAssets::Templates.Shared.LoadingView = ViewSystemAssets::DefaultConfig().loadingView;
        // AppState takes the canvas before its scene host is read. `host` is a borrowed pointer,
        // not to be used once AppState is reset.
        AppState::Initialize(*canvas);
        host = AppState::scene();
        // Records the URL in place of opening it and reports success. The lambda holds `this`, so
        // the destructor has to take it out again.
        LinkOpener::SetOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        world->RunFrame(kFrame);
    }
    ~SignInFixture() override {
        using namespace Velmo::Frontend;
        // Opener, hooks and factories are static and outlive the fixture. A lambda left in them
        // would point at this test's dead objects and could still run in the next test.
        LinkOpener::SetOpener(nullptr);
        LocalizationExtensions::Hooks() = {};
        AuthenticationScene::stepsFactory = nullptr;
        AuthenticationScene::isSignedIn = nullptr;
        // AppState was given a canvas that belongs to the world, so it lets go first; the scope
        // refers to the world and goes before it too.
        AppState::Reset();
        scope.reset();
        world.reset();
    }

    Velmo::Frontend::Scene& ShowPlainScene() {
        return host->ShowScene(Velmo::Frontend::Template<PlainScene>("PlainScene"));
    }
    void Frames(int n) { world->AdvanceFrames(n, kFrame); }
    void Seconds(double s) { world->AdvanceTime(s, kFrame); }
    std::int64_t DiagnosticsCount() { return Velmo::Frontend::GameServices::Diagnostics()->GetEventCount(); }

    // Dialogs in the order of the scene's sub-views, empty when there is no scene or no sub-view
    // list. The pointers are borrowed: ask again after advancing time, since a closed dialog
    // leaves the list.
    std::vector<Velmo::Frontend::DialogPopup*> Dialogs() const {
        std::vector<Velmo::Frontend::DialogPopup*> out;
        if (auto* scene = host->currentScene())
            if (const auto& list = scene->SubViews())
                for (const auto& v : *list)
                    if (auto* d = dynamic_cast<Velmo::Frontend::DialogPopup*>(v.Get())) out.push_back(d);
        return out;
    }
    // Captions of the dialog's active buttons, in row order.
    static std::vector<std::string> ActiveCaptions(const Velmo::Frontend::DialogPopup& dialog) {
        std::vector<std::string> out;
        // The row is reached through the confirm button's parent, so hidden siblings turn up as
        // well; activeSelf() drops them.
        const Engine::Node* row = dialog.confirmButton->node().parent();
        for (const Engine::Node* child : row->children())
            if (child->activeSelf())
                if (auto* b = child->GetComponent<Velmo::Frontend::TextButton>()) out.push_back(b->Text());
        return out;
    }
    static Velmo::Frontend::TextButton* ButtonCaptioned(const Velmo::Frontend::DialogPopup& dialog, const std::string& caption) {
        // The caption must match exactly, so pass the translated text. With two equal captions the
        // first shown button wins.
        for (const Engine::Node* child : dialog.confirmButton->node().parent()->children())
            if (auto* b = child->GetComponent<Velmo::Frontend::TextButton>(); b && child->activeSelf() && b->Text() == caption)
                return b;
        return nullptr;
    }
    // Presses the dialog's shown button with that caption; a failure, not a crash, when there is none.
    static ::testing::AssertionResult Press(const Velmo::Frontend::DialogPopup& dialog, const std::string& caption) {
        auto* button = ButtonCaptioned(dialog, caption);
        if (!button) return ::testing::AssertionFailure() << "no shown button captioned \"" << caption << "\"";
        // Raises the event directly, with no pointer press and no look at interactable().
        button->onClick.Raise();
        return ::testing::AssertionSuccess();
    }
};

// A fixture whose world draws offscreen with the installed fonts: pictures for a look as a player sees them.
template <class Base>
struct WithPictures : Base {
    // Declared before the renderer that is built on it, so it is destroyed after it.
    Media::LabelRenderer labels;
    std::unique_ptr<Media::OffscreenRenderer> renderer;
    WithPictures() {
        this->world->SetTextMeasurer(std::make_shared<Media::FontTextMeasurer>());
        renderer = std::make_unique<Media::OffscreenRenderer>(labels);
        this->world->SetRenderer(renderer.get());
    }
    ~WithPictures() override {
        // This body runs before the renderer is freed and before Base takes the world down, so the
        // world keeps no dangling pointer. The language is static and goes back to English for the
        // next test.
        this->world->SetRenderer(nullptr);
        Velmo::Frontend::Language::SetLanguage(Velmo::Frontend::LanguageName::English);
    }
    // Draws two frames and writes the picture to test/pictures/<name> of the build tree.
    void Save(const std::string& name) {
        this->Frames(2);
        const auto dir = std::filesystem::path(ZORVA_BINARY_DIR) / "test" / "pictures";
        std::filesystem::create_directories(dir);
        renderer->SavePng(dir / name);
    }
};

}  // namespace SignInTest

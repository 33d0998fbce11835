/*
 * Builds a side panel in code, takes one choice of environment and applies it only as the panel
 * closes. OnCreate copies the API's environment into apiEnv, a click overwrites that copy and
 * hides the panel, and ViewWillHide compares the two and calls SwitchEnvironment when they differ.
 * Closing without a choice leaves them equal, so nothing is rebuilt. A separate element polls the
 * input on its updates and opens the popup over the current scene.
 */
#include "app/shell/DeveloperPopup.h"

#include "api/QzCoreAPI.h"
#include "app/shell/GameLauncher.h"
#include "app/shell/ShellStyle.h"
#include "app/state/AppState.h"
#include "app/state/GameAssets.h"
#include "app/state/GameItemCatalog.h"
#include "app/state/GameServices.h"
#include "app/state/Preferences.h"
#include "core/Log.h"
#include "media/Sprites.h"
#include "ui/text/LanguageExtensions.h"
#include "ui/text/Localizations.h"
#include "ui/views/SceneState.h"
#include "ui/views/ViewSystem.h"
#include "ui/views/ViewTransition.h"

namespace Velmo::Frontend {

namespace {

using namespace ShellStyle;
using L = Localizations;
using API::Contracts::APIEnvironment;

constexpr Engine::Vec2 kButton{560, 96};

// Drawn at the size of an environment button, so a change to kButton carries over to both plates.
std::shared_ptr<Engine::Sprite> Plate(Engine::Color color) {
    return Media::MakeSprite(Media::Shapes::RoundedRect(static_cast<int>(kButton.x), static_cast<int>(kButton.y), 26, color));
}

// Anchor and pivot both sit at the top centre, so `y` runs from the panel's top edge to the
// button's top edge, negative downwards. The caption is plain text, not a translation term.
Engine::Ref<TextButton> EnvironmentButton(Engine::World& world, Engine::Node& panel, const char* name, float y,
                                          APIEnvironment env) {
    TextButton& button = BuildTextButton(world, &panel, name, kButton, false, 36);
    button.node().rect().SetAnchors({0.5f, 1}, {0.5f, 1});
    button.node().rect().SetPivot({0.5f, 1});
    button.node().rect().SetAnchoredPosition({0, y});
    button.SetText(DeveloperPopup::GetEnvironmentDisplayName(env));
    return Engine::Ref<TextButton>(&button);
}

Engine::Node& BuildDeveloperPopup(Engine::World& world, Engine::Node* parent) {
    Engine::Node& root = world.CreateNode(DeveloperPopup::kTemplate, parent);
    root.rect().StretchToParent();
    auto& popup = root.AddComponent<DeveloperPopup>();
    popup.enabledButtonSprite = Plate(kSecondary);
    // Each colour channel is halved and alpha stays at 1, which gives a darker but opaque plate.
    // UpdateButtons puts it on the environment in use.
    popup.disabledButtonSprite = Plate({kSecondary.r * 0.5f, kSecondary.g * 0.5f, kSecondary.b * 0.5f, 1});

    // A side panel, slid in from the right.
    Engine::Node& panel = world.CreateNode("Panel", &root);
    // Anchored along the whole right edge with the pivot on that edge: the panel is 700 wide, and
    // the height delta of 0 makes it as tall as its parent.
    panel.rect().SetAnchors({1, 0}, {1, 1});
    panel.rect().SetPivot({1, 0.5f});
    panel.rect().SetSizeDelta({700, 0});
    panel.AddComponent<Engine::Image>().SetSprite(Media::MakeSprite(Media::Shapes::RoundedRect(700, 1080, 0, kPanel)));

    Engine::Node& title = world.CreateNode("Title", &panel);
    title.rect().SetAnchors({0, 1}, {1, 1});
    title.rect().SetPivot({0.5f, 1});
    title.rect().SetAnchoredPosition({0, -60});
    // With anchors stretched across the panel the width is a difference: 700 - 80 leaves 620, or
    // 40 free on each side.
    title.rect().SetSizeDelta({-80, 80});
    LanguageExtensions::SetTranslationTerm(AddLabel(title, 52, kGold, true), L::DeveloperTools::DeveloperToolsTitle());

    Engine::Node& caption = world.CreateNode("EnvironmentCaption", &panel);
    caption.rect().SetAnchors({0, 1}, {1, 1});
    caption.rect().SetPivot({0.5f, 1});
    caption.rect().SetAnchoredPosition({0, -170});
    caption.rect().SetSizeDelta({-80, 50});
    LanguageExtensions::SetTranslationTerm(AddLabel(caption, 32, {kText.r, kText.g, kText.b, 0.7f}, false),
                                           L::DeveloperTools::EnvironmentLabel());
    Engine::Node& current = world.CreateNode("Environment", &panel);
    current.rect().SetAnchors({0, 1}, {1, 1});
    current.rect().SetPivot({0.5f, 1});
    current.rect().SetAnchoredPosition({0, -220});
    current.rect().SetSizeDelta({-80, 70});
    popup.apiEnvironmentLabel = Engine::Ref<Engine::TextLabel>(&AddLabel(current, 44, kText, true));

    // The buttons are 96 high and step down by 116, which leaves gaps of 20: -330, -446, -562.
    // Local and LocalHosted share -446, which works because OnCreate hides Local; showing both
    // needs a row of its own for one of them.
    popup.stagingButton = EnvironmentButton(world, panel, "Staging", -330, APIEnvironment::Staging);
    popup.localButton = EnvironmentButton(world, panel, "Local", -446, APIEnvironment::Local);
    popup.localHostedButton = EnvironmentButton(world, panel, "LocalHosted", -446, APIEnvironment::LocalHosted);
    popup.productionButton = EnvironmentButton(world, panel, "Production", -562, APIEnvironment::Production);

    TextButton& close = BuildTextButton(world, &panel, "Close", {560, 96}, true, 36);
    close.node().rect().SetAnchors({0.5f, 0}, {0.5f, 0});
    close.node().rect().SetPivot({0.5f, 0});
    close.node().rect().SetAnchoredPosition({0, 60});
    LanguageExtensions::SetTranslationTerm(*close.TextComponent(), L::General::Back());
    popup.closeButton = Engine::Ref<TextButton>(&close);
    return root;
}

}  // namespace

void DeveloperPopup::RegisterTemplate(Engine::World& world) { world.RegisterTemplate(kTemplate, BuildDeveloperPopup); }

// LocalHosted alone gets a spelling of its own here; the other values take what EnumNameOrNumber
// returns.
std::string DeveloperPopup::GetEnvironmentDisplayName(APIEnvironment env) {
    return env == APIEnvironment::LocalHosted ? "Local Hosted" : Core::EnumNameOrNumber(env);
}

void DeveloperPopup::OnCreate() {
    Popup::OnCreate();
    // Without an API apiEnv keeps its default, Local. ViewWillHide tests for the API as well, so
    // that default never causes a switch.
    if (auto* api = GameServices::API()) apiEnv = api->environment();
    if (apiEnvironmentLabel) apiEnvironmentLabel->SetText(GetEnvironmentDisplayName(apiEnv));
    UpdateButtons();
    if (localButton) localButton->node().SetActive(false);
    // The click handlers hold the node's handle and look the popup up on each click, so none of
    // them keeps a pointer to a popup that may be gone.
    const Engine::NodeHandle self = node().Handle();
    auto bind = [&](const Engine::Ref<TextButton>& button, APIEnvironment env) {
        if (!button) return;
        // The subscriptions are kept in clicks_ and so share the popup's lifetime.
        clicks_.push_back(button->onClick.Subscribe([self, env] {
            if (Engine::Node* n = self.Get())
                if (auto* popup = n->GetComponent<DeveloperPopup>()) popup->OnSetEnvironment(env);
        }));
    };
    bind(localButton, APIEnvironment::Local);
    bind(localHostedButton, APIEnvironment::LocalHosted);
    bind(stagingButton, APIEnvironment::Staging);
    bind(productionButton, APIEnvironment::Production);
    if (closeButton)
        clicks_.push_back(closeButton->onClick.Subscribe([self] {
            if (Engine::Node* n = self.Get())
                if (auto* popup = n->GetComponent<DeveloperPopup>()) popup->Hide(true);
        }));
    viewTransition = std::make_shared<SlideTransition>(SlideDirection::Right, 0.4f, Engine::Ease::InOutExpo);
}

// Makes the button of apiEnv unclickable and the others clickable. With Staging in use, its button
// gets the dark plate while Local, Production and LocalHosted get the normal one.
void DeveloperPopup::UpdateButtons() {
    const std::pair<Engine::Ref<TextButton>*, APIEnvironment> buttons[] = {{&localButton, APIEnvironment::Local},
                                                                          {&stagingButton, APIEnvironment::Staging},
                                                                          {&productionButton, APIEnvironment::Production},
                                                                          {&localHostedButton, APIEnvironment::LocalHosted}};
    bool known = false;
    for (auto& [button, env] : buttons) {
        const bool current = env == apiEnv;
        // Evaluated before the test for a missing button, so a panel that lacks a button does not
        // report its environment as unknown.
        known = known || current;
        if (!*button) continue;
        (*button)->SetInteractable(!current);
        const auto& sprite = current ? disabledButtonSprite : enabledButtonSprite;
        if (sprite) (*button)->SetSprite(sprite);
    }
    if (!known) Core::Log::Error("Unknown API environment");
}

void DeveloperPopup::OnSetEnvironment(APIEnvironment env) {
    // Has to be stored before Hide, because ViewWillHide reads it to decide whether to switch.
    apiEnv = env;
    UpdateButtons();
    Core::Log::Info("Switching to " + Core::EnumNameOrNumber(env) + " Environment");
    Hide(true);
}

// The comparison sits here and not in the click handler, so the rebuild depends only on apiEnv and
// not on which button closed the panel.
void DeveloperPopup::ViewWillHide() {
    auto* api = GameServices::API();
    if (api && apiEnv != api->environment()) SwitchEnvironment(world(), apiEnv);
    Popup::ViewWillHide();
}

void DeveloperPopup::SwitchEnvironment(Engine::World& world, APIEnvironment env) {
    // Both refusals, no launcher and an environment that does not pass, come before anything is
    // disposed. A refused switch leaves the running services and the stored preference as they
    // were.
    GameLauncher* launcher = world.FindFirst<GameLauncher>(true);
    if (!launcher) {
        Core::Log::Error("The environment cannot change: no launcher");
        return;
    }
    if (!GameLauncher::IsSafeEnvironment(launcher->appInfo.app, env)) {
        Core::Log::Error("The API environment " + Core::EnumNameOrNumber(env) +
                         " is not used: it would send credentials over plain HTTP to a host that is not loopback");
        return;
    }
    // The old client is disposed while the registry still holds it, before Initialize sets up the
    // services for the new environment.
    if (auto* client = GameServices::GameClient()) client->Dispose();
    GameItemCatalog::InitializeGameItemCatalog();
    // The new environment starts online: a later loss offers its reconnect again.
    GameServices::SetIsOfflineMode(false);
    // An action waiting for the offline items belongs to the old environment and must not run in
    // the new one.
    GameServices::OnOfflineBakedItemsLoaded() = nullptr;
    GameServices::Initialize(launcher->appInfo.app, env, launcher->apiLogging, launcher->adServiceConfig,
                             launcher->analyticsServiceConfig, *launcher, launcher->appInfo);
    Core::Log::Info("API environment has been changed to: " + Core::EnumNameOrNumber(env));
    // Shown after Initialize, so the starting scene meets the new services.
    if (SceneState* host = AppState::scene(); host && ViewSystem::Config.startingScene)
        host->ShowScene(ViewSystem::Config.startingScene);
    Preferences::Instance().SetPreferredApiEnvironment(env);
    Preferences::Instance().Save();
}

// Both counts must be three. Lifting two of three fingers gives 3 and 2, lifting three of four
// gives 4 and 3, and neither opens the popup.
bool DeveloperPopupHotkey::DetectOpenInputCommand(const Engine::Input& input) {
    return input.touchCount() == 3 && input.touchesEndedThisFrame() == 3;
}

void DeveloperPopupHotkey::OnUpdate() {
    // The reference empties once the popup is gone, which makes the element listen again without
    // any reset.
    if (popup_.Get()) return;
    const Engine::Input& input = world().input();
    const bool asked = input.KeyPressedThisFrame(kKey) || DetectOpenInputCommand(input);
    // Access is asked for at the moment of the gesture, not stored, so a withdrawn grant counts
    // from the next attempt.
    if (!asked || !DeveloperPopupActivator::CanOpenPopup()) return;
    SceneState* host = AppState::scene();
    Scene* scene = host ? host->currentScene() : nullptr;
    // popup_ only knows the popup opened by this element; the scene is asked as well, in case one
    // was opened another way.
    if (!scene || scene->IsPopupActive<DeveloperPopup>()) return;
    const TemplateRef& tmpl = GameAssets::Templates.Shared.DeveloperPopup;
    popup_ = Engine::Ref<DeveloperPopup>(&scene->ShowPopup(Template<DeveloperPopup>(tmpl ? tmpl : TemplateRef(DeveloperPopup::kTemplate))));
}

}  // namespace Velmo::Frontend

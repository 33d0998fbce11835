#include "app/shell/AuthenticationScene.h"

#include <cmath>

#include "core/Log.h"

#include "app/shell/LinkOpener.h"
#include "app/state/AppState.h"
#include "app/state/GameAssets.h"
#include "app/state/GameServices.h"
#include "engine/World.h"
#include "media/Sprites.h"
#include "ui/views/DevelopmentAids.h"
#include "ui/views/ViewSystemAssets.h"

namespace Velmo::Frontend {

namespace {

constexpr Engine::Color kGold{0xE8 / 255.0f, 0xB5 / 255.0f, 0x4A / 255.0f, 1};
constexpr Engine::Color kText{0xF4 / 255.0f, 0xF1 / 255.0f, 0xEA / 255.0f, 1};
constexpr Engine::Color kMenuTop{0x12 / 255.0f, 0x1A / 255.0f, 0x2B / 255.0f, 1};
constexpr double kSpinSeconds = 1.1;

Engine::Node& Centered(Engine::World& world, const char* name, Engine::Node& parent, Engine::Vec2 position, Engine::Vec2 size) {
    Engine::Node& node = world.CreateNode(name, &parent);
    node.rect().SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    node.rect().SetAnchoredPosition(position);
    node.rect().SetSizeDelta(size);
    return node;
}

Engine::Node& BuildScene(Engine::World& world, Engine::Node* parent) {
    Engine::Node& root = world.CreateNode(ViewSystemAssets::kStartingScene, parent);
    root.rect().StretchToParent();
    auto& scene = root.AddComponent<AuthenticationScene>();

    auto& background = root.AddComponent<Engine::Image>();
    background.color = kMenuTop;
    scene.background = Engine::Ref<Engine::Image>(&background);

    Engine::Node& titleNode = Centered(world, "Title", root, {0, 110}, {1200, 220});
    auto& title = titleNode.AddComponent<Engine::TextLabel>();
    title.SetText("Zorva");
    title.SetFontSize(168);
    title.bold = true;
    title.color = kGold;
    title.horizontalAlignment = Engine::HorizontalAlignment::Center;
    title.verticalAlignment = Engine::VerticalAlignment::Middle;
    title.raycastTarget = false;
    scene.title = Engine::Ref<Engine::TextLabel>(&title);

    Engine::Node& rule = Centered(world, "Rule", root, {0, -20}, {360, 6});
    auto& ruleImage = rule.AddComponent<Engine::Image>();
    ruleImage.SetSprite(Media::MakeSprite(Media::Shapes::RoundedRect(360, 6, 3, kGold)));
    ruleImage.raycastTarget = false;

    // The card suits under the name, in the classic set's colours on light pips.
    const Engine::Color red{0xC6 / 255.0f, 0x28 / 255.0f, 0x28 / 255.0f, 1};
    const Engine::Color black{0x1D / 255.0f, 0x1D / 255.0f, 0x1F / 255.0f, 1};
    const char* suits[] = {"\u2665", "\u2660", "\u2666", "\u2663"};
    for (int i = 0; i < 4; ++i) {
        Engine::Node& pip = Centered(world, "Suit", root, {-150.0f + 100.0f * static_cast<float>(i), -110}, {76, 76});
        auto& disc = pip.AddComponent<Engine::Image>();
        disc.SetSprite(Media::MakeSprite(Media::Shapes::Circle(76, {0xFB / 255.0f, 0xFA / 255.0f, 0xF7 / 255.0f, 1})));
        disc.raycastTarget = false;
        Engine::Node& symbol = world.CreateNode("Symbol", &pip);
        symbol.rect().StretchToParent();
        auto& label = symbol.AddComponent<Engine::TextLabel>();
        label.SetText(suits[i]);
        label.SetFontSize(48);
        label.color = (i % 2 == 0) ? red : black;
        label.horizontalAlignment = Engine::HorizontalAlignment::Center;
        label.verticalAlignment = Engine::VerticalAlignment::Middle;
        label.raycastTarget = false;
    }

    Engine::Node& spin = Centered(world, "Spinner", root, {0, -300}, {84, 84});
    auto& track = spin.AddComponent<Engine::Image>();
    track.SetSprite(Media::MakeSprite(Media::Shapes::Ring(84, 8, {kText.r, kText.g, kText.b, 0.15f})));
    track.raycastTarget = false;
    Engine::Node& arc = world.CreateNode("Arc", &spin);
    arc.rect().StretchToParent();
    auto& arcImage = arc.AddComponent<Engine::Image>();
    arcImage.SetSprite(Media::MakeSprite(Media::Shapes::Ring(84, 8, kGold)));
    arcImage.type = Engine::ImageType::Filled;
    arcImage.fillMethod = Engine::FillMethod::Radial360;
    arcImage.fillOrigin = 2;  // from the top
    arcImage.SetFillAmount(0.25f);
    arcImage.raycastTarget = false;
    scene.spinner = Engine::Ref<Engine::Image>(&arcImage);
    return root;
}

}  // namespace

void AuthenticationScene::RegisterTemplate(Engine::World& world) {
    world.RegisterTemplate(ViewSystemAssets::kStartingScene, BuildScene);
}

std::function<SignInLoading::Steps()> AuthenticationScene::stepsFactory;
std::function<bool()> AuthenticationScene::isSignedIn;

namespace {
std::string& PrivacyPolicyUrl() {
    static std::string url;
    return url;
}
std::string& TermsOfServiceUrl() {
    static std::string url;
    return url;
}
}  // namespace

void AuthenticationScene::SetLegalLinks(std::string privacyPolicyUrl, std::string termsOfServiceUrl) {
    PrivacyPolicyUrl() = std::move(privacyPolicyUrl);
    TermsOfServiceUrl() = std::move(termsOfServiceUrl);
}

void AuthenticationScene::OnStart() {
    if (background) {
        if (auto sprite = GameAssets::GameSpecificAssets.gameBackground) {
            background->SetSprite(sprite);
            background->color = Engine::Color::White();
        }
    }
    if (auto* auth = GameServices::AuthenticationService()) {
        Engine::NodeHandle self = node().Handle();
        signedIn_ = auth->OnSignedIn.Subscribe([self] {
            if (Engine::Node* n = self.Get())
                if (auto* scene = n->GetComponent<AuthenticationScene>()) scene->OnSignedIn();
        });
    }
    const bool signedIn = isSignedIn ? isSignedIn()
                                     : (GameServices::AuthenticationService() && GameServices::AuthenticationService()->IsSignedIn());
    if (signedIn) OnSignedIn();
    else ShowWelcomeView();
    if (auto* api = GameServices::API()) StagingIndicator::ShowOrHide(api->environment(), node());
}

void AuthenticationScene::OnTeardown() {
    signedIn_.Unsubscribe();
    Scene::OnTeardown();
}

void AuthenticationScene::ShowWelcomeView() {
    const TemplateRef& welcome = GameAssets::Templates.Authentication.WelcomeView;
    if (!welcome) {
        Core::Log::Warning("The welcome view is not part of this build");
        return;
    }
    // An already shown welcome view is reused; it is known by its template's root name, since other
    // sub-views (a dialog) are views too.
    if (const auto& list = SubViews())
        for (const auto& v : *list)
            if (v && v->node().name == welcome.name()) return;
    ShowSubView(Template<BaseView>(welcome));
}

SignInLoading::Steps AuthenticationScene::MakeSteps() {
    SignInLoading::Steps steps = stepsFactory ? stepsFactory() : SignInLoading::DefaultSteps();
    Engine::NodeHandle self = node().Handle();
    if (!steps.showMainMenu)
        steps.showMainMenu = [] {
            SceneState* host = AppState::scene();
            const TemplateRef& menu = GameAssets::Templates.MainMenu.Scene;
            if (host && menu) host->ShowScene(Template<Scene>(menu));
            else Core::Log::Warning("The main menu is not part of this build");
        };
    if (!steps.showDownloadingContent)
        steps.showDownloadingContent = [self] {
            const TemplateRef& popup = GameAssets::Templates.Shared.DownloadingContentPopup;
            Engine::Node* n = self.Get();
            if (n && popup) n->GetComponent<AuthenticationScene>()->ShowPopup(Template<BaseView>(popup));
            else Core::Log::Warning("The content download is not part of this build");
        };
    return steps;
}

void AuthenticationScene::OnSignedIn() {
    SceneState* host = AppState::scene();
    if (!host) {
        Core::Log::Error("Signed in without a scene host");
        return;
    }
    ++runsStarted_;
    Engine::NodeHandle self = node().Handle();
    auto call = [self](void (AuthenticationScene::*member)()) {
        return [self, member] {
            if (Engine::Node* n = self.Get())
                if (auto* scene = n->GetComponent<AuthenticationScene>()) (scene->*member)();
        };
    };
    Core::FireAndForget(SignInLoading::Run(*host, *this, MakeSteps(), call(&AuthenticationScene::ShowWelcomeView),
                                           call(&AuthenticationScene::OnSignedIn)),
                        "sign-in loading");
}

void AuthenticationScene::OnNavigateToPrivacyPolicy() { LinkOpener::Open(PrivacyPolicyUrl()); }
void AuthenticationScene::OnNavigateToToS() { LinkOpener::Open(TermsOfServiceUrl()); }

void AuthenticationScene::OnUpdate() {
    if (!spinner) return;
    // The waiting mark belongs to the bare start screen; a sign-in view or the loading view replaces it.
    const auto& views = SubViews();
    bool anyView = false;
    if (views)
        for (const auto& v : *views) anyView = anyView || static_cast<bool>(v);
    Engine::Node* mark = spinner->node().parent();
    if (mark && mark->activeSelf() == anyView) mark->SetActive(!anyView);
    if (anyView) return;
    // The arc grows once round, then the next turn empties it the same way.
    spinTime_ += world().loop().Clock().UnscaledDeltaTime();
    const double phase = std::fmod(spinTime_, 2 * kSpinSeconds) / kSpinSeconds;
    const bool filling = phase < 1;
    spinner->fillClockwise = filling;
    spinner->SetFillAmount(static_cast<float>(filling ? phase : 2 - phase));
}

}  // namespace Velmo::Frontend

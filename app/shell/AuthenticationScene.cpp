/*
 * Builds the start screen from code as a template and runs its life: language switch, legal links,
 * spinner, and the way from sign-in to loading. On start it either goes straight to a loading run
 * or shows the welcome view; a later sign-in event reaches the same OnSignedIn. That method hands
 * SignInLoading a set of steps plus callbacks leading back to the welcome view or to another run.
 * Stored callbacks that need the scene hold a node handle and look the component up when called,
 * so one that fires after the node is gone finds nothing.
 */
#include "app/shell/AuthenticationScene.h"

#include <cmath>

#include "core/Log.h"

#include "app/shell/LinkOpener.h"
#include "app/state/AppState.h"
#include "app/state/GameAssets.h"
#include "app/state/GameServices.h"
#include "engine/World.h"
#include "app/shell/ShellStyle.h"
#include "kit/Builder.h"
#include "media/Sprites.h"
#include "ui/text/Language.h"
#include "ui/text/LanguageExtensions.h"
#include "ui/text/Localizations.h"
#include "ui/text/LocalizedLayout.h"
#include "ui/views/DevelopmentAids.h"
#include "ui/views/ViewSystemAssets.h"

namespace Velmo::Frontend {

namespace {

// Colour channels run from 0 to 1, so each hex byte is divided by 255: 0xE8 is 232, which gives
// about 0.91.
constexpr Engine::Color kGold{0xE8 / 255.0f, 0xB5 / 255.0f, 0x4A / 255.0f, 1};
constexpr Engine::Color kText{0xF4 / 255.0f, 0xF1 / 255.0f, 0xEA / 255.0f, 1};
constexpr Engine::Color kMenuTop{0x12 / 255.0f, 0x1A / 255.0f, 0x2B / 255.0f, 1};
// Length of one half of the spinner's cycle; filling and emptying together take 2.2 seconds.
constexpr double kSpinSeconds = 1.1;

// With both anchors at the parent's middle, the position is an offset from the centre with y
// pointing up, and the size delta is the node's full size whatever the parent measures.
Engine::Node& Centered(Engine::World& world, const char* name, Engine::Node& parent, Engine::Vec2 position, Engine::Vec2 size) {
    Engine::Node& node = world.CreateNode(name, &parent);
    node.rect().SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    node.rect().SetAnchoredPosition(position);
    node.rect().SetSizeDelta(size);
    return node;
}

// English or Arabic, top right: a pill with both names and a gold knob under the chosen one.
void BuildLanguageToggle(Kit::B root, AuthenticationScene& scene) {
    using namespace ShellStyle;
    const Engine::Vec2 size{360, 72};
    Kit::B toggle = root.Child("LanguageToggle").Anchor({1, 1}).Pivot({1, 1}).Pos({-32, -28}).Size(size);
    auto& track = Kit::Image(toggle, {.sprite = Media::MakeSprite(Media::Shapes::RoundedRect(360, 72, 36, kPanel, 2, kFieldBorder))});
    auto& button = toggle.Add<Engine::Button>();
    button.targetGraphic = Engine::Ref<Engine::Graphic>(&track);
    // The knob has the size of one caption slot. Slots 172 wide at -90 and 90 cover -176 to -4 and
    // 4 to 176, which leaves 4 units to each end of the 360 wide track and 8 between them. A
    // change to one of these numbers needs the others changed too.
    Kit::B knob = toggle.Child("Knob").Pos({90, 0}).Size({172, 60});
    Kit::Image(knob, {.sprite = Media::MakeSprite(Media::Shapes::RoundedRect(172, 60, 30, kGold)), .raycastTarget = false});
    auto& english = Kit::Label(toggle.Child("English").Pos({-90, 0}).Size({172, 60}), "", {.size = 30, .color = kText, .bold = true});
    auto& arabic = Kit::Label(toggle.Child("Arabic").Pos({90, 0}).Size({172, 60}), "", {.size = 30, .color = kText, .bold = true});
    ShellStyle::Translate(english, Localizations::Authentication::Language::English());
    ShellStyle::Translate(arabic, Localizations::Authentication::Language::Arabic());
    // The component gets the button and the knob here, while the scene keeps only a reference to
    // the component; OnCreate subscribes to it and sets its first state.
    auto& component = toggle.Add<ToggleButton>();
    component.button = Engine::Ref<Engine::Button>(&button);
    component.toggleKnob = knob->Handle();
    scene.languageToggle = Engine::Ref<ToggleButton>(&component);
}

// The operator's privacy and terms pages, small and quiet at the bottom.
void BuildLegalLinks(Kit::B root, AuthenticationScene& scene) {
    using namespace ShellStyle;
    Kit::B links = root.Child("LegalLinks").Anchor({0.5f, 0}).Pivot({0.5f, 0}).Pos({0, 24}).Size({760, 56});
    Engine::NodeHandle self = scene.node().Handle();
    // Builds one link and returns its button for the scene's field. The member pointer chooses
    // what a tap does, so both links share the same layout and colours.
    auto link = [&](const char* name, float x, const Term& caption, void (AuthenticationScene::*member)()) {
        Kit::B slot = links.Child(name).Pos({x, 0}).Size({360, 56});
        // A clear plate takes the taps and the press tint; the caption keeps its quiet colour.
        auto& plate = Kit::Image(slot, {.color = {1, 1, 1, 0}});
        auto& label = Kit::Label(slot.Child("Caption").Stretch(), "", {.size = 28, .color = kMutedText});
        ShellStyle::Translate(label, caption);
        auto& button = slot.Add<ButtonEx>();
        button.targetGraphic = Engine::Ref<Engine::Graphic>(&plate);
        // Normal, selected and disabled all use the clear colour, so a link keeps no tint after a
        // tap has selected it.
        button.colors.normalColor = button.colors.selectedColor = button.colors.disabledColor = {1, 1, 1, 0};
        button.colors.highlightedColor = {1, 1, 1, 0.06f};
        button.colors.pressedColor = {1, 1, 1, 0.14f};
        // The listener outlives this function, so it copies the handle and the member pointer
        // instead of using the references that the enclosing lambda captures.
        button.AddListener([self, member] {
            if (Engine::Node* n = self.Get())
                if (auto* s = n->GetComponent<AuthenticationScene>()) (s->*member)();
        });
        return &button;
    };
    // Slots 360 wide at -190 and 190 cover -370 to -10 and 10 to 370, so the 760 wide row keeps a
    // gap of 20 in the middle and 10 at each end.
    scene.privacyPolicyButton = *link("PrivacyPolicy", -190, Localizations::Misc::PrivacyPolicy(), &AuthenticationScene::OnNavigateToPrivacyPolicy);
    scene.termsOfServiceButton = *link("TermsOfUse", 190, Localizations::Misc::TermsOfUse(), &AuthenticationScene::OnNavigateToToS);
    // Read first on the reading side.
    links.Add<LocalizedParentLayout>();
}

// Builds the whole node tree and fills the component's references on the way. The name, rule,
// suits and spinner are placed from the centre; the toggle and the links hang from the screen's
// edges.
Engine::Node& BuildScene(Engine::World& world, Engine::Node* parent) {
    Engine::Node& root = world.CreateNode(ViewSystemAssets::kStartingScene, parent);
    root.rect().StretchToParent();
    auto& scene = root.AddComponent<AuthenticationScene>();

    auto& background = root.AddComponent<Engine::Image>();
    // The plain dark colour stands until OnStart finds a background sprite, and stays if there is
    // none.
    background.color = kMenuTop;
    scene.background = Engine::Ref<Engine::Image>(&background);

    Engine::Node& titleNode = Centered(world, "Title", root, {0, 230}, {1200, 220});
    auto& title = titleNode.AddComponent<Engine::TextLabel>();
    title.SetText("Zorva");
    title.SetFontSize(168);
    title.bold = true;
    title.color = kGold;
    title.horizontalAlignment = Engine::HorizontalAlignment::Center;
    title.verticalAlignment = Engine::VerticalAlignment::Middle;
    title.raycastTarget = false;
    scene.title = Engine::Ref<Engine::TextLabel>(&title);

    Engine::Node& rule = Centered(world, "Rule", root, {0, 100}, {360, 6});
    auto& ruleImage = rule.AddComponent<Engine::Image>();
    ruleImage.SetSprite(Media::MakeSprite(Media::Shapes::RoundedRect(360, 6, 3, kGold)));
    ruleImage.raycastTarget = false;

    // The card suits under the name, in the classic set's colours on light pips.
    const Engine::Color red{0xC6 / 255.0f, 0x28 / 255.0f, 0x28 / 255.0f, 1};
    const Engine::Color black{0x1D / 255.0f, 0x1D / 255.0f, 0x1F / 255.0f, 1};
    // Red and black suits alternate in this order, because the loop below picks the colour by even
    // or odd index.
    const char* suits[] = {"\u2665", "\u2660", "\u2666", "\u2663"};
    for (int i = 0; i < 4; ++i) {
        // The centres fall at -150, -50, 50 and 150, symmetric about the middle; discs 76 wide
        // leave 24 between neighbours.
        Engine::Node& pip = Centered(world, "Suit", root, {-150.0f + 100.0f * static_cast<float>(i), 10}, {76, 76});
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
    // A quarter arc is what shows until the first OnUpdate sets the amount.
    arcImage.SetFillAmount(0.25f);
    arcImage.raycastTarget = false;
    // The reference goes to the arc, not to the faint ring around it. OnUpdate relies on the ring
    // being the arc's parent to show or hide both at once.
    scene.spinner = Engine::Ref<Engine::Image>(&arcImage);
    BuildLanguageToggle(root, scene);
    BuildLegalLinks(root, scene);
    return root;
}

}  // namespace

void AuthenticationScene::RegisterTemplate(Engine::World& world) {
    world.RegisterTemplate(ViewSystemAssets::kStartingScene, BuildScene);
}

// Both hooks are static and so shared by all scenes of the process: a replacement stays in force
// until it is assigned again. They are read when used, not copied at creation.
std::function<SignInLoading::Steps()> AuthenticationScene::stepsFactory;
std::function<bool()> AuthenticationScene::isSignedIn;

namespace {
// The addresses live outside the scene, so they can be set before one exists; a tap reads the
// value current at that moment.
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

void AuthenticationScene::OnCreate() {
    Scene::OnCreate();
    // Runs before the subscriptions below, so setting the first state cannot come back to this
    // scene as a change made by the user.
    SetToggleLanguage();
    Engine::NodeHandle self = node().Handle();
    auto scene = [self]() -> AuthenticationScene* {
        Engine::Node* n = self.Get();
        return n ? n->GetComponent<AuthenticationScene>() : nullptr;
    };
    if (languageToggle)
        languageChanged_.push_back(languageToggle->onToggleChanged.Subscribe([scene](bool isArabic) {
            if (auto* s = scene()) s->OnLanguageToggleChanged(isArabic);
        }));
    // Follows changes made elsewhere as well as by the toggle itself. A tap sets the language, the
    // language event leads to SetToggleLanguageAnimated, and the comparison there ends the round
    // because the toggle already agrees.
    languageChanged_.push_back(Language::OnLanguageChanged().Subscribe([scene] {
        if (auto* s = scene()) s->SetToggleLanguageAnimated();
    }));
}

void AuthenticationScene::SetToggleLanguage() {
    if (languageToggle) languageToggle->SetIsOn(Language::Current() == LanguageName::Arabic, false);
}

void AuthenticationScene::SetToggleLanguageAnimated() {
    const bool arabic = Language::Current() == LanguageName::Arabic;
    // Only a real difference moves the knob; without the check, a tap would set and animate the
    // toggle a second time.
    if (languageToggle && languageToggle->IsOn() != arabic) languageToggle->SetIsOn(arabic, true);
}

void AuthenticationScene::OnLanguageToggleChanged(bool isArabic) {
    Language::SetLanguage(isArabic ? LanguageName::Arabic : LanguageName::English);
}

void AuthenticationScene::OnStart() {
    if (background) {
        if (auto sprite = GameAssets::GameSpecificAssets.gameBackground) {
            background->SetSprite(sprite);
            // White leaves the sprite in its own colours; the dark start colour would tint it.
            background->color = Engine::Color::White();
        }
    }
    if (auto* auth = GameServices::AuthenticationService()) {
        Engine::NodeHandle self = node().Handle();
        // Subscribed before the check below, so a sign-in that completes from here on is heard.
        // The subscription is kept in a field because OnTeardown has to end it.
        signedIn_ = auth->OnSignedIn.Subscribe([self] {
            if (Engine::Node* n = self.Get())
                if (auto* scene = n->GetComponent<AuthenticationScene>()) scene->OnSignedIn();
        });
    }
    // The hook, when set, replaces the service's answer entirely. With neither a hook nor a
    // service the user counts as signed out and gets the welcome view.
    const bool signedIn = isSignedIn ? isSignedIn()
                                     : (GameServices::AuthenticationService() && GameServices::AuthenticationService()->IsSignedIn());
    if (signedIn) OnSignedIn();
    else ShowWelcomeView();
    if (auto* api = GameServices::API()) StagingIndicator::ShowOrHide(api->environment(), node());
}

void AuthenticationScene::OnTeardown() {
    Scene::OnTeardown();
    signedIn_.Unsubscribe();
    for (auto& s : languageChanged_) s.Unsubscribe();
    languageChanged_.clear();
}

// Can be called again at any time, for example as a callback of a loading run: while a welcome
// view is among the sub-views, nothing new is shown.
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

// Only steps still empty are filled in here, so whatever the factory or the defaults supply takes
// precedence.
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
    // Checked before the counter goes up, so a sign-in without a host is not counted as a run.
    if (!host) {
        Core::Log::Error("Signed in without a scene host");
        return;
    }
    ++runsStarted_;
    Engine::NodeHandle self = node().Handle();
    // Turns a member function into a plain callback bound to the node handle, which the run can
    // keep for as long as it needs.
    auto call = [self](void (AuthenticationScene::*member)()) {
        return [self, member] {
            if (Engine::Node* n = self.Get())
                if (auto* scene = n->GetComponent<AuthenticationScene>()) (scene->*member)();
        };
    };
    // The run is started without waiting for its end. Its last callback is this method again, so
    // calling it starts and counts a new run with freshly made steps.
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
    // Empty references in the list do not count as views, so a list that holds nothing else still
    // shows the spinner.
    if (views)
        for (const auto& v : *views) anyView = anyView || static_cast<bool>(v);
    Engine::Node* mark = spinner->node().parent();
    // Being active while a view is present, or inactive while none is, are the two wrong states,
    // and in both the values are equal. SetActive is thus called only on a change, not every
    // frame.
    if (mark && mark->activeSelf() == anyView) mark->SetActive(!anyView);
    if (anyView) return;
    // The arc grows once round, then the next turn empties it the same way.
    spinTime_ += world().loop().Clock().UnscaledDeltaTime();
    // The phase runs from 0 up to 2: below 1 the arc fills, from 1 on it empties. At 1.65 seconds
    // it is 1.5, so half the ring is filled, anticlockwise.
    const double phase = std::fmod(spinTime_, 2 * kSpinSeconds) / kSpinSeconds;
    const bool filling = phase < 1;
    // Reversing the direction at the full ring makes the gap open at the top and grow clockwise,
    // following the path the fill took. At phase 1.25 three quarters remain, and the first quarter
    // after the top is empty.
    spinner->fillClockwise = filling;
    spinner->SetFillAmount(static_cast<float>(filling ? phase : 2 - phase));
}

}  // namespace Velmo::Frontend

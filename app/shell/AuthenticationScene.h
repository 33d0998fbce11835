#pragma once
// The starting scene: the game's branded start screen over its background, with the environment
// badge outside production. It finds the user signed in (stored tokens) and loads at once, or shows
// the welcome view; every sign-in, by whichever view, starts one loading run from here.
#include <functional>
#include <string>
#include <vector>

#include "app/shell/SignInLoading.h"
#include "core/Event.h"
#include "engine/Graphics.h"
#include "ui/views/ButtonEx.h"
#include "ui/views/Scene.h"
#include "ui/widgets/ToggleControls.h"

namespace Velmo::Frontend {

class AuthenticationScene : public Scene {
public:
    Engine::Ref<Engine::Image> background;
    Engine::Ref<Engine::TextLabel> title;
    Engine::Ref<Engine::Image> spinner;
    // On: Arabic, off: English.
    Engine::Ref<ToggleButton> languageToggle;
    Engine::Ref<ButtonEx> privacyPolicyButton;
    Engine::Ref<ButtonEx> termsOfServiceButton;

    // Registers the scene's template under the view system's starting-scene name.
    static void RegisterTemplate(Engine::World& world);

    // The operator's legal pages (launcher settings); only https addresses are ever opened.
    static void SetLegalLinks(std::string privacyPolicyUrl, std::string termsOfServiceUrl);
    // What a loading run does outside the scene; tests replace it. Empty: the process-wide services.
    static std::function<SignInLoading::Steps()> stepsFactory;
    // Whether the user is signed in already; empty: the sign-in service's stored tokens.
    static std::function<bool()> isSignedIn;

    void ShowWelcomeView();
    void OnLanguageToggleChanged(bool isArabic);
    void SetToggleLanguage();
    void SetToggleLanguageAnimated();
    void OnSignedIn();
    void OnNavigateToPrivacyPolicy();
    void OnNavigateToToS();
    // Runs started so far (each sign-in or retry starts one).
    int RunsStarted() const { return runsStarted_; }

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnTeardown() override;

private:
    SignInLoading::Steps MakeSteps();
    double spinTime_ = 0;
    int runsStarted_ = 0;
    Core::Subscription signedIn_;
    std::vector<Core::Subscription> languageChanged_;
};

}  // namespace Velmo::Frontend

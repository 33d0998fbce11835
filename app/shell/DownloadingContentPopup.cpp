/*
 * Builds the download popup and runs the download itself once the popup starts. OnStart launches a
 * detached task that awaits the catalogue update, and each progress report comes back through
 * SetProgress, which reveals the bar on the first report and then moves it. When the update ends,
 * the task hides the popup and asks the scene host for the main menu. The task holds a node handle
 * instead of the popup, because the popup may be gone before the update is.
 */
#include "app/shell/DownloadingContentPopup.h"

#include "app/shell/ShellStyle.h"
#include "app/state/AppState.h"
#include "app/state/GameAssets.h"
#include "app/state/GameItemCatalog.h"
#include "core/Log.h"
#include "engine/TweenShortcuts.h"
#include "kit/Builder.h"
#include "media/Sprites.h"
#include "ui/text/LocalizedLayout.h"
#include "ui/text/LanguageExtensions.h"
#include "ui/text/Localizations.h"
#include "ui/views/SceneState.h"
#include "ui/views/ViewTransition.h"

namespace Velmo::Frontend {

namespace {

using namespace ShellStyle;
using L = Localizations;

Engine::Node& BuildDownloadingContentPopup(Engine::World& world, Engine::Node* parent) {
    Kit::B root = Kit::At(world, DownloadingContentPopup::kTemplate, parent).Stretch();
    auto& popup = root.Add<DownloadingContentPopup>();
    Kit::B panel = root.Child("Panel").Size({900, 460});
    Kit::Image(panel, {.sprite = Media::MakeSprite(Media::Shapes::RoundedRect(900, 460, 36, kPanel, 3,
                                                                              {kGold.r, kGold.g, kGold.b, 0.55f}))});
    auto& title = Kit::Label(panel.Child("Title").Pos({0, 160}).Size({780, 72}), "",
                             {.size = 50, .color = kGold, .bold = true, .wrap = false, .autoSize = true, .minSize = 28, .maxSize = 50});
    ShellStyle::Translate(title, L::Misc::DownloadingContentHeaderLabel());
    auto& message = Kit::Label(panel.Child("Message").Pos({0, 70}).Size({780, 90}), "", {.size = 32, .color = kText});
    ShellStyle::Translate(message, L::Misc::DownloadingContentMessageLabel());

    Kit::B spinner = LoadingMark(panel, 96, 9).Pos({0, -50});
    // OnStart finds the spinner through this handle to scale it in; the handle is resolved again
    // at that point and may yield null.
    popup.loadingAnimationTransform = spinner->Handle();

    // The bar fills from the reading side: left to right, or right to left in Arabic.
    Kit::B bar = panel.Child("Progress").Pos({0, -160}).Size({700, 28});
    Kit::Image(bar, {.sprite = Media::MakeSprite(Media::Shapes::RoundedRect(700, 28, 14, kField)), .raycastTarget = false});
    Kit::B fillArea = bar.Child("FillArea").Stretch();
    Kit::B fill = fillArea.Child("Fill").Stretch();
    Kit::Image(fill, {.sprite = Media::MakeSprite(Media::Shapes::RoundedRect(700, 28, 14, kGold)), .raycastTarget = false,
                      .type = Engine::ImageType::Sliced});
    auto& slider = bar.Add<Engine::Slider>();
    slider.fillRect = fill->Handle();
    // LocalizedSlider works on the Slider of the same node, so the Slider has to be added first.
    bar.Add<LocalizedSlider>()._slider = Engine::Ref<Engine::Slider>(&slider);
    // The bar is a display: the player cannot drag it, and it starts at 0 without raising a change
    // event.
    slider.SetInteractable(false);
    slider.SetValueWithoutNotify(0);
    popup.progressSlider = Engine::Ref<Engine::Slider>(&slider);
    // The bar stays hidden until the first progress report, when ShowProgress activates it.
    bar.Active(false);
    return root;
}

}  // namespace

void DownloadingContentPopup::RegisterTemplate(Engine::World& world) { world.RegisterTemplate(kTemplate, BuildDownloadingContentPopup); }

void DownloadingContentPopup::OnCreate() {
    Popup::OnCreate();
    viewTransition = std::make_shared<PopUpTransition>(0.3f, Engine::Ease::OutBack, Engine::Ease::Linear);
}

void DownloadingContentPopup::OnStart() {
    Popup::OnStart();
    if (Engine::Node* spin = loadingAnimationTransform.Get()) {
        // Starts from nothing and grows to full size in 0.3 seconds. The tween carries this popup
        // as its id so that OnTeardown can stop it.
        spin->rect().SetLocalScale({0, 0, 0});
        Engine::Tweens::Scale(spin->rect(), 1.0f, 0.3).SetId(this);
    }
    Engine::NodeHandle self = node().Handle();
    // The lambda captures nothing and takes the handle as a parameter, because a coroutine's
    // parameters are copied into its frame while a lambda's captures would die with the temporary
    // lambda.
    Core::FireAndForget(
        [](Engine::NodeHandle self) -> Core::Task<void> {
            co_await GameItemCatalog::Shared().UpdateGameItems([self](float p) {
                if (Engine::Node* n = self.Get())
                    if (auto* popup = n->GetComponent<DownloadingContentPopup>()) popup->SetProgress(p);
            });
            // The node is looked up again after the wait. If it no longer exists, the task ends
            // here and does not change the scene.
            Engine::Node* n = self.Get();
            if (!n) co_return;
            if (auto* popup = n->GetComponent<DownloadingContentPopup>()) popup->Hide(true);
            SceneState* host = AppState::scene();
            const TemplateRef& menu = GameAssets::Templates.MainMenu.Scene;
            if (host && menu) host->ShowScene(Template<Scene>(menu));
            else Core::Log::Warning("The main menu is not part of this build");
        }(self),
        "content download");
}

void DownloadingContentPopup::SetProgress(float progress) {
    if (!isProgressShown) ShowProgress();
    if (!progressSlider) return;
    // Stops the previous move before starting the next, so that two tweens do not pull the value
    // in different directions. If reports of 0.25 and 0.5 come quickly, the bar heads straight for
    // 0.5.
    world().tweens().Kill(progressSlider.Get());
    Engine::Tweens::Value(*progressSlider, progress, 0.2);
}

// Runs its body once: a repeated call returns early, and without a slider the flag stays false.
void DownloadingContentPopup::ShowProgress() {
    if (isProgressShown || !progressSlider) return;
    isProgressShown = true;
    Engine::Node& bar = progressSlider->node();
    auto* group = bar.GetComponent<Engine::CanvasGroup>();
    if (!group) group = &bar.AddComponent<Engine::CanvasGroup>();
    group->alpha = 0;
    Engine::Tweens::Fade(*group, 1, 0.2).SetId(this);
    bar.SetActive(true);
    progressSlider->SetValueWithoutNotify(0);
}

// Stops the tweens tagged with this popup and those of the slider before the base class tears
// down, since they would otherwise write to objects that are going away.
void DownloadingContentPopup::OnTeardown() {
    world().tweens().Kill(this);
    if (progressSlider) world().tweens().Kill(progressSlider.Get());
    Popup::OnTeardown();
}

}  // namespace Velmo::Frontend

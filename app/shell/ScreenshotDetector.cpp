/*
 * Watches a key for screenshots, saves the drawn frame as a PNG on a background worker, and offers
 * to open a support ticket with it. Detection stops at the key press and stays off while the
 * picture is saved and the offer is up, so the end of that flow has to switch it on again. A
 * single detector is registered in a static slot. Coroutines and click handlers keep node handles
 * and look their component up again when they resume, because the node may have been destroyed
 * meanwhile.
 */
#include "app/shell/ScreenshotDetector.h"

#include "app/shell/CardTableScene.h"
#include "app/shell/LocalizationExtensions.h"
#include "app/shell/ShellStyle.h"
#include "app/state/AppState.h"
#include "app/state/GameAssets.h"
#include "app/state/GameServices.h"
#include "core/Log.h"
#include "io/AppPaths.h"
#include "io/DeviceInfo.h"
#include "io/Files.h"
#include "media/Renderers.h"
#include "media/Sprites.h"
#include "online/match/ClientMatchScope.h"
#include "ui/text/LanguageExtensions.h"
#include "ui/text/Localizations.h"
#include "ui/views/ViewTransition.h"

namespace Velmo::Frontend {

namespace {

using namespace ShellStyle;
using L = Localizations;

// Returns a reference, so creation and teardown write the same pointer that Instance reads. The
// slot does not own the detector; its node belongs to the world.
ScreenshotDetector*& InstanceSlot() {
    static ScreenshotDetector* instance = nullptr;
    return instance;
}

template <class T>
T* Resolve(const Engine::NodeHandle& self) {
    // Null when the node is gone or lacks the component. A pointer obtained here must not be used
    // across a co_await; resolve again after it.
    Engine::Node* n = self.Get();
    return n ? n->GetComponent<T>() : nullptr;
}

// Resumes after the current frame has been drawn.
Core::Task<void> EndOfFrame(Engine::World& world) {
    auto source = std::make_shared<Core::TaskCompletionSource<void>>();
    auto task = source->TakeTask();
    // The handler captures its own subscription through a shared_ptr, which keeps it alive after
    // this function returns and lets the handler end it at the first frame end.
    auto subscription = std::make_shared<Core::Subscription>();
    *subscription = world.OnEndOfFrame.Subscribe([source, subscription] {
        source->TrySetResult();
        subscription->Unsubscribe();
    });
    return task;
}

// Carries the worker's outcome without throwing: encoded false means there is no PNG, encoded true
// with an error text means the write failed, and encoded true with an empty text means the file
// was saved.
struct SaveResult {
    bool encoded = false;
    std::string error;
};

// The picture is already on disk at this point, so without a scene or a chat template the path is
// only logged and the file stays.
void OpenTicket(const std::filesystem::path& path, const std::optional<std::string>& ticketText) {
    SceneState* host = AppState::scene();
    Scene* scene = host ? host->currentScene() : nullptr;
    const TemplateRef& tmpl = GameAssets::Templates.MainMenu.SupportChatPopup;
    if (!scene || !tmpl) {
        Core::Log::Warning("The support chat is not part of this build; the screenshot stays at " + path.string());
        return;
    }
    Popup& popup = scene->ShowPopup(Template<Popup>(tmpl));
    // The popup is opened first and then asked whether it takes a picture; one without this
    // interface stays open without the screenshot.
    if (auto* receiver = dynamic_cast<ITicketScreenshotReceiver*>(&popup))
        receiver->SetTicketScreenshotFromPath(path.string(), ticketText);
    else
        Core::Log::Warning("The support chat does not take screenshots");
}

}  // namespace

// ---- ScreenshotDetector

ScreenshotDetector* ScreenshotDetector::Instance() { return InstanceSlot(); }

void ScreenshotDetector::Initialize(Engine::World& world, FrameSource source) {
    // A repeated call does nothing while a detector is registered. The slot itself is filled in
    // OnCreate, not here.
    if (InstanceSlot()) return;
    Engine::Node& node = world.CreateNode(kObjectName, nullptr);
    // The source is in place before the creation hook starts detection.
    node.SetActive(false);
    node.AddComponent<ScreenshotDetector>().frameSource = std::move(source);
    node.SetActive(true);
}

void ScreenshotDetector::OnCreate() {
    Element::OnCreate();
    if (InstanceSlot() && InstanceSlot() != this) {
        Core::Log::Warning("AppScreenCaptureDetector: Destroying duplicate instance.");
        // Marks this instance so that its teardown leaves the slot to the registered detector. The
        // early return also keeps it from starting detection.
        duplicate_ = true;
        node().Destroy();
        return;
    }
    InstanceSlot() = this;
    Core::Log::Info("AppScreenCaptureDetector: the " + std::string("F12") + " key stands in for the screenshot plugin.");
    StartDetection();
}

void ScreenshotDetector::StartDetection() {
    Core::Log::Info("AppScreenCaptureDetector: Starting native app screen capture detection.");
    detecting_ = true;
}

void ScreenshotDetector::StopDetection() {
    Core::Log::Info("AppScreenCaptureDetector: Stopping native app screen capture detection.");
    detecting_ = false;
}

void ScreenshotDetector::OnUpdate() {
    // With detection off the key is ignored, so a second press cannot start another capture while
    // the first is being saved or offered.
    if (detecting_ && world().input().KeyPressedThisFrame(kKey)) OnScreenshotTaken();
}

void ScreenshotDetector::OnDisable() {
    if (detecting_) StopDetection();
}

void ScreenshotDetector::OnTeardown() {
    // Cleared only by the instance that holds it; afterwards Initialize can create a new detector.
    if (!duplicate_ && InstanceSlot() == this) InstanceSlot() = nullptr;
    Element::OnTeardown();
}

void ScreenshotDetector::OnScreenshotTaken() {
    StopDetection();  // the capture itself is not reported
    Core::FireAndForget(HandleScreenshot(node().Handle()), "ScreenshotDetector.OnScreenshotTaken");
}

Core::Task<void> ScreenshotDetector::HandleScreenshot(Engine::NodeHandle self) {
    auto* detector = Resolve<ScreenshotDetector>(self);
    if (!detector) co_return;
    // The new GUID keeps each capture in a file of its own. The detector pointer from before the
    // wait is stale afterwards, hence the second Resolve.
    const std::optional<std::filesystem::path> path = co_await detector->CaptureAndSaveScreenshot(Io::NewGuid());
    detector = Resolve<ScreenshotDetector>(self);
    if (!detector) co_return;
    SceneState* host = AppState::scene();
    if (!path || !host || !host->currentScene()) {
        // Nothing to offer: detection goes on, or no later screenshot would ever be noticed.
        detector->StartDetection();
        co_return;
    }
    Core::Log::Info("AppScreenCaptureDetector: OnScreenshotTaken");
    // Read before the offer appears, so the ticket names the match shown at the time of the
    // screenshot even if that match has ended when the user confirms.
    const std::optional<std::string> ticketText = GetScreenshotTicketText();
    // The path and text are copied into the action, so the ticket opens even if the detector is
    // gone by then; only the restart of detection depends on it.
    ReportScreenshotPopup& popup = SceneStateExtensions::ShowReportScreenshotMessage(*host, ReportScreenshotPopup::kMessage, [self, path = *path, ticketText] {
        OpenTicket(path, ticketText);
        if (auto* d = Resolve<ScreenshotDetector>(self)) d->StartDetection();
    });
    // Declining must reach the detector too, because detection is still off while the offer is up.
    popup.SetCancelAction([self] {
        if (auto* d = Resolve<ScreenshotDetector>(self)) d->OnResumeCapture();
    });
}

// Yields a path only when the file was written; a failure at any stage is logged and gives
// nullopt. The GUID is taken by value so that it lives in the coroutine across the waits, and
// members are reached through the resolved detector after the first one.
Core::Task<std::optional<std::filesystem::path>> ScreenshotDetector::CaptureAndSaveScreenshot(std::string guid) {
    const Engine::NodeHandle self = node().Handle();
    co_await EndOfFrame(world());
    auto* detector = Resolve<ScreenshotDetector>(self);
    if (!detector) co_return std::nullopt;
    // The frame belongs to the source, so it is read only up to the next wait; the worker gets
    // copied pixels and sizes, not this pointer.
    const Media::Frame* frame = detector->frameSource ? detector->frameSource() : nullptr;
    if (!frame || frame->width <= 0 || frame->height <= 0) {
        Core::Log::Error("ScreenshotManager: Failed to encode screenshot to bytes.");
        co_return std::nullopt;
    }
    // An opaque copy of the screen (the picture is read as RGB).
    std::vector<std::uint8_t> pixels = frame->pixels;
    // Four bytes per pixel with alpha last: in a picture of two pixels, bytes 3 and 7 become 255
    // and the colours stay as they are.
    for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    const int width = frame->width, height = frame->height;
    Core::Log::Info("ScreenshotManager: Screenshot captured (" + std::to_string(width) + "x" + std::to_string(height) + ")");
    Core::Log::Warning("ScreenshotManager: displayRawImage not assigned. Cannot show texture immediately.");

    detector->fileName = "Screenshot_" + guid + ".png";
    detector->directoryPath = Io::AppPaths::Current().persistentData / "Screenshots";
    const std::filesystem::path target = detector->directoryPath / detector->fileName;
    std::error_code ec;
    // The error_code overload keeps a failure here from throwing; the result of the write below
    // decides whether the save succeeded.
    std::filesystem::create_directories(detector->directoryPath, ec);

    auto source = std::make_shared<Core::TaskCompletionSource<SaveResult>>();
    auto done = source->TakeTask();
    Io::BackgroundWorker& pool = detector->worker ? *detector->worker : Io::BackgroundWorker::Shared();
    // The job captures values and the shared completion source but nothing of the detector, so it
    // can finish after the detector has been destroyed. The pixel buffer is moved in rather than
    // copied a second time.
    pool.Enqueue([source, width, height, pixels = std::move(pixels), target] {
        SaveResult result;
        std::vector<std::uint8_t> png;
        try {
            png = Media::EncodePng(width, height, pixels);
        } catch (const std::exception&) {
        }
        // An exception from the encoder leaves the buffer empty, so a throw and an empty result
        // are reported as the same failure.
        result.encoded = !png.empty();
        if (result.encoded) {
            try {
                Io::Files::WriteAtomic(target, std::span<const std::uint8_t>(png));
            } catch (const std::exception& e) {
                result.error = e.what();
                // An empty text counts as success further down, so an exception without a message
                // needs a placeholder.
                if (result.error.empty()) result.error = "unknown error";
            }
        }
        source->TrySetResult(std::move(result));
    });
    SaveResult result;
    try {
        result = co_await done;
    } catch (const std::exception& e) {
        // Treated as encoded, so that this failure is logged below as a save error with its text
        // instead of as an encoding error.
        result.encoded = true;
        result.error = e.what();
    }
    if (!result.encoded) {
        Core::Log::Error("ScreenshotManager: Failed to encode screenshot to bytes.");
        co_return std::nullopt;
    }
    if (!result.error.empty()) {
        Core::Log::Error("ScreenshotManager: Failed to save screenshot locally to " + target.string() + ". Error: " + result.error);
        co_return std::nullopt;
    }
    // From the last wait on only locals are used, so the detector need not be resolved again.
    Core::Log::Info("ScreenshotManager: Screenshot saved locally to: " + target.string());
    co_return target;
}

std::optional<std::string> ScreenshotDetector::GetScreenshotTicketText() {
    SceneState* host = AppState::scene();
    // Only a card table on screen gets a text; dynamic_cast gives null for a missing scene as well
    // as for another kind.
    if (!host || !dynamic_cast<ICardTableScene*>(host->currentScene())) return std::nullopt;
    auto* client = GameServices::GameClient();
    if (!client) return std::nullopt;
    // Held in a local because the match and data pointers below point into it and must stay valid
    // until the id is read.
    auto scope = client->GetMatchScope();
    const auto* match = dynamic_cast<const Multiplayer::Client::IClientMatch*>(scope.get());
    const auto* data = match ? match->multiplayerMatchData() : nullptr;
    // An id of 0 or less gives no text, while 4711 gives "Game ID: 4711".
    if (!data || data->matchId <= 0) return std::nullopt;
    return "Game ID: " + std::to_string(data->matchId);
}

// ---- ReportScreenshotPopup

namespace {

Engine::Node& BuildReportPopup(Engine::World& world, Engine::Node* parent) {
    Engine::Node& root = world.CreateNode(ReportScreenshotPopup::kTemplate, parent);
    root.rect().StretchToParent();
    auto& popup = root.AddComponent<ReportScreenshotPopup>();
    popup.fadeStyle = PopupFadeStyle::None;  // an offer at the side, the screen stays usable

    Engine::Node& panel = world.CreateNode("Panel", &root);
    panel.rect().SetAnchors({1, 1}, {1, 1});
    panel.rect().SetPivot({1, 1});
    // Anchors and pivot sit at the top right corner, so this places the panel 40 units in from
    // both edges.
    panel.rect().SetAnchoredPosition({-40, -40});
    panel.rect().SetSizeDelta({640, 300});
    panel.AddComponent<Engine::Image>().SetSprite(Media::MakeSprite(Media::Shapes::RoundedRect(640, 300, 30, kPanel)));

    Engine::Node& message = world.CreateNode("Message", &panel);
    message.rect().SetAnchors({0, 0}, {1, 1});
    // Leaves an area of 560 by 140 in the 640 by 300 panel. The lower margin of 130 clears the
    // buttons, which reach up to 32 + 84 = 116.
    message.rect().SetOffsetMin({40, 130});
    message.rect().SetOffsetMax({-40, -30});
    auto& label = AddLabel(message, 36, kText, false);
    label.wordWrap = true;
    popup.messageLabel = Engine::Ref<Engine::TextLabel>(&label);

    TextButton& confirm = BuildTextButton(world, &panel, "Confirm", {260, 84}, true, 32);
    confirm.node().rect().SetAnchors({0.5f, 0}, {0.5f, 0});
    confirm.node().rect().SetPivot({0.5f, 0});
    // The buttons mirror each other around the centre: Confirm covers 10 to 270 and Cancel -270 to
    // -10, which leaves a gap of 20. Changing a width means moving both offsets.
    confirm.node().rect().SetAnchoredPosition({140, 32});
    LanguageExtensions::SetTranslationTerm(*confirm.TextComponent(), L::General::Confirm());
    popup.confirmButton = Engine::Ref<TextButton>(&confirm);

    TextButton& cancel = BuildTextButton(world, &panel, "Cancel", {260, 84}, false, 32);
    cancel.node().rect().SetAnchors({0.5f, 0}, {0.5f, 0});
    cancel.node().rect().SetPivot({0.5f, 0});
    cancel.node().rect().SetAnchoredPosition({-140, 32});
    LanguageExtensions::SetTranslationTerm(*cancel.TextComponent(), L::General::Cancel());
    popup.cancelButton = Engine::Ref<TextButton>(&cancel);
    return root;
}

}  // namespace

void ReportScreenshotPopup::RegisterTemplate(Engine::World& world) { world.RegisterTemplate(kTemplate, BuildReportPopup); }

ReportScreenshotPopup& ReportScreenshotPopup::ShowReportScreenshotMessage(SceneState& host, const std::string& message, Action onConfirm,
                                                   const std::optional<std::string>& confirmButtonText) {
    Scene* scene = host.currentScene();
    // Callers have to check for a current scene first, as HandleScreenshot does.
    if (!scene) throw std::logic_error("The screenshot offer needs a current scene");
    const TemplateRef& tmpl = GameAssets::Templates.Shared.ReportScreenshotPopup;
    // Uses the template from the assets when there is one, else the one built in code, which must
    // have been registered under kTemplate.
    auto& popup = scene->ShowPopup(Template<ReportScreenshotPopup>(tmpl ? tmpl : TemplateRef(kTemplate)));
    return popup.ShowScreenshotConfirmation(message, std::move(onConfirm), confirmButtonText);
}

void ReportScreenshotPopup::OnCreate() {
    Popup::OnCreate();
    viewTransition = std::make_shared<SlideTransition>(SlideDirection::Right, 0.4f, Engine::Ease::InOutExpo);
    const Engine::NodeHandle self = node().Handle();
    if (confirmButton)
        clicks_.push_back(confirmButton->onClick.Subscribe([self] {
            if (auto* p = Resolve<ReportScreenshotPopup>(self)) p->OnConfirmClicked();
        }));
    if (cancelButton)
        clicks_.push_back(cancelButton->onClick.Subscribe([self] {
            if (auto* p = Resolve<ReportScreenshotPopup>(self)) p->OnCancel();
        }));
}

ReportScreenshotPopup& ReportScreenshotPopup::ShowScreenshotConfirmation(const std::string& message, Action onConfirm,
                                                                         const std::optional<std::string>& confirmButtonText) {
    // A repeated call replaces the confirm action and restarts the timer, so the latest offer gets
    // its full time. The cancel action is not touched here, and without a caption the confirm
    // button keeps its translated text.
    onConfirm_ = std::move(onConfirm);
    if (hideAfterSecondsRoutine_) hideAfterSecondsRoutine_->Cancel();
    hideAfterSecondsRoutine_ = std::make_unique<Core::CancellationSource>();
    Core::FireAndForget(HideAfterSeconds(node().Handle(), disableTimerDelay, hideAfterSecondsRoutine_->Token()),
                        "ReportScreenshotPopup.HideAfterSeconds");
    if (messageLabel) LanguageExtensions::SetPreTranslatedText(*messageLabel, message);
    if (confirmButtonText && confirmButton && confirmButton->TextComponent())
        LanguageExtensions::SetPreTranslatedText(*confirmButton->TextComponent(), *confirmButtonText);
    return *this;
}

Core::Task<void> ReportScreenshotPopup::HideAfterSeconds(Engine::NodeHandle self, double seconds, Core::CancellationToken token) {
    try {
        co_await Core::Delay(seconds, token, Core::TimeKind::Unscaled);
    } catch (const Core::OperationCanceledException&) {
        // Confirm, Cancel and teardown all cancel the token, so an offer already answered does not
        // run its cancel action again from here.
        co_return;
    }
    auto* popup = Resolve<ReportScreenshotPopup>(self);
    if (!popup || !popup->isVisible()) co_return;
    // A timeout counts as a decline and runs the same action as the Cancel button; otherwise the
    // detector would not learn that the offer has ended.
    if (popup->onCancel_) {
        // Called through a copy, so the closure stays alive even if the action replaces or clears
        // the member.
        Action action = popup->onCancel_;
        action();
    }
    popup->Hide(true);
}

void ReportScreenshotPopup::OnConfirmClicked() {
    // Stopped first, so the timeout cannot run the cancel action after the user has confirmed.
    if (hideAfterSecondsRoutine_) hideAfterSecondsRoutine_->Cancel();
    if (onConfirm_) {
        Action action = onConfirm_;
        action();
    }
    // Hidden only after the action, so the support chat opens while this popup is still up.
    Hide(true);
}

void ReportScreenshotPopup::OnCancel() {
    if (hideAfterSecondsRoutine_) hideAfterSecondsRoutine_->Cancel();
    if (onCancel_) {
        Action action = onCancel_;
        action();
    }
    Hide(true);
}

void ReportScreenshotPopup::OnTeardown() {
    // Ends a timer still waiting when the popup goes away without an answer; the cancel action is
    // not run in that case.
    if (hideAfterSecondsRoutine_) hideAfterSecondsRoutine_->Cancel();
    Popup::OnTeardown();
}

}  // namespace Velmo::Frontend

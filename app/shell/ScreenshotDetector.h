#pragma once
// Development builds only: a screenshot (on this desktop the F12 key stands in for the system's
// screenshot notification) is captured from the drawn frame, written as
// Screenshots/Screenshot_<guid>.png under the data folder off the main thread, and offered for a
// support ticket. Detection is off from a screenshot until the player answers the offer, or until
// the capture fails.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "core/Cancellation.h"
#include "core/Task.h"
#include "engine/Input.h"
#include "engine/World.h"
#include "io/BackgroundWorker.h"
#include "media/SoftwareRasterizer.h"
#include "ui/views/Element.h"
#include "ui/views/Popup.h"
#include "app/shell/TicketScreenshotReceiver.h"
#include "ui/views/SceneState.h"
#include "ui/views/TextControls.h"

namespace Velmo::Frontend {

class ScreenshotDetector : public Element {
public:
    static constexpr const char* kObjectName = "ScreenshotDetector";
    static constexpr Engine::Key kKey = Engine::Key::F12;
    // The frame on screen (the window's, or a test's); none: nothing to capture.
    using FrameSource = std::function<const Media::Frame*()>;

    FrameSource frameSource;
    Io::BackgroundWorker* worker = nullptr;  // null: the shared worker
    std::string fileName;
    std::filesystem::path directoryPath;

    static ScreenshotDetector* Instance();
    // Makes the detector's object when none exists.
    static void Initialize(Engine::World& world, FrameSource frameSource);

    bool IsDetecting() const { return detecting_; }
    void StartDetection();
    void StopDetection();
    void OnScreenshotTaken();
    // The written file, or none when the capture, encoding or write failed.
    Core::Task<std::optional<std::filesystem::path>> CaptureAndSaveScreenshot(std::string guid);
    // "Game ID: <id>" on a card table in an online match with an id above 0; otherwise none.
    static std::optional<std::string> GetScreenshotTicketText();
    void OnResumeCapture() { StartDetection(); }

protected:
    void OnCreate() override;
    void OnUpdate() override;
    void OnDisable() override;
    void OnTeardown() override;

private:
    static Core::Task<void> HandleScreenshot(Engine::NodeHandle self);
    bool detecting_ = false;
    bool duplicate_ = false;
};

class ReportScreenshotPopup : public Popup {
public:
    using Action = std::function<void()>;
    static constexpr const char* kTemplate = "ReportScreenshotPopup";
    static constexpr const char* kMessage = "Create a ticket for the screenshot?";

    Engine::Ref<Engine::TextLabel> messageLabel;
    Engine::Ref<TextButton> confirmButton;
    Engine::Ref<TextButton> cancelButton;
    float disableTimerDelay = 5;

    // The offer as a popup of the current scene (what the dialog catalogue's screenshot message does).
    static ReportScreenshotPopup& ShowReportScreenshotMessage(SceneState& host, const std::string& message, Action onConfirm,
                                       const std::optional<std::string>& confirmButtonText = std::nullopt);

    ReportScreenshotPopup& ShowScreenshotConfirmation(const std::string& message, Action onConfirm,
                                                      const std::optional<std::string>& confirmButtonText);
    void SetCancelAction(Action onCancel) { onCancel_ = std::move(onCancel); }
    void OnConfirmClicked();
    void OnCancel();

    static void RegisterTemplate(Engine::World& world);

protected:
    void OnCreate() override;
    void OnTeardown() override;

private:
    static Core::Task<void> HideAfterSeconds(Engine::NodeHandle self, double seconds, Core::CancellationToken token);
    Action onConfirm_, onCancel_;
    std::unique_ptr<Core::CancellationSource> hideAfterSecondsRoutine_;
    std::vector<Core::Subscription> clicks_;
};

}  // namespace Velmo::Frontend

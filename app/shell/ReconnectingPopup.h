#pragma once
// The popup of a lost match-server connection: a spinner while a new attempt starts every 3 s, and
// after 10 s without a connection the Play offline button. A connection hides it; its teardown ends
// both loops and the client's pending attempt.
#include <memory>

#include "core/Cancellation.h"
#include "core/Event.h"
#include "core/Task.h"
#include "engine/Graphics.h"
#include "engine/World.h"
#include "ui/views/Popup.h"
#include "ui/views/TextControls.h"

namespace Velmo::Frontend {

class ReconnectingPopup : public Popup {
public:
    static constexpr const char* kTemplate = "ReconnectingPopup";
    static constexpr double kReconnectDelay = 3.0;

    float countdownDuration = 10;
    Engine::Ref<TextButton> playOfflineButton;
    Engine::NodeHandle loadingAnimationTransform;
    Engine::Ref<Engine::TextLabel> titleLabel;

    bool tryReconnect() const { return tryReconnect_; }
    void ShowOfflineButton();
    void OnConnected();
    void PlayOffline();

    static void RegisterTemplate(Engine::World& world);

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnTeardown() override;

private:
    static Core::Task<void> ReconnectLoop(Engine::NodeHandle self, std::shared_ptr<bool> alive);
    static Core::Task<void> StartPlayOfflineButtonCountdown(Engine::NodeHandle self, std::shared_ptr<bool> alive, double seconds,
                                                            Core::CancellationToken token);

    bool tryReconnect_ = true;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::unique_ptr<Core::CancellationSource> offlineTimerCts_;
    Core::Subscription connected_, playOffline_;
};

}  // namespace Velmo::Frontend

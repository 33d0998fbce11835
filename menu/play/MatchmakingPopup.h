#pragma once
// The wait while the match server seats a ranked match: the player's own avatar in the first of
// four slots, turning carousels of avatars in the other three, a cancel button (stops the search)
// and a play-alone button that has no effect. It closes itself when the client leaves the
// matchmaker scope (the match starts or the connection drops).
#include <memory>
#include <vector>

#include "core/Event.h"
#include "engine/Graphics.h"
#include "ui/views/Popup.h"
#include "ui/views/TextControls.h"
#include "ui/widgets/Avatars.h"

namespace Velmo::Frontend {

class MatchmakingPopup : public Popup {
public:
    static constexpr const char* kTemplate = "MatchmakingPopup";

    struct MatchmakingPlayer {
        Engine::Ref<RotatingAvatar> rotatingAvatar;
        Engine::Ref<Engine::Image> panelImage;
        void SetReady(AvatarRefPtr avatar, const std::shared_ptr<Engine::Sprite>& readyPanelSprite);
        void Animate();
    };

    Engine::Ref<TextButton> cancelButton, playAloneButton;
    std::vector<MatchmakingPlayer> matchmakingPlayers;
    std::shared_ptr<Engine::Sprite> readyPanelSprite;

    void OnCancel();
    void OnPlayAlone() {}

    static void RegisterTemplate(Engine::World& world);

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnTeardown() override;

private:
    Core::Subscription scopeExit_;
    Core::SubscriptionBag clicks_;
};

}  // namespace Velmo::Frontend

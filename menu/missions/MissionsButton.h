#pragma once
// The main menu's missions button: loads whichever stage the player is at (offered sets or an active
// set), shows the active set's expiry, and opens and closes the matching popup.
#include "engine/Graphics.h"
#include "engine/Selectable.h"
#include "menu/missions/MissionPopups.h"
#include "ui/views/Element.h"
#include "ui/widgets/Timers.h"

namespace Velmo::Frontend {

class MissionsButton : public Element {
public:
    static constexpr const char* kTemplate = "MissionsButton";
    Engine::Ref<Engine::Button> button;
    Engine::Ref<Engine::Image> inactiveImage, activeImage;
    Engine::Ref<TimeLabelIndicator> timerLabel;
    Engine::Ref<Popup> activePopup;

    void OnToggleMissionsOrSets();
    Core::Task<void> LoadActiveSetOrGeneratedSets();
    Core::Task<void> OnSelectGeneratedSet();
    Core::Task<void> OnClaimedSetRewards();
    Core::Task<void> OnExpireAndChooseNewMissions();
    bool IsExpired() const { return _isExpired; }

    static void RegisterTemplates(Engine::World& world);

protected:
    void OnCreate() override;
    void OnTeardown() override;

private:
    void SetActiveMissionsImage(bool active);
    void SetActiveTimerLabel(bool active);
    void UpdateTimeLabelIfExpired();
    void HideOpenPopup();
    bool _isExpired = false;
    Core::SubscriptionBag subscriptions_;
    Core::Subscription popupHiding_;
};

}  // namespace Velmo::Frontend

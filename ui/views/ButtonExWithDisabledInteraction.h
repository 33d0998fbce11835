#pragma once
// A button that explains itself when pressed while disabled: it gives a little and shows a short
// text in an info bubble.
#include <optional>

#include "app/state/InfoPanel.h"
#include "ui/text/Term.h"
#include "ui/views/ButtonEx.h"

namespace Velmo::Frontend {

class ButtonExWithDisabledInteraction : public ButtonEx {
public:
    std::optional<LocalizationTerm> disabledTranslationTerm;
    bool showInfoPanelWhenDisabled = true;
    InfoPanel::DisplayPosition infoPanelPosition = InfoPanel::DisplayPosition::Over;
    bool isInfoPanelShown = false;

    void OnPointerDown(Engine::PointerEventData& e) override;
    void OnPointerUp(Engine::PointerEventData& e) override;
    float originalScale() const { return originalScale_; }

protected:
    void OnStart() override;
    void OnTeardown() override;

private:
    void ShowInfoPanel();
    float originalScale_ = 1;
    char tweenIdTag_ = 0;
    Engine::TweenKey PressTweenId() const { return &tweenIdTag_; }
};

}  // namespace Velmo::Frontend

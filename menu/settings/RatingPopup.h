#pragma once
// Asks for one to five stars or "later"; reports the answer to analytics and to the one who opened
// it (the rating prompt), then hides.
#include <functional>

#include "engine/Graphics.h"
#include "ui/views/Popup.h"
#include "ui/views/TextControls.h"
#include "ui/widgets/NumberWidgets.h"

namespace Velmo::Frontend {

class RatingPopup : public Popup {
public:
    Engine::Ref<Engine::TextLabel> headerLabel, messageLabel;
    Engine::Ref<TextButton> okButton, laterButton;
    Engine::Ref<StarRatingSelector> starRatingSelector;
    std::function<void(int)> OnSubmitRating;
    std::function<void()> OnLater;

    void OnOk();
    void OnLaterClicked();

protected:
    void OnCreate() override;
};

}  // namespace Velmo::Frontend

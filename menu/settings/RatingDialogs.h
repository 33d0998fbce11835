#pragma once
// The rating prompt's popups on the current scene: the rating popup, its follow-up dialogs and the
// support chat of a complaint; and the prompt's wiring to the stored settings, the account, the
// app listings and the link opener.
#include "services/rating/VelmoAppRatingService.h"

namespace Velmo::Frontend {

class MenuRatingDialogs final : public Services::IRatingDialogs {
public:
    void ShowRatingPopup(std::function<void(int stars)> onSubmit, std::function<void()> onLater) override;
    void ShowMessage(const Services::RatingText& title, const Services::RatingText& body, std::optional<std::string> cancelText,
                     std::function<void()> onConfirm, std::function<void()> onCancel) override;
    void OpenSupportChat() override;

    static MenuRatingDialogs& Shared();
    // Configures the rating prompt over the preferences' store and the application's services.
    static void ConfigureRatingPrompt();
};

}  // namespace Velmo::Frontend

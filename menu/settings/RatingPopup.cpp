/*
 * Fills the rating popup's labels and turns its two buttons into answers. A star choice switches
 * OK on or off, OnOk reads the stars once more when pressed, and both handlers call the opener's
 * callback first, then send analytics, then hide.
 */
#include "menu/settings/RatingPopup.h"

#include "app/state/GameServices.h"
#include "ui/text/LanguageExtensions.h"
#include "ui/text/Localizations.h"
#include "ui/views/ViewTransition.h"

namespace Velmo::Frontend {

namespace {
void SendRating(int stars) {
    if (auto* analytics = GameServices::Analytics()) analytics->SendAppRating(stars);
}
}  // namespace

void RatingPopup::OnCreate() {
    Popup::OnCreate();
    viewTransition = std::make_shared<PopUpTransition>(0.3f, Engine::Ease::OutBack, Engine::Ease::Linear);
    const std::string appName = GameServices::GetAppInfo().AppName();
    using L = Localizations::RateApp;
    if (headerLabel) LanguageExtensions::SetTranslationTermFormat(*headerLabel, L::RateYourExperienceTitle(), appName);
    if (messageLabel) LanguageExtensions::SetTranslationTermFormat(*messageLabel, L::RateYourExperienceBody(), appName);
    if (okButton && okButton->TextComponent()) LanguageExtensions::SetTranslationTerm(*okButton->TextComponent(), L::ConfirmButton());
    if (laterButton && laterButton->TextComponent())
        LanguageExtensions::SetTranslationTerm(*laterButton->TextComponent(), L::LaterButton());
    Engine::Ref<RatingPopup> self(this);
    if (okButton) {
        // OK starts disabled, as no choice has been reported yet; the subscription below enables
        // it from one star up and disables it again at 0.
        okButton->SetInteractable(false);
        okButton->AddListener([self] {
            if (self) self->OnOk();
        });
    }
    if (laterButton)
        laterButton->AddListener([self] {
            if (self) self->OnLaterClicked();
        });
    if (starRatingSelector)
        starRatingSelector->OnStarRatingChanged.SubscribeForever([self](int stars) {
            if (self && self->okButton) self->okButton->SetInteractable(stars > 0);
        });
}

void RatingPopup::OnOk() {
    const int stars = starRatingSelector ? starRatingSelector->StarRating : 0;
    if (stars <= 0) return;
    // The callback leaves its member before it runs, so a second press can't submit twice. A
    // moved-from std::function has no specified content, hence the explicit null.
    if (auto submit = std::move(OnSubmitRating)) {
        OnSubmitRating = nullptr;
        submit(stars);
    }
    SendRating(stars);
    Hide(true);
}

void RatingPopup::OnLaterClicked() {
    auto later = std::move(OnLater);
    OnLater = nullptr;
    if (later) later();
    // -1 keeps "later" apart from a rating, which is above 0.
    SendRating(-1);
    Hide(true);
}

}  // namespace Velmo::Frontend

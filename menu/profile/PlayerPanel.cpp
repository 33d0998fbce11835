/*
 * Fills a player block from a profile or from loose values, and keeps the signed-in player's block
 * in step with the cached profile. The profile overload stores its argument and forwards to the
 * overload with separate values, which writes the labels, avatar and badge. The stored profile is
 * what a tap on the button hands to the popup, so a block filled from loose values alone has
 * nothing to open. The local variant binds to the cache on creation and also drives a level
 * slider.
 */
#include "menu/profile/PlayerPanel.h"

#include "app/state/AppState.h"
#include "app/state/GameAssets.h"
#include "app/state/GameServices.h"
#include "engine/Node.h"
#include "menu/main/MenuHooks.h"
#include "menu/main/MenuStyle.h"
#include "menu/profile/ProfilePopup.h"
#include "menu/profile/SocialParts.h"
#include "ui/text/LanguageExtensions.h"
#include "ui/views/SceneState.h"
#include "ui/widgets/UIKit.h"

namespace Velmo::Frontend {

void PlayerPanel::OnCreate() {
    Element::OnCreate();
    if (openProfileButton) openProfileButton->AddListener([this] { OnOpenProfile(); });
}

void PlayerPanel::SetProfile(const API::Contracts::PublicUserProfile& profile) {
    // The stored copy serves OnOpenProfile later; the overload called next does not touch it.
    profile_ = profile;
    SetProfile(FrontendExtensions::GetFriendlyUsername(profile), profile.avatarId, profile.level, profile.activeScoreInfo);
}

void PlayerPanel::SetProfile(const std::string& username, int avatarId, int level,
                             const std::optional<API::Contracts::SeasonScoreInfo>& activeScoreInfo) {
    SetAvatarAndName(username, avatarId);
    if (levelText)
        LanguageExtensions::SetPreTranslatedText(*levelText, levelTextFormat ? levelTextFormat->WithArgs(level).Translate()
                                                                             : std::to_string(level));
    // A player without a season score gets the badge of rank 1, the same one ClearProfile shows.
    if (rankBadge)
        SocialParts::SetSpriteOrHide(*rankBadge, GameAssets::StaticAssets.rankBadges.GetBadgeSprite(activeScoreInfo ? activeScoreInfo->rank : 1));
}

void PlayerPanel::ClearProfile() {
    // Dropping the stored profile also turns the button into a no-op, since OnOpenProfile returns
    // early without one.
    profile_.reset();
    SetAvatarAndName("", 0);
    if (levelText) LanguageExtensions::SetPreTranslatedText(*levelText, std::string());
    if (rankBadge) SocialParts::SetSpriteOrHide(*rankBadge, GameAssets::StaticAssets.rankBadges.GetBadgeSprite(1));
}

void PlayerPanel::SetAvatarAndName(const std::string& username, int avatarId) {
    // A name in Arabic letters is shaped and set right to left.
    if (playerNameText) LanguageExtensions::SetPreTranslatedText(*playerNameText, TextUtility::EscapeRichText(username));
    if (avatar) avatar->SetAvatar(MenuStyle::AvatarOf(avatarId));
}

void PlayerPanel::OnOpenProfile() {
    if (!profile_) return;
    // Open gives null when there is no current scene or no registered template; the tap then has
    // no effect.
    if (ProfilePopup* popup = ProfilePopup::Open()) popup->SetProfile(*profile_);
}

LocalPlayerPanel::SliderRange LocalPlayerPanel::LevelSliderRange(std::int32_t xp) {
    auto* api = GameServices::API();
    // The levels list must be loaded and non-empty before the two lookups below; otherwise the
    // default range of zeros is returned.
    if (!api || !api->Levels().Levels().HasValue() || api->Levels().Levels().value()->empty()) return {};
    const auto current = api->Levels().GetLevelInfo(xp);
    const auto next = api->Levels().GetNextLevelInfo(xp);
    SliderRange r;
    r.min = static_cast<float>(current.minXP);
    // The maximum is one below the next level's start, so the bar is full on the last point before
    // the level changes. With levels starting at 100 and 250, 180 points give min 100, max 249,
    // value 180. At the top level min and max are equal.
    r.max = static_cast<float>(next ? next->minXP - 1 : current.minXP);
    r.value = static_cast<float>(xp);
    return r;
}

void LocalPlayerPanel::OnCreate() {
    PlayerPanel::OnCreate();
    // The base class has already attached the listener; offline the button stays visible but takes
    // no presses.
    if (MenuHooks::IsOfflineMode() && openProfileButton) openProfileButton->SetInteractable(false);
    auto* api = GameServices::API();
    if (!api) return;
    // The callback may run long after this method, so it holds a reference that can be tested
    // instead of a bare pointer.
    Engine::Ref<LocalPlayerPanel> self(this);
    api->Profile().UserProfile().Bind(
        *this,
        API::Client::CachedObject<API::Contracts::UserProfile>::MakeCallback([self](const API::Contracts::UserProfile& p) {
            if (!self) return;
            // The cast picks the overload for public profiles, which stores the public part of the
            // user's own record.
            self->SetProfile(static_cast<const API::Contracts::PublicUserProfile&>(p));
            if (Engine::Slider* slider = self->levelSlider.Get()) {
                const SliderRange r = LevelSliderRange(p.xp);
                // Both bounds are set before the value, so that after a level change the value is
                // set against the new level's range and not the old one.
                slider->minValue = r.min;
                slider->maxValue = r.max;
                slider->SetValueWithoutNotify(r.value);
            }
        }),
        API::Client::BindCallbackOptions::ExpiredAndNewObject);
}

}  // namespace Velmo::Frontend

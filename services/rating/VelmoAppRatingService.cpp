/*
 * Decides when to ask the player for a rating and what follows the answer. Wins and mission
 * rewards each have a countdown in the settings; Count lowers one and opens the popup once it
 * reaches zero. The answer then sets both countdowns anew, or disables the question for good when
 * the player goes on to the store. State is static and reached through Env(), so Configure should
 * run before the triggers.
 */
#include "services/rating/VelmoAppRatingService.h"

#include "core/Log.h"
#include "io/UrlOpener.h"

namespace Services {

std::shared_ptr<IAppRatingAdapter> VelmoAppRatingService::_adapter;

namespace {
// The static fallback is shared by all calls, so values written before configuration can be read
// back, but they live only in memory.
IIntSettings& Store(RatingEnvironment& env) {
    static MemoryIntSettings unconfigured;  // before the shell configures the service
    return env.settings ? *env.settings : unconfigured;
}
}  // namespace

RatingEnvironment& VelmoAppRatingService::Env() {
    static RatingEnvironment environment;
    return environment;
}

void VelmoAppRatingService::Configure(RatingEnvironment environment) { Env() = std::move(environment); }

bool VelmoAppRatingService::DisableRating() { return Store(Env()).GetInt(DisableRatingKey, 0) == 1; }
void VelmoAppRatingService::SetDisableRating(bool value) { Store(Env()).SetInt(DisableRatingKey, value ? 1 : 0); }
int VelmoAppRatingService::NumWinsLeft() { return Store(Env()).GetInt(WinsLeftKey, 3); }
void VelmoAppRatingService::SetNumWinsLeft(int value) { Store(Env()).SetInt(WinsLeftKey, value); }
int VelmoAppRatingService::NumMissionRewardsLeft() { return Store(Env()).GetInt(MissionRewardsLeftKey, 2); }
void VelmoAppRatingService::SetNumMissionRewardsLeft(int value) { Store(Env()).SetInt(MissionRewardsLeftKey, value); }

// A missing callback or an unknown user type counts as not logged in, just like "Guest".
bool VelmoAppRatingService::IsLoggedIntoFullAccount() {
    auto& env = Env();
    if (!env.isSignedIn || !env.isSignedIn() || !env.profileUserType) return false;
    auto type = env.profileUserType();
    return type && *type != "Guest";
}

bool VelmoAppRatingService::IsRatingEnabled() { return !DisableRating() && IsLoggedIntoFullAccount(); }

bool VelmoAppRatingService::TryShowPopup() {
    // One countdown at zero is enough: 0 wins and 2 rewards left shows the popup, 1 and 1 does
    // not.
    if (!IsRatingEnabled() || (NumWinsLeft() != 0 && NumMissionRewardsLeft() != 0)) return false;
    ShowRateDialog();
    return true;
}

// From 3 the countdown goes to 2 and stops there; from 1 it reaches 0 and goes on to the popup. At
// 0 it is not lowered further, so each later trigger asks again until an answer raises it. With
// andShowPopup false the zero remains for TryShowPopup to find.
void VelmoAppRatingService::Count(int (*get)(), void (*set)(int), bool andShowPopup) {
    if (DisableRating() || !IsLoggedIntoFullAccount()) return;
    int before = get();
    if (before != 0) {
        set(before - 1);
        if (before != 1) return;
    }
    if (andShowPopup) ShowRateDialog();
}

void VelmoAppRatingService::TriggerFinishMission(bool andShowPopup) {
    Count(&NumMissionRewardsLeft, &SetNumMissionRewardsLeft, andShowPopup);
}

void VelmoAppRatingService::TriggerWin(bool andShowPopup) { Count(&NumWinsLeft, &SetNumWinsLeft, andShowPopup); }

void VelmoAppRatingService::ShowRateDialog() {
    if (DisableRating()) return;
    auto* dialogs = Env().dialogs;
    if (!dialogs) {
        Core::Log::Warning("The rating popup cannot be shown: no dialogs are configured");
        return;
    }
    dialogs->ShowRatingPopup([](int stars) { OnSubmitted(stars); }, [] { OnLater(); });
}

void VelmoAppRatingService::OnSubmitted(int stars) {
    auto& env = Env();
    auto* dialogs = env.dialogs;
    if (!dialogs) return;
    // Four stars or more lead to the store question, three or fewer to the support chat.
    if (stars > 3) {
        dialogs->ShowMessage({"RateApp.ThanksWouldYouLikeToReviewUsTitle", env.appName},
                             {"RateApp.ThanksWouldYouLikeToReviewUsBody", env.appName}, "RateApp.LaterButton",
                             [] {
                                 // Set before the store page opens, so the question does not
                                 // return even when no link is available.
                                 SetDisableRating(true);
                                 GoToStorePage();
                             },
                             [] {
                                 SetNumWinsLeft(6);
                                 SetNumMissionRewardsLeft(6);
                             });
        return;
    }
    // Stored before the message appears, so the long pause holds whichever button the player
    // picks.
    SetNumWinsLeft(30);
    SetNumMissionRewardsLeft(60);
    dialogs->ShowMessage({"RateApp.WhatsWrongWantToComplainTitle", std::nullopt},
                         {"RateApp.WhatsWrongWantToComplainBody", env.appName}, std::nullopt,
                         [] {
                             if (auto* d = Env().dialogs) d->OpenSupportChat();
                         },
                         [] {});
}

// Wins return to their starting value of 3, but rewards wait for 6 instead of the initial 2.
void VelmoAppRatingService::OnLater() {
    SetNumWinsLeft(3);
    SetNumMissionRewardsLeft(6);
}

// These values must match the defaults in the getters, so that a reset behaves like a first start.
void VelmoAppRatingService::Reset() {
    SetDisableRating(false);
    SetNumWinsLeft(3);
    SetNumMissionRewardsLeft(2);
}

void VelmoAppRatingService::GoToStorePage() {
    auto& env = Env();
    if (!env.storeLink) return;
    auto link = env.storeLink();
    if (!link) return;
    // The link is server data: only an https address reaches the opener.
    if (auto why = Io::UrlOpener::Check(*link); !why.empty()) {
        Core::Log::Warning("The store link was not opened: " + why);
        return;
    }
    // A configured opener replaces the built-in one, and both receive only links that passed the
    // check above.
    if (env.openUrl) env.openUrl(*link);
    else Io::UrlOpener::Open(*link);
}

void VelmoAppRatingService::UseAdapter(std::shared_ptr<IAppRatingAdapter> adapter) { _adapter = std::move(adapter); }

}  // namespace Services

#pragma once
// When to ask a full-account player to rate the app, and what follows the answer. The state is three
// stored counters; the popups are shown through IRatingDialogs (the menu's rating popup, message
// dialog and support chat). Static, main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "services/common/IntSettings.h"

namespace Services {

class IAppRatingAdapter {
public:
    virtual ~IAppRatingAdapter() = default;
    virtual void ShowAppRating() = 0;
};

// A text key with its one optional format argument.
struct RatingText {
    std::string key;
    std::optional<std::string> argument;
    bool operator==(const RatingText&) const = default;
};

class IRatingDialogs {
public:
    virtual ~IRatingDialogs() = default;
    // The rating popup: `onSubmit` once with 1..5 stars, or `onLater`.
    virtual void ShowRatingPopup(std::function<void(int stars)> onSubmit, std::function<void()> onLater) = 0;
    // A message dialog with the default confirm caption and a cancel button (`cancelText` none: the
    // default caption).
    virtual void ShowMessage(const RatingText& title, const RatingText& body, std::optional<std::string> cancelText,
                             std::function<void()> onConfirm, std::function<void()> onCancel) = 0;
    virtual void OpenSupportChat() = 0;
};

struct RatingEnvironment {
    IIntSettings* settings = nullptr;
    IRatingDialogs* dialogs = nullptr;
    std::function<bool()> isSignedIn;
    // The cached profile's UserType name; none while no profile is loaded.
    std::function<std::optional<std::string>()> profileUserType;
    // This app's Android store link from the loaded app listings; none when not loaded or not listed.
    std::function<std::optional<std::string>()> storeLink;
    std::function<bool(const std::string& url)> openUrl;
    std::string appName = "Zorva";
};

class VelmoAppRatingService {
public:
    static constexpr const char* DisableRatingKey = "AppRating.DisableRating";
    static constexpr const char* WinsLeftKey = "AppRating.WinsLeft";
    static constexpr const char* MissionRewardsLeftKey = "AppRating.MissionRewardsLeft";

    static void Configure(RatingEnvironment environment);

    static bool DisableRating();
    static void SetDisableRating(bool value);
    static int NumWinsLeft();
    static void SetNumWinsLeft(int value);
    static int NumMissionRewardsLeft();
    static void SetNumMissionRewardsLeft(int value);

    static bool IsLoggedIntoFullAccount();
    static bool IsRatingEnabled();

    static bool TryShowPopup();
    static void TriggerFinishMission(bool andShowPopup);
    static void TriggerWin(bool andShowPopup);
    static void ShowRateDialog();
    static void Reset();
    static void GoToStorePage();
    static void UseAdapter(std::shared_ptr<IAppRatingAdapter> adapter);

private:
    static void Count(int (*get)(), void (*set)(int), bool andShowPopup);
    static void OnSubmitted(int stars);
    static void OnLater();
    static RatingEnvironment& Env();
    static std::shared_ptr<IAppRatingAdapter> _adapter;
};

}  // namespace Services

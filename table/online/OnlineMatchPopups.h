#pragma once
// The small views of an online match at the table: the pre-start lobby with its 30-second countdown
// and the vote to start at once, the idle time-out popup counting down to the kick, the report panel
// of the game-over popup and the notice of a completed mission.
#include <functional>
#include <optional>
#include <set>
#include <vector>

#include "api/contracts/MissionContracts.h"
#include "core/Event.h"
#include "engine/Graphics.h"
#include "engine/Layout.h"
#include "engine/Selectable.h"
#include "engine/Tween.h"
#include "kit/Builder.h"
#include "rules/zorva/ZorvaPlayer.h"
#include "ui/text/Language.h"
#include "ui/views/Popup.h"
#include "ui/views/View.h"
#include "ui/widgets/NumberWidgets.h"

namespace Multiplayer::Client {
class IClientMatch;
}

namespace Velmo::Frontend {

class PreStartMatchView : public View {
public:
    static constexpr const char* kTemplate = "PreStartMatchView";
    static constexpr float kCountdownSeconds = 30;
    static void RegisterTemplate(Engine::World& world);

    Engine::Ref<Engine::Button> startNowButton;
    Engine::Ref<Engine::TextLabel> secondsLabel, secondsValueLabel;
    Engine::Ref<Engine::Image> timeSliderFill;  // the bar's fill; its width is the share of time left
    Engine::Ref<Engine::HorizontalLayoutGroup> countRow;  // the number and its word, reversed in Arabic
    float waitTimeInSeconds = kCountdownSeconds;
    float secondsLeft = kCountdownSeconds;
    std::optional<bool> currentSecondsPlural;
    std::function<void()> onLocalPlayerReady, onMatchExited;
    // Whether the match scope still holds the client; unset, the scope given to HideOnMatchStart
    // (or the running client's) answers.
    std::function<bool()> isMatchActive;

    // The plural word for this count: Arabic 3..10, English above 1.
    static bool IsPlural(LanguageName language, int seconds);
    void UpdateSecondsLabel(int seconds);
    void OnStartNow();
    void OnExitMatch();
    void HideOnMatchStart(Multiplayer::Client::IClientMatch& matchScope);
    float timeSliderValue() const { return sliderValue_; }
    bool exited() const { return exited_; }

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDisable() override;
    void OnTeardown() override;

private:
    void Step(float value);
    Multiplayer::Client::IClientMatch* match_ = nullptr;
    Core::Subscription matchStarted_, click_;
    Engine::Tween countdown_;
    float sliderValue_ = 1;
    bool exited_ = false;
    bool voted_ = false;
};

class TimeOutPopup : public Popup {
public:
    static constexpr const char* kTemplate = "TimeOutPopup";
    static void RegisterTemplate(Engine::World& world);

    Engine::Ref<TextNumberAnimator> kickTimerLabel;
    Engine::Ref<Engine::Button> returnButton;

    // Counts the whole seconds of timeUntilKick down to 0 over timeUntilKick seconds; timeExpired
    // runs when the count completes (never after the popup started hiding).
    void Initialize(float timeUntilKick, std::function<void()> returnFromTimeoutAction, std::function<void()> timeExpired);
    void OnReturn();

protected:
    void OnCreate() override;
    void ViewWillHide() override;
    void OnTeardown() override;

private:
    std::function<void()> returnFromTimeoutAction_;
    Engine::Tween count_;
    Core::Subscription click_;
};

// One other seat of the finished match, with its report button.
struct ReportPlayerRow {
    Engine::NodeHandle root;
    Engine::Ref<Engine::TextLabel> nameLabel;
    Engine::Ref<Engine::Button> reportButton;
    Engine::Ref<Engine::TextLabel> reportLabel;
    int seatIndex = -1;
    bool reported = false;
};

class ReportPlayersPopup : public Element {
public:
    // The panel as a part of the game-over popup, filling `parent`.
    static ReportPlayersPopup& Build(Kit::B parent);

    std::vector<ReportPlayerRow> reportPlayers;  // three: the seats after the local one, in seat order
    // Sends the report of a seat; the default goes to the web API's user reports.
    std::function<void(const Game::Zorva::ZorvaPlayer& player, int matchId)> sendReport;
    // Raised with the seat index once a report is sent.
    std::function<void(int seatIndex)> onPlayerReported;

    void Initialize(const std::vector<Game::Zorva::ZorvaPlayer*>& players, int localSeat, int matchId,
                    const std::set<int>& reportedPlayerIndexes);
    void Report(int row);

protected:
    void OnCreate() override;
    void OnTeardown() override;

private:
    std::vector<Game::Zorva::ZorvaPlayer*> players_;
    int matchId_ = -1;
    Core::SubscriptionBag clicks_;
};

class MissionCompletedNotificationPopup : public Popup {
public:
    static constexpr const char* kTemplate = "MissionCompletedNotificationPopup";
    static void RegisterTemplate(Engine::World& world);

    Engine::Ref<Engine::TextLabel> rewardLabel, descriptionLabel;
    float disableTimerDelay = 3;

    void Initialize(const API::Contracts::UserMission& userMission);

protected:
    void OnCreate() override;
};

}  // namespace Velmo::Frontend

/*
 * Runs the single-player set-up page: choosing a winning score, then starting or continuing a
 * game. The base class holds the score stepping and the video logic, and asks its subclass for the
 * score options and the game itself; MenuSingleplayerView answers from the game in MenuHooks. A
 * new game passes through OnStartNewGame, which either starts it directly or stores the start
 * action until a video closes or fails. The stored action and the waiting flag work as a pair: a
 * close counts only while the flag is set.
 */
#include "menu/play/SingleplayerView.h"

#include <algorithm>

#include "app/state/GameServices.h"
#include "core/Log.h"
#include "engine/World.h"
#include "media/Sprites.h"
#include "menu/main/MenuHooks.h"
#include "menu/main/MenuStyle.h"
#include "ui/text/Localizations.h"

namespace Velmo::Frontend {

using L = Localizations;

void SingleplayerView::OnCreate() {
    NavigationView::OnCreate();
    if (newGameButton) clicks_ += newGameButton->onClick.Subscribe([this] { OnStartNewGame(); });
    if (continueButton) clicks_ += continueButton->onClick.Subscribe([this] { ContinueGame(); });
    if (tutorialButton) clicks_ += tutorialButton->onClick.Subscribe([this] { PlayTutorial(); });
    if (increaseScoreButton) clicks_ += increaseScoreButton->onClick.Subscribe([this] { OnIncreaseMaxScore(); });
    if (decreaseScoreButton) clicks_ += decreaseScoreButton->onClick.Subscribe([this] { OnDecreaseMaxScore(); });
    // The saved game is looked up once, when the page is created, and decides whether the button
    // exists for the player.
    if (continueButton) continueButton->node().SetActive(HasSavedGame());
    const auto options = ScoreOptions();
    // The first option is the starting choice. Going through SetMaxScore also sets the label and
    // the state of both step buttons.
    if (!options.empty()) SetMaxScore(options.front());
}

void SingleplayerView::OnEnable() {
    NavigationView::OnEnable();
    // The service is optional. Its events are heard only while the page is enabled, so each
    // OnEnable subscribes anew and OnDisable lets go.
    if (auto* ads = GameServices::AdsService()) {
        adClosed_ = ads->OnAdWasClosed.Subscribe([this] { OnAdClosed(); });
        // A video that fails once it was asked for starts the game as if there had been none.
        adFailed_ = ads->OnAdFailedToShow.Subscribe([this] { OnAdClosed(); });
    }
}

// The stored start action may remain, but with the flag cleared OnAdClosed will not run it.
void SingleplayerView::OnDisable() {
    // Leaving the page forgets a video it waited for (one closed early raises nothing).
    adClosed_.Unsubscribe();
    adFailed_.Unsubscribe();
    waitingForVideo_ = false;
    NavigationView::OnDisable();
}

void SingleplayerView::OnTeardown() {
    adClosed_.Unsubscribe();
    adFailed_.Unsubscribe();
    clicks_.Clear();
    NavigationView::OnTeardown();
}

// Accepts a score outside the options: it is stored and shown, but its index is -1 and both step
// buttons are off. With options 10, 20 and 30, a score of 10 has index 0, so only increase is on;
// 30 has index 2, so only decrease is. A single option turns both off.
void SingleplayerView::SetMaxScore(int score) {
    currentMaxScore_ = score;
    if (maxScoreLabel) maxScoreLabel->SetText(std::to_string(score));
    const auto options = ScoreOptions();
    const auto it = std::find(options.begin(), options.end(), score);
    const long i = it == options.end() ? -1 : static_cast<long>(it - options.begin());
    if (increaseScoreButton) increaseScoreButton->SetInteractable(i >= 0 && i < static_cast<long>(options.size()) - 1);
    if (decreaseScoreButton) decreaseScoreButton->SetInteractable(i > 0);
}

// Moves by position in the list, not by points, and stops at either end. With options 10, 20 and
// 30 and a current 30, +1 gives index 3, which is clamped to 2, so 30 stays.
void SingleplayerView::Step(int delta) {
    const auto options = ScoreOptions();
    if (options.empty()) return;
    const auto it = std::find(options.begin(), options.end(), currentMaxScore_);
    // A score not in the list counts as the first option, so a step up from it lands on the
    // second.
    const long i = it == options.end() ? 0 : static_cast<long>(it - options.begin());
    const long next = std::clamp(i + delta, 0L, static_cast<long>(options.size()) - 1);
    SetMaxScore(options[static_cast<std::size_t>(next)]);
}

void SingleplayerView::OnIncreaseMaxScore() { Step(+1); }
void SingleplayerView::OnDecreaseMaxScore() { Step(-1); }

void SingleplayerView::OnStartNewGame() {
    Engine::Ref<SingleplayerView> self(this);
    auto start = [self] {
        // The score is read when the game starts, not when the button is pressed, and the check
        // covers a page destroyed while the video ran.
        if (self) self->StartNewGame(self->CurrentMaxScore());
    };
    auto* ads = GameServices::AdsService();
    if (!ads || !ads->IsVideoAdAvailable()) {
        start();
        return;
    }
    ShowAdThenStartGame(std::move(start));
}

// The action runs exactly once on the direct paths, before this returns. Otherwise it waits in
// onAdClosed for the close or failure event.
void SingleplayerView::ShowAdThenStartGame(std::function<void()> action) {
    auto* ads = GameServices::AdsService();
    if (MenuHooks::IsOfflineMode() || !ads) {
        action();
        return;
    }
    // The action and the flag are set before the video is asked for, so an event raised during
    // ShowVideoAd already finds both.
    onAdClosed = std::move(action);
    waitingForVideo_ = true;
    // A video that cannot be shown must not leave the player stuck: the game starts at once.
    if (!ads->ShowVideoAd()) {
        waitingForVideo_ = false;
        // If the failure event came during the call, OnAdClosed has already taken the action. The
        // exchange then yields an empty function, and the check keeps the game from starting
        // twice.
        auto run = std::exchange(onAdClosed, nullptr);
        if (run) run();
    }
}

void SingleplayerView::OnAdClosed() {
    // Only the close of the video this page asked for starts the game; a video shown for anything
    // else (the video reward) leaves the page as it is.
    if (!waitingForVideo_) return;
    waitingForVideo_ = false;
    // Moving the action into a local empties the member before the game starts, so a second event
    // cannot repeat it, and the function outlives the page if starting the game destroys it.
    if (auto run = std::exchange(onAdClosed, nullptr)) run();
}

// ---- the game's page

std::vector<int> MenuSingleplayerView::ScoreOptions() const {
    // The list comes from the wired game. With no game, or a game that returns no options, the
    // page falls back to the single default, so there is always a score to show.
    if (const auto& game = MenuHooks::Get().singleplayerGame) {
        auto options = game->ScoreOptions();
        if (!options.empty()) return options;
    }
    return {DefaultWinningScore};
}

bool MenuSingleplayerView::HasSavedGame() const {
    const auto& game = MenuHooks::Get().singleplayerGame;
    return game && game->HasSavedGame();
}

// Without a wired game the press ends in a log warning and the page stays as it is.
void MenuSingleplayerView::StartNewGame(int maxScore) {
    if (const auto& game = MenuHooks::Get().singleplayerGame) game->StartNewGame(maxScore);
    else Core::Log::Warning("The single-player game is not part of this build");
}

void MenuSingleplayerView::ContinueGame() {
    if (const auto& game = MenuHooks::Get().singleplayerGame) game->ContinueGame();
    else Core::Log::Warning("The single-player game is not part of this build");
}

namespace {

// Fills the references that OnCreate subscribes to, so they must be set before it runs.
Engine::Node& BuildSingleplayerView(Engine::World& world, Engine::Node* parent) {
    using namespace MenuStyle;
    Engine::Node& root = FullScreen(world, parent, MenuSingleplayerView::kTemplate);
    auto& view = root.AddComponent<MenuSingleplayerView>();
    view.backButton = Engine::Ref<Engine::Button>(&Pill(root, "Back", {0, 1}, {56, -40}, {200, 88}, L::General::Back(), false));
    Mirrored(view.backButton->node());
    KeyText(Place(root, "Header", {0.5f, 1}, {0, -40}, {1000, 88}), L::MainMenu::SingleplayerTitle(), 56, kText, true);
    Engine::Node& panel = Place(root, "Panel", {0.5f, 0.5f}, {0, -30}, {900, 640});
    Plate(panel, kPanel);
    KeyText(Place(panel, "Opponents", {0.5f, 1}, {0, -40}, {820, 60}), L::MainMenu::SingleplayerDescription(), 32, kMuted);
    KeyText(Place(panel, "ScoreCaption", {0.5f, 1}, {0, -140}, {820, 50}), L::Venue::ScoreLimit(), 30, kMuted);
    Engine::Node& stepper = Place(panel, "Stepper", {0.5f, 1}, {0, -210}, {600, 120});
    Mirrored(stepper);
    view.decreaseScoreButton = Engine::Ref<TextButton>(&Pill(stepper, "Decrease", {0, 0.5f}, {0, 0}, {120, 120}, L::MainMenu::Minus(), false, 56));
    view.increaseScoreButton = Engine::Ref<TextButton>(&Pill(stepper, "Increase", {1, 0.5f}, {0, 0}, {120, 120}, L::MainMenu::Plus(), false, 56));
    Engine::Node& score = Place(stepper, "Score", {0.5f, 0.5f}, {0, 0}, {300, 120});
    Plate(score, kCell, 20);
    // Gets no text here; SetMaxScore writes the number.
    view.maxScoreLabel = Engine::Ref<Engine::TextLabel>(&Label(score, 64, kGold, true));
    view.newGameButton = Engine::Ref<TextButton>(&Pill(panel, "NewGame", {0.5f, 0}, {0, 170}, {560, 110}, L::MainMenu::NewGame(), true, 44));
    view.continueButton = Engine::Ref<TextButton>(&Pill(panel, "Continue", {0.5f, 0}, {0, 40}, {560, 100}, L::MainMenu::ContinueGame(), false, 38));
    // The game offers no tutorial: its button is not shown.
    view.tutorialButton = Engine::Ref<TextButton>(&Pill(root, "Tutorial", {1, 0}, {-56, 40}, {240, 80}, L::MainMenu::Tutorial(), false, 30));
    view.tutorialButton->node().SetActive(false);
    return root;
}

}  // namespace

// The page is registered under the subclass's kTemplate, since the base class is abstract and
// cannot be created.
void MenuSingleplayerView::RegisterTemplate(Engine::World& world) { world.RegisterTemplate(kTemplate, BuildSingleplayerView); }

}  // namespace Velmo::Frontend

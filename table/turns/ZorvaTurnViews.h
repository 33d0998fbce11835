#pragma once
// The local player's decisions: the bid view (Pass, San, Ashkal, Hokum), the trump-suit view, and the
// doubling view. Each enables only what the rules allow and calls back once.
#include <array>
#include <functional>
#include <optional>

#include "core/Event.h"
#include "engine/Graphics.h"
#include "engine/Selectable.h"
#include "rules/zorva/ZorvaBidTracker.h"
#include "table/seats/ZorvaUIPlayer.h"
#include "ui/views/View.h"

namespace Velmo::Frontend {

class ZorvaBidView : public View {
public:
    using ZorvaBidType = Game::Zorva::ZorvaBidType;
    static constexpr float IllegalBidAlpha = 0.4f;

    std::function<void(ZorvaBidType)> _onBid;
    Engine::Ref<Engine::Button> passButton, sanButton, ashkalButton, hokumButton;
    Engine::Ref<Engine::TextLabel> _passButtonLabel, _sanButtonLabel, _hokumButtonLabel;
    bool _isFirstRound = true;
    bool _isAwaitingHokumConfirmation = false;

    void SetLegalBids(const Game::Zorva::ZorvaPlayer& player, const Game::Zorva::ZorvaBidTracker& bidTracker,
                      std::function<void(ZorvaBidType)> onBid);
    void RefreshBidButtonLabels();

    void OnPass() { Choose(ZorvaBidType::Pass); }
    void OnBidSan() { Choose(ZorvaBidType::San); }
    void OnBidAshkal() { Choose(ZorvaBidType::Ashkal); }
    void OnBidHokum() { Choose(ZorvaBidType::Hokum); }

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Choose(ZorvaBidType type);
    Core::SubscriptionBag clicks_;
    Core::Subscription language_;
};

class ZorvaChooseSuitView : public View {
public:
    using CardSuit = Game::Common::CardSuit;
    std::array<Engine::Ref<Engine::Button>, 4> suitButtons;  // by suit: hearts, spades, diamonds, clubs
    Core::Event<CardSuit> OnChooseSuit;

    // The public card's suit may not be named trump.
    void HideSuit(CardSuit suit);
    void ChooseSuit(CardSuit suit);

protected:
    void OnCreate() override;
    void OnTeardown() override;

private:
    Core::SubscriptionBag clicks_;
};

// Follows the multi-selection of the local hand: the best one or two combinations found in the
// selected cards are shown, and declared only when the game handler accepts them.
class ZorvaDeclareProjectView : public View {
public:
    using ZorvaProject = Game::Zorva::ZorvaProject;
    using CardSuit = Game::Common::CardSuit;
    using OnProjectsDeclared = std::function<bool(const std::optional<ZorvaProject>&, const std::optional<ZorvaProject>&)>;

    Engine::Ref<Engine::Button> skipButton, selectButton;
    Engine::NodeHandle projectCards, firstProjectRoot, secondProjectRoot;
    Engine::Ref<Engine::TextLabel> firstProjectTypeText, secondProjectTypeText;
    std::vector<Engine::Ref<Engine::Image>> firstProjectCardImages, secondProjectCardImages;
    std::shared_ptr<const ZorvaMiniCardSpriteConfig> miniCardSprites;
    // Where the combinations show: the prompt to pick the cards in the hand while none is found.
    Engine::NodeHandle emptyPrompt;

    Engine::Ref<ZorvaUIPlayer> _uiplayer;
    const Game::Zorva::ZorvaBidTracker* _bidTracker = nullptr;
    std::optional<CardSuit> _currentTrump;
    std::optional<ZorvaProject> _firstProject, _secondProject;
    Engine::Ref<Engine::CanvasGroup> _firstProjectCanvasGroup, _secondProjectCanvasGroup;
    Engine::Ref<Engine::LayoutElement> _firstProjectLayoutElement, _secondProjectLayoutElement;
    OnProjectsDeclared _onProjectsDeclared;

    void Initialize(ZorvaUIPlayer& uiplayer, const Game::Zorva::ZorvaBidTracker& bidTracker, std::optional<CardSuit> currentTrump,
                    OnProjectsDeclared onProjectsDeclared);
    void OnSkip();
    void OnSelected();
    void OnCardSelectionChanged();
    void RefreshProjectDisplay();

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnTeardown() override;

private:
    void EnsureProjectSlotUi(Engine::Node* root, Engine::Ref<Engine::CanvasGroup>& group,
                             Engine::Ref<Engine::LayoutElement>& element);
    void ShowSlot(Engine::Node* root, Engine::TextLabel* text, std::vector<Engine::Ref<Engine::Image>>& images,
                  Engine::CanvasGroup* group, Engine::LayoutElement* element, const ZorvaProject& project);
    static void ClearSlot(Engine::Node* root, Engine::TextLabel* text, std::vector<Engine::Ref<Engine::Image>>& images,
                          Engine::CanvasGroup* group, Engine::LayoutElement* element);
    Core::SubscriptionBag clicks_;
    Core::Subscription selection_, language_;
};

class ZorvaDoublingView : public View {
public:
    using ZorvaDoublingType = Game::Zorva::ZorvaDoublingType;
    using ZorvaBidType = Game::Zorva::ZorvaBidType;

    std::function<void(ZorvaDoublingType)> _onDoubled;
    std::function<void()> _onSkipped;
    Engine::Ref<Engine::Button> skipButton, doubleButton, tripleButton, QuadButton, GhawaButton;

    // Only the next step of the ladder is offered; skip always is. The view never hides itself.
    void SetDoublingType(ZorvaDoublingType currentDoublingType, ZorvaBidType bidType,
                         std::function<void(ZorvaDoublingType)> onDoubled, std::function<void()> onSkipped);
    void OnSkip();
    void OnDouble() { SubmitDoubling(ZorvaDoublingType::Double); }
    void OnTriple() { SubmitDoubling(ZorvaDoublingType::Triple); }
    void OnQuad() { SubmitDoubling(ZorvaDoublingType::Quad); }
    void OnGahwa() { SubmitDoubling(ZorvaDoublingType::Gahwa); }

protected:
    void OnCreate() override;

private:
    void SubmitDoubling(ZorvaDoublingType type);
    Core::SubscriptionBag clicks_;
};

}  // namespace Velmo::Frontend

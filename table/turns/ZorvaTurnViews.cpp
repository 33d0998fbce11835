#include "table/turns/ZorvaTurnViews.h"

#include "engine/Node.h"
#include "ui/text/Language.h"
#include "ui/text/LanguageExtensions.h"

namespace Velmo::Frontend {

using Game::Zorva::ZorvaBidType;
using Game::Zorva::ZorvaDoublingType;

namespace {
void Connect(Core::SubscriptionBag& bag, const Engine::Ref<Engine::Button>& button, std::function<void()> action) {
    if (button) bag.Add(button->onClick.Subscribe(std::move(action)));
}

// The button's own picture: what the dimming of an illegal choice fades.
Engine::Graphic* ButtonGraphic(Engine::Button& button) {
    if (button.targetGraphic) return button.targetGraphic.Get();
    return button.node().GetComponent<Engine::Image>();
}
}  // namespace

// ---- bid view

void ZorvaBidView::OnCreate() {
    View::OnCreate();
    Connect(clicks_, passButton, [this] { OnPass(); });
    Connect(clicks_, sanButton, [this] { OnBidSan(); });
    Connect(clicks_, ashkalButton, [this] { OnBidAshkal(); });
    Connect(clicks_, hokumButton, [this] { OnBidHokum(); });
    auto labelOf = [](const Engine::Ref<Engine::Button>& b) -> Engine::TextLabel* {
        return b ? b->node().GetComponentInChildren<Engine::TextLabel>(true) : nullptr;
    };
    _passButtonLabel = labelOf(passButton);
    _sanButtonLabel = labelOf(sanButton);
    _hokumButtonLabel = labelOf(hokumButton);
}

void ZorvaBidView::OnEnable() {
    View::OnEnable();
    language_ = Language::OnLanguageChanged().Subscribe([this] { RefreshBidButtonLabels(); });
}

void ZorvaBidView::OnDisable() {
    language_.Unsubscribe();
    View::OnDisable();
}

void ZorvaBidView::SetLegalBids(const Game::Zorva::ZorvaPlayer& player, const Game::Zorva::ZorvaBidTracker& bidTracker,
                                std::function<void(ZorvaBidType)> onBid) {
    SetInteractable(true);
    _onBid = std::move(onBid);
    _isFirstRound = bidTracker.isFirstRound;
    _isAwaitingHokumConfirmation = bidTracker.isAwaitingHokumConfirmation && bidTracker.currentWinningBidder == &player;
    const std::pair<ZorvaBidType, Engine::Button*> buttons[] = {{ZorvaBidType::Pass, passButton.Get()},
                                                                {ZorvaBidType::San, sanButton.Get()},
                                                                {ZorvaBidType::Ashkal, ashkalButton.Get()},
                                                                {ZorvaBidType::Hokum, hokumButton.Get()}};
    for (auto [type, button] : buttons) {
        if (!button) continue;
        const bool legal = bidTracker.IsBidLegal(player, type);
        button->SetInteractable(legal);
        if (auto* g = ButtonGraphic(*button)) g->SetAlpha(legal ? 1.0f : IllegalBidAlpha);
    }
    RefreshBidButtonLabels();
}

void ZorvaBidView::RefreshBidButtonLabels() {
    constexpr const char* kBid = "Games/Zorva/Bid";
    auto set = [&](const Engine::Ref<Engine::TextLabel>& label, const char* term) {
        if (label) LanguageExtensions::SetPreTranslatedText(*label, Language::Translate(kBid, term));
    };
    set(_passButtonLabel, _isFirstRound ? "PassLabel" : "Wala");
    set(_sanButtonLabel, _isAwaitingHokumConfirmation ? "SwitchToSan" : "San");
    if (_isAwaitingHokumConfirmation) set(_hokumButtonLabel, _isFirstRound ? "ConfirmHokum" : "ConfirmSecondHokum");
    else set(_hokumButtonLabel, _isFirstRound ? "Hokum" : "SecondHokum");
}

void ZorvaBidView::Choose(ZorvaBidType type) {
    if (!IsInteractable()) return;
    SetInteractable(false);
    if (_onBid) _onBid(type);
    Hide();
}

// ---- trump-suit view

void ZorvaChooseSuitView::OnCreate() {
    View::OnCreate();
    for (int s = 0; s < 4; ++s)
        Connect(clicks_, suitButtons[static_cast<std::size_t>(s)], [this, s] { ChooseSuit(static_cast<CardSuit>(s)); });
}

void ZorvaChooseSuitView::HideSuit(CardSuit suit) {
    const auto i = static_cast<std::size_t>(suit);
    if (i < suitButtons.size() && suitButtons[i]) suitButtons[i]->node().SetActive(false);
}

void ZorvaChooseSuitView::ChooseSuit(CardSuit suit) {
    // One choice per view: a second tap while the view leaves is not a second trump call.
    if (!IsInteractable()) return;
    SetInteractable(false);
    OnChooseSuit.Raise(suit);
    Hide();
}

void ZorvaChooseSuitView::OnTeardown() {
    OnChooseSuit.Clear();
    View::OnTeardown();
}

// ---- doubling view

void ZorvaDoublingView::OnCreate() {
    View::OnCreate();
    Connect(clicks_, skipButton, [this] { OnSkip(); });
    Connect(clicks_, doubleButton, [this] { OnDouble(); });
    Connect(clicks_, tripleButton, [this] { OnTriple(); });
    Connect(clicks_, QuadButton, [this] { OnQuad(); });
    Connect(clicks_, GhawaButton, [this] { OnGahwa(); });
}

void ZorvaDoublingView::SetDoublingType(ZorvaDoublingType currentDoublingType, ZorvaBidType bidType,
                                        std::function<void(ZorvaDoublingType)> onDoubled, std::function<void()> onSkipped) {
    SetInteractable(true);
    _onDoubled = std::move(onDoubled);
    _onSkipped = std::move(onSkipped);
    ZorvaDoublingType next = ZorvaDoublingType::None;
    Game::Zorva::ZorvaDoublingTypeExtensions::TryGetNext(currentDoublingType, bidType, next);
    const std::pair<ZorvaDoublingType, Engine::Button*> buttons[] = {{ZorvaDoublingType::Double, doubleButton.Get()},
                                                                     {ZorvaDoublingType::Triple, tripleButton.Get()},
                                                                     {ZorvaDoublingType::Quad, QuadButton.Get()},
                                                                     {ZorvaDoublingType::Gahwa, GhawaButton.Get()}};
    for (auto [type, button] : buttons) {
        if (!button) continue;
        const bool offered = type == next;
        button->node().SetActive(offered);
        button->SetInteractable(offered);
    }
    if (skipButton) skipButton->node().SetActive(true);
}

void ZorvaDoublingView::SubmitDoubling(ZorvaDoublingType type) {
    if (!IsInteractable()) return;
    SetInteractable(false);
    if (_onDoubled) _onDoubled(type);
}

void ZorvaDoublingView::OnSkip() {
    if (!IsInteractable()) return;
    SetInteractable(false);
    if (_onSkipped) _onSkipped();
}

}  // namespace Velmo::Frontend

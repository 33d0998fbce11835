/*
 * Runs the local player's decision views: bidding, naming trump, doubling and declaring projects.
 * OnCreate wires the buttons, a setup call such as SetLegalBids, SetDoublingType or Initialize
 * stores the callback and the state to show, and a tap then reports the choice. The bid, suit and
 * doubling views use the view's interactable flag as a one-shot lock, taken before the callback
 * runs. The declaration view instead recomputes its projects on each selection change and stays
 * open until its callback accepts.
 */
#include "table/turns/ZorvaTurnViews.h"

#include "core/Format.h"
#include "core/Log.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/World.h"
#include "ui/text/Language.h"
#include "ui/text/LanguageExtensions.h"

namespace Velmo::Frontend {

using Game::Zorva::ZorvaBidType;
using Game::Zorva::ZorvaDoublingType;

namespace {
// An unassigned button is skipped, so a layout may leave one out. The bag holds the subscription;
// the actions passed here capture the view, so the bag has to belong to that same view.
void Connect(Core::SubscriptionBag& bag, const Engine::Ref<Engine::Button>& button, std::function<void()> action) {
    if (button) bag.Add(button->onClick.Subscribe(std::move(action)));
}

// The button's own picture: what the dimming of an illegal choice fades.
Engine::Graphic* ButtonGraphic(Engine::Button& button) {
    // The assigned target graphic wins; otherwise the Image on the button's node is used, which
    // may be absent, so callers check for null.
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
    // Tolerates an unassigned button by giving a null label, which RefreshBidButtonLabels skips.
    auto labelOf = [](const Engine::Ref<Engine::Button>& b) -> Engine::TextLabel* {
        return b ? b->node().GetComponentInChildren<Engine::TextLabel>(true) : nullptr;
    };
    _passButtonLabel = labelOf(passButton);
    _sanButtonLabel = labelOf(sanButton);
    _hokumButtonLabel = labelOf(hokumButton);
}

void ZorvaBidView::OnEnable() {
    View::OnEnable();
    // Subscribed just while enabled. The callback redraws from the stored round and confirmation
    // flags, so a language switch needs no new SetLegalBids call.
    language_ = Language::OnLanguageChanged().Subscribe([this] { RefreshBidButtonLabels(); });
}

void ZorvaBidView::OnDisable() {
    language_.Unsubscribe();
    View::OnDisable();
}

void ZorvaBidView::SetLegalBids(const Game::Zorva::ZorvaPlayer& player, const Game::Zorva::ZorvaBidTracker& bidTracker,
                                std::function<void(ZorvaBidType)> onBid) {
    // Choose switches interaction off, so each new decision has to switch it on again before the
    // player can answer.
    SetInteractable(true);
    _onBid = std::move(onBid);
    _isFirstRound = bidTracker.isFirstRound;
    // Confirmation wording is for the bidder who must confirm; the player is matched by address,
    // so it must be the same object the tracker points to, not a copy.
    _isAwaitingHokumConfirmation = bidTracker.isAwaitingHokumConfirmation && bidTracker.currentWinningBidder == &player;
    const std::pair<ZorvaBidType, Engine::Button*> buttons[] = {{ZorvaBidType::Pass, passButton.Get()},
                                                                {ZorvaBidType::San, sanButton.Get()},
                                                                {ZorvaBidType::Ashkal, ashkalButton.Get()},
                                                                {ZorvaBidType::Hokum, hokumButton.Get()}};
    for (auto [type, button] : buttons) {
        if (!button) continue;
        const bool legal = bidTracker.IsBidLegal(player, type);
        button->SetInteractable(legal);
        // An illegal bid stays in place but faded to IllegalBidAlpha; a legal one is put back to
        // full alpha, since the same button may have been faded for an earlier decision.
        if (auto* g = ButtonGraphic(*button)) g->SetAlpha(legal ? 1.0f : IllegalBidAlpha);
    }
    RefreshBidButtonLabels();
}

// Picks the terms from two flags. In the second round while awaiting confirmation, the labels are
// Wala, SwitchToSan and ConfirmSecondHokum; in a first round without confirmation they are
// PassLabel, San and Hokum. The Ashkal button has no label reference here and keeps its text.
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
    // Locked before the callback, so a second tap, or a tap handled while the callback runs,
    // returns at the check above and cannot send a second bid.
    SetInteractable(false);
    if (_onBid) _onBid(type);
    Hide();
}

// ---- trump-suit view

void ZorvaChooseSuitView::OnCreate() {
    View::OnCreate();
    // The button index is cast straight to CardSuit, so the order of suitButtons must match the
    // enumeration's values 0 to 3.
    for (int s = 0; s < 4; ++s)
        Connect(clicks_, suitButtons[static_cast<std::size_t>(s)], [this, s] { ChooseSuit(static_cast<CardSuit>(s)); });
}

void ZorvaChooseSuitView::HideSuit(CardSuit suit) {
    // A suit value outside the array is ignored; a negative one becomes a huge index after the
    // cast and fails the same bounds check.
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
    // Drops the listeners before the base teardown, so none can be called through this event
    // afterwards.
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

// Prepares the view for one decision and unlocks it. The callbacks replace those of the previous
// decision, and the later SubmitDoubling or OnSkip uses one of them.
void ZorvaDoublingView::SetDoublingType(ZorvaDoublingType currentDoublingType, ZorvaBidType bidType,
                                        std::function<void(ZorvaDoublingType)> onDoubled, std::function<void()> onSkipped) {
    SetInteractable(true);
    _onDoubled = std::move(onDoubled);
    _onSkipped = std::move(onSkipped);
    // The result of TryGetNext is not checked: if next is still None, it equals none of the four
    // types below, so every doubling button is hidden and skip remains.
    ZorvaDoublingType next = ZorvaDoublingType::None;
    Game::Zorva::ZorvaDoublingTypeExtensions::TryGetNext(currentDoublingType, bidType, next);
    const std::pair<ZorvaDoublingType, Engine::Button*> buttons[] = {{ZorvaDoublingType::Double, doubleButton.Get()},
                                                                     {ZorvaDoublingType::Triple, tripleButton.Get()},
                                                                     {ZorvaDoublingType::Quad, QuadButton.Get()},
                                                                     {ZorvaDoublingType::Gahwa, GhawaButton.Get()}};
    for (auto [type, button] : buttons) {
        if (!button) continue;
        // At most one button matches. If next is Triple, the triple button is active and the
        // double, quad and Gahwa buttons are switched off.
        const bool offered = type == next;
        button->node().SetActive(offered);
        button->SetInteractable(offered);
    }
    if (skipButton) skipButton->node().SetActive(true);
}

// Shares the interactable flag with OnSkip, so one decision yields either a doubling or a skip,
// not both. The view stays on screen but locked until SetDoublingType unlocks it or its owner
// removes it.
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

namespace Velmo::Frontend {

// ---- declaration view

void ZorvaDeclareProjectView::OnCreate() {
    View::OnCreate();
    Connect(clicks_, skipButton, [this] { OnSkip(); });
    Connect(clicks_, selectButton, [this] { OnSelected(); });
    // The canvas group and layout element must exist before the first RefreshProjectDisplay,
    // because SetSlotVisible works through them.
    EnsureProjectSlotUi(firstProjectRoot.Get(), _firstProjectCanvasGroup, _firstProjectLayoutElement);
    EnsureProjectSlotUi(secondProjectRoot.Get(), _secondProjectCanvasGroup, _secondProjectLayoutElement);
}

// Reuses the components already on the root and adds those that are missing, so repeating the call
// does not stack duplicates. Without a root both references are cleared.
void ZorvaDeclareProjectView::EnsureProjectSlotUi(Engine::Node* root, Engine::Ref<Engine::CanvasGroup>& group,
                                                  Engine::Ref<Engine::LayoutElement>& element) {
    if (!root) {
        group = nullptr;
        element = nullptr;
        return;
    }
    // The root has to stay active because an empty slot is hidden by alpha and layout exclusion,
    // not by deactivation.
    if (!root->activeSelf()) root->SetActive(true);
    auto* g = root->GetComponent<Engine::CanvasGroup>();
    group = g ? g : &root->AddComponent<Engine::CanvasGroup>();
    auto* e = root->GetComponent<Engine::LayoutElement>();
    element = e ? e : &root->AddComponent<Engine::LayoutElement>();
}

void ZorvaDeclareProjectView::OnEnable() {
    View::OnEnable();
    // Redraws the projects already found; the search through the selected cards is not repeated
    // for a language change.
    language_ = Language::OnLanguageChanged().Subscribe([this] { RefreshProjectDisplay(); });
}

void ZorvaDeclareProjectView::OnDisable() {
    language_.Unsubscribe();
    View::OnDisable();
}

// Binds the view to one seat and one decision. The tracker is kept as a plain pointer and read on
// each selection change, so it must outlive this view's use of it. Calling again rebinds the view.
void ZorvaDeclareProjectView::Initialize(ZorvaUIPlayer& uiplayer, const Game::Zorva::ZorvaBidTracker& bidTracker,
                                         std::optional<CardSuit> currentTrump, OnProjectsDeclared onProjectsDeclared) {
    // Released first, so a second call cannot leave the view listening to the previous seat, even
    // if the new one has no card layout.
    selection_.Unsubscribe();
    _uiplayer = &uiplayer;
    _bidTracker = &bidTracker;
    _currentTrump = currentTrump;
    _onProjectsDeclared = std::move(onProjectsDeclared);
    // The view is made per decision: without pictures of its own it shows the table's.
    if (!miniCardSprites) miniCardSprites = ZorvaMiniCardSpriteConfig::ForTable();
    if (uiplayer.cardLayout) selection_ = uiplayer.cardLayout->onMultiSelectionChanged.Subscribe([this] { OnCardSelectionChanged(); });
    // Run once by hand, so cards already selected before the subscription are counted and the
    // button and slots start in a matching state.
    OnCardSelectionChanged();
}

void ZorvaDeclareProjectView::OnSkip() {
    if (!_onProjectsDeclared) return;
    // Two empty values mean nothing is declared. A false result leaves the view open, so the
    // player can try again.
    if (_onProjectsDeclared(std::nullopt, std::nullopt)) Hide();
}

void ZorvaDeclareProjectView::OnSelected() {
    if (!_onProjectsDeclared) return;
    if (_onProjectsDeclared(_firstProject, _secondProject)) Hide();
}

// Rebuilds both projects from scratch out of the currently selected cards. Views that are null or
// carry no card are passed over, and without a seat or layout the card list is empty. Without a
// tracker no search runs, so nothing is found and select is disabled.
void ZorvaDeclareProjectView::OnCardSelectionChanged() {
    std::vector<Game::Common::Card> cards;
    if (_uiplayer && _uiplayer->cardLayout)
        for (auto* view : _uiplayer->cardLayout->GetSelectedCards())
            if (view && view->card) cards.push_back(*view->card);
    _firstProject.reset();
    _secondProject.reset();
    bool found = false;
    if (_bidTracker) {
        int total = 0;
        found = ZorvaProject::TryFindBestTwoProjectPartition(cards, _bidTracker->currentWinningBid, _currentTrump,
                                                             _firstProject, _secondProject, total);
        // A failed search may have written part of a result, so both projects are emptied again
        // before the button and display read them.
        if (!found) {
            _firstProject.reset();
            _secondProject.reset();
        }
    }
    // A successful search is not enough: at least one of the two projects must also count as a
    // committed declaration.
    if (selectButton)
        selectButton->SetInteractable(found && (ZorvaProject::IsCommittedDeclaration(_firstProject) ||
                                                ZorvaProject::IsCommittedDeclaration(_secondProject)));
    RefreshProjectDisplay();
}

// Draws purely from _firstProject and _secondProject. The cards container and the prompt are
// exclusive: one committed project is enough to show the container and hide the prompt.
void ZorvaDeclareProjectView::RefreshProjectDisplay() {
    const bool first = ZorvaProject::IsCommittedDeclaration(_firstProject);
    const bool second = ZorvaProject::IsCommittedDeclaration(_secondProject);
    if (auto* container = projectCards.Get()) container->SetActive(first || second);
    if (auto* prompt = emptyPrompt.Get()) prompt->SetActive(!first && !second);
    if (first)
        ShowSlot(firstProjectRoot.Get(), firstProjectTypeText.Get(), firstProjectCardImages, _firstProjectCanvasGroup.Get(),
                 _firstProjectLayoutElement.Get(), *_firstProject);
    else
        ClearSlot(firstProjectRoot.Get(), firstProjectTypeText.Get(), firstProjectCardImages, _firstProjectCanvasGroup.Get(),
                  _firstProjectLayoutElement.Get());
    if (second)
        ShowSlot(secondProjectRoot.Get(), secondProjectTypeText.Get(), secondProjectCardImages,
                 _secondProjectCanvasGroup.Get(), _secondProjectLayoutElement.Get(), *_secondProject);
    else
        ClearSlot(secondProjectRoot.Get(), secondProjectTypeText.Get(), secondProjectCardImages,
                  _secondProjectCanvasGroup.Get(), _secondProjectLayoutElement.Get());
    // Layout is rebuilt now, shown slots first and their container last, so the container is
    // arranged from the slots' updated sizes. A hidden slot is replaced by null and skipped.
    auto& layout = world().layout();
    for (Engine::Node* n : {first ? firstProjectRoot.Get() : nullptr, second ? secondProjectRoot.Get() : nullptr})
        if (n) layout.ForceRebuildImmediate(*n);
    if (auto* container = projectCards.Get()) layout.ForceRebuildImmediate(*container);
}

namespace {
// Hides a slot without deactivating it: it takes no room in the layout, is fully transparent and
// lets pointer hits through. Both components are optional.
void SetSlotVisible(Engine::CanvasGroup* group, Engine::LayoutElement* element, bool visible) {
    if (element) element->SetIgnoreLayout(!visible);
    if (group) {
        group->alpha = visible ? 1.0f : 0.0f;
        group->interactable = visible;
        group->blocksRaycasts = visible;
    }
}
}  // namespace

// Needs a root, unlike ClearSlot, which still empties the text and images without one. Images
// beyond the project's cards are switched off, so a three-card project shown after a five-card one
// leaves no old pictures behind.
void ZorvaDeclareProjectView::ShowSlot(Engine::Node* root, Engine::TextLabel* text, std::vector<Engine::Ref<Engine::Image>>& images,
                                       Engine::CanvasGroup* group, Engine::LayoutElement* element, const ZorvaProject& project) {
    if (!root) return;
    root->SetActive(true);
    if (text) LanguageExtensions::SetPreTranslatedText(*text, ZorvaLabels::GetLocalizedProjectTypeLabel(project.type));
    for (std::size_t i = 0; i < images.size(); ++i) {
        auto& image = images[i];
        if (!image) continue;
        const bool shown = i < project.cards.size();
        image->node().SetActive(shown);
        if (!shown) continue;
        std::shared_ptr<Engine::Sprite> sprite;
        if (!miniCardSprites || !miniCardSprites->TryGetPreviousRoundSprite(project.cards[i], sprite))
            Core::Log::Warning(Core::Format("Missing previous-round mini card sprite for {0}.", project.cards[i].ToString()));
        image->SetSprite(sprite);
    }
    SetSlotVisible(group, element, true);
}

void ZorvaDeclareProjectView::ClearSlot(Engine::Node* root, Engine::TextLabel* text, std::vector<Engine::Ref<Engine::Image>>& images,
                                        Engine::CanvasGroup* group, Engine::LayoutElement* element) {
    if (text) text->SetText("");
    for (auto& image : images)
        if (image) image->node().SetActive(false);
    if (root) SetSlotVisible(group, element, false);
}

void ZorvaDeclareProjectView::OnTeardown() {
    // The selection callback captures this view, so it is cut before the base teardown; a later
    // selection change at the seat then cannot reach it.
    selection_.Unsubscribe();
    View::OnTeardown();
}

}  // namespace Velmo::Frontend

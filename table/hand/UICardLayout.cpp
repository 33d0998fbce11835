/*
 * Keeps a hand of card views in an ordered list and eases each one toward its slot on a circular
 * fan every frame. The selection, the drag and the drag candidate are indexes into that list, so
 * removing and sorting must keep them in step with it. Card views report touches through
 * ICardEvents; the reports change the indexes, DragCheck turns a candidate into a drag, and Ease
 * reads the result to lift, spread or follow the pointer. A pile tap, a swipe and a drop all end
 * in PlaySelectedCard. Cards in a deal flight are left to their tweens until those end.
 */
#include "table/hand/UICardLayout.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "app/state/AppState.h"
#include "core/Format.h"
#include "core/Log.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Input.h"
#include "engine/TweenShortcuts.h"
#include "engine/World.h"
#include "rules/zorva/CardRanking.h"
#include "ui/views/SceneState.h"

namespace Velmo::Frontend {

using Engine::Vec2;
using Engine::Vec3;

namespace {

// The camera the drop test uses: the scene host's canvas camera when there is a host.
Engine::Camera& CanvasCamera(Engine::World& world) {
    // A missing host and a host without a canvas camera both fall back to the world's main camera.
    if (SceneState* host = AppState::scene())
        if (Engine::Canvas* canvas = host->canvasCamera()) return canvas->worldCamera();
    return world.mainCamera();
}

// How near its target an easing card settles: a share of the card's size, and degrees.
constexpr float kSettleFraction = 1e-4f, kSettleDegrees = 0.005f;

// Signed turn between two angles, above -180 and up to 180. fmod keeps the sign of its first
// operand, so a negative remainder is raised by 360 before the fold: from 350 to 10 gives -340,
// then 20, a short turn onward instead of nearly a full one back.
float ShorterDelta(float from, float to) {
    float delta = std::fmod(to - from, 360.0f);
    if (delta < 0) delta += 360;
    if (delta > 180) delta -= 360;
    return delta;
}

}  // namespace

// Throws where GetCardSize falls back to a default. Ease asks for the configuration every frame,
// even for an empty hand, so it must be set before the first update.
const UICardLayoutConfig& UICardLayout::Config() const {
    if (!config) throw std::logic_error("The hand layout has no configuration");
    return *config;
}

double UICardLayout::Now() const { return world().clock().Time(); }

// Compares the view's identity, not its card, so two views of equal cards keep separate places. -1
// means the view is not in this hand.
int UICardLayout::IndexOf(const UICard& card) const {
    for (std::size_t i = 0; i < uicards.size(); ++i)
        if (uicards[i].Get() == &card) return static_cast<int>(i);
    return -1;
}

// Accepts an unset, negative or too large index and answers null, as it does for a place whose
// view is gone. Callers can therefore pass the optional indexes unchecked.
UICard* UICardLayout::At(std::optional<int> index) const {
    if (!index || *index < 0 || *index >= CardCount()) return nullptr;
    return uicards[static_cast<std::size_t>(*index)].Get();
}

IPileTouchHandler* UICardLayout::Pile() const {
    if (!pile_) return nullptr;
    if (pileAlive_.Get() == nullptr && dynamic_cast<Engine::Component*>(pile_) == nullptr) return pile_;
    return pileAlive_.Get() ? pile_ : nullptr;
}

void UICardLayout::OnTeardown() { pileTouched_.Unsubscribe(); }

// ---------------------------------------------------------------- set-up and content

void UICardLayout::InitializeLocalPlayer(IPileTouchHandler& pile) {
    pile_ = &pile;
    pileAlive_ = Engine::Ref<Engine::Component>(dynamic_cast<Engine::Component*>(&pile));
    // The callback goes through this reference and looks the layout up at each tap, so a tap that
    // comes after the layout is gone does nothing.
    Engine::Ref<UICardLayout> self(this);
    pileTouched_ = pile.SubscribePileTouched([self] {
        if (UICardLayout* l = self.Get()) l->PlaySelectedCard();
    });
    // AddCard connects a view to this layout only while this flag is on. Views added earlier stay
    // unconnected until EnsureCardsRegisteredForEvents runs.
    isSelectionEnabled = true;
}

void UICardLayout::AddCard(UICard& card, bool isFlipImmediately, bool preserveWorldPosition) {
    card.node().SetParent(&node(), preserveWorldPosition);
    if (isSelectionEnabled) {
        card.cardEventListener = Engine::Ref<ICardEvents>(this);
        card.isSelected = false;
    }
    card.FlipImmediately(isFlipImmediately);
    uicards.emplace_back(&card);
}

void UICardLayout::AddCards(const std::vector<UICard*>& cards, bool isFlipImmediately, bool sortCards) {
    for (UICard* c : cards)
        if (c) AddCard(*c, isFlipImmediately);
    // Sorting waits until the whole batch is in, so one pass orders it; AddCard itself only
    // appends on the right.
    if (sortCards) SortHand();
}

void UICardLayout::AddCardForDeal(UICard& card, bool flipImmediately, int finalIndex, int finalTotalCards,
                                  double flyDurationSeconds) {
    // The card keeps its world position while it changes parent, so its flight starts where it was
    // lying. The final index and total describe the hand after the deal, which spares the card a
    // new target each time another one arrives.
    AddCard(card, flipImmediately, true);
    card.rectTransform().SetSizeDelta(GetCardSize());
    TweenCardToFanSlot(&card, finalIndex, finalTotalCards, flyDurationSeconds);
}

// Sends the cards already held to the slots they will have in the full hand, in their present
// order, so that they and the cards still to be dealt share one fan.
void UICardLayout::LockExistingCardsToFinalFan(int finalTotalCards, double flyDurationSeconds) {
    const UICardList cards = uicards;
    for (std::size_t i = 0; i < cards.size(); ++i)
        TweenCardToFanSlot(cards[i].Get(), static_cast<int>(i), finalTotalCards, flyDurationSeconds);
}

void UICardLayout::TweenCardToFanSlot(UICard* card, int cardIndex, int totalCards, double flyDurationSeconds) {
    if (!card) return;
    const FanPose pose = GetFanLocalPose(cardIndex, totalCards);
    // Remembered for an instant placement too: Ease aims at this pose instead of the slot for the
    // current card count until ClearDealFanTargets drops it.
    dealFanTargets[card] = pose;
    Engine::RectTransform& rt = card->rectTransform();
    if (flyDurationSeconds <= 0) {
        UICardExtensions::Reposition(*card, pose.localPos, pose.localZRot, true);
        rt.SetLocalScale({1, 1, 1});
        return;
    }
    dealTweeningCards.insert(card);
    world().tweens().Kill(card);
    Engine::Ref<UICardLayout> self(this);
    // The callback uses the pointer only as a key into the set and never reads through it, so it
    // does not depend on the card still existing.
    const UICard* key = card;
    auto leave = [self, key] {
        if (UICardLayout* l = self.Get()) l->dealTweeningCards.erase(key);
    };
    Engine::Sequence seq = world().tweens().NewSequence();
    seq.Append(Engine::Tweens::LocalMove(rt, {pose.localPos.x, pose.localPos.y, 0}, flyDurationSeconds).SetEase(Engine::Ease::OutCubic));
    seq.Join(Engine::Tweens::LocalRotate(rt, {0, 0, pose.localZRot}, flyDurationSeconds).SetEase(Engine::Ease::OutCubic));
    seq.Join(Engine::Tweens::Scale(rt, 1.0f, flyDurationSeconds).SetEase(Engine::Ease::OutCubic));
    // The id is the card's pointer, the same value that is passed to Kill. One cleanup serves both
    // endings, so a flight that is cut short also hands its card back to Ease; erasing a key twice
    // does no harm.
    seq.SetId(card).SetTarget(card->node(), card).OnComplete(leave).OnKill(leave);
}

void UICardLayout::ClearDealFanTargets() {
    // Walks a copy, because a killed flight runs its cleanup, which erases from dealTweeningCards
    // and would invalidate an iterator into it.
    const std::set<const UICard*> flying = dealTweeningCards;
    for (const UICard* c : flying) world().tweens().Kill(c);
    dealTweeningCards.clear();
    dealFanTargets.clear();
}

// Turns the layout's origin around the anchor by theta, so the middle of the fan lies at the
// origin, upright. With the default geometry and five cards, place 0 gets (4/2 - 0) * 5 = 10
// degrees and lands near (-1.30, -0.11); place 4 mirrors it at -10 degrees.
FanPose UICardLayout::GetFanLocalPose(int cardIndex, int totalCards) const {
    const UICardLayoutConfig& c = Config();
    // A total of zero or one gives m = 0: a lone card sits in the middle, unturned. An index
    // outside the fan is clamped to its nearest end.
    const int m = totalCards < 2 ? 0 : totalCards - 1;
    const int k = std::clamp(cardIndex, 0, m);
    const float theta = (static_cast<float>(m) / 2 - static_cast<float>(k)) * c.cardSpacing;
    const float t = theta * Engine::kDegToRad;
    const float ax = c.anchorX, ay = c.anchorY;
    return {{ax + (-ax * std::cos(t) + ay * std::sin(t)), ay + (-ax * std::sin(t) - ay * std::cos(t))}, theta};
}

UICard* UICardLayout::GetCard(std::optional<Card> card) const {
    for (const auto& ref : uicards) {
        UICard* c = ref.Get();
        if (!c) continue;
        if (!card || !c->card || *c->card == *card) return c;
    }
    return nullptr;
}

UICard* UICardLayout::RemoveCard(std::optional<Card> card) {
    UICard* view = GetCard(card);
    return view ? RemoveAt(IndexOf(*view)) : nullptr;
}

// The index must lie within the list; it is not checked here.
UICard* UICardLayout::RemoveAt(int index) {
    UICard* view = uicards[static_cast<std::size_t>(index)].Get();
    if (!view) {
        uicards.erase(uicards.begin() + index);
        return nullptr;
    }
    // The indexes are corrected before the erase, while the selected view can still be reached
    // through its old place. A selection to the right of the gap moves one left: with place 5
    // selected, removing place 2 leaves 4.
    if (selectedCardIndex) {
        if (*selectedCardIndex == index) DeselectSelectedCard();
        else if (index < *selectedCardIndex) --*selectedCardIndex;
    }
    if (draggedCardIndex) {
        if (*draggedCardIndex == index) {
            view->StopDragging();
            draggedCardIndex.reset();
            // If it stayed set, DragCheck could pick up whichever card moves into the freed place.
            lastSelectedDragCardIndex.reset();
        } else if (index < *draggedCardIndex) {
            --*draggedCardIndex;
        }
    }
    uicards.erase(uicards.begin() + index);
    view->SetEnabledForPlaying(true);
    if (isSelectionEnabled) {
        view->cardEventListener = {};
        view->isSelected = false;
        // Until this time OnWillSelectCard refuses new selections and DragCheck starts no drag,
        // while the remaining cards close the gap.
        disableSelectionUntil = Now() + SelectionPauseAfterRemoval;
        // Removing a concealed view counts as if its suit were still held, so it does not cause a
        // re-sort. Otherwise the flag stays false only when no remaining view shows the removed
        // card's suit.
        bool suitLeft = !view->card;
        for (const auto& ref : uicards)
            if (UICard* c = ref.Get()) {
                c->SetEnabledForPlaying(false);
                if (view->card && c->card && c->card->Suit == view->card->Suit) suitLeft = true;
            }
        if (!suitLeft) {
            UICardExtensions::AdjustSuitSortDict(uicards, uicardsSortDict, false);
            Core::FireAndForget(ResortAfterDelay(Engine::Ref<UICardLayout>(this)), "hand re-sort");
        }
    }
    return view;
}

Core::Task<void> UICardLayout::ResortAfterDelay(Engine::Ref<UICardLayout> self) {
    try {
        Core::Task<void> delay = self->Delay(ResortDelayAfterSuitRunsOut);
        co_await delay;
    } catch (const Core::OperationCanceledException&) {
        co_return;  // the hand is gone
    }
    // The hand may have gone away or been emptied during the wait, so it is looked up again rather
    // than kept across the await.
    UICardLayout* layout = self.Get();
    if (!layout || layout->uicards.empty() || !layout->uicards.front().Get()) co_return;
    layout->SortHand();
}

UICard* UICardLayout::PopRandomCard() {
    if (uicards.empty()) throw std::logic_error("PopRandomCard on an empty hand");
    return RemoveAt(world().random().Range(0, CardCount()));
}

std::vector<UICard*> UICardLayout::PopAllCards() {
    // Both must end while their indexes still match the list; once it is cleared, the views to
    // reset could not be found through them.
    StopDraggingCard();
    DeselectSelectedCard();
    std::vector<UICard*> out;
    out.reserve(uicards.size());
    for (const auto& ref : uicards)
        if (UICard* c = ref.Get()) {
            // A view taken out of the hand no longer reports to it.
            if (c->cardEventListener.Get() == this) c->cardEventListener = {};
            c->isSelected = false;
            out.push_back(c);
        }
    // Unlike RemoveAt, this sets no selection pause, plans no re-sort and leaves each view's
    // playing state as it was.
    uicards.clear();
    return out;
}

void UICardLayout::SortHand() {
    if (uicards.empty()) return;
    // The selection, the drag and the drag candidate follow their views, not their places.
    UICard* selected = At(selectedCardIndex);
    UICard* dragged = At(draggedCardIndex);
    UICard* candidate = At(lastSelectedDragCardIndex);
    // Must come before the sort, since SortCardsComparison takes its suit keys from this
    // dictionary.
    UICardExtensions::AdjustSuitSortDict(uicards, uicardsSortDict, false);
    UICardExtensions::SortCards(uicards, [this](const UICard& x, const UICard& y) { return SortCardsComparison(x, y); });
    // An unset index has no view and so stays unset.
    auto place = [this](std::optional<int>& index, UICard* view) {
        if (view) index = IndexOf(*view);
    };
    place(selectedCardIndex, selected);
    place(draggedCardIndex, dragged);
    place(lastSelectedDragCardIndex, candidate);
}

void UICardLayout::FlipCards(bool isFlipFaceUp, bool animated) {
    // Each place adds 0.08 s: the fourth card is passed 3 * 0.08 = 0.24. Without animation every
    // card is passed 0.
    for (std::size_t i = 0; i < uicards.size(); ++i)
        if (UICard* c = uicards[i].Get()) c->FlipAnimated(isFlipFaceUp, animated ? static_cast<double>(i) * FlipStagger : 0, true);
}

// The leftmost view speaks for the whole hand; an empty hand or a lost first view counts as face
// down.
bool UICardLayout::IsDisplayedFaceUp() const {
    const UICard* first = uicards.empty() ? nullptr : uicards.front().Get();
    return first && first->isFacingUp;
}

bool UICardLayout::TryGetCardsWorldCenter(Vec3& worldCenter) const {
    Vec3 sum{0, 0, 0};
    int n = 0;
    for (const auto& ref : uicards)
        if (const UICard* c = ref.Get()) {
            sum = sum + c->rectTransform().position();
            ++n;
        }
    // The output is written even on failure, with the layout's own position, so a caller that
    // ignores the answer still has a point to use.
    if (n == 0) {
        worldCenter = rectTransform().position();
        return false;
    }
    worldCenter = sum * (1.0f / static_cast<float>(n));
    return true;
}

Vec3 UICardLayout::GetLayoutWorldCenter() const {
    Vec3 centre;
    if (TryGetCardsWorldCenter(centre)) return centre;
    // With no views this takes the middle of the rectangle, which differs from the position
    // written by the failed attempt whenever the pivot is off centre.
    return rectTransform().TransformPoint({rectTransform().rect().center(), 0});
}

// ---------------------------------------------------------------- play state

void UICardLayout::SetPlayableCards(const Game::Common::CardBundle& playableCards) {
    // A view without a card cannot be matched against the bundle and ends up disabled.
    for (const auto& ref : uicards)
        if (UICard* c = ref.Get()) c->SetEnabledForPlaying(c->card && playableCards.Contains(*c->card));
}

void UICardLayout::ResetInteractionVisuals(bool keepPlayingDisabled) {
    isMultiSelectionEnabled = false;
    StopDraggingCard();
    DeselectSelectedCard();
    DeselectMultipleSelectedCards();
    // The flag is only lowered here. With keepPlayingDisabled false the cards are enabled, but the
    // hand accepts a play only if SetPlayingEnabled has allowed it.
    if (keepPlayingDisabled) isPlayingEnabled = false;
    EnsureCardsRegisteredForEvents();
    for (const auto& ref : uicards)
        if (UICard* c = ref.Get()) c->SetEnabledForPlaying(!keepPlayingDisabled);
}

void UICardLayout::EnsureCardsRegisteredForEvents() {
    if (!isSelectionEnabled) return;
    for (const auto& ref : uicards)
        if (UICard* c = ref.Get()) {
            c->cardEventListener = Engine::Ref<ICardEvents>(this);
            // Clears the view's own flag but not selectedCardIndex, so the selection has to be
            // dropped first, as ResetInteractionVisuals does.
            c->isSelected = false;
        }
}

void UICardLayout::SelectCard(const Card& card) {
    for (const auto& ref : uicards)
        if (UICard* c = ref.Get(); c && c->card && *c->card == card) {
            // Takes the same route as a touch, so the pause, a running drag and multi-selection
            // can refuse it; the answer is not passed on.
            OnWillSelectCard(*c);
            return;
        }
}

bool UICardLayout::HasCardSelected() const {
    return selectedCardIndex && *selectedCardIndex >= 0 && *selectedCardIndex < CardCount();
}

UICard& UICardLayout::SelectedCard() const {
    if (!selectedCardIndex) throw std::logic_error("no card selected");
    UICard* c = At(selectedCardIndex);
    if (!c) throw std::logic_error(Core::Format("selected is {0}", *selectedCardIndex));
    return *c;
}

void UICardLayout::DeselectSelectedCard() {
    if (UICard* c = HasCardSelected() ? At(selectedCardIndex) : nullptr) {
        c->isSelected = false;
        OnDeselectCard(*c);
        // OnDeselectCard has just made this card the drag candidate. It is taken back here,
        // otherwise DragCheck would select the card again and start dragging it.
        lastSelectedDragCardIndex.reset();
    }
    selectedCardIndex.reset();
}

void UICardLayout::DragSelectedCard() {
    if (UICard* c = HasCardSelected() ? At(selectedCardIndex) : nullptr) {
        // The selection stays set during the drag: OnDropCard plays it, and Ease spreads the
        // neighbours around it.
        draggedCardIndex = selectedCardIndex;
        c->isDragged = true;
    }
}

void UICardLayout::StopDraggingCard() {
    if (!draggedCardIndex) return;
    UICard* c = At(draggedCardIndex);
    // Cleared before the view is told, so a drop reported from inside StopDragging would find no
    // drag and play nothing.
    draggedCardIndex.reset();
    lastSelectedDragCardIndex.reset();
    if (c) c->StopDragging();
}

std::vector<UICard*> UICardLayout::GetSelectedCards() const {
    std::vector<UICard*> out;
    for (const auto& ref : uicards)
        if (UICard* c = ref.Get(); c && c->isSelected) out.push_back(c);
    return out;
}

void UICardLayout::DeselectMultipleSelectedCards() {
    for (UICard* c : GetSelectedCards()) {
        c->isSelected = false;
        OnDeselectCard(*c);
    }
    // Follows the loop because each OnDeselectCard call sets the candidate anew.
    lastSelectedDragCardIndex.reset();
    selectedCardIndex.reset();
}

void UICardLayout::ApplyMultiSelectionCardAvailability(const std::function<bool(const Card&)>& canInteract) {
    for (const auto& ref : uicards) {
        UICard* c = ref.Get();
        if (!c || !c->card) continue;
        const bool available = canInteract(*c->card);
        c->SetEnabledForPlaying(available);
        // Raised once for each card dropped, while the cards after it still await their check, so
        // a listener reading GetSelectedCards may see a selection that is still changing.
        if (c->isSelected && !available) {
            c->isSelected = false;
            onMultiSelectionChanged.Raise();
        }
    }
}

void UICardLayout::PlaySelectedCard() {
    if (isMultiSelectionEnabled || !isPlayingEnabled || !HasCardSelected() || !OnCardPlayed) return;
    UICard& card = SelectedCard();
    if (!card.isEnabledForPlaying()) return;
    // The scene may remove the card from this hand inside the call: nothing here runs after it.
    const auto play = OnCardPlayed;
    // Runs the copy, so the function stays alive even if the scene replaces OnCardPlayed during
    // the call.
    play(card);
}

// ---------------------------------------------------------------- card reports

bool UICardLayout::OnWillSelectCard(UICard& card) {
    if (!isSelectionEnabled || isMultiSelectionEnabled) return false;
    // The last card can be selected only while playing is enabled; a larger hand can be browsed
    // outside the player's turn too.
    if (CardCount() == 1 && !isPlayingEnabled) return false;
    if (draggedCardIndex || Now() < disableSelectionUntil) return false;
    DeselectSelectedCard();
    const int i = IndexOf(card);
    if (i >= 0) selectedCardIndex = i;
    else selectedCardIndex.reset();
    return true;
}

// The card put down becomes the drag candidate: unless a pointer release clears it first,
// DragCheck selects it again and begins the drag.
void UICardLayout::OnDeselectCard(UICard& card) {
    const int i = IndexOf(card);
    if (i >= 0) lastSelectedDragCardIndex = i;
    else lastSelectedDragCardIndex.reset();
    selectedCardIndex.reset();
}

void UICardLayout::OnDropCard(UICard&) {
    if (isMultiSelectionEnabled || !draggedCardIndex) return;
    // The drag ends whatever the checks below decide, so a refused card eases back into the fan.
    draggedCardIndex.reset();
    IPileTouchHandler* pile = Pile();
    if (!isPlayingEnabled || !HasCardSelected() || !OnCardPlayed || !pile) return;
    UICard& selected = SelectedCard();
    if (!selected.isEnabledForPlaying()) return;
    Engine::RectTransform* area = pile->pileAreaTransform();
    if (!area) return;
    Engine::Camera& camera = CanvasCamera(world());
    // The card's own position decides, not the pointer's, and it is projected with the same camera
    // that the area is tested with.
    const Vec2 screen = Engine::RectTransformUtility::WorldToScreenPoint(camera, selected.rectTransform().position());
    if (Engine::RectTransformUtility::RectangleContainsScreenPoint(*area, screen, camera)) PlaySelectedCard();
}

void UICardLayout::OnSwipePlayCard(UICard&) {
    if (!isMultiSelectionEnabled) PlaySelectedCard();
}

void UICardLayout::OnClickCard(UICard& card) {
    if (!isMultiSelectionEnabled || !card.isEnabledForPlaying()) return;
    // Multi-selection lives in the views' own flags; selectedCardIndex takes no part in it.
    card.isSelected = !card.isSelected;
    onMultiSelectionChanged.Raise();
}

int UICardLayout::SortCardsComparison(const UICard& x, const UICard& y) const {
    if (!x.card || !y.card) return x.card ? -1 : (y.card ? 1 : 0);
    auto key = [this](CardSuit s) {
        // A suit missing from the dictionary, or a missing dictionary, falls back to the enum's
        // number, which is then compared directly with the keys found.
        if (uicardsSortDict)
            if (auto it = uicardsSortDict->find(s); it != uicardsSortDict->end()) return it->second;
        return static_cast<int>(s);
    };
    const int kx = key(x.card->Suit), ky = key(y.card->Suit);
    if (kx != ky) return kx < ky ? -1 : 1;
    return Game::Common::CardComparison::CompareRanksDescending(*x.card, *y.card);
}

// ---------------------------------------------------------------- the frame

void UICardLayout::OnUpdate() {
    // Comes before Ease so that a drag begun in this frame already shapes this frame's targets.
    if (isSelectionEnabled) DragCheck();
    Ease(static_cast<float>(world().clock().DeltaTime()));
}

void UICardLayout::DragCheck() {
    const Engine::Input& in = world().input();
    // The cases exclude each other within a frame. A press makes the selected card the candidate,
    // a release drops the candidate and ends the drag, and a candidate that has lost its selection
    // outside the pause is selected again and dragged.
    if (in.PrimaryPointerPressedThisFrame() && selectedCardIndex) {
        lastSelectedDragCardIndex = selectedCardIndex;
    } else if (in.PrimaryPointerReleasedThisFrame() && lastSelectedDragCardIndex) {
        lastSelectedDragCardIndex.reset();
        StopDraggingCard();
    } else if (lastSelectedDragCardIndex && Now() >= disableSelectionUntil && !selectedCardIndex) {
        if (!At(lastSelectedDragCardIndex)) {
            lastSelectedDragCardIndex.reset();
            return;
        }
        selectedCardIndex = lastSelectedDragCardIndex;
        DragSelectedCard();
    }
}

void UICardLayout::Ease(float dt) {
    const UICardLayoutConfig& c = Config();
    // Capped at 1 so that a long frame lands on the target instead of passing it. At dt = 0.02 a
    // card covers 10% of the way sideways, 30% going up and 20% coming down.
    const float r = std::min(dt * 5, 1.0f), up = std::min(dt * 15, 1.0f), down = std::min(dt * 10, 1.0f);
    const float ra = std::max(r, 0.0f);
    const int n = CardCount();
    for (int i = 0; i < n; ++i) {
        UICard* card = uicards[static_cast<std::size_t>(i)].Get();
        if (!card) continue;
        Engine::RectTransform& rt = card->rectTransform();
        rt.SetSizeDelta(c.cardSize);
        // A flying card still gets its size above, but its pose belongs to the tween; easing it as
        // well would make the two fight.
        if (dealTweeningCards.count(card)) continue;
        const float phi = rt.localEulerAngles().z;
        int slot = i, count = n;
        if (draggedCardIndex) {
            // The other cards close up as a hand of n - 1. With place 1 of five dragged out, place
            // 3 takes slot 2 of four.
            count = n - 1;
            if (i > *draggedCardIndex) slot = i - 1;
        }
        FanPose target = GetFanLocalPose(slot, count);
        bool worldSpace = false;
        Vec3 from = rt.localPosition();
        // A deal target takes precedence over dragging, lifting and spreading.
        if (auto it = dealFanTargets.find(card); it != dealFanTargets.end()) {
            target = it->second;
        } else if (isPlayingEnabled && draggedCardIndex && i == *draggedCardIndex) {
            // Follows the pointer, turned away from the hand's pivot.
            Engine::Camera& camera = world().mainCamera();
            const Vec3 p = camera.ScreenToWorldPoint({world().input().pointerPosition(), 1.5f * camera.fieldOfView});
            const Vec3 pivot = rectTransform().position();
            // Adding 90 makes a card straight above the pivot upright: atan2 gives -90 there, and
            // the sum is 0.
            target = {{p.x, p.y}, std::atan2(pivot.y - p.y, pivot.x - p.x) * Engine::kRadToDeg + 90};
            // The pointer's target is in world coordinates, so the ease must start from the world
            // position and the result must be written back in that space.
            from = rt.position();
            worldSpace = true;
        } else {
            // The lift follows the card's current tilt, not its target's. With the default height
            // of 0.8, an upright card rises by (0, 0.8), one tilted 10 degrees by about (-0.14,
            // 0.79).
            const float liftX = -std::sin(phi * Engine::kDegToRad) * c.defaultCardHeight;
            const float liftY = std::cos(phi * Engine::kDegToRad) * c.defaultCardHeight;
            if (isMultiSelectionEnabled) {
                if (card->isSelected) target.localPos = target.localPos + Vec2{liftX, liftY};
            } else if (isSelectionEnabled) {
                if (selectedCardIndex && i == *selectedCardIndex) {
                    target.localPos = target.localPos + Vec2{liftX, liftY};
                } else if (draggedCardIndex && selectedCardIndex) {
                    // Neighbours move away from the selected place. With the defaults, the first
                    // card to its right has d = -1 and shifts by (3 - 1 + 0.5) * 1 = 2.5, the
                    // second by 3, the third by 1.5; farther cards keep their slots.
                    const int d = *selectedCardIndex - i;
                    if (std::abs(d) <= c.cardSpreadReach)
                        target.localPos.x -= (static_cast<float>(c.cardSpreadReach - std::abs(d)) + 0.5f) *
                                             c.cardSpreadFactor * static_cast<float>(d);
                }
            }
        }
        float x = from.x + r * (target.localPos.x - from.x);
        float y = from.y + (from.y < target.localPos.y ? up : down) * (target.localPos.y - from.y);
        const float turn = ShorterDelta(phi, target.localZRot);
        float angle = phi + ra * turn;
        // The ease only approaches its target; within a hair of it the card settles there, so that
        // a hand at rest stops changing (and being drawn again) instead of creeping for seconds.
        const float settle = kSettleFraction * std::max(c.cardSize.x, c.cardSize.y);
        // For the default size of 100 the position limit is 0.01. Both axes and the turn left
        // after this step must be close before any of them snaps.
        if (std::fabs(target.localPos.x - x) < settle && std::fabs(target.localPos.y - y) < settle &&
            std::fabs(turn * (1 - ra)) < kSettleDegrees) {
            x = target.localPos.x;
            y = target.localPos.y;
            // Keeps the angle on the near side of a full circle: from 355 toward -10 the turn is
            // -5 and the card settles at 350, the same direction.
            angle = phi + turn;
        }
        UICardExtensions::Reposition(*card, {x, y}, angle, !worldSpace);
    }
}

// ---------------------------------------------------------------- the game's hand

void ZorvaUICardLayout::SetTrumpSuit(std::optional<CardSuit> suit, bool sortHand) {
    trumpSuit = suit;
    // Without sorting, the new trump suit affects the order only at the next SortHand.
    if (sortHand) SortHand();
}

int ZorvaUICardLayout::SortCardsComparison(const UICard& x, const UICard& y) const {
    // Only the order within one suit changes here. Different suits and concealed views keep the
    // base order, so the trump suit does not move as a block because of this method.
    if (x.card && y.card && x.card->Suit == y.card->Suit) {
        if (*x.card == *y.card) return 0;
        return Game::Zorva::CardRanking::getRanking(trumpSuit, x.card->Suit).CompareCardRankings(*x.card, *y.card);
    }
    return UICardLayout::SortCardsComparison(x, y);
}

}  // namespace Velmo::Frontend

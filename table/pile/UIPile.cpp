/*
 * Lays played cards into the slots around the middle of the table and later flies them to the seat
 * that took them, handing the views back to the deck. Adding a card grows two parallel lists,
 * cards and seats, which the pops shorten together; a collection empties them first and then works
 * on its own copies. The pile, the deck or a card can disappear during a wait, so the coroutines
 * hold references and a cancellation token and look the objects up again afterwards. The game's
 * variant also records cards by slot and shows a public card that is kept out of those lists.
 */
#include "table/pile/UIPile.h"

#include <algorithm>
#include <stdexcept>

#include "app/state/GameAssets.h"
#include "engine/TweenShortcuts.h"
#include "engine/World.h"
#include "kit/Builder.h"
#include "table/hand/UICardLayout.h"
#include "ui/audio/Speakers.h"
#include "ui/widgets/LayoutFitters.h"

namespace Velmo::Frontend {

using Engine::Vec2;
using Engine::Vec3;

namespace {

// A wait that tells whether it ran out (true) or was cancelled (false).
Core::Task<bool> Wait(double seconds, Core::CancellationToken token) {
    // Cancellation is turned into a result so that callers can go on to put the cards away instead
    // of being unwound by the exception. Other exceptions still pass through.
    try {
        Core::Task<void> delay = Core::Delay(seconds, token);
        co_await delay;
    } catch (const Core::OperationCanceledException&) {
        co_return false;
    }
    co_return true;
}

// Spins the card once about z along the full path and sizes it, both tweened with the card as id.
void Highlight(UICard& card, bool winner, double spinSeconds, double growSeconds, double shrinkSeconds, Vec2 pileSize) {
    if (winner) {
        // The full turn is added to the current z angle, and FastBeyond360 makes the tween travel
        // it; a shortest-path rotation would see equal angles and not move.
        const Vec3 e = card.rectTransform().localEulerAngles();
        Engine::Tweens::LocalRotate(card.rectTransform(), {e.x, e.y, e.z + 360}, spinSeconds, Engine::RotateMode::FastBeyond360)
            .SetEase(Engine::Ease::OutBack)
            .SetId(&card);
        // Sizes are relative to the size passed in: from 192 the winner grows to 268.8 and the
        // others shrink to 172.8.
        UICardExtensions::DoScale(card, pileSize * 1.4f, growSeconds);
    } else {
        UICardExtensions::DoScale(card, pileSize * 0.9f, shrinkSeconds);
    }
}

// The flight of one collected card to its taker; the view is pooled once it has faded out.
Core::Task<void> FlyOut(Engine::Ref<UICard> card, Engine::Vec3 target, Engine::Ref<UIDeck> deck, double startDelay,
                        double flightSeconds, Core::CancellationToken token) {
    Core::Task<bool> wait = Wait(startDelay, token);
    const bool ran = co_await wait;
    // The card is looked up only after the wait, because its view may have been destroyed while
    // this flight was waiting for its turn.
    UICard* c = card.Get();
    if (!ran) {
        if (c) {
            // Running tweens are stopped before pooling, so that they cannot go on changing a view
            // that the deck may already have handed out again.
            c->KillTweens();
            UIPile::HideAndResetCard(deck.Get(), c);
        }
        co_return;
    }
    if (!c) co_return;
    if (GameAssets::SFX) Speakers::Play(GameAssets::SFX->cardDeal, AudioKind::SFX);
    // The target is a world position, so the card can stay under its slot while it flies. The
    // coroutine ends once the tweens are started; pooling is left to the fade's completion
    // callback.
    Engine::Tweens::Move(c->rectTransform(), target, flightSeconds).SetEase(Engine::Ease::InOutSine).SetId(c);
    UICardExtensions::DoScale(*c, {0, 0}, flightSeconds);
    UICardExtensions::DoFadeOut(*c, false).OnComplete([card, deck] { UIPile::HideAndResetCard(deck.Get(), card.Get()); });
}

// Picks the world position to fly to: the hand for the local seat, the panel for other seats, and
// the seat's own node as the last resort. A local seat without a hand falls through to the panel.
Vec3 CollectTarget(const IPileSeat& seat) {
    if (seat.IsLocalSeat())
        if (UICardLayout* hand = seat.SeatCardLayout()) return hand->rectTransform().position();
    if (Engine::Node* panel = seat.SeatPanelImage()) return panel->rect().position();
    return seat.SeatNode().rect().position();
}

}  // namespace

// ---------------------------------------------------------------- UIPile

void UIPile::OnCreate() {
    // Slot positions are scaled in place, so this must run once per pile; a second run would scale
    // them again. With a factor of 0.8 the card size becomes 153.6 and a slot at x 170 moves to
    // 136.
    scale_ = AspectCanvasScaler::DeviceSpecificScale();
    _pileCardSize = DefaultPileCardSize * scale_;
    for (const auto& h : cardRoots)
        if (Engine::Node* root = h.Get()) root->rect().SetLocalPosition(root->rect().localPosition() * scale_);
}

void UIPile::OnTeardown() {
    // Only the latest animated play-in is held here, since each animated AddCard overwrites the
    // handle.
    if (_tweener.IsValid()) _tweener.Kill();
    Element::OnTeardown();
}

// Gives null both for an index out of range and for a slot whose node has been destroyed, so
// callers need a single check.
Engine::Node* UIPile::SlotRoot(int index) const {
    if (index < 0 || index >= static_cast<int>(cardRoots.size())) return nullptr;
    return cardRoots[static_cast<std::size_t>(index)].Get();
}

void UIPile::PlaySound(bool pileEat) {
    if (!GameAssets::SFX) return;
    Speakers::Play(pileEat ? GameAssets::SFX->pileEat : GameAssets::SFX->cardDeal, AudioKind::SFX);
}

void UIPile::LayInSlot(UICard& card, Engine::Node& root) const {
    // The world pose is not kept, because position, angles and size are set afresh relative to the
    // slot.
    card.node().SetParent(&root, false);
    card.rectTransform().SetLocalPosition({0, 0, 0});
    card.rectTransform().SetLocalEulerAngles({cardTilt, 0, root.rect().localEulerAngles().z});
    card.rectTransform().SetSizeDelta(_pileCardSize * scale_);
}

void UIPile::AddCard(UICard& uicard, IPileSeat& uiplayer, int centerPlayerIndex, bool animated) {
    const int slots = static_cast<int>(cardRoots.size());
    if (slots == 0) throw std::logic_error("The pile has no card slots");
    // Card and seat are appended together; the winner search and the pops rely on equal indexes in
    // both lists.
    cards.emplace_back(&uicard);
    players.push_back(&uiplayer);
    // Rotates seat numbers so that the centre player gets slot 0. With 4 slots and centre 3, seat
    // 3 gives 0 and seat 0 gives (0 + 4 - 3) % 4 = 1. The second modulo keeps the result in range
    // when the first is negative: seat 0 with centre 6 gives -2, then 2.
    translatedIndex = ((uiplayer.PileSeatIndex() + slots - centerPlayerIndex) % slots + slots) % slots;
    Engine::Node* root = SlotRoot(translatedIndex);
    if (!root) throw std::logic_error("A card slot of the pile is gone");
    if (!animated) {
        uicard.FlipImmediately(true);
        LayInSlot(uicard, *root);
    } else {
        _tweener = AnimatePlayerCard(*root, uiplayer, uicard, scale_);
    }
}

Engine::Tween UIPile::AnimatePlayerCard(Engine::Node& cardParent, IPileSeat& uiplayer, UICard& uicard, float scaleModifier) {
    const Vec2 size = _pileCardSize * scaleModifier;
    // The local player's card is played without a flip, while a card from another seat is turned
    // over on its way in.
    if (uiplayer.IsLocalSeat()) return UICardExtensions::PlayIntoPile(uicard, cardParent, {0, 0, 0}, size);
    return UICardExtensions::FlipAndPlayIntoPile(uicard, cardParent, {0, 0, 0}, size, true);
}

// Throws when the pile is empty and also when the last card's view has been destroyed, whereas
// LastPlayer checks only for an empty list.
UICard& UIPile::LastCard() const {
    UICard* c = cards.empty() ? nullptr : cards.back().Get();
    if (!c) throw std::logic_error("The pile holds no card");
    return *c;
}

IPileSeat& UIPile::LastPlayer() const {
    if (players.empty()) throw std::logic_error("The pile holds no card");
    return *players.back();
}

bool UIPile::HasPlayerPlayed(const IPileSeat& uiplayer) const {
    return std::find(players.begin(), players.end(), &uiplayer) != players.end();
}

// Forgets the latest card and its seat, and does nothing on an empty pile. The view is neither
// hidden nor pooled here; that stays with the caller.
void UIPile::PopLastPlay() {
    if (cards.empty()) return;
    cards.pop_back();
    players.pop_back();
}

// Views already destroyed are left out, so the result can be shorter than the number of plays. The
// pointers are raw: a caller that waits must turn them into references first, as the collection
// does.
std::vector<UICard*> UIPile::PopAllCards() {
    std::vector<UICard*> out;
    for (const auto& ref : cards)
        if (UICard* c = ref.Get()) out.push_back(c);
    cards.clear();
    players.clear();
    return out;
}

Engine::RectTransform* UIPile::pileAreaTransform() {
    Engine::Node* area = playArea.Get();
    return area ? &area->rect() : nullptr;
}

void UIPile::OnPointerClick(Engine::PointerEventData&) { onPileTouched.Raise(); }

// A null card is ignored, and with a null deck the card is hidden but not pooled. The colour is
// reset before pooling so that the next use of the view does not inherit a tint.
void UIPile::HideAndResetCard(UIDeck* deck, UICard* uic) {
    if (!uic) return;
    uic->node().SetActive(false);
    uic->SetColor(Engine::Color::White());
    if (deck) deck->PoolCard(*uic);
}

Core::Task<void> UIPile::HighlightWinnerThenAnimateCardsOut(IPileSeat* targetPlayer, bool animated,
                                                            double collectCardsAfterSeconds, UIDeck& deck) {
    // Token and deck reference are taken before the first wait, while the pile is certain to
    // exist.
    const Core::CancellationToken token = CancellationToken();
    Engine::Ref<UIDeck> deckRef(&deck);
    // The winner must be found before PopAllCards, which clears the seat list. If no seat matches,
    // the index stays -1 and every card gets the smaller, non-winning highlight.
    int winner = -1;
    for (std::size_t i = 0; i < players.size(); ++i)
        if (players[i] == targetPlayer) winner = static_cast<int>(i);
    std::vector<UICard*> taken = PopAllCards();
    if (taken.empty()) co_return;
    PlaySound(true);
    // A negative delay counts as zero, and zero skips the highlight and goes straight to the
    // flight.
    const double t = std::max(collectCardsAfterSeconds, 0.0);
    if (animated && t > 0) {
        // Each highlight tween is capped by the wait so that it is over before the flight starts:
        // with a wait of 0.35 s the spin and the growth take 0.35 s and the shrinking 0.3 s.
        for (std::size_t i = 0; i < taken.size(); ++i)
            Highlight(*taken[i], static_cast<int>(i) == winner, std::min(t, 0.5), std::min(t, 0.4), std::min(t, 0.3),
                      _pileCardSize);
        // From here on the pile may be gone: only the tokens, the references and the copies are used.
        std::vector<Engine::Ref<UICard>> refs(taken.begin(), taken.end());
        Core::Task<bool> wait = Wait(t, token);
        // After a cancelled wait the cards are still handed on, but unanimated, so CollectOut
        // pools them at once.
        if (!co_await wait) animated = false;
        taken.clear();
        for (const auto& r : refs)
            if (UICard* c = r.Get()) taken.push_back(c);
    }
    UIDeck* pool = deckRef.Get();
    if (!pool) co_return;
    // The seat is a plain pointer, so it is followed only while the token is not cancelled.
    const Vec3 target = targetPlayer && !token.IsCancellationRequested() ? CollectTarget(*targetPlayer) : Vec3{};
    Core::Task<void> out = CollectOut(deckRef, std::move(taken), target, animated, token);
    co_await out;
}

// The target and token are read here, at the call, so the task it returns no longer needs the pile
// or the seat.
Core::Task<void> UIPile::AnimateCardsOut(UIDeck& deck, std::vector<UICard*> outCards, IPileSeat* targetPlayer, bool animated) {
    const Vec3 target = targetPlayer ? CollectTarget(*targetPlayer) : Vec3{};
    return CollectOut(Engine::Ref<UIDeck>(&deck), std::move(outCards), target, animated, CancellationToken());
}

Core::Task<void> UIPile::CollectOut(Engine::Ref<UIDeck> deck, std::vector<UICard*> outCards, Vec3 target, bool animated,
                                    Core::CancellationToken token) {
    // Without animation, or when already cancelled, the views go back to the deck immediately and
    // no flight is started.
    if (!animated || token.IsCancellationRequested()) {
        for (UICard* c : outCards) HideAndResetCard(deck.Get(), c);
        co_return;
    }
    std::vector<Engine::Ref<UICard>> refs(outCards.begin(), outCards.end());
    // The flights run side by side, each starting 0.15 s after the one before, and check the token
    // themselves.
    for (std::size_t i = 0; i < refs.size(); ++i)
        Core::FireAndForget(FlyOut(refs[i], target, deck, static_cast<double>(i) * CollectStagger, CollectFlightSeconds, token),
                            "collected card flight");
    // This check must come before the subtraction below: size() is unsigned, so 0 - 1 would wrap
    // round to an enormous wait.
    if (refs.empty()) co_return;
    // Covers the last card's start delay plus its flight: four cards take 3 × 0.15 + 0.8 = 1.25 s.
    const double total = static_cast<double>(refs.size() - 1) * CollectStagger + CollectFlightSeconds;
    Core::Task<bool> wait = Wait(total, token);
    if (!co_await wait) {
        for (const auto& r : refs)
            if (UICard* c = r.Get()) {
                c->KillTweens();
                HideAndResetCard(deck.Get(), c);
            }
    }
}

// ---------------------------------------------------------------- ZorvaUIPile

void ZorvaUIPile::AddCard(UICard& uicard, IPileSeat& uiplayer, int centerPlayerIndex, bool animated) {
    // The base call comes first because it computes translatedIndex, the key of the slot record.
    // The base method is not virtual, so a call through a UIPile reference would not fill that
    // record.
    UIPile::AddCard(uicard, uiplayer, centerPlayerIndex, animated);
    if (translatedIndex >= 0 && translatedIndex < 4) _arrangedCardsArray[static_cast<std::size_t>(translatedIndex)] = &uicard;
}

// Indexes are slots, not the order of play. An entry is null when no card is recorded for that
// slot or its view is gone.
std::array<UICard*, 4> ZorvaUIPile::GetCardsInLocalSeatingOrder() const {
    std::array<UICard*, 4> out{};
    for (std::size_t i = 0; i < 4; ++i) out[i] = _arrangedCardsArray[i].Get();
    return out;
}

std::vector<UICard*> ZorvaUIPile::PopAllCards() {
    auto out = UIPile::PopAllCards();
    // Clears the slot record along with the lists. The override is also reached when the base
    // class collects a trick, because it pops through this virtual method.
    _arrangedCardsArray = {};
    return out;
}

CardSuit ZorvaUIPile::GetPublicCardSuit() const {
    const UICard* c = _publicCard.Get();
    // Also throws when the view exists but carries no card data.
    if (!c || !c->card) throw std::logic_error("No public card is shown");
    return c->card->Suit;
}

UICard& ZorvaUIPile::ShowPublicCard(UICard& card) {
    Engine::Node* root = SlotRoot(PublicCardRootIndex);
    if (!root) throw std::logic_error("The pile has no slot for the public card");
    // Set only after the slot check, so a throw leaves the previous public card in place. The card
    // is not added to the played cards, so HasPlays and PopAllCards do not see it.
    _publicCard = &card;
    card.FlipImmediately(true);
    card.rectTransform().SetLocalScale({1, 1, 1});
    LayInSlot(card, *root);
    return card;
}

Core::Task<void> ZorvaUIPile::ShowPublicCardAnimated(UICard& card, double durationSeconds) {
    Engine::Node* root = SlotRoot(PublicCardRootIndex);
    if (!root) throw std::logic_error("The pile has no slot for the public card");
    const Core::CancellationToken token = CancellationToken();
    _publicCard = &card;
    card.FlipImmediately(true);
    Engine::RectTransform& rt = card.rectTransform();
    rt.SetLocalScale({1, 1, 1});
    // The world pose is kept here, unlike in LayInSlot, so the tweens start from where the card is
    // now and end in the same pose that LayInSlot sets directly.
    card.node().SetParent(root, true);
    Engine::Tweens::LocalMove(rt, {0, 0, 0}, durationSeconds).SetEase(Engine::Ease::OutCubic).SetId(&card);
    Engine::Tweens::LocalRotate(rt, {cardTilt, 0, root->rect().localEulerAngles().z}, durationSeconds)
        .SetEase(Engine::Ease::OutCubic)
        .SetId(&card);
    UICardExtensions::DoScale(card, _pileCardSize * scale_, durationSeconds).SetEase(Engine::Ease::OutCubic);
    PlaySound(false);
    // The result is ignored because nothing follows the wait; a cancellation merely ends the task
    // early.
    Core::Task<bool> wait = Wait(durationSeconds, token);
    co_await wait;
}

Vec3 ZorvaUIPile::GetPublicCardFlyTarget(const IPileSeat& targetPlayer) {
    // The hand is preferred for any seat here, while the trick's cards use it only for the local
    // one.
    if (UICardLayout* hand = targetPlayer.SeatCardLayout()) {
        Vec3 centre;
        hand->TryGetCardsWorldCenter(centre);  // the hand's own position when it is empty
        return centre;
    }
    if (Engine::Node* panel = targetPlayer.SeatPanelImage()) return panel->rect().position();
    return targetPlayer.SeatNode().rect().position();
}

Core::Task<void> ZorvaUIPile::HidePublicCard(IPileSeat* targetPlayer, bool playerWonCard, bool animated,
                                             double collectCardsAfterSeconds, double flyLeadInSeconds,
                                             double flyDurationSeconds) {
    Engine::Ref<UICard> card = _publicCard;
    // Cleared before any wait, so publicCard() is empty at once, a second call does nothing, and a
    // new public card can be shown while this one is still flying.
    _publicCard = {};
    UICard* c = card.Get();
    if (!c) co_return;
    const Core::CancellationToken token = CancellationToken();
    Highlight(*c, playerWonCard, 0.5, 0.4, 0.3, _pileCardSize);
    Engine::NodeHandle area = playArea;
    // The pile itself is not touched after the first wait: it may be gone by then.
    bool alive = true;
    if (animated) {
        Core::Task<bool> wait = Wait(collectCardsAfterSeconds, token);
        alive = co_await wait;
    }
    if (!animated || !alive) {
        if (UICard* v = card.Get()) v->node().Destroy();
        co_return;
    }
    Core::Task<bool> leadIn = Wait(flyLeadInSeconds, token);
    alive = co_await leadIn;
    // Looked up again, since the card may have been destroyed during either wait.
    c = card.Get();
    if (!c) co_return;
    // The seat is used only past this point, once it is known to be given and the wait was not
    // cancelled. Without a receiver the card disappears after the highlight and both waits.
    if (!alive || !targetPlayer) {
        c->node().Destroy();
        co_return;
    }
    PlaySound(false);
    UICardLayout* hand = targetPlayer->SeatCardLayout();
    // The card takes the side the receiver's hand is showing; for a seat without a hand false is
    // passed.
    c->FlipImmediately(hand && hand->IsDisplayedFaceUp());
    // Moved to the drop area with its world pose kept and then made the last sibling, so it does
    // not jump and is drawn over the slots there.
    if (Engine::Node* a = area.Get()) c->node().SetParent(a, true);
    c->node().SetAsLastSibling();
    const Vec3 target = GetPublicCardFlyTarget(*targetPlayer);
    const Vec2 size = hand ? hand->GetCardSize() : c->rectTransform().sizeDelta();
    Engine::Tween move =
        Engine::Tweens::Move(c->rectTransform(), target, flyDurationSeconds).SetEase(Engine::Ease::InOutSine).SetId(c);
    UICardExtensions::DoScale(*c, size, flyDurationSeconds).SetEase(Engine::Ease::OutCubic);
    // The fade begins at 65% of the flight, for example 0.52 s into one of 0.8 s, so the card
    // stays visible for most of the way. The callback holds a reference because the card may be
    // gone by then.
    c->world()
        .tweens()
        .DelayedCall(0.65 * flyDurationSeconds, [card] {
            if (UICard* v = card.Get()) UICardExtensions::DoFade(*v, 0);
        }, false)
        .SetId(c)
        .SetTarget(c->node(), c);
    Core::Task<void> landed = move.AwaitCompletion();
    co_await landed;
    // The public card's view is destroyed, not pooled: the scene deals the real card separately.
    if (UICard* v = card.Get()) v->node().Destroy();
}

// Puts the view back in the pool instead of destroying it as HidePublicCard does, and empties the
// slot record too. Without a public card nothing changes, the slot record included.
void ZorvaUIPile::ReturnPublicCardToDeck(UIDeck& deck) {
    UICard* c = _publicCard.Get();
    if (!c) return;
    deck.PoolCard(*c);
    _publicCard = {};
    _arrangedCardsArray = {};
}

// ---------------------------------------------------------------- template

Engine::Node& BuildZorvaPile(Engine::World& world, Engine::Node* parent) {
    Kit::B root = Kit::At(world, "Pile", parent).Pos({0, 80}).Size({760, 520});
    ZorvaUIPile& pile = root.Add<ZorvaUIPile>();
    // The drop area catches rays (and taps) but draws nothing.
    Kit::B area = root.Child("PlayArea").Stretch();
    Kit::Image(area, {.color = Engine::Color::Clear()});
    pile.playArea = area.node().Handle();
    // The order of this array defines the slot numbers that AddCard computes: with centre 1, seat
    // 2 gets (2 + 4 - 1) % 4 = 1 and lands at {170, 0}. Entry 2 also holds the public card, so
    // reordering affects both.
    const Vec2 slots[4] = {{0, -105}, {170, 0}, {0, 105}, {-170, 0}};
    for (int i = 0; i < 4; ++i) {
        Kit::B slot = area.Child("Slot" + std::to_string(i)).Pos(slots[i]).Size({10, 10});
        pile.cardRoots.push_back(slot.node().Handle());
    }
    return root;
}

}  // namespace Velmo::Frontend

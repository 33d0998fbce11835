/*
 * Carries card views from the deck's pool through the deal stack to the hands and the pile, and
 * back again. Deal hands the table to ZorvaTableDealer, which works through the IZorvaDealTable
 * methods defined here. Phase 1 builds a stack of leftovers, public card and queued cards; phase 2
 * reuses those leftovers for the remaining cards. The stack lists, the waiting public card and the
 * face of the local hand are shared between the steps, so phase 1 has to come before phase 2.
 */
#include "table/game/ZorvaTable.h"

#include <algorithm>

#include "app/state/GameAssets.h"
#include "table/widgets/PreviousRoundCards.h"
#include "ui/audio/Speakers.h"

namespace Velmo::Frontend {

using namespace Game::Zorva;
using Game::Common::Card;

// ---- the deal

UICard& ZorvaTable::ViewFor(int seat, int handIndex) {
    // Only the local player's cards that exist at this index get a face. Another seat, or an index
    // past the local hand, gets a blank view.
    UIDeck& deck = *parts_.deck;
    const ZorvaPlayer& player = game_.Players()[seat];
    if (player.isLocal() && handIndex >= 0 && handIndex < static_cast<int>(player.cards.size()))
        return deck.GetCard(player.cards[static_cast<std::size_t>(handIndex)]);
    return deck.GetCard(std::nullopt);
}

Engine::Vec3 ZorvaTable::DealOrigin() const {
    // The stack lies at the dealer's seat, else at the pile, else at the zero point.
    const ZorvaPlayer* dealer = game_.Players().Dealer;
    if (ZorvaUIPlayer* seat = dealer ? Seat(dealer->seatingIndex) : nullptr) return seat->GetDealOriginWorldPosition();
    if (auto* pile = parts_.pile.Get()) return pile->rectTransform().position();
    return {};
}

// The stack's cards have the size of the hand facing the local seat.
Engine::Vec2 ZorvaTable::DealStackCardSize() const {
    const int count = SeatCount();
    // With four seats and the local seat at 3, the opposite seat is (3 + 2) % 4 = 1. Below three
    // seats, seat 0 is used, and without a local player seat 2.
    const int opposite = count < 3 ? 0 : LocalPlayer() ? (LocalSeat() + count / 2) % count : 2;
    if (const UICardLayout* hand = HandOf(opposite)) return hand->GetCardSize();
    return {77.4f, 98.22f};
}

// Each card lies a thin step above and beside the one below it (depth 0 at the bottom).
void ZorvaTable::Stack(UICard& view, Engine::Vec3 origin, Engine::Vec2 size) {
    Engine::Node* root = parts_.dealStack.Get();
    if (root) view.node().SetParent(root, true);
    view.node().SetAsLastSibling();
    view.FlipImmediately(false, true);
    Engine::RectTransform& rt = view.rectTransform();
    rt.SetSizeDelta(size);
    rt.SetLocalScale({0.2f, 0.2f, 0.2f});
    rt.SetLocalEulerAngles({0, 0, 0});
    // The world position is set first, so the local position read below is the origin seen from
    // the stack's node.
    rt.SetPosition(origin);
    // Counted after the card has joined the node. A card that joins two others has depth 2 and is
    // moved by 2 * 0.4 = 0.8 on both axes. Without a stack node the depth stays 0.
    const float depth = root ? static_cast<float>(root->children().size() - 1) : 0.f;
    const Engine::Vec3 at = rt.localPosition();
    rt.SetLocalPosition({at.x + depth * DealStackOffsetPixels, at.y + depth * DealStackOffsetPixels, at.z});
    view.node().SetActive(true);
}

void ZorvaTable::BuildPhase1Stack(const std::vector<ZorvaDealEntry>& queue, int leftovers) {
    ReturnStackToPool();
    UIDeck& deck = *parts_.deck;
    const Engine::Vec3 origin = DealOrigin();
    const Engine::Vec2 size = DealStackCardSize();
    // Built from the bottom up: leftovers for phase 2 first, then the public card, then the cards
    // to deal now, which must lie on top.
    for (int i = 0; i < leftovers; ++i) {
        UICard& v = deck.GetCard(std::nullopt);
        Stack(v, origin, size);
        leftovers_.emplace_back(&v);
    }
    if (const auto pub = game_.publicCard()) {
        UICard& v = deck.GetCard(*pub);
        Stack(v, origin, size);
        stackPublic_ = &v;
    }
    // Runs backwards because cards leave from the end of stack_. A queue of A, B, C is stacked as
    // C, B, A, so A is dealt first.
    for (auto it = queue.rbegin(); it != queue.rend(); ++it) {
        UICard& v = ViewFor(it->seat, it->handIndex);
        Stack(v, origin, size);
        stack_.emplace_back(&v);
    }
}

bool ZorvaTable::BuildPhase2Stack(int count) {
    const Engine::Vec3 origin = DealOrigin();
    const Engine::Vec2 size = DealStackCardSize();
    stack_.clear();
    // The leftovers of phase 1 are reused only if their number fits and each view still exists.
    // With 12 wanted and 11 left, the 11 go back to the pool and 12 blank views are taken.
    const bool restack = static_cast<int>(leftovers_.size()) == count &&
                         std::all_of(leftovers_.begin(), leftovers_.end(), [](const auto& v) { return v.Get() != nullptr; });
    if (!restack) {
        ReturnStackToPool();
        for (int i = 0; i < count; ++i) leftovers_.emplace_back(&parts_.deck->GetCard(std::nullopt));
    }
    for (const auto& v : leftovers_) Stack(*v, origin, size);
    // Dealt from the top: the first card to leave is the last stacked.
    stack_ = std::move(leftovers_);
    // A vector that has been moved from has no guaranteed content, so it is emptied explicitly.
    leftovers_.clear();
    // True means the stack had to be made from new views, false that the leftovers were used.
    return !restack;
}

void ZorvaTable::DealNextFromStack(const ZorvaDealEntry& entry, int finalHandCount, float flightSeconds) {
    UICardLayout* hand = HandOf(entry.seat);
    UICard* view = nullptr;
    // Handles whose view is gone are passed over until a live card turns up or the stack is empty.
    while (!view && !stack_.empty()) {
        view = stack_.back().Get();
        stack_.pop_back();
    }
    // A card without a hand to go to returns to the pool, so it does not stay behind on the table.
    if (!hand) {
        if (view) parts_.deck->PoolCard(*view);
        return;
    }
    if (!view) view = &parts_.deck->GetCard(std::nullopt);
    const ZorvaPlayer& player = game_.Players()[entry.seat];
    // Phase 2 binds the blank stack view to the local seat's real card.
    if (player.isLocal() && entry.handIndex < static_cast<int>(player.cards.size())) {
        const Card& card = player.cards[static_cast<std::size_t>(entry.handIndex)];
        // A view that already shows the right card, as in phase 1, is not set again.
        if (!view->card || *view->card != card) view->SetCard(card, parts_.deck->GetCardSprite(card));
    }
    view->rectTransform().SetLocalScale({0.2f, 0.2f, 0.2f});
    // The first five arrive face down (the bidding reveals the local hand); the rest follow the face
    // of their hand. Other seats never show a face.
    const bool faceUp = player.isLocal() && entry.handIndex >= 5 && localHandFaceUp_;
    // The card count is read before the card joins, so it is the new card's place in the fan: 0
    // for an empty hand. The final count lets the hand aim at the finished fan from the start.
    hand->AddCardForDeal(*view, faceUp, hand->CardCount(), finalHandCount, flightSeconds);
}

void ZorvaTable::ReturnStackToPool() {
    UIDeck* deck = parts_.deck.Get();
    // Takes both lists but not the waiting public card, which ReturnAllTableCardsToDeck pools
    // itself.
    for (auto* list : {&stack_, &leftovers_}) {
        if (deck)
            for (const auto& v : *list)
                if (UICard* c = v.Get()) deck->PoolCard(*c);
        list->clear();
    }
}

Core::Task<void> ZorvaTable::ShowPublicCardAnimated(float seconds) {
    UICard* view = stackPublic_.Get();
    // The handle is given up before the wait, so a clearing of the table during the animation does
    // not pool the view through this member as well.
    stackPublic_ = {};
    ZorvaUIPile* pile = parts_.pile.Get();
    if (!pile) co_return;
    // Without a view from the stack the card is put on the pile with no flight.
    if (!view) {
        ShowPublicCard();
        co_return;
    }
    co_await pile->ShowPublicCardAnimated(*view, seconds);
}

void ZorvaTable::ShowPublicCard() {
    ZorvaUIPile* pile = parts_.pile.Get();
    const auto pub = game_.publicCard();
    if (!pile || !pub) return;
    UICard* view = stackPublic_.Get();
    stackPublic_ = {};
    // The pile already shows its public card, so a second view would be a duplicate and goes back
    // to the pool.
    if (pile->publicCard()) {
        if (view) parts_.deck->PoolCard(*view);
        return;
    }
    if (!view) view = &parts_.deck->GetCard(*pub);
    view->FlipImmediately(true, true);
    pile->ShowPublicCard(*view);
}

Core::Task<void> ZorvaTable::HidePublicCard(int receiverSeat, bool animated, float collectSeconds, float leadInSeconds,
                                            float flyOutSeconds) {
    ZorvaUIPile* pile = parts_.pile.Get();
    ZorvaUIPlayer* receiver = Seat(receiverSeat);
    // Nothing to collect, so the caller's wait ends at once.
    if (!pile || !pile->publicCard()) co_return;
    co_await pile->HidePublicCard(receiver, true, animated, collectSeconds, leadInSeconds, flyOutSeconds);
}

void ZorvaTable::AddReceivedPublicCard(int receiverSeat) {
    UICardLayout* hand = HandOf(receiverSeat);
    if (!hand) return;
    const ZorvaPlayer& player = game_.Players()[receiverSeat];
    // The public card follows the five cards of the first deal, so it is at index 5. The local
    // seat gets its face only if its hand already holds that sixth card; otherwise the view is
    // blank.
    UICard& view = ViewFor(receiverSeat, 5);
    hand->AddCard(view, player.isLocal() && localHandFaceUp_);
}

void ZorvaTable::LockExistingCardsToFinalFan(int seat, int finalHandCount, float flightSeconds) {
    if (UICardLayout* hand = HandOf(seat)) hand->LockExistingCardsToFinalFan(finalHandCount, flightSeconds);
}

void ZorvaTable::ClearDealFanTargets() {
    for (int s = 0; s < SeatCount(); ++s)
        if (UICardLayout* hand = HandOf(s)) hand->ClearDealFanTargets();
}

void ZorvaTable::AddCardsAtOnce(int seat, int from, int to) {
    UICardLayout* hand = HandOf(seat);
    if (!hand || from >= to) return;
    // The range runs from `from` up to but not including `to`. Cards 0 to 4 arrive face down even
    // for the local seat, while a batch from 5 to 8 follows the face its hand is turned to.
    const bool faceUp = game_.Players()[seat].isLocal() && from > 0 && localHandFaceUp_;
    std::vector<UICard*> views;
    for (int i = from; i < to; ++i) views.push_back(&ViewFor(seat, i));
    hand->AddCards(views, faceUp, faceUp);
}

void ZorvaTable::ReturnAllTableCardsToDeck() {
    // Reset even when there is no deck, since the next hand's first cards arrive face down.
    localHandFaceUp_ = false;
    UIDeck* deck = parts_.deck.Get();
    if (!deck) return;
    ReturnStackToPool();
    if (UICard* v = stackPublic_.Get()) deck->PoolCard(*v);
    stackPublic_ = {};
    for (int s = 0; s < SeatCount(); ++s)
        if (UICardLayout* hand = HandOf(s)) deck->PoolCards(hand->PopAllCards());
    // The pile keeps the public card apart from the played cards, so it is returned in a step of
    // its own.
    if (ZorvaUIPile* pile = parts_.pile.Get()) {
        deck->PoolCards(pile->PopAllCards());
        pile->ReturnPublicCardToDeck(*deck);
    }
}

void ZorvaTable::RefreshDealerIndicators() {
    // Between hands and after the game no seat deals.
    const ZorvaGameState state = game_.state();
    const bool between = state == ZorvaGameState::RoundEnded || state == ZorvaGameState::StartingNewHand || state == ZorvaGameState::GameOver;
    const ZorvaPlayer* dealer = between ? nullptr : game_.Players().Dealer;
    // Each seat is set, not just the dealer's, so the mark also leaves the previous dealer.
    for (int s = 0; s < SeatCount(); ++s)
        if (ZorvaUIPlayer* seat = Seat(s)) seat->SetDealerIndicatorVisible(dealer && dealer->seatingIndex == s);
}

void ZorvaTable::PlayDealSound() {
    if (animated_ && GameAssets::SFX) Speakers::Play(GameAssets::SFX->cardDeal, AudioKind::SFX);
}

int ZorvaTable::FinalHandCount(int seat) const {
    const ZorvaPlayer& player = game_.Players()[seat];
    // The local seat counts the cards its player holds at this moment; the other seats are laid
    // out for a full hand of 8.
    return player.isLocal() ? static_cast<int>(player.cards.size()) : 8;
}

Core::Task<void> ZorvaTable::Deal(bool phase1, int seat) {
    // The token is a local copy, so it can still be asked after the wait without touching the
    // table.
    const Core::CancellationToken token = cancel_.Token();
    // Restoring a saved game replays its deals at once.
    const bool animated = animated_ && !(engine_ && engine_->isReverting());
    // Phase 1 opens a new hand, so the previous trick, the declarations and the Ikka button of the
    // last one are cleared before the first card moves.
    if (phase1) {
        if (auto* previous = parts_.previousRound.Get()) previous->Show(false);
        HideAllDeclaredProjects();
        winningProjectPlayerIndex_.reset();
        winningProjectRevealedSeats_.clear();
        declarationsShown_.clear();
        HideIkkaHud();
        co_await ZorvaTableDealer::DealPhase1(*this, seat, game_.playTimers(), animated, token);
    } else {
        co_await ZorvaTableDealer::DealPhase2(*this, seat, game_.playTimers(), animated, token);
    }
    // A cancelled deal leaves without using members, as the table may be detached or gone by now.
    // Otherwise the dealer mark and header are brought up to the state after the deal.
    if (token.IsCancellationRequested()) co_return;
    RefreshDealerIndicators();
    RefreshHeader(false);
}

}  // namespace Velmo::Frontend

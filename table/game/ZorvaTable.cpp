#include "table/game/ZorvaTable.h"

#include <algorithm>

#include "app/state/GameAssets.h"
#include "app/state/GameItemCatalog.h"
#include "app/state/GameItemContent.h"
#include "app/state/GameServices.h"
#include "app/state/UserState.h"
#include "core/Format.h"
#include "core/Log.h"
#include "table/turns/ZorvaTurnViews.h"
#include "table/scene/TableTemplates.h"
#include "table/widgets/PreviousRoundCards.h"
#include "table/widgets/ZorvaIkkaHud.h"
#include "table/widgets/ZorvaRoundScoreIndicator.h"
#include "ui/audio/Speakers.h"
#include "ui/text/Language.h"
#include "ui/views/Scene.h"
#include "ui/views/View.h"

namespace Velmo::Frontend {

using namespace Game::Zorva;
using Game::Common::Card;
using Game::Common::CardBundle;
using Game::Common::CardSuit;

namespace {
const Core::Logger kLog("[ZorvaTable] ");
constexpr float kStackDepthStep = 0.6f;  // a thin edge for each card of the deal stack
}  // namespace

ZorvaTable::ZorvaTable(IZorvaHandler& game, View& view, ZorvaTableParts parts, bool animated)
    : game_(game), engine_(dynamic_cast<ZorvaGameCore*>(&game)), view_(view), parts_(std::move(parts)), animated_(animated) {
    if (ZorvaUIPlayerHandler* players = parts_.players.Get()) {
        players->Initialize(game_.Players().AllPlayers());
        if (LocalPlayer() && players->localPlayerIndex == -1) players->SetLocalPlayer(LocalSeat(), parts_.pile.Get());
        for (auto& seat : players->players)
            if (seat) seat->UpdateTeamColor();
        players->UpdatePlayerUIs();
        if (UICardLayout* local = HandOf(LocalSeat()); local && LocalPlayer()) {
            local->OnCardPlayed = [this](UICard& card) { return OnLocalCardPlayed(card); };
            local->SetPlayingEnabled(false);
        }
    }
    if (auto* header = parts_.header.Get()) {
        header->Initialize(game_.options().winningScore);
        header->SetLocalTeam(LocalPlayer() ? LocalPlayer()->teamIndex() : 0);
        header->PrepareForBidPhase();
        header->Refresh(&game_, LocalPlayer() ? LocalPlayer()->teamIndex() : 0);
    }
    if (auto* previous = parts_.previousRound.Get()) previous->Show(false);
    if (auto* ikka = parts_.ikka.Get()) ikka->SetVisible(false);
    // Declared combinations and the previous trick show the selected faces in small.
    if (const auto fronts = GameItemCatalog::Shared().GetCardFrontGameItem(-1); fronts && fronts->IsLoaded()) {
        auto minis = std::make_shared<ZorvaMiniCardSpriteConfig>(ZorvaMiniCardSpriteConfig::FromCardFronts(*fronts));
        if (auto* previous = parts_.previousRound.Get()) previous->miniCardSprites = minis;
        if (ZorvaUIPlayerHandler* players = parts_.players.Get())
            for (auto& seat : players->players)
                if (seat) seat->miniCardSprites = minis;
    }
    Subscribe();
}

ZorvaTable::~ZorvaTable() { Detach(); }

void ZorvaTable::Detach() {
    events_.Clear();
    suitChosen_.Unsubscribe();
    cancel_.Cancel();
    if (Core::Loop* loop = Core::Loop::CurrentOrNull())
        for (Core::TimerId& id : projectHideTimers_)
            if (id) loop->Cancel(std::exchange(id, 0));
    if (UICardLayout* local = HandOf(LocalSeat())) local->OnCardPlayed = nullptr;
}

// ---- faces

std::shared_ptr<UIDeckConfig> ZorvaTable::LoadCardFaces() {
    auto config = std::make_shared<UIDeckConfig>();
    const auto fronts = GameItemCatalog::Shared().GetCardFrontGameItem(-1);
    if (fronts && fronts->IsLoaded()) {
        config->defaultCardDictionary = UIDeckConfig::MakeDictionary(*fronts);
    } else {
        // No face set at all: blank faces rather than a table that cannot deal.
        kLog.Warning("No card-front set is loaded: the cards show blank faces");
        for (int suit = 0; suit < 4; ++suit)
            for (int rank = 0; rank < CardFrontsGameItem::RanksPerSuit; ++rank)
                config->defaultCardDictionary.Set(Card::ToShort(static_cast<Game::Common::CardRank>(rank), static_cast<CardSuit>(suit)),
                                                  nullptr);
    }
    config->LoadSelectedCardFronts();
    return config;
}

std::shared_ptr<Engine::Sprite> ZorvaTable::LoadCardBack() {
    auto& catalog = GameItemCatalog::Shared();
    std::shared_ptr<CardBackGameItem> back;
    if (GameServices::API())
        if (const auto& profile = UserState::Profile().value()) back = catalog.GetCardBackGameItem(profile->cardBackId);
    if (!back) back = catalog.GetCardBackGameItem(-1);
    return back ? back->cardBackSprite() : nullptr;
}

// ---- seats

ZorvaPlayer* ZorvaTable::LocalPlayer() const {
    for (ZorvaPlayer* p : game_.Players().AllPlayers())
        if (p && p->isLocal()) return p;
    return nullptr;
}

int ZorvaTable::LocalSeat() const {
    const ZorvaPlayer* local = LocalPlayer();
    return local ? local->seatingIndex : 0;
}

ZorvaUIPlayer* ZorvaTable::Seat(int seatIndex) const {
    ZorvaUIPlayerHandler* players = parts_.players.Get();
    if (!players || seatIndex < 0 || seatIndex >= players->Count() || players->localPlayerIndex == -1) return nullptr;
    return &players->Item(seatIndex);
}

UICardLayout* ZorvaTable::HandOf(int seat) const {
    ZorvaUIPlayer* widget = Seat(seat);
    return widget ? widget->cardLayout.Get() : nullptr;
}

int ZorvaTable::StackCount() const {
    int n = 0;
    for (const auto& v : stack_) n += v ? 1 : 0;
    return n;
}

// ---- the deal

UICard& ZorvaTable::ViewFor(int seat, int handIndex) {
    UIDeck& deck = *parts_.deck;
    const ZorvaPlayer& player = game_.Players()[seat];
    if (player.isLocal() && handIndex >= 0 && handIndex < static_cast<int>(player.cards.size()))
        return deck.GetCard(player.cards[static_cast<std::size_t>(handIndex)]);
    return deck.GetCard(std::nullopt);
}

Engine::Vec3 ZorvaTable::DealOrigin() const {
    const ZorvaPlayer* dealer = game_.Players().Dealer;
    if (ZorvaUIPlayer* seat = dealer ? Seat(dealer->seatingIndex) : nullptr) return seat->GetDealOriginWorldPosition();
    if (auto* pile = parts_.pile.Get()) return pile->rectTransform().position();
    return {};
}

void ZorvaTable::Stack(UICard& view, Engine::Vec3 origin) {
    Engine::Node* root = parts_.dealStack.Get();
    if (root) view.node().SetParent(root, true);
    view.node().SetAsLastSibling();
    view.FlipImmediately(false, true);
    const float depth = static_cast<float>(root ? root->children().size() : 0) * kStackDepthStep;
    view.rectTransform().SetPosition({origin.x, origin.y + depth, origin.z});
    view.rectTransform().SetLocalEulerAngles({0, 0, 0});
    view.rectTransform().SetLocalScale({0.2f, 0.2f, 0.2f});
}

void ZorvaTable::BuildPhase1Stack(const std::vector<ZorvaDealEntry>& queue, int leftovers) {
    ReturnStackToPool();
    UIDeck& deck = *parts_.deck;
    const Engine::Vec3 origin = DealOrigin();
    for (int i = 0; i < leftovers; ++i) {
        UICard& v = deck.GetCard(std::nullopt);
        Stack(v, origin);
        leftovers_.emplace_back(&v);
    }
    if (const auto pub = game_.publicCard()) {
        UICard& v = deck.GetCard(*pub);
        Stack(v, origin);
        stackPublic_ = &v;
    }
    for (auto it = queue.rbegin(); it != queue.rend(); ++it) {
        UICard& v = ViewFor(it->seat, it->handIndex);
        Stack(v, origin);
        stack_.emplace_back(&v);
    }
}

bool ZorvaTable::BuildPhase2Stack(int count) {
    const Engine::Vec3 origin = DealOrigin();
    stack_.clear();
    const bool restack = static_cast<int>(leftovers_.size()) == count &&
                         std::all_of(leftovers_.begin(), leftovers_.end(), [](const auto& v) { return v.Get() != nullptr; });
    if (!restack) {
        ReturnStackToPool();
        for (int i = 0; i < count; ++i) leftovers_.emplace_back(&parts_.deck->GetCard(std::nullopt));
    }
    for (const auto& v : leftovers_) Stack(*v, origin);
    // Dealt from the top: the first card to leave is the last stacked.
    stack_ = std::move(leftovers_);
    leftovers_.clear();
    return !restack;
}

void ZorvaTable::DealNextFromStack(const ZorvaDealEntry& entry, int finalHandCount, float flightSeconds) {
    UICardLayout* hand = HandOf(entry.seat);
    UICard* view = nullptr;
    while (!view && !stack_.empty()) {
        view = stack_.back().Get();
        stack_.pop_back();
    }
    if (!hand) {
        if (view) parts_.deck->PoolCard(*view);
        return;
    }
    if (!view) view = &parts_.deck->GetCard(std::nullopt);
    const ZorvaPlayer& player = game_.Players()[entry.seat];
    // Phase 2 binds the blank stack view to the local seat's real card.
    if (player.isLocal() && entry.handIndex < static_cast<int>(player.cards.size())) {
        const Card& card = player.cards[static_cast<std::size_t>(entry.handIndex)];
        if (!view->card || *view->card != card) view->SetCard(card, parts_.deck->GetCardSprite(card));
    }
    view->rectTransform().SetLocalScale({0.2f, 0.2f, 0.2f});
    // The first five arrive face down (the bidding reveals the local hand); the rest follow the face
    // of their hand. Other seats never show a face.
    const bool faceUp = player.isLocal() && entry.handIndex >= 5 && localHandFaceUp_;
    hand->AddCardForDeal(*view, faceUp, hand->CardCount(), finalHandCount, flightSeconds);
}

void ZorvaTable::ReturnStackToPool() {
    UIDeck* deck = parts_.deck.Get();
    for (auto* list : {&stack_, &leftovers_}) {
        if (deck)
            for (const auto& v : *list)
                if (UICard* c = v.Get()) deck->PoolCard(*c);
        list->clear();
    }
}

Core::Task<void> ZorvaTable::ShowPublicCardAnimated(float seconds) {
    UICard* view = stackPublic_.Get();
    stackPublic_ = {};
    ZorvaUIPile* pile = parts_.pile.Get();
    if (!pile) co_return;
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
    if (!pile || !pile->publicCard()) co_return;
    co_await pile->HidePublicCard(receiver, true, animated, collectSeconds, leadInSeconds, flyOutSeconds);
}

void ZorvaTable::AddReceivedPublicCard(int receiverSeat) {
    UICardLayout* hand = HandOf(receiverSeat);
    if (!hand) return;
    const ZorvaPlayer& player = game_.Players()[receiverSeat];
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
    const bool faceUp = game_.Players()[seat].isLocal() && from > 0 && localHandFaceUp_;
    std::vector<UICard*> views;
    for (int i = from; i < to; ++i) views.push_back(&ViewFor(seat, i));
    hand->AddCards(views, faceUp, faceUp);
}

void ZorvaTable::ReturnAllTableCardsToDeck() {
    localHandFaceUp_ = false;
    UIDeck* deck = parts_.deck.Get();
    if (!deck) return;
    ReturnStackToPool();
    if (UICard* v = stackPublic_.Get()) deck->PoolCard(*v);
    stackPublic_ = {};
    for (int s = 0; s < SeatCount(); ++s)
        if (UICardLayout* hand = HandOf(s)) deck->PoolCards(hand->PopAllCards());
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
    for (int s = 0; s < SeatCount(); ++s)
        if (ZorvaUIPlayer* seat = Seat(s)) seat->SetDealerIndicatorVisible(dealer && dealer->seatingIndex == s);
}

void ZorvaTable::PlayDealSound() {
    if (animated_ && GameAssets::SFX) Speakers::Play(GameAssets::SFX->cardDeal, AudioKind::SFX);
}

int ZorvaTable::FinalHandCount(int seat) const {
    const ZorvaPlayer& player = game_.Players()[seat];
    return player.isLocal() ? static_cast<int>(player.cards.size()) : 8;
}

Core::Task<void> ZorvaTable::Deal(bool phase1, int seat) {
    const Core::CancellationToken token = cancel_.Token();
    // Restoring a saved game replays its deals at once.
    const bool animated = animated_ && !(engine_ && engine_->isReverting());
    if (phase1) {
        if (auto* previous = parts_.previousRound.Get()) previous->Show(false);
        HideAllDeclaredProjects();
        winningProjectPlayerIndex_.reset();
        winningProjectRevealedSeats_.clear();
        declarationsShown_.clear();
        if (auto* ikka = parts_.ikka.Get()) ikka->SetVisible(false);
        co_await ZorvaTableDealer::DealPhase1(*this, seat, game_.playTimers(), animated, token);
    } else {
        co_await ZorvaTableDealer::DealPhase2(*this, seat, game_.playTimers(), animated, token);
    }
    if (token.IsCancellationRequested()) co_return;
    RefreshDealerIndicators();
    RefreshHeader(false);
}

// ---- subscriptions

void ZorvaTable::Subscribe() {
    events_ += game_.OnDealCardsPhase1.Subscribe([this](const Card&) {
        const ZorvaPlayer* dealer = game_.Players().Dealer;
        Core::FireAndForget(Deal(true, dealer ? dealer->seatingIndex : 0), "deal phase 1");
    });
    events_ += game_.OnDealCardsPhase2.Subscribe([this](ZorvaPlayer& receiver) {
        Core::FireAndForget(Deal(false, receiver.seatingIndex), "deal phase 2");
    });
    events_ += game_.OnBidPhase1Started.Subscribe([this] { OnBidPhaseStarted(); });
    events_ += game_.OnBidPhase1Ended.Subscribe([this] { OnBidPhaseEnded(true); });
    events_ += game_.OnBidPhase2Ended.Subscribe([this] { OnBidPhaseEnded(false); });
    events_ += game_.OnPlayerShouldBid.Subscribe([this](ZorvaPlayer& p) { OnShouldBid(p); });
    events_ += game_.OnPlayerWillBid.Subscribe([this](ZorvaPlayer& p) {
        EnableTurnTimerFor(p, game_.playTimers().autoBidTimer, true);
        if (!p.isLocal()) HideLocalHandAfterSequentialTurn();
    });
    events_ += game_.OnPlayerDidBid.Subscribe([this](ZorvaPlayer& p, ZorvaBidType bid) { OnDidBid(p, bid); });
    events_ += game_.OnPlayerShouldPickSuit.Subscribe([this](ZorvaPlayer& p) { OnShouldPickSuit(p); });
    events_ += game_.OnPlayerWillPickSuit.Subscribe([this](ZorvaPlayer& p) {
        EnableTurnTimerFor(p, game_.playTimers().autoMiscActTimer, true);
        if (!p.isLocal()) HideLocalHandAfterSequentialTurn();
    });
    events_ += game_.OnPlayerDidPickSuit.Subscribe([this](ZorvaPlayer& p, CardSuit s) { OnDidPickSuit(p, s); });
    events_ += game_.OnPlayerShouldDouble.Subscribe([this](ZorvaPlayer& p) { OnShouldDouble(p); });
    events_ += game_.OnPlayerWillDouble.Subscribe([this](ZorvaPlayer& p) {
        EnableTurnTimerFor(p, game_.playTimers().autoMiscActTimer, false);
        RevealLocalHand(animated_);
    });
    events_ += game_.OnPlayerDidDouble.Subscribe([this](ZorvaPlayer& p, ZorvaDoublingType t) { OnDidDouble(p, t); });
    events_ += game_.OnPlayerDidSkipDouble.Subscribe([this](ZorvaPlayer& p) { OnDidSkipDouble(p); });
    events_ += game_.OnDeclareProjectsPhaseStarted.Subscribe([this] {
        TurnMarksOff();
        HideAllDeclaredProjects();
        TryCollapseBidIndicatorsWhenPlayBegins();
        SyncTrumpSuitToHandLayouts(game_.currentTrumpSuit(), true);
        RevealLocalHand(animated_);
    });
    events_ += game_.OnPlayerShouldDeclareProject.Subscribe([this](ZorvaPlayer& p) { OnShouldDeclare(p); });
    events_ += game_.OnPlayerWillDeclareProject.Subscribe([this](ZorvaPlayer& p) {
        TryCollapseBidIndicatorsWhenPlayBegins();
        EnableTurnTimerFor(p, game_.playTimers().autoPlayTimer, false);
        RevealLocalHand(animated_);
    });
    events_ += game_.OnPlayerDidDeclareProject.Subscribe(
        [this](ZorvaPlayer& p, const ZorvaProject* first, const ZorvaProject* second) { OnDidDeclare(p, first, second); });
    events_ += game_.OnPlayerWinProjectDeclaration.Subscribe([this](ZorvaPlayer& p) { OnWinProjectDeclaration(p); });
    events_ += game_.OnPlayerShouldPlayCard.Subscribe([this](ZorvaPlayer& p, const CardBundle& playable) { OnShouldPlay(p, playable); });
    events_ += game_.OnPlayerWillPlayCard.Subscribe([this](ZorvaPlayer& p) { OnWillPlay(p); });
    events_ += game_.OnPlayerDidPlayCard.Subscribe([this](ZorvaPlayer& p, const Card& c) { OnDidPlay(p, c); });
    events_ += game_.OnPlayerShouldAnnounceIkka.Subscribe([this](ZorvaPlayer& p, const Card&) { OnShouldAnnounceIkka(p); });
    events_ += game_.OnPlayerDidAnnounceIkka.Subscribe([this](ZorvaPlayer& p, bool announced, const Card&) {
        OnDidAnnounceIkka(p, announced);
    });
    events_ += game_.OnTrickWillEnd.Subscribe([this](ZorvaPlayer&) { TurnMarksOff(); });
    events_ += game_.OnTrickDidEnd.Subscribe([this](ZorvaPlayer& winner) { OnTrickDidEnd(winner); });
    events_ += game_.OnTotalScoresChanged.Subscribe([this](const std::array<int, 2>&) { RefreshHeader(false); });
    events_ += game_.OnTeamDidWinHand.Subscribe([this](int) {
        TurnMarksOff();
        ClearAllBidStatuses();
        RefreshDealerIndicators();
        if (auto* ikka = parts_.ikka.Get()) ikka->SetVisible(false);
        // The last trick shows as the previous trick until its collection is home.
        if (collecting_ == 0)
            if (auto* previous = parts_.previousRound.Get()) previous->Show(false);
    });
    events_ += game_.OnHandWillRestart.Subscribe([this] {
        HideTurnViews();
        if (auto* previous = parts_.previousRound.Get()) previous->Show(false);
        ReturnAllTableCardsToDeck();
        SyncTrumpSuitToHandLayouts(std::nullopt, false);
        TurnMarksOff();
        ClearAllBidStatuses();
        handBidIndicatorsCollapsed_ = false;
        HideAllDeclaredProjects();
        winningProjectPlayerIndex_.reset();
        winningProjectRevealedSeats_.clear();
        if (auto* ikka = parts_.ikka.Get()) ikka->SetVisible(false);
        if (auto* header = parts_.header.Get()) header->HideWinningBid();
    });
    events_ += game_.OnGameEnded.Subscribe([this](int) {
        HideTurnViews();
        TurnMarksOff();
    });
}

void ZorvaTable::ShowTurnView(View& turnView) {
    auto* scene = dynamic_cast<Scene*>(&view_);
    turnView.SetScene(scene ? scene : view_.scene());
    turnView.node().SetAsLastSibling();
    turnView.Show();
}

void ZorvaTable::HideTurnViews() {
    for (View* v : std::initializer_list<View*>{bidView_.Get(), suitView_.Get(), doublingView_.Get(), declareView_.Get()})
        if (v && v->state != ViewState::Hidden && v->state != ViewState::TransitioningOut) v->Hide();
    bidView_ = {};
    suitView_ = {};
    doublingView_ = {};
    declareView_ = {};
    suitChosen_.Unsubscribe();
    if (UICardLayout* local = HandOf(LocalSeat())) {
        if (local->isMultiSelectionEnabled) local->DeselectMultipleSelectedCards();
        local->isMultiSelectionEnabled = false;
    }
}

void ZorvaTable::TurnMarksOff() {
    for (int s = 0; s < SeatCount(); ++s)
        if (ZorvaUIPlayer* seat = Seat(s)) seat->DisablePlayerTurn();
}

void ZorvaTable::RefreshHeader(bool bidJustFinalized) {
    auto* header = parts_.header.Get();
    if (!header) return;
    header->Refresh(&game_, LocalPlayer() ? LocalPlayer()->teamIndex() : 0);
    header->RefreshWinningBid(&game_, bidJustFinalized);
}

void ZorvaTable::SyncTrumpSuitToHandLayouts(std::optional<CardSuit> suit, bool resort) {
    for (int s = 0; s < SeatCount(); ++s)
        if (auto* hand = dynamic_cast<ZorvaUICardLayout*>(HandOf(s))) hand->SetTrumpSuit(suit, resort && hand->IsDisplayedFaceUp());
}

// ---- turn marks

void ZorvaTable::EnableTurnTimerFor(const ZorvaPlayer& player, double seconds, bool exclusive) {
    if (exclusive) TurnMarksOff();
    ZorvaUIPlayer* seat = Seat(player.seatingIndex);
    if (!seat) return;
    // A turn counts down only where it can run out: online, or with the engine's time-outs on.
    if (!player.isAI() && seconds > 0 && (game_.IsMultiplayerMatch() || (engine_ && engine_->IsAutoPlayEnabled())))
        seat->EnablePlayerTurn(static_cast<float>(seconds), true);
    else
        seat->EnablePlayerTurn();
}

void ZorvaTable::EnableIkkaTurnTimer(const ZorvaPlayer& player) {
    ZorvaUIPlayer* seat = Seat(player.seatingIndex);
    if (!seat) return;
    // Online the server keeps the turn's clock; the Ikka window is the configured one there.
    const double window = engine_ ? engine_->GetIkkaTimeoutSeconds() : game_.playTimers().ikkaTimer;
    if (player.isAI() || window <= 0) seat->EnablePlayerTurn();
    else seat->EnablePlayerTurn(static_cast<float>(window), false);
}

// ---- the local hand's face

void ZorvaTable::RevealLocalHand(bool animated) {
    UICardLayout* hand = HandOf(LocalSeat());
    if (!hand || !LocalPlayer()) return;
    localHandFaceUp_ = true;
    hand->FlipCards(true, animated);
    hand->SortHand();
}

void ZorvaTable::HideLocalHandAfterSequentialTurn() {
    const ZorvaGameState state = game_.state();
    if (state >= ZorvaGameState::Doubling && state <= ZorvaGameState::TrickEnding) return;
    UICardLayout* hand = HandOf(LocalSeat());
    if (!hand || !LocalPlayer()) return;
    localHandFaceUp_ = false;
    hand->FlipCards(false, animated_);
}

// ---- bubbles

std::optional<int> ZorvaTable::WinningBidderSeat() const {
    const ZorvaPlayer* winner = game_.bidTracker().currentWinningBidder;
    if (!winner || winner->seatingIndex < 0 || winner->seatingIndex >= SeatCount()) return std::nullopt;
    return winner->seatingIndex;
}

bool ZorvaTable::MayShowWinningBubble() const {
    if (!WinningBidderSeat()) return false;
    const ZorvaBidType bid = game_.bidTracker().currentWinningBid;
    return (bid == ZorvaBidType::Hokum && game_.currentTrumpSuit()) || bid == ZorvaBidType::San || bid == ZorvaBidType::Ashkal;
}

void ZorvaTable::ApplyWinningBidIndicatorForSeat(ZorvaUIPlayer& seat) {
    const ZorvaBidType bid = game_.bidTracker().currentWinningBid;
    if (bid == ZorvaBidType::Hokum && game_.currentTrumpSuit()) seat.ShowBid(bid, game_.currentTrumpSuit(), game_.currentDoublingType());
    else if (bid == ZorvaBidType::San || bid == ZorvaBidType::Ashkal) seat.ShowBid(bid, std::nullopt, game_.currentDoublingType());
}

void ZorvaTable::ShowWinningBidderIndicator() {
    if (!MayShowWinningBubble()) return;
    if (ZorvaUIPlayer* seat = Seat(*WinningBidderSeat())) ApplyWinningBidIndicatorForSeat(*seat);
}

void ZorvaTable::RefreshWinningBidderIndicator(const ZorvaPlayer& player) {
    if (WinningBidderSeat() != player.seatingIndex) return;
    if (ZorvaUIPlayer* seat = Seat(player.seatingIndex)) seat->RefreshBidIndicator([this] { ShowWinningBidderIndicator(); });
}

std::optional<CardSuit> ZorvaTable::FirstRoundHokumSuit() const {
    if (game_.currentTrumpSuit()) return game_.currentTrumpSuit();
    if (game_.publicCard()) return game_.publicCard()->Suit;
    return std::nullopt;
}

void ZorvaTable::ApplyBidIndicatorAfterBid(const ZorvaPlayer& player, ZorvaBidType bid) {
    ZorvaUIPlayer* seat = Seat(player.seatingIndex);
    if (!seat) return;
    std::optional<CardSuit> suit;
    if (bid == ZorvaBidType::Hokum && game_.bidTracker().isFirstRound) suit = FirstRoundHokumSuit();
    Engine::Ref<ZorvaUIPlayer> ref(seat);
    seat->RefreshBidIndicator([ref, bid, suit] {
        if (ZorvaUIPlayer* s = ref.Get()) s->ShowBid(bid, suit, ZorvaDoublingType::None);
    });
}

void ZorvaTable::ApplyDoublingBidIndicator(int seatIndex, ZorvaDoublingType type) {
    if (ZorvaUIPlayer* seat = Seat(seatIndex)) {
        const std::string label = ZorvaUIPlayer::GetLocalizedDoublingLabel(type);
        Engine::Ref<ZorvaUIPlayer> ref(seat);
        if (!label.empty())
            seat->RefreshBidIndicator([ref, label] {
                if (ZorvaUIPlayer* s = ref.Get()) s->ShowBidStatus(label);
            });
    }
    const std::optional<int> winner = WinningBidderSeat();
    if (!winner || *winner == seatIndex) return;
    if (ZorvaUIPlayer* seat = Seat(*winner)) {
        Engine::Ref<ZorvaUIPlayer> ref(seat);
        seat->RefreshBidIndicator([this, ref] {
            if (ZorvaUIPlayer* s = ref.Get()) ApplyWinningBidIndicatorForSeat(*s);
        });
    }
}

void ZorvaTable::ClearAllBidStatuses() {
    for (int s = 0; s < SeatCount(); ++s)
        if (ZorvaUIPlayer* seat = Seat(s)) seat->ClearBidStatus();
}

void ZorvaTable::ClearNonWinningBidderIndicators() {
    const std::optional<int> winner = WinningBidderSeat();
    for (int s = 0; s < SeatCount(); ++s)
        if (ZorvaUIPlayer* seat = Seat(s); seat && s != winner) seat->ClearBidStatus();
}

void ZorvaTable::TryCollapseBidIndicatorsWhenPlayBegins() {
    const ZorvaGameState state = game_.state();
    if (handBidIndicatorsCollapsed_ || !game_.roundTricks().empty()) return;
    if (state != ZorvaGameState::DeclaringProjects && state != ZorvaGameState::Playing) return;
    handBidIndicatorsCollapsed_ = true;
    ClearNonWinningBidderIndicators();
    ShowWinningBidderIndicator();
}

void ZorvaTable::ClearIkkaIndicatorFromCurrentTrick() {
    const ZorvaTrick* trick = game_.currentTrick();
    if ((!trick || trick->IsEmpty()) && !game_.roundTricks().empty()) trick = &game_.roundTricks().back();
    if (!trick || trick->IsEmpty() || !trick->isFirstCardIkka || !trick->players[0]) return;
    const int caller = trick->players[0]->seatingIndex;
    ZorvaUIPlayer* seat = Seat(caller);
    if (!seat) return;
    if (WinningBidderSeat() != caller || !MayShowWinningBubble()) {
        seat->ClearBidStatus();
        return;
    }
    seat->RefreshBidIndicator([this] { ShowWinningBidderIndicator(); });
}

void ZorvaTable::SyncIkkaHud() {
    ZorvaIkkaHud* ikka = parts_.ikka.Get();
    if (!ikka) return;
    const ZorvaGameState state = game_.state();
    const bool visible = game_.bidTracker().currentWinningBid == ZorvaBidType::Hokum &&
                         (state == ZorvaGameState::Playing || state == ZorvaGameState::TrickEnding);
    if (visible != (ikka->state != ZorvaIkkaHud::HudState::Hidden)) ikka->SetVisible(visible);
}

// ---- bidding

void ZorvaTable::OnBidPhaseStarted() {
    HideTurnViews();
    TurnMarksOff();
    if (auto* ikka = parts_.ikka.Get()) ikka->SetVisible(false);
    ClearAllBidStatuses();
    handBidIndicatorsCollapsed_ = false;
    HideAllDeclaredProjects();
    winningProjectRevealedSeats_.clear();
    if (auto* header = parts_.header.Get()) {
        // The last hand's contract leaves; the header itself stays (it slides in on the first hand).
        header->HideWinningBid();
        if (animated_) header->PlayIntroAnimation();
        else header->ShowImmediately();
    }
    RefreshDealerIndicators();
}

void ZorvaTable::OnBidPhaseEnded(bool firstPhase) {
    RefreshHeader(true);
    ShowWinningBidderIndicator();
    SyncTrumpSuitToHandLayouts(game_.currentTrumpSuit(), true);
    if (!firstPhase || game_.bidTracker().isFirstRound) RevealLocalHand(animated_);
}

void ZorvaTable::OnShouldBid(ZorvaPlayer& player) {
    EnableTurnTimerFor(player, game_.playTimers().autoBidTimer, true);
    if (player.isLocal()) RevealLocalHand(animated_);
    HideTurnViews();
    ZorvaBidView& view = view_.InstantiateView(Template<ZorvaBidView>(ZorvaTurnViewTemplates::BidView), *parts_.turnViews.Get());
    bidView_ = &view;
    ShowTurnView(view);
    view.SetLegalBids(player, game_.bidTracker(), [this](ZorvaBidType bid) { game_.Bid(bid); });
}

void ZorvaTable::OnDidBid(ZorvaPlayer& player, ZorvaBidType bid) {
    if (ZorvaUIPlayer* seat = Seat(player.seatingIndex)) seat->DisablePlayerTurn();
    if (player.isLocal()) HideLocalHandAfterSequentialTurn();
    kLog.Info(Core::Format("player {0} bid {1}", player.seatingIndex, Game::Zorva::ToString(bid)));
    ApplyBidIndicatorAfterBid(player, bid);
    if (player.isLocal()) HideTurnViews();
}

void ZorvaTable::OnShouldPickSuit(ZorvaPlayer& player) {
    if (ZorvaUIPlayer* seat = Seat(player.seatingIndex)) {
        Engine::Ref<ZorvaUIPlayer> ref(seat);
        seat->RefreshBidIndicator([ref] {
            if (ZorvaUIPlayer* s = ref.Get()) s->ShowBid(ZorvaBidType::Hokum, std::nullopt, ZorvaDoublingType::None);
        });
        EnableTurnTimerFor(player, game_.playTimers().autoMiscActTimer, true);
    }
    if (player.isLocal()) RevealLocalHand(animated_);
    HideTurnViews();
    ZorvaChooseSuitView& view =
        view_.InstantiateView(Template<ZorvaChooseSuitView>(ZorvaTurnViewTemplates::ChooseSuitView), *parts_.turnViews.Get());
    suitView_ = &view;
    for (int s = 0; s < 4; ++s)
        if (!game_.IsSuitLegal(static_cast<CardSuit>(s))) view.HideSuit(static_cast<CardSuit>(s));
    suitChosen_ = view.OnChooseSuit.Subscribe([this](CardSuit suit) { game_.SwitchTrump(suit); });
    ShowTurnView(view);
}

void ZorvaTable::OnDidPickSuit(ZorvaPlayer& player, CardSuit suit) {
    ZorvaUIPlayer* seat = Seat(player.seatingIndex);
    if (seat) seat->DisablePlayerTurn();
    if (player.isLocal()) HideLocalHandAfterSequentialTurn();
    kLog.Info(Core::Format("player {0} picked the trump suit {1}", player.seatingIndex, Game::Common::SuitName(suit)));
    SyncTrumpSuitToHandLayouts(suit, true);
    if (seat) {
        Engine::Ref<ZorvaUIPlayer> ref(seat);
        seat->RefreshBidIndicator([ref, suit] {
            if (ZorvaUIPlayer* s = ref.Get()) s->ShowBid(ZorvaBidType::Hokum, suit, ZorvaDoublingType::None);
        });
    }
    ShowWinningBidderIndicator();
    if (player.isLocal()) HideTurnViews();
}

void ZorvaTable::OnShouldDouble(ZorvaPlayer& player) {
    ShowWinningBidderIndicator();
    EnableTurnTimerFor(player, game_.playTimers().autoMiscActTimer, false);
    RevealLocalHand(animated_);
    // A second prompt while the view is up opens no second view.
    if (ZorvaDoublingView* open = doublingView_.Get(); open && open->state != ViewState::Hidden && open->state != ViewState::TransitioningOut)
        return;
    HideTurnViews();
    ZorvaDoublingView& view =
        view_.InstantiateView(Template<ZorvaDoublingView>(ZorvaTurnViewTemplates::DoublingView), *parts_.turnViews.Get());
    doublingView_ = &view;
    const int seatIndex = player.seatingIndex;
    ShowTurnView(view);
    view.SetDoublingType(
        game_.currentDoublingType(), game_.bidTracker().currentWinningBid, [this](ZorvaDoublingType type) { game_.Double(type); },
        [this, seatIndex] { game_.SkipDouble(seatIndex); });
}

void ZorvaTable::OnDidDouble(ZorvaPlayer& player, ZorvaDoublingType type) {
    ApplyDoublingBidIndicator(player.seatingIndex, type);
    if (ZorvaUIPlayer* seat = Seat(player.seatingIndex)) seat->DisablePlayerTurn();
    // Whoever doubled, the question is answered for this round.
    if (auto* v = doublingView_.Get(); v && v->state != ViewState::Hidden && v->state != ViewState::TransitioningOut) v->Hide();
    doublingView_ = {};
    RefreshHeader(false);
}

void ZorvaTable::OnDidSkipDouble(ZorvaPlayer& player) {
    ZorvaUIPlayer* seat = Seat(player.seatingIndex);
    if (seat) seat->DisablePlayerTurn();
    if (WinningBidderSeat() == player.seatingIndex) RefreshWinningBidderIndicator(player);
    else if (seat) {
        Engine::Ref<ZorvaUIPlayer> ref(seat);
        seat->RefreshBidIndicator([ref] {
            if (ZorvaUIPlayer* s = ref.Get()) s->ShowBid(ZorvaBidType::Pass, std::nullopt, ZorvaDoublingType::None);
        });
    }
    if (player.isLocal()) HideTurnViews();
}

// ---- declarations

void ZorvaTable::OnShouldDeclare(ZorvaPlayer& player) {
    TryCollapseBidIndicatorsWhenPlayBegins();
    ZorvaUIPlayer* seat = Seat(player.seatingIndex);
    UICardLayout* hand = HandOf(player.seatingIndex);
    const bool resolved = game_.state() != ZorvaGameState::DeclaringProjects ||
                          (game_.roundTricks().empty() && player.hasResolvedOpeningProject);
    if (resolved || !player.isLocal()) {
        if (player.isLocal()) {
            if (auto* v = declareView_.Get(); v && v->state != ViewState::Hidden && v->state != ViewState::TransitioningOut) v->Hide();
            declareView_ = {};
            RevealLocalHand(animated_);
        } else if (!resolved) {
            RevealLocalHand(animated_);
        }
        return;
    }
    if (!seat || !hand) {
        if (engine_) engine_->DeclareProject(player, nullptr, nullptr);
        else game_.DeclareProject(nullptr, nullptr);
        return;
    }
    EnableTurnTimerFor(player, game_.playTimers().autoPlayTimer, false);
    HideTurnViews();
    hand->isMultiSelectionEnabled = true;
    RevealLocalHand(animated_);
    hand->EnsureCardsRegisteredForEvents();
    seat->ApplyMultiSelectionLocksForDeclaredProjects(player);
    ZorvaDeclareProjectView& view =
        view_.InstantiateView(Template<ZorvaDeclareProjectView>(ZorvaTurnViewTemplates::DeclareProjectView), *parts_.turnViews.Get());
    declareView_ = &view;
    ShowTurnView(view);
    ZorvaPlayer* declarer = &player;
    view.Initialize(*seat, game_.bidTracker(), game_.currentTrumpSuit(),
                    [this, declarer](const std::optional<ZorvaProject>& first, const std::optional<ZorvaProject>& second) {
                        const ZorvaProject* a = first ? &*first : nullptr;
                        const ZorvaProject* b = second ? &*second : nullptr;
                        return engine_ ? engine_->DeclareProject(*declarer, a, b) : game_.DeclareProject(a, b);
                    });
}

void ZorvaTable::OnDidDeclare(ZorvaPlayer& player, const ZorvaProject* first, const ZorvaProject* second) {
    const bool firstCommitted = ZorvaProject::IsCommittedDeclaration(first);
    const bool secondCommitted = ZorvaProject::IsCommittedDeclaration(second);
    if (firstCommitted || secondCommitted)
        kLog.Info(Core::Format("player {0} declare update: first={1}, second={2}", player.seatingIndex, firstCommitted, secondCommitted));
    else
        kLog.Info(Core::Format("player {0} did not select a PROJECT (skip)", player.seatingIndex));
    // The king and queen of trump show with their cards as soon as they are declared.
    if (firstCommitted && !secondCommitted && first->type == Game::Zorva::ProjectType::Zorva)
        if (ZorvaUIPlayer* seat = Seat(player.seatingIndex)) {
            seat->ShowDeclaredProject(first, true);
            ScheduleProjectDisplayHide(player.seatingIndex);
        }
    if (!game_.roundTricks().empty()) return;
    if (ZorvaUIPlayer* seat = Seat(player.seatingIndex)) seat->DisablePlayerTurn();
    if (!player.isLocal()) return;
    // The view hides itself after its own choice; a choice made another way closes it here.
    if (auto* v = declareView_.Get(); v && v->state != ViewState::Hidden && v->state != ViewState::TransitioningOut) v->Hide();
    declareView_ = {};
    if (UICardLayout* hand = HandOf(player.seatingIndex)) {
        hand->DeselectMultipleSelectedCards();
        hand->isMultiSelectionEnabled = false;
        RevealLocalHand(animated_);
        hand->ResetInteractionVisuals(animated_);
    }
}

void ZorvaTable::OnWinProjectDeclaration(ZorvaPlayer& player) {
    const ZorvaProject* strongest = player.StrongestProject();
    kLog.Info(Core::Format("player {0} has winning project {1} and is in team: {2}", player.seatingIndex,
                           strongest ? Game::Zorva::ToString(strongest->type) : std::string(), player.teamIndex()));
    winningProjectPlayerIndex_ = player.seatingIndex;
    winningProjectRevealedSeats_.clear();
    if (const ZorvaTrick* trick = game_.currentTrick())
        for (std::size_t i = 0; i < trick->players.size(); ++i)
            if (trick->players[i]) TryRevealWinningProjectForPlayer(*trick->players[i]);
}

void ZorvaTable::TryRevealWinningProjectForPlayer(const ZorvaPlayer& player) {
    if (game_.roundTricks().size() != 1 || !winningProjectPlayerIndex_) return;
    const int winner = *winningProjectPlayerIndex_;
    if (winner < 0 || winner >= SeatCount() || game_.Players()[winner].teamIndex() != player.teamIndex()) return;
    if (player.projects.empty()) return;
    if (std::find(winningProjectRevealedSeats_.begin(), winningProjectRevealedSeats_.end(), player.seatingIndex) !=
        winningProjectRevealedSeats_.end())
        return;
    winningProjectRevealedSeats_.push_back(player.seatingIndex);
    if (ZorvaUIPlayer* seat = Seat(player.seatingIndex)) {
        seat->ShowDeclaredProjects(&player, true);
        ScheduleProjectDisplayHide(player.seatingIndex);
    }
}

void ZorvaTable::ScheduleProjectDisplayHide(int seatIndex) {
    if (seatIndex < 0 || seatIndex >= SeatCount()) return;
    Core::Loop& loop = Core::Loop::Current();
    Core::TimerId& pending = projectHideTimers_[static_cast<std::size_t>(seatIndex)];
    if (pending) loop.Cancel(std::exchange(pending, 0));
    const double delay = game_.playTimers().projectDisplayTimer;
    if (delay <= 0) {
        if (ZorvaUIPlayer* seat = Seat(seatIndex)) seat->HideDeclaredProject();
        return;
    }
    pending = loop.Schedule(delay, [this, seatIndex] {
        projectHideTimers_[static_cast<std::size_t>(seatIndex)] = 0;
        if (ZorvaUIPlayer* seat = Seat(seatIndex)) seat->HideDeclaredProject();
    });
}

void ZorvaTable::HideAllDeclaredProjects() {
    if (Core::Loop* loop = Core::Loop::CurrentOrNull())
        for (Core::TimerId& id : projectHideTimers_)
            if (id) loop->Cancel(std::exchange(id, 0));
    for (int s = 0; s < SeatCount(); ++s)
        if (ZorvaUIPlayer* seat = Seat(s)) seat->HideDeclaredProject();
}

// ---- card play

bool ZorvaTable::HasPlayedInTrick(const ZorvaPlayer& player) const {
    const ZorvaTrick* trick = game_.currentTrick();
    if (trick && !trick->IsEmpty())
        return std::find(trick->players.begin(), trick->players.end(), &player) != trick->players.end();
    const ZorvaUIPile* pile = parts_.pile.Get();
    const ZorvaUIPlayer* seat = Seat(player.seatingIndex);
    return pile && seat && pile->HasPlayerPlayed(*seat);
}

void ZorvaTable::MakePileReady() {
    const ZorvaTrick* trick = game_.currentTrick();
    ZorvaUIPile* pile = parts_.pile.Get();
    if ((!trick || trick->IsEmpty()) && pile && pile->HasPlays() && collecting_ == 0) {
        parts_.deck->PoolCards(pile->PopAllCards());
        if (auto* previous = parts_.previousRound.Get()) previous->Show(false);
    }
}

void ZorvaTable::OnShouldPlay(ZorvaPlayer& player, const CardBundle& playable) {
    TryCollapseBidIndicatorsWhenPlayBegins();
    if (declareView_) HideTurnViews();
    MakePileReady();
    ZorvaUIPlayer* seat = Seat(player.seatingIndex);
    if (HasPlayedInTrick(player)) {
        if (seat) seat->DisablePlayerTurn();
        return;
    }
    SyncIkkaHud();
    EnableTurnTimerFor(player, game_.playTimers().autoPlayTimer, true);
    UICardLayout* hand = HandOf(player.seatingIndex);
    if (!hand) return;
    const bool timedOut = engine_ ? engine_->IsPlayerTimedOut(player) : player.isLocal() && localTimedOut && localTimedOut();
    kLog.Info(Core::Format("OnPlayerShouldPlayCard > {0} (timedOut={1})", player.seatingIndex, timedOut));
    // A seat in the idle time-out only gets its hand back; the server plays for it.
    if (timedOut && !engine_) {
        RestoreLocalHand();
        return;
    }
    EnablePlayTurn(player.seatingIndex, playable);
}

void ZorvaTable::EnableLocalPlayTurn(const CardBundle& playable) {
    if (ZorvaUIPlayer* seat = Seat(LocalSeat())) seat->EnablePlayerTurn();
    EnablePlayTurn(LocalSeat(), playable);
}

void ZorvaTable::EnablePlayTurn(int seatIndex, const CardBundle& playable) {
    UICardLayout* hand = HandOf(seatIndex);
    if (!hand) return;
    if (seatIndex == LocalSeat()) RevealLocalHand(animated_);
    else if (!hand->IsDisplayedFaceUp()) hand->FlipCards(true, animated_);
    hand->isMultiSelectionEnabled = false;
    hand->EnsureCardsRegisteredForEvents();
    hand->SetPlayingEnabled(true);
    hand->SetPlayableCards(playable);
    if (playable.size() == 1) hand->SelectCard(playable.front());
}

void ZorvaTable::OnWillPlay(ZorvaPlayer& player) {
    TryCollapseBidIndicatorsWhenPlayBegins();
    MakePileReady();
    ZorvaUIPlayer* seat = Seat(player.seatingIndex);
    if (!seat) return;
    if (HasPlayedInTrick(player)) {
        seat->DisablePlayerTurn();
        return;
    }
    EnableTurnTimerFor(player, game_.playTimers().autoPlayTimer, true);
    if (player.isLocal()) RevealLocalHand(animated_);
}

void ZorvaTable::RestoreLocalHand() {
    UICardLayout* hand = HandOf(LocalSeat());
    if (!hand) return;
    if (!hand->IsDisplayedFaceUp()) hand->FlipCards(true, animated_);
    hand->ResetInteractionVisuals(true);
}

void ZorvaTable::CloseLocalTurnViewsForTimeout() {
    HideTurnViews();
    if (ZorvaUIPlayer* seat = Seat(LocalSeat())) seat->DisablePlayerTurn();
    if (UICardLayout* hand = HandOf(LocalSeat())) hand->SetPlayingEnabled(false);
    if (auto* ikka = parts_.ikka.Get()) ikka->EndOffer();
}

bool ZorvaTable::HasLocalPlayedInTrick() const {
    const ZorvaPlayer* local = LocalPlayer();
    return local && HasPlayedInTrick(*local);
}

bool ZorvaTable::OnLocalCardPlayed(UICard& view) {
    if (!view.card) return false;
    try {
        // The card moves only when the engine reports the play.
        game_.PlayCard(*view.card, Game::Common::PlaySource::Unknown);
        return true;
    } catch (const std::exception& e) {
        kLog.Exception(e);
        return false;
    }
}

void ZorvaTable::OnDidPlay(ZorvaPlayer& player, const Card& card) {
    TryCollapseBidIndicatorsWhenPlayBegins();
    ZorvaUIPlayer* seat = Seat(player.seatingIndex);
    ZorvaUIPile* pile = parts_.pile.Get();
    // The echo of a play already on the pile.
    if (player.isLocal() && pile && seat && pile->HasPlays() && &pile->LastPlayer() == seat) {
        if (pile->LastCard().card == card) {
            if (UICardLayout* hand = HandOf(player.seatingIndex)) hand->SetPlayingEnabled(false);
            seat->DisablePlayerTurn();
            return;
        }
        // The server decided another card for the seat: the shown one goes back into the hand face
        // down and unplayable (it shows its face when the hand next turns up), the server's is played.
        UICard& shown = pile->LastCard();
        pile->PopLastPlay();
        if (UICardLayout* hand = HandOf(player.seatingIndex)) {
            shown.FlipImmediately(false, true);
            hand->AddCard(shown, false, true);
            shown.SetEnabledForPlaying(false);
        }
    }
    if (seat) seat->DisablePlayerTurn();
    PlayCardFromPlayer(player, card);
    if (player.isLocal())
        if (UICardLayout* hand = HandOf(player.seatingIndex)) {
            hand->SetPlayingEnabled(false);
            hand->ResetInteractionVisuals(true);
        }
}

void ZorvaTable::PlayCardFromPlayer(ZorvaPlayer& player, const Card& card) {
    ZorvaUIPlayer* seat = Seat(player.seatingIndex);
    ZorvaUIPile* pile = parts_.pile.Get();
    UIDeck* deck = parts_.deck.Get();
    if (!seat || !pile || !deck) return;
    UICardLayout* hand = seat->cardLayout.Get();
    UICard* view = hand ? hand->RemoveCard(card) : nullptr;
    if (!view && hand && hand->HasAnyCards()) view = hand->PopRandomCard();
    if (!view) view = &deck->GetCard(card);
    if (!view) {
        kLog.Warning(Core::Format("PlayCardFromPlayer: {0} already absent from seat {1} and deck; skipping UI.", card.ToString(),
                                  player.seatingIndex));
        return;
    }
    if (!view->card || *view->card != card) view->SetCard(card, deck->GetCardSprite(card));
    // A seat's declarations show with its first card of the hand.
    if (game_.roundTricks().empty() &&
        std::find(declarationsShown_.begin(), declarationsShown_.end(), player.seatingIndex) == declarationsShown_.end()) {
        declarationsShown_.push_back(player.seatingIndex);
        if (!player.projects.empty()) seat->ShowDeclaredProjects(&player, false);
    }
    if (animated_ && GameAssets::SFX && !GameAssets::SFX->cardPlay.empty()) {
        const auto& clips = GameAssets::SFX->cardPlay;
        Speakers::Play(clips[static_cast<std::size_t>(view_.world().random().Range(0, static_cast<int>(clips.size())))], AudioKind::SFX);
    }
    pile->AddCard(*view, *seat, LocalSeat(), animated_);
    TryRevealWinningProjectForPlayer(player);
}

void ZorvaTable::OnShouldAnnounceIkka(ZorvaPlayer& player) {
    if (!player.isLocal()) return;
    SyncIkkaHud();
    ZorvaIkkaHud* ikka = parts_.ikka.Get();
    if (!ikka) {
        game_.AnnounceIkka(player);
        return;
    }
    ZorvaPlayer* leader = &player;
    EnableIkkaTurnTimer(player);
    ikka->SetVisible(true);
    ikka->EndOffer();
    const double ikkaSeconds = engine_                            ? engine_->GetIkkaTimeoutSeconds()
                               : game_.playTimers().ikkaTimer > 0 ? game_.playTimers().ikkaTimer
                                                                  : ZorvaPlayTimers::Shared().ikkaTimer;
    ikka->BeginOffer(static_cast<float>(ikkaSeconds), [this, leader] { game_.AnnounceIkka(*leader); },
                     [this, leader] { game_.SkipIkka(*leader); });
}

void ZorvaTable::OnDidAnnounceIkka(ZorvaPlayer& player, bool announced) {
    const ZorvaTrick* trick = game_.currentTrick();
    const bool silent = announced && trick && trick->isSilentIkka;
    ZorvaUIPlayer* seat = Seat(player.seatingIndex);
    ZorvaIkkaHud* ikka = parts_.ikka.Get();
    if (seat) seat->DisablePlayerTurn();
    if (!announced || silent) {
        if (player.isLocal() && ikka) ikka->EndOffer();
        return;
    }
    if (seat) {
        Engine::Ref<ZorvaUIPlayer> ref(seat);
        seat->RefreshBidIndicator([ref] {
            if (ZorvaUIPlayer* s = ref.Get()) s->ShowBidStatus(Language::Translate("Games/Zorva", "IkkaLabel"));
        });
    }
    if (!ikka || !player.isLocal()) return;
    ikka->EndOffer();
    if (game_.state() == ZorvaGameState::Playing) ikka->MarkCalled();
}

void ZorvaTable::OnTrickDidEnd(ZorvaPlayer& winner) {
    TurnMarksOff();
    ClearIkkaIndicatorFromCurrentTrick();
    if (auto* ikka = parts_.ikka.Get(); ikka && ikka->state != ZorvaIkkaHud::HudState::Hidden) ikka->ResetToIdle();
    if (game_.roundTricks().empty()) HideAllDeclaredProjects();
    ZorvaUIPile* pile = parts_.pile.Get();
    // The pile hands its cards to the collection at once, so a brisk next trick may end while the
    // previous one is still flying home: each trick gets its own collection.
    if (!pile || !pile->HasPlays() || !parts_.deck) return;
    if (auto* previous = parts_.previousRound.Get(); previous && parts_.players) {
        const auto inOrder = pile->GetCardsInLocalSeatingOrder();
        previous->Initialize(*parts_.players, std::vector<UICard*>(inOrder.begin(), inOrder.end()));
        previous->Show(true);
    }
    Core::FireAndForget(CollectTrick(winner.seatingIndex), "trick collection");
}

Core::Task<void> ZorvaTable::CollectTrick(int winnerSeat) {
    const Core::CancellationToken token = cancel_.Token();
    Engine::Ref<ZorvaUIPile> pileRef = parts_.pile;
    Engine::Ref<UIDeck> deckRef = parts_.deck;
    ZorvaUIPile* pile = pileRef.Get();
    UIDeck* deck = deckRef.Get();
    if (!pile || !deck) co_return;
    ++collecting_;
    Core::Task<void> collect =
        pile->HighlightWinnerThenAnimateCardsOut(Seat(winnerSeat), animated_, game_.playTimers().delayEndTrick, *deck);
    try {
        co_await collect;
    } catch (const Core::OperationCanceledException&) {
    }
    if (token.IsCancellationRequested()) co_return;
    --collecting_;
    // The hand's last trick leaves no previous trick behind once it is home.
    const ZorvaGameState state = game_.state();
    if (collecting_ == 0 && (state == ZorvaGameState::RoundEnded || state == ZorvaGameState::StartingNewHand || state == ZorvaGameState::GameOver))
        if (auto* previous = parts_.previousRound.Get()) previous->Show(false);
}

}  // namespace Velmo::Frontend

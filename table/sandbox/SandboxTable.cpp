/*
 * Sets up a small playable table without a game behind it: one local hand, three face-down hands,
 * a deck and a pile. The constructor deals from a seeded shuffle and routes the local hand's plays
 * to OnLocalCardPlayed. With autoPlay on, that starts a coroutine which lets the other seats
 * answer, collects the trick and then unlocks the hand again. Plays by the local seat and trick
 * takers are noted in the journal. The free functions at the end fetch faces, back and table
 * picture from the item catalogue.
 */
#include "table/sandbox/SandboxTable.h"

#include <algorithm>
#include <random>

#include "app/state/GameItemCatalog.h"
#include "app/state/GameItemContent.h"
#include "kit/Builder.h"
#include "rules/zorva/CardRanking.h"

namespace Velmo::Frontend {

using Engine::Vec2;

namespace {

// Builds the cards from seven to ace in four suits and shuffles them from the seed, so a seed
// repeats its deal. The standard leaves the distribution's algorithm to the library, so another
// standard library may deal differently from the same seed.
std::vector<Card> ShuffledDeck(std::uint32_t seed) {
    std::vector<Card> cards;
    for (int suit = 0; suit < 4; ++suit)
        for (int rank = static_cast<int>(CardRank::Num7); rank <= static_cast<int>(CardRank::Ace); ++rank)
            cards.emplace_back(static_cast<CardRank>(rank), static_cast<CardSuit>(suit));
    std::mt19937 random(seed);
    // Walks down from the last card and swaps it with one at 0 to i. Including i itself lets a
    // card stay in place, which an even shuffle needs.
    for (std::size_t i = cards.size() - 1; i > 0; --i)
        std::swap(cards[i], cards[std::uniform_int_distribution<std::size_t>(0, i)(random)]);
    return cards;
}

struct Place {
    Vec2 anchor, pos;
    float angle;
    Vec2 panel;
};
// By screen index: 0 at the bottom (the local player), then the next seats counter-clockwise.
constexpr Place kPlaces[4] = {
    {{0.5f, 0}, {0, 215}, 0, {-620, -440}},
    {{1, 0.5f}, {-150, 40}, 90, {860, -300}},
    {{0.5f, 1}, {0, -150}, 180, {-330, 460}},
    {{0, 0.5f}, {150, 40}, -90, {-860, -300}},
};

}  // namespace

// Builds the nodes, then connects the local hand, then deals. The hand is set up with the pile and
// its play callback before it receives cards.
SandboxTable::SandboxTable(Engine::World& world, Engine::Node& canvas, SandboxOptions options)
    : deck(Kit::At(world, "Deck", &canvas).Pos({-760, 420}).Add<UIDeck>()),
      pile(*world.Instantiate(BuildZorvaPile, &canvas).GetComponent<ZorvaUIPile>()),
      world_(world),
      options_(std::move(options)) {
    // Faces are required; a missing table picture is replaced by plain green below.
    if (!options_.faces) throw std::invalid_argument("The review table needs card faces");
    deck.deckConfig = options_.faces;
    deck.cardBackSprite = options_.back;

    // The felt under everything.
    Kit::B felt = Kit::At(world, "Felt", &canvas).Stretch();
    // The deck and pile were already created on the canvas by the initialisers, so the felt has to
    // be moved behind them.
    felt->SetSiblingIndex(0);
    // White leaves a picture in its own colours; the green is used when there is none.
    Kit::Image(felt, {.color = options_.tableSprite ? Engine::Color::White() : Engine::Color{0.06f, 0.32f, 0.18f, 1},
                      .sprite = options_.tableSprite,
                      .raycastTarget = false});

    auto localConfig = std::make_shared<UICardLayoutConfig>();
    localConfig->anchorY = -1400;
    localConfig->cardSize = {270, 270};
    localConfig->cardSpacing = 3.6f;
    localConfig->defaultCardHeight = 60;
    localConfig->cardSpreadFactor = 16;
    auto otherConfig = std::make_shared<UICardLayoutConfig>();
    otherConfig->anchorY = -700;
    otherConfig->cardSize = {150, 150};
    otherConfig->cardSpacing = 5.5f;
    otherConfig->defaultCardHeight = 0;

    for (int s = 0; s < 4; ++s) {
        // Rotates the seats so that the local one lands at the bottom. With local seat 1, seat 1
        // gives (1 + 4 - 1) % 4 = 0 and seat 0 gives 3; adding 4 keeps the value from going
        // negative.
        const int screen = (s + 4 - options_.localSeat) % 4;
        const Place& place = kPlaces[screen];
        Kit::B panel = Kit::At(world, "Panel" + std::to_string(s), &canvas).Pos(place.panel).Size({220, 96});
        Engine::Image& panelImage = Kit::Image(panel, {.color = {0.08f, 0.12f, 0.1f, 0.85f}, .raycastTarget = false});
        panelImage.cornerRadius = 22;
        Kit::B root = Kit::At(world, "Seat" + std::to_string(s), &canvas)
                          .Anchor(place.anchor)
                          .Pos(place.pos)
                          .Euler({0, 0, place.angle})
                          .Size({10, 10});
        SandboxSeat& seat = root.Add<SandboxSeat>();
        seat.seat = s;
        seat.local = s == options_.localSeat;
        seat.panel = panel.node().Handle();
        ZorvaUICardLayout& hand = root.Add<ZorvaUICardLayout>();
        // The three other hands share one config object, so changing it through one hand changes
        // it for all three.
        hand.config = seat.local ? localConfig : otherConfig;
        seat.hand = hand;
        seats[static_cast<std::size_t>(s)] = &seat;
    }
    // The local hand draws above the pile so a dragged card passes over it.
    seats[static_cast<std::size_t>(options_.localSeat)]->node().SetAsLastSibling();

    ZorvaUICardLayout& local = hand();
    local.InitializeLocalPlayer(pile);
    local.SetPlayingEnabled(true);
    local.OnCardPlayed = [this](UICard& card) { return OnLocalCardPlayed(card); };

    const std::vector<Card> dealt = ShuffledDeck(options_.seed);
    std::vector<UICard*> mine;
    for (int i = 0; i < 8; ++i) mine.push_back(&deck.GetCard(dealt[static_cast<std::size_t>(i)]));
    local.AddCards(mine, true, true);
    // The first eight cards went to the local hand; the rest wait here in deal order and are
    // revealed one at a time by PlayOtherSeat.
    concealed_.assign(dealt.begin() + 8, dealt.end());
    for (int s = 0; s < 4; ++s) {
        if (s == options_.localSeat) continue;
        // These views get no card from the deal yet. A value is assigned when the card is played.
        auto views = deck.GetCards(8);
        seats[static_cast<std::size_t>(s)]->hand->AddCards(views, false, false);
    }
    // Each hand starts in its fan, not flying in from the pool.
    for (SandboxSeat* seat : seats) {
        UICardLayout& h = *seat->hand;
        for (int i = 0; i < h.CardCount(); ++i) {
            h.TweenCardToFanSlot(h.uicards[static_cast<std::size_t>(i)].Get(), i, h.CardCount(), 0);
            h.uicards[static_cast<std::size_t>(i)]->rectTransform().SetSizeDelta(h.GetCardSize());
        }
        h.ClearDealFanTargets();
    }
}

// Moves a card from the local hand to the pile. Returning false tells the hand that the play did
// not happen, which is the case when the removed view is not the one that was played.
bool SandboxTable::OnLocalCardPlayed(UICard& card) {
    ZorvaUICardLayout& local = hand();
    if (local.RemoveCard(card.card) != &card) return false;
    journal.push_back("play " + card.card->ToString());
    pile.AddCard(card, *seats[static_cast<std::size_t>(options_.localSeat)], options_.localSeat, options_.animated);
    trickSeats_ = {options_.localSeat};
    if (options_.autoPlay) {
        // Locks the hand until AnswerAndCollect has cleared the trick, so a second card cannot be
        // played into it.
        local.SetPlayingEnabled(false);
        Core::FireAndForget(AnswerAndCollect(), "review table trick");
    } else {
        // Without automatic answers, all cards left in the hand stay playable and nothing here
        // collects the pile.
        Game::Common::CardBundle all;
        for (const auto& v : local.uicards)
            if (v->card) all.push_back(*v->card);
        local.SetPlayableCards(all);
    }
    return true;
}

// Plays the next concealed card whatever was led, so these seats do not follow suit. It does
// nothing once the hand or the concealed cards run out.
void SandboxTable::PlayOtherSeat(int seat) {
    UICardLayout& h = *seats[static_cast<std::size_t>(seat)]->hand;
    if (!h.HasAnyCards() || nextConcealed_ >= concealed_.size()) return;
    UICard* view = h.RemoveCard(std::nullopt);
    const Card c = concealed_[nextConcealed_++];
    // The face-down view gets its face at this point, before it goes to the pile.
    view->SetCard(c, deck.GetCardSprite(c));
    pile.AddCard(*view, *seats[static_cast<std::size_t>(seat)], options_.localSeat, options_.animated);
    trickSeats_.push_back(seat);
}

// Finds the taker among the cards on the pile and animates them out. Trumps are not considered: a
// card of another suit than the first never takes the trick.
Core::Task<void> SandboxTable::CollectTrick(double collectAfterSeconds) {
    if (!pile.HasPlays()) co_return;
    const auto& ranking = Game::Zorva::CardRanking::normalRanking();
    std::size_t best = 0;
    const UICard* first = pile.cards.front().Get();
    // Starts at 1 because card 0 is the first best. A negative comparison means that the card
    // ranks ahead of the current best; a tie keeps the earlier one.
    for (std::size_t i = 1; i < pile.cards.size(); ++i) {
        const UICard* c = pile.cards[i].Get();
        const UICard* b = pile.cards[best].Get();
        if (c && b && first && c->card && b->card && c->card->Suit == first->card->Suit &&
            ranking.CompareCardRankings(*c->card, *b->card) < 0)
            best = i;
    }
    // The pile's players and cards run in parallel, so the index of the best card also gives its
    // seat.
    IPileSeat* taker = pile.players[best];
    journal.push_back("take " + std::to_string(taker->PileSeatIndex()));
    Core::Task<void> collect = pile.HighlightWinnerThenAnimateCardsOut(taker, options_.animated, collectAfterSeconds, deck);
    co_await collect;
}

Core::Task<void> SandboxTable::AnswerAndCollect() {
    // A local copy, so the check after the last wait does not have to read a table that may
    // already be destroyed.
    const Core::CancellationToken token = cancel_.Token();
    try {
        for (int i = 1; i < 4; ++i) {
            Core::Task<void> pause = Core::Delay(0.6, token);
            co_await pause;
            // Goes round from the seat after the local one: with local seat 2 the order is 3, 0,
            // 1. With the pauses, collecting starts about 3 * 0.6 + 0.8 = 2.6 seconds after the
            // play.
            PlayOtherSeat((options_.localSeat + i) % 4);
        }
        Core::Task<void> settle = Core::Delay(0.8, token);
        co_await settle;
    } catch (const Core::OperationCanceledException&) {
        co_return;  // the table is gone
    }
    Core::Task<void> collect = CollectTrick(1.0);
    co_await collect;
    // The table can also go away during the collecting, so this has to come before the hand is
    // touched.
    if (token.IsCancellationRequested()) co_return;
    ZorvaUICardLayout& local = hand();
    Game::Common::CardBundle all;
    for (const auto& v : local.uicards)
        if (v->card) all.push_back(*v->card);
    // The playable set is renewed from the cards still held before play is unlocked.
    local.SetPlayableCards(all);
    local.SetPlayingEnabled(true);
}

// Returns null while the fronts are missing or not loaded. The table's constructor rejects null
// faces, so the caller has to check the result.
std::shared_ptr<UIDeckConfig> CatalogueFaces(const GameItemCatalog& catalog) {
    const auto fronts = catalog.GetCardFrontGameItem(-1);
    if (!fronts || !fronts->IsLoaded()) return nullptr;
    auto config = std::make_shared<UIDeckConfig>();
    config->defaultCardDictionary = UIDeckConfig::MakeDictionary(*fronts);
    return config;
}

std::shared_ptr<Engine::Sprite> CatalogueBack(const GameItemCatalog& catalog) {
    const auto back = catalog.GetCardBackGameItem(-1);
    return back ? back->cardBackSprite() : nullptr;
}

// A null result is acceptable for the table, which then draws its plain green felt.
std::shared_ptr<Engine::Sprite> CatalogueTable(const GameItemCatalog& catalog) {
    const auto theme = catalog.GetThemeGameItem(-1);
    return theme ? theme->backgroundSprite() : nullptr;
}

// Has to finish before the three lookups above can find the shipped items in the shared catalogue.
Core::Task<void> LoadShippedItems() {
    auto records = co_await BakedGameItemCatalogManager::LoadBakedGameItems();
    Core::Task<GameItemCatalogStatus> init = GameItemCatalog::Shared().InitializeFromRecords(std::move(records), nullptr);
    co_await init;
}

}  // namespace Velmo::Frontend

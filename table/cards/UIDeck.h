#pragma once
// The one pool of card views of a table, and the face sprites it dresses them with: a default
// set, replaced by the card-front set the user selected once that is loaded.
#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "engine/World.h"
#include "table/cards/UICard.h"
#include "ui/views/SerializedDictionary.h"

namespace Velmo::Frontend {

class CardFrontsGameItem;

// Sprites by a card's short code (rank + 16 × suit).
using UICardDictionary = SerializedDictionary<std::int16_t, std::shared_ptr<Engine::Sprite>>;

class UIDeckConfig {
public:
    UICardDictionary defaultCardDictionary;
    std::optional<UICardDictionary> loadedCardDictionary;

    // The faces of the profile's selected card-front set; nothing while no profile is held.
    void LoadSelectedCardFronts();
    // A new loaded dictionary of the set's 54 faces (13 ranks of four suits and two jokers).
    void LoadCardFronts(const CardFrontsGameItem& item) { loadedCardDictionary = MakeDictionary(item); }
    // The 54 faces of a card-front set by short code.
    static UICardDictionary MakeDictionary(const CardFrontsGameItem& item);
    // The face of the card in the dictionary in use; std::out_of_range for a code it lacks.
    const std::shared_ptr<Engine::Sprite>& GetCardSprite(const Card& card) const;
    const UICardDictionary& ActiveDictionary() const {
        return loadedCardDictionary ? *loadedCardDictionary : defaultCardDictionary;
    }
};

template <class T>
class UIDeckOf : public Engine::Component {
public:
    std::shared_ptr<UIDeckConfig> deckConfig;
    std::shared_ptr<Engine::Sprite> cardBackSprite;
    std::deque<Engine::Ref<T>> pooledCards;  // oldest first

    // The oldest pooled view (or a new one) showing the card; none: a concealed card.
    T& GetCard(std::optional<Card> card) {
        T* view = nullptr;
        while (!view && !pooledCards.empty()) {
            view = pooledCards.front().Get();  // a view destroyed while pooled is passed over
            pooledCards.pop_front();
        }
        Engine::RectTransform* rt = nullptr;
        if (view) {
            rt = &view->rectTransform();
            view->node().SetParent(&node(), false);
            rt->SetLocalPosition({0, 0, 0});
            rt->SetLocalEulerAngles({0, 0, 0});
            rt->SetLocalScale({1, 1, 1});
            view->node().SetActive(true);
        } else {
            Engine::Node& n = world().CreateNode("Card", &node());
            view = &n.AddComponent<T>();
            view->backSprite = cardBackSprite;
        }
        if (card) view->SetCard(card, GetCardSprite(*card));
        else view->SetCard(std::nullopt, cardBackSprite);
        return *view;
    }
    std::vector<T*> GetCards(int count) {
        std::vector<T*> out;
        for (int i = 0; i < count; ++i) out.push_back(&GetCard(std::nullopt));
        return out;
    }
    template <class Range>
    std::vector<T*> GetCards(const Range& cards) {
        std::vector<T*> out;
        for (const Card& c : cards) out.push_back(&GetCard(c));
        return out;
    }
    std::shared_ptr<Engine::Sprite> GetCardSprite(const Card& card) const {
        if (!deckConfig) throw std::logic_error("The card pool has no face sprites");
        return deckConfig->GetCardSprite(card);
    }

    bool IsPooled(const T& view) const {
        return std::any_of(pooledCards.begin(), pooledCards.end(),
                           [&](const Engine::Ref<T>& r) { return r.Get() == &view; });
    }
    // Takes a view back; a view already pooled is left as it is.
    void PoolCard(T& view) {
        if (IsPooled(view)) return;
        // A pooled view's animations end here, so a later owner never meets them.
        view.KillTweens();
        view.node().SetActive(false);
        view.node().SetParent(&node(), true);
        pooledCards.emplace_back(&view);
    }
    template <class Range>
    void PoolCards(const Range& views) {
        for (auto* v : views)
            if (v) {
                v->SetColor(Engine::Color::White());
                PoolCard(*v);
            }
    }

    std::unique_ptr<Engine::Component> Clone() const override { return nullptr; }
};

class UIDeck final : public UIDeckOf<UICard> {};

}  // namespace Velmo::Frontend

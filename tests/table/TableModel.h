#pragma once
// What a table shows, read off its widgets as a player would see it: per seat the hand (the local
// seat's cards as codes, the others as a count of backs) and its face, the bubble, the dealer
// mark, the turn mark and the declarations; the pile by seat, the public card, the previous trick,
// the header's figures, the Ikka button and the open turn view. Positions and easing are left
// out: two tables that show the same game compare equal mid-animation too.
#include <algorithm>
#include <array>
#include <sstream>
#include <string>
#include <vector>

#include "table/game/ZorvaGameScene.h"
#include "table/game/ZorvaTable.h"

namespace TableTest {

using namespace Velmo::Frontend;

struct SeatModel {
    std::vector<std::string> hand;  // sorted codes; "?" for a back
    bool faceUp = false;
    std::string bubble;  // "" when hidden
    bool dealer = false, turn = false;
    std::string declarations;  // "" when none shows
    bool operator==(const SeatModel&) const = default;
};

struct TableModel {
    std::array<SeatModel, 4> seats;  // by seat index
    std::vector<std::string> pile;   // "code@seat" in the order played
    std::string publicCard, previousTrick, header, ikka, turnView;
    bool operator==(const TableModel&) const = default;

    std::string Describe() const {
        std::ostringstream out;
        for (std::size_t s = 0; s < seats.size(); ++s) {
            const SeatModel& m = seats[s];
            out << "seat " << s << (m.faceUp ? " up" : " down") << " [";
            for (const auto& c : m.hand) out << c << ' ';
            out << "] bubble '" << m.bubble << "'" << (m.dealer ? " dealer" : "") << (m.turn ? " turn" : "") << " decl '"
                << m.declarations << "'\n";
        }
        out << "pile [";
        for (const auto& c : pile) out << c << ' ';
        out << "] public '" << publicCard << "' previous '" << previousTrick << "' header '" << header << "' ikka '" << ikka
            << "' view '" << turnView << "'\n";
        return out.str();
    }
};

inline bool Shown(const Engine::NodeHandle& h) {
    const Engine::Node* n = h.Get();
    return n && n->activeSelf();
}

inline std::string SpriteName(const Engine::Image* image) {
    if (!image || !image->node().activeSelf()) return "-";
    const auto& sprite = image->activeSprite();
    return sprite ? sprite->name : "blank";
}

inline std::string Bubble(const ZorvaUIPlayer& seat) {
    const ZorvaBidIndicator& b = seat.bidIndicator;
    if (!seat.IsBidIndicatorVisible()) return "";
    std::string out;
    if (Shown(b.passIndicatorRoot)) out += "pass ";
    if (b.bidLabel && b.bidLabel->node().activeSelf()) out += b.bidLabel->text();
    if (Shown(b.bidSuitRoot)) out += " suit:" + SpriteName(b.bidSuitImage.Get());
    if (Shown(b.gahwaRoot)) out += " gahwa";
    return out;
}

inline std::string Declarations(ZorvaUIPlayer& seat) {
    std::string out;
    auto slot = [&](const Engine::NodeHandle& root, const Engine::Ref<Engine::TextLabel>& text, const Engine::NodeHandle& cards) {
        if (!Shown(root)) return;
        out += (text ? text->text() : std::string("?")) + (Shown(cards) ? "+cards " : " ");
    };
    slot(seat.firstDeclaredProject, seat.firstProjectTypeText, seat.firstProjectCardsRoot);
    slot(seat.secondDeclaredProject, seat.secondProjectTypeText, seat.secondProjectCardsRoot);
    return out;
}

inline std::string Code(const UICard* view) {
    if (!view) return "none";
    return view->card ? view->card->ToString() : std::string("?");
}

inline std::string OpenTurnView(ZorvaTable& table) {
    if (auto* v = table.bidView(); v && v->isVisible()) return "bid";
    if (auto* v = table.suitView(); v && v->isVisible()) return "suit";
    if (auto* v = table.doublingView(); v && v->isVisible()) return "doubling";
    if (auto* v = table.declareView(); v && v->isVisible()) return "declare";
    return "";
}

inline TableModel Capture(ZorvaTable& table, bool withDeclarations = true) {
    TableModel m;
    for (int s = 0; s < 4; ++s) {
        ZorvaUIPlayer* seat = table.Seat(s);
        if (!seat) continue;
        SeatModel& sm = m.seats[static_cast<std::size_t>(s)];
        if (UICardLayout* hand = seat->cardLayout.Get()) {
            for (const auto& v : hand->uicards) sm.hand.push_back(Code(v.Get()));
            std::sort(sm.hand.begin(), sm.hand.end());
            sm.faceUp = hand->IsDisplayedFaceUp();
        }
        sm.bubble = Bubble(*seat);
        sm.dealer = seat->IsDealerIndicatorVisible();
        sm.turn = seat->IsTurnShown();
        if (withDeclarations) sm.declarations = Declarations(*seat);
    }
    const ZorvaTableParts& parts = table.parts();
    if (ZorvaUIPile* pile = parts.pile.Get()) {
        for (std::size_t i = 0; i < pile->cards.size(); ++i)
            m.pile.push_back(Code(pile->cards[i].Get()) + "@" + std::to_string(pile->players[i] ? pile->players[i]->PileSeatIndex() : -1));
        m.publicCard = pile->publicCard() ? Code(pile->publicCard()) : "";
    }
    if (PreviousRoundCards* previous = parts.previousRound.Get(); previous && previous->node().activeSelf())
        for (const auto& image : previous->cardImages) m.previousTrick += SpriteName(image.Get()) + " ";
    if (ZorvaRoundScoreIndicator* header = parts.header.Get()) {
        for (const auto& team : header->teamElements)
            m.header += (team.totalScoreLabel ? team.totalScoreLabel->text() : "?") + "/" +
                        (team.roundScoreLabel ? team.roundScoreLabel->text() : "?") + " ";
        if (header->IsWinningBidShown()) m.header += "bid " + (header->bidLabel ? header->bidLabel->text() : std::string());
    }
    if (ZorvaIkkaHud* ikka = parts.ikka.Get()) m.ikka = std::to_string(static_cast<int>(ikka->state));
    m.turnView = OpenTurnView(table);
    return m;
}

}  // namespace TableTest

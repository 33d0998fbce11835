#pragma once
// What the game shows at a seat besides the generic widget: the bid bubble, the dealer mark and up
// to two declared card combinations with their small card pictures.
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "engine/Routine.h"
#include "rules/zorva/ZorvaPlayer.h"
#include "table/seats/UIPlayer.h"
#include "table/widgets/ZorvaBidIndicator.h"
#include "table/widgets/ZorvaLabels.h"
#include "table/widgets/ZorvaMiniCards.h"

namespace Velmo::Frontend {

class ZorvaUIPlayer : public UIPlayer {
public:
    using ZorvaBidType = Game::Zorva::ZorvaBidType;
    using ZorvaDoublingType = Game::Zorva::ZorvaDoublingType;
    using ProjectType = Game::Zorva::ProjectType;
    using ZorvaProject = Game::Zorva::ZorvaProject;
    using CardSuit = Game::Common::CardSuit;

    static constexpr double BidIndicatorRefreshGapSeconds = 0.06;

    ZorvaBidIndicator bidIndicator;
    std::shared_ptr<const ZorvaMiniCardSpriteConfig> miniCardSprites;
    Engine::NodeHandle firstDeclaredProject, secondDeclaredProject;
    Engine::Ref<Engine::TextLabel> firstProjectTypeText, secondProjectTypeText;
    Engine::NodeHandle firstProjectCardsRoot, secondProjectCardsRoot;
    Engine::NodeHandle firstProjectBgPanel, secondProjectBgPanel;
    std::array<Engine::Ref<Engine::Image>, 5> firstProjectCardImages, secondProjectCardImages;
    Engine::NodeHandle dealerIndicator;

    void ShowBid(ZorvaBidType bid, std::optional<CardSuit> trumpSuit, ZorvaDoublingType doubling);
    void ShowBidStatus(const std::string& text);
    void ClearBidStatus();
    bool IsBidIndicatorVisible() const { return bidIndicator.IsVisible(); }
    // A visible bubble blinks: hidden, then `show` one frame and BidIndicatorRefreshGapSeconds later.
    void RefreshBidIndicator(std::function<void()> show);
    bool IsBidRefreshRunning() const { return refreshRoutine_ != 0; }
    void SetDealerIndicatorVisible(bool visible);
    bool IsDealerIndicatorVisible() const;

    // Where dealt cards fly from: the hand's centre, else the dealer mark, the panel or the widget.
    Engine::Vec3 GetDealOriginWorldPosition() const;
    // Every card of the player's declared combinations is unavailable while combinations are chosen.
    void ApplyMultiSelectionLocksForDeclaredProjects(const Game::Zorva::ZorvaPlayer& zorvaPlayer);

    void ShowDeclaredProjects(const Game::Zorva::ZorvaPlayer* zorvaPlayer, bool showCards);
    void ShowDeclaredProject(const ZorvaProject* project, bool showCards);
    void HideDeclaredProject();

    static std::string GetLocalizedBidLabel(ZorvaBidType t) { return ZorvaLabels::GetLocalizedBidLabel(t); }
    static std::string GetLocalizedProjectTypeLabel(ProjectType t) { return ZorvaLabels::GetLocalizedProjectTypeLabel(t); }
    static std::string GetLocalizedDoublingLabel(ZorvaDoublingType t) { return ZorvaLabels::GetLocalizedDoublingLabel(t); }
    static std::string GetLocalizedDoublingMultiplier(ZorvaDoublingType t) {
        return ZorvaLabels::GetLocalizedDoublingMultiplier(t);
    }
    static std::string FormatBidLabelWithDoubling(ZorvaBidType b, ZorvaDoublingType d) {
        return ZorvaLabels::FormatBidLabelWithDoubling(b, d);
    }

protected:
    void OnDisable() override;

private:
    struct Slot {
        Engine::Node* root;
        Engine::Node* background;
        Engine::TextLabel* text;
        Engine::Node* cards;
        std::array<Engine::Ref<Engine::Image>, 5>* images;
    };
    Slot FirstSlot();
    Slot SecondSlot();
    void ShowOnSlot(Slot slot, const ZorvaProject& project, bool showCards);
    static void ClearSlot(Slot slot);
    void StopRefresh();
    Engine::Routine Refresh(std::function<void()> show);
    Engine::RoutineId refreshRoutine_ = 0;
};

using ZorvaUIPlayerHandler = UIPlayerHandler<ZorvaUIPlayer>;

}  // namespace Velmo::Frontend

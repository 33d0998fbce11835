/*
 * Declares the parts of a screen that shows venues as pooled cells and lets a score button narrow
 * them down. The selector groups venues by a score function handed to it and publishes a list of
 * venues through its event; the grouped view has a handler taking that same list, and the cell
 * list takes venues in the same form. The concrete view at the end supplies the score of one
 * venue. Event connections are held as subscription members of the list, the selector and the
 * grouped view.
 */
#pragma once
// The venue screen: the active venues of one kind (ranked or friendly) in a horizontal snapping
// list, grouped by winning score; a segmented switch above the list offers one button per score.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "api/contracts/ConfigContracts.h"
#include "core/Event.h"
#include "engine/Routine.h"
#include "kit/CellPool.h"
#include "menu/play/VenueCell.h"
#include "menu/play/VenueRules.h"
#include "ui/views/NavigationView.h"
#include "ui/views/SnappingHorizontalLayoutGroup.h"
#include "ui/widgets/ToggleControls.h"

namespace Velmo::Frontend {

class VenueList : public Element {
public:
    Engine::Ref<SnappingHorizontalLayoutGroup> snappingLayoutGroup;
    std::unique_ptr<Kit::CellPool<VenueCell>> venueCellPool;

    void SetRankedVenues(const std::vector<API::Contracts::Venue>& venues);
    void SetFriendlyVenues(const std::vector<API::Contracts::Venue>& venues, VenueCell::ClickHandler onShowFriendlyVenuePanel);
    void SetVenues(const std::vector<API::Contracts::Venue>& venues, VenueCell::ClickHandler onClick);
    void ExpandCell(VenueCell* target);
    void ExpandAndSnapToCell(VenueCell& cell);
    void WillSnap(Engine::Node& rt);
    // The pool pointer is null until a pool has been made, and the result is then an empty vector,
    // so callers can loop over it without a check of their own.
    std::vector<VenueCell*> Cells() const { return venueCellPool ? venueCellPool->Active() : std::vector<VenueCell*>{}; }

protected:
    void OnCreate() override;
    void OnTeardown() override;

private:
    void PoolAll();
    Core::Subscription willSnap_;
};

class ScoreLimitSelector : public Element {
public:
    using ScoreOf = std::function<int(const API::Contracts::Venue&)>;

    Engine::Ref<ToggleSwitch> toggleSwitch;
    Engine::NodeHandle scoreLabelTemplate;
    std::vector<VenueRules::ScoreGroup> venueGroupings;
    // Keyed by the button's address, so an entry has meaning only while that button lives. The map
    // iterates in address order, which says nothing about positions in the switch; ScoreButtons
    // gives that order.
    std::map<const Engine::Button*, int> buttonScores;
    Core::Event<const std::vector<API::Contracts::Venue>&> OnSelectedVenues;
    // Empty stands for no score picked yet, which a plain int could not tell apart from a score of
    // 0.
    std::optional<int> lastSelectedScore;

    // The score function is a parameter, so the selector needs no knowledge of the view that
    // defines the score.
    Engine::Routine InitializeVenueScores(bool ranked, ScoreOf getVenueMaxScore);
    void OnScoreButtonSelected(Engine::Button* button);
    // The score buttons in switch order.
    std::vector<Engine::Button*> ScoreButtons() const;

protected:
    void OnTeardown() override;

private:
    Core::Subscription selected_;
};

class VenueView : public NavigationView {
public:
    Engine::Ref<VenueList> venueList;
    Engine::Ref<Engine::TextLabel> headerLabel;

    virtual void Initialize(bool isRanked);
    void OnShowFriendlyVenuePanel(VenueCell& cell);
    void ShowFriendlyVenuePanel(const API::Contracts::Venue& venue);
};

class ScoreGroupedVenueView : public VenueView {
public:
    Engine::Ref<ScoreLimitSelector> scoreLimitSelector;
    std::shared_ptr<Engine::Sprite> rankedScoreToggleSprite, friendlyScoreToggleSprite;
    bool isRankedVenues = false;

    void Initialize(bool isRanked) override;
    // Has the shape ScoreOf expects apart from the object it is called on, so a subclass sets the
    // grouping by overriding this one method.
    virtual int GetVenueScore(const API::Contracts::Venue& venue) = 0;
    void OnScoreLimitSelected(const std::vector<API::Contracts::Venue>& venues);

protected:
    void OnTeardown() override;

private:
    Core::Subscription selected_;
};

class VenueScoreView final : public ScoreGroupedVenueView {
public:
    // The template name differs from the class name; lookups have to use this constant.
    static constexpr const char* kTemplate = "VenueView";
    int GetVenueScore(const API::Contracts::Venue& venue) override;
    static void RegisterTemplate(Engine::World& world);
};

}  // namespace Velmo::Frontend

#pragma once
// What the menu asks of pages that other screens supply: the store tab's coins page (the balance
// dialogs lead there) and the friendly-match lobby page a friendly venue opens.
#include "api/contracts/ConfigContracts.h"

namespace Velmo::Frontend {

// Implemented by the store tab's root view.
class IStoreTabView {
public:
    virtual ~IStoreTabView() = default;
    virtual void ShowCoinsPage() = 0;
};

// Implemented by the friendly-match lobby page (the shared FriendVenueView template).
class IFriendlyVenuePage {
public:
    virtual ~IFriendlyVenuePage() = default;
    virtual void Initialize(const API::Contracts::Venue& venue) = 0;
    // The lobby is in a group on the match server (it has not left it).
    virtual bool HoldsGroup() const = 0;
    // The next hide is the tab's, and the player comes back: the group, its seats and the group's
    // events stay with the hidden page.
    virtual void KeepGroupWhileHidden() = 0;
};

}  // namespace Velmo::Frontend

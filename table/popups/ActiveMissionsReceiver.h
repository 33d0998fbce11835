#pragma once
// What the table asks of the main menu's active-missions popup, which it opens from the menu's
// templates (the menu unit sits above the table): the user's active missions shown without any
// callback, and the claim buttons made unusable, since nothing is claimed at the table.
#include "api/contracts/MissionContracts.h"

namespace Velmo::Frontend {

class IActiveMissionSetPopup {
public:
    virtual ~IActiveMissionSetPopup() = default;
    // `missions` is the missions client's held set; it outlives the popup.
    virtual void InitializeActiveMissions(API::Contracts::UserMissions& missions) = 0;
    virtual void DisableClaimButtons() = 0;
};

}  // namespace Velmo::Frontend

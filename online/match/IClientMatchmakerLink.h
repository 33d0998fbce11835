#pragma once
// What the match client needs of the matchmaker scope: the cached venue look-up (never a fetch) and
// the marking that makes a lost connection lead back into the running match. The matchmaker scope
// implements it; tests give a double.
#include <string>

namespace Multiplayer::Client {

class IClientMatchmakerLink {
public:
    virtual ~IClientMatchmakerLink() = default;
    // The cached venue's settings JSON; false when the venue is not cached.
    virtual bool TryGetCachedVenueSettingsJson(int venueId, std::string& venueSettingsJson) const = 0;
    virtual void SetLastMatchmakingVenueID(int venueId) = 0;
    // EnterScopeSceneAction = AutoRejoinMatch.
    virtual void MarkAutoRejoinMatch() = 0;
    // EnterScopeSceneAction = None.
    virtual void ClearEnterScopeSceneAction() = 0;
};

}  // namespace Multiplayer::Client

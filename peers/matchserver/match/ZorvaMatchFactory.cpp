/*
 * Builds and starts a match for a filled table; Start runs before the return, and a standard
 * exception from either step is logged and becomes null.
 */
#include "peers/matchserver/match/ZorvaMatchFactory.h"

#include "core/Log.h"

namespace Peers::MatchServer {

std::shared_ptr<IServerMatch> ZorvaMatchFactory::CreateMatch(const MatchRequest& request, IMatchHost& host) {
    try {
        auto match = std::make_shared<ZorvaServerMatch>(request, host, settings_);
        match->Start();
        return match;
    } catch (const std::exception& e) {
        Core::Log::Exception(e, "Could not create the match");
        return nullptr;
    }
}

}  // namespace Peers::MatchServer

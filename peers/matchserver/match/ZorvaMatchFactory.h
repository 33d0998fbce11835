#pragma once
// The match runner the matchmaker plugs in: each filled table becomes a ZorvaServerMatch.
#include "peers/matchserver/match/ZorvaServerMatch.h"

namespace Peers::MatchServer {

class ZorvaMatchFactory final : public IMatchFactory {
public:
    explicit ZorvaMatchFactory(ZorvaMatchSettings settings) : settings_(std::move(settings)) {}
    std::shared_ptr<IServerMatch> CreateMatch(const MatchRequest& request, IMatchHost& host) override;
    const ZorvaMatchSettings& settings() const { return settings_; }

private:
    ZorvaMatchSettings settings_;
};

}  // namespace Peers::MatchServer

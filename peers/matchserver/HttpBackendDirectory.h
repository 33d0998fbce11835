#pragma once
// The back end over HTTP: POST "/match-server/session" checks the token and names the account (with
// a venue id, it also says whether the wallet covers the venue's entry cost), and
// GET "/friends/list" with the user's own token lists the friends (a back end without that route
// gives no friends). POST "/match-server/match-result" reports a finished match; it carries the
// server key both sides are configured with, so no player can report a match of their own; POST
// "/match-server/match-progress" reports deeds during a match with the same key.
#include <string>

#include "peers/matchserver/IBackendDirectory.h"

namespace Peers::MatchServer {

class HttpBackendDirectory final : public IBackendDirectory {
public:
    // `baseUrl` as "http://127.0.0.1:6502".
    explicit HttpBackendDirectory(std::string baseUrl, double timeoutSeconds = 5.0, std::string serverKey = {});
    SessionInfo CheckSession(std::int32_t userId, const std::string& accessToken) override;
    EntryState CheckEntry(std::int32_t userId, const std::string& accessToken, std::int32_t venueId) override;
    // Nothing is sent without a server key.
    void ReportMatchResult(const MatchResultReport& report) override;
    std::vector<MissionAdvance> ReportMatchProgress(const MatchProgressReport& report) override;

private:
    std::string baseUrl_;
    std::string serverKey_;
    double timeoutSeconds_;
};

}  // namespace Peers::MatchServer

// The match server's session check: POST "/match-server/session" with {userId, accessToken} answers
// {status: "Valid" | "Expired" | "Invalid"} and, when valid, the account's name and guest flag. A
// token of another user is "Invalid". The token only ever meets the store as its SHA-256.
#include <sqlite3.h>

#include <chrono>

#include "core/NSJson.h"
#include "core/Sha256.h"
#include "peers/backend/BackendServer.h"
#include "peers/backend/BackendStore.h"

namespace Peers::Backend {

std::optional<BackendStore::AccessTokenInfo> BackendStore::AccessTokenState(const std::string& token) {
    std::lock_guard lock(mutex_);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT user_id, expires FROM tokens WHERE hash = ?1 AND kind = 'access'", -1, &stmt, nullptr) != SQLITE_OK)
        return std::nullopt;
    const auto hash = Core::Sha256Hex(token);
    sqlite3_bind_text(stmt, 1, hash.c_str(), static_cast<int>(hash.size()), SQLITE_TRANSIENT);
    std::optional<AccessTokenInfo> info;
    if (sqlite3_step(stmt) == SQLITE_ROW) {
        const auto now = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
        info = AccessTokenInfo{static_cast<std::int32_t>(sqlite3_column_int64(stmt, 0)), sqlite3_column_int64(stmt, 1) <= now};
    }
    sqlite3_finalize(stmt);
    return info;
}

void AddMatchServerRoutes(BackendServer& server) {
    BackendStore& store = server.Store();
    server.AddRoute("POST", "/match-server/session", [&store](const RouteRequest& r) {
        const auto body = Core::Json::parse(r.entry.body);
        const auto userId = body.at("userId").get<std::int32_t>();
        const auto token = body.at("accessToken").get<std::string>();
        const auto state = store.AccessTokenState(token);
        Core::Json answer;
        if (!state || state->userId != userId) {
            answer["status"] = "Invalid";
        } else if (state->expired) {
            answer["status"] = "Expired";
        } else if (auto account = store.Find(userId)) {
            answer = {{"status", "Valid"},
                      {"userId", userId},
                      {"username", account->username.value_or("")},
                      {"isGuest", account->isGuest}};
        } else {
            answer["status"] = "Invalid";
        }
        return Answer{200, answer.dump()};
    });
}

}  // namespace Peers::Backend

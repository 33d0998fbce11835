#pragma once
// Helpers shared by the game's route groups: answers, the caller of an access token, range-checked
// numbers from paths and queries, and the list query.
#include <charconv>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/NSJson.h"
#include "peers/backend/BackendServer.h"
#include "peers/backend/BackendStore.h"
#include "peers/backend/GameStore.h"
#include "peers/backend/Sql.h"

namespace Peers::Backend {

inline Answer Json(const Core::Json& j) { return {200, Core::NSJson::Dump(j)}; }
inline Answer Done() { return {200, "{}"}; }
inline Answer NoAccess() { return {401, BackendServer::ErrorBody("Unauthorized", "Unauthorized")}; }
inline Answer Missing(const std::string& what) { return {404, BackendServer::ErrorBody("NotFound", what + " not found")}; }
inline Answer BadRequest(const std::string& message) { return {400, BackendServer::ErrorBody("ValidationError", message)}; }
// Endpoint errors go as 400 with the member's name: a 404 or 401 would erase the value.
inline Answer Refused(const std::string& member) { return {400, BackendServer::ErrorBody("EnumError", member, member)}; }

// The user of the request's access token.
inline std::optional<std::int32_t> Caller(BackendServer& server, const RouteRequest& r) {
    if (!r.bearer) return std::nullopt;
    auto user = server.Store().UserOfAccessToken(*r.bearer);
    if (user && server.Store().Find(*user)) return user;
    return std::nullopt;
}

using UserRouteHandler = std::function<Answer(sqlite3*, std::int32_t, const RouteRequest&)>;

// A route for the signed-in caller: refused without a valid access token; the handler runs in one
// transaction in which the caller's game rows exist.
inline void AddUserRoute(BackendServer& server, const char* method, const char* path, UserRouteHandler f) {
    server.AddRoute(method, path, [&server, f = std::move(f)](const RouteRequest& r) {
        auto user = Caller(server, r);
        if (!user) return NoAccess();
        return server.Game().Transaction([&](sqlite3* db) {
            GameStore::EnsureUserIn(db, server.Store(), *user);
            return f(db, *user, r);
        });
    });
}

// A whole decimal number within [min, max], or nothing.
inline std::optional<std::int64_t> Number(const std::string& text, std::int64_t min, std::int64_t max) {
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < min || value > max) return std::nullopt;
    return value;
}
inline std::optional<std::int32_t> Id(const std::string& text) {
    auto n = Number(text, 0, INT32_MAX);
    if (!n) return std::nullopt;
    return static_cast<std::int32_t>(*n);
}
inline std::optional<std::string> QueryValue(const RouteRequest& r, const std::string& name) {
    auto it = r.query.find(name);
    if (it == r.query.end()) return std::nullopt;
    return it->second;
}
inline std::optional<std::int32_t> QueryId(const RouteRequest& r, const std::string& name) {
    auto v = QueryValue(r, name);
    return v ? Id(*v) : std::nullopt;
}
inline std::optional<bool> QueryFlag(const RouteRequest& r, const std::string& name) {
    auto v = QueryValue(r, name);
    if (!v) return std::nullopt;
    const std::string lower = Core::Detail::ToLowerAscii(*v);
    if (lower == "true") return true;
    if (lower == "false") return false;
    return std::nullopt;
}

// ids, page (from 1) and pageSize (1..500) over records in id order.
Answer ListAnswer(const RouteRequest& r, const std::vector<Core::Json>& records);

template <class T>
T BodyOf(const RouteRequest& r) {
    auto value = Core::NSJson::Deserialize<T>(r.entry.body);
    if (!value) throw std::invalid_argument("empty body");
    return *value;
}

}  // namespace Peers::Backend

// The configuration routes: listings, constants, content address, match-server address, levels,
// venues, the localization file and the version record. None needs a token.
#include "peers/backend/RouteSupport.h"

namespace Peers::Backend {

Answer ListAnswer(const RouteRequest& r, const std::vector<Core::Json>& records) {
    std::vector<Core::Json> chosen;
    if (auto ids = QueryValue(r, "ids")) {
        std::vector<std::int64_t> wanted;
        std::size_t start = 0;
        while (start <= ids->size()) {
            const std::size_t comma = ids->find(',', start);
            const std::string part = ids->substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            auto id = Id(part);
            if (!id) return BadRequest("ids must be a list of ids");
            wanted.push_back(*id);
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        for (const auto& record : records)
            for (auto id : wanted)
                if (record.value("id", std::int64_t{-1}) == id) chosen.push_back(record);
    } else {
        chosen = records;
    }
    std::int64_t page = 1, pageSize = 500;
    if (auto p = QueryValue(r, "page")) {
        auto n = Number(*p, 1, 1000000);
        if (!n) return BadRequest("page must be 1 or more");
        page = *n;
    }
    if (auto s = QueryValue(r, "pageSize")) {
        auto n = Number(*s, 1, 500);
        if (!n) return BadRequest("pageSize must be between 1 and 500");
        pageSize = *n;
    }
    Core::Json out = Core::Json::array();
    const std::size_t first = static_cast<std::size_t>((page - 1) * pageSize);
    for (std::size_t i = first; i < chosen.size() && i < first + static_cast<std::size_t>(pageSize); ++i) out.push_back(chosen[i]);
    return Json(out);
}

void AddConfigRoutes(BackendServer& server) {
    GameStore& game = server.Game();
    const auto list = [&game](const char* kind) {
        return [&game, kind](const RouteRequest& r) { return ListAnswer(r, game.List(kind)); };
    };
    const auto setting = [&game](const char* key) {
        return [&game, key](const RouteRequest&) {
            auto value = game.Setting(key);
            return value ? Json(*value) : Missing(key);
        };
    };
    server.AddRoute("GET", "/app/listings", list("appListing"));
    server.AddRoute("GET", "/level", list("level"));
    server.AddRoute("GET", "/venue", list("venue"));
    server.AddRoute("GET", "/constants/current", setting("constants"));
    server.AddRoute("GET", "/game-server/current", setting("gameServer"));
    server.AddRoute("GET", "/versions/current", setting("versions"));
    server.AddRoute("GET", "/game-assets-cdn/get-cdn", [&server](const RouteRequest&) {
        return Json(Core::Json{{"url", server.BaseUrl() + "content"}});
    });
    server.AddRoute("GET", "/localization/download/{version}", [&game](const RouteRequest& r) {
        auto file = game.Setting("localization");
        auto version = Number(r.params.at(0), INT64_MIN, INT64_MAX);
        if (!file || !version) return Missing("Localization file");
        if (file->at("fileInfo").value("versionTimestamp", std::int64_t{0}) != *version) return Missing("Localization version");
        return Json(*file);
    });
}

}  // namespace Peers::Backend

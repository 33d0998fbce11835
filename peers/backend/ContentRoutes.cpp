// The content address of the Local environment: the item archives the art generator wrote, served as
// "/content/{Type}/{fileGuid}/archive.zip". Both segments come from the request, so each must be one
// plain name (the type one of the four kinds) before it is joined to the folder.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "api/contracts/ItemConfigContracts.h"
#include "peers/backend/RouteSupport.h"

namespace Peers::Backend {

namespace {
bool IsItemType(const std::string& type) {
    return type == "Avatar" || type == "CardBack" || type == "CardFront" || type == "Theme";
}
}  // namespace

void AddContentRoutes(BackendServer& server) {
    server.AddRoute("GET", "/content/{type}/{fileGuid}/archive.zip", [&server](const RouteRequest& r) {
        const std::string& type = r.params.at(0);
        const std::string& guid = r.params.at(1);
        const auto notFound = Answer{404, BackendServer::ErrorBody("NotFound", "No such archive")};
        if (!IsItemType(type) || !API::Contracts::IsPlainPathSegment(guid)) return notFound;
        const std::string& folder = server.Options().contentFolder;
        if (folder.empty()) return notFound;
        namespace fs = std::filesystem;
        const fs::path file = fs::path(folder) / type / guid / "archive.zip";
        std::error_code ec;
        if (!fs::is_regular_file(file, ec)) return notFound;
        std::ifstream in(file, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        if (!in.good() && !in.eof()) return notFound;
        return Answer{200, std::move(bytes), "application/zip"};
    });
}

}  // namespace Peers::Backend

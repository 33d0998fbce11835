// The back-end double serves the art set: its catalogue lists the generated items with the same
// records, the store offers only those items, the defaults are shipped items, and the content address
// answers every item's archive with the build's bytes, holding the files its config names.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "core/NSJson.h"
#include "io/Files.h"
#include "io/ZipExtractor.h"
#include "peers/backend/BackendServer.h"
#include "tests/support/HttpPump.h"
#include "tests/support/TempDir.h"
#include "tools/art/catalogue/ItemCatalogue.h"

namespace {

namespace Catalogue = Art::Catalogue;
namespace fs = std::filesystem;

// Uses EXPECT because an ASSERT macro returns without a value and can't be used in a function that
// returns JSON. After a wrong status the body is therefore still parsed.
Core::Json GetJson(const std::string& url) {
    const auto answer = TestSupport::GetOnce(url);
    EXPECT_EQ(answer.status, 200) << url;
    return Core::Json::parse(answer.BodyText());
}

// Walks the server's answers in the order of their dependencies: the item list first, then the
// offers and defaults that refer to it by id, and last the archives.
TEST(ContentServing, TheBackendDoubleListsAndServesTheArtSet) {
    const fs::path content = fs::path(ZORVA_BINARY_DIR) / "content";
    Peers::Backend::BackendOptions options;
    options.contentFolder = content.string();
    Peers::Backend::BackendServer server(options);
    server.Start(0);

    // The address is taken from BaseUrl after Start, so no port number is written into the test.
    const auto items = GetJson(server.BaseUrl() + "store/game-items");
    ASSERT_EQ(items.size(), Catalogue::Items().size());
    std::set<int> ids;
    for (const auto& record : items) {
        const auto* item = Catalogue::Find(record.at("id").get<int>());
        ASSERT_TRUE(item) << record.dump();
        // Compares the whole record, so a field that is added, dropped or changed on the server's
        // side fails.
        EXPECT_EQ(record, Catalogue::RecordOf(*item));
        ids.insert(item->id);
    }
    // Each offer must point to an id collected from the list above and must embed that item's full
    // record.
    for (const auto& offer : GetJson(server.BaseUrl() + "store/items")) {
        EXPECT_TRUE(ids.count(offer.at("gameItemId").get<int>())) << offer.dump();
        EXPECT_EQ(offer.at("gameItem"), Catalogue::RecordOf(*Catalogue::Find(offer.at("gameItemId").get<int>())));
    }
    const auto constants = GetJson(server.BaseUrl() + "constants/current");
    for (const char* key : {"defaultAvatar", "defaultCardBack", "defaultCardFront", "defaultGameTheme"}) {
        const auto* item = Catalogue::Find(constants.at(key).get<int>());
        ASSERT_TRUE(item) << key;
        EXPECT_TRUE(item->shipped) << key;
    }

    // The archive address comes from the server's own answer, so this request and its result are
    // tested along with the downloads.
    const std::string cdn = GetJson(server.BaseUrl() + "game-assets-cdn/get-cdn").at("url").get<std::string>();
    TestSupport::TempDir temp;
    for (const auto& item : Catalogue::Items()) {
        // The same relative path is used for the download and for the build's content folder, so
        // the two layouts have to stay alike.
        const std::string path = std::string(Catalogue::TypeName(item.kind)) + "/" + item.fileGuid + "/archive.zip";
        const auto answer = TestSupport::GetOnce(cdn + "/" + path);
        ASSERT_EQ(answer.status, 200) << path;
        EXPECT_TRUE(answer.body == Io::Files::ReadAllBytes(content / path)) << path;
        const fs::path folder = temp / item.fileGuid;
        Io::Zip::ExtractFromMemory(answer.body, folder);
        // Looks only for the named files and would accept extra ones.
        for (const auto& name : Catalogue::Files(item)) EXPECT_TRUE(fs::is_regular_file(folder / name)) << path << ": " << name;
    }
    server.Stop();
}

}  // namespace

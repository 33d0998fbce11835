// Item content end to end: the client with the package the build draws signs in against the
// back-end double running as its own process, finds the items that are not shipped without content,
// downloads their archives from the double's content address, extracts them into their folders and
// reaches the main menu with every item of the catalogue loaded; a later sign-in downloads only what
// went missing and removes folders no item names.

#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "LoopbackClientSupport.h"
#include "PeerProcessSupport.h"
#include "app/state/GameItemContent.h"
#include "app/state/UserState.h"
#include "io/AppPaths.h"
#include "io/Files.h"
#include "tools/art/catalogue/ItemCatalogue.h"

using namespace Velmo::Frontend;
using namespace SignInTest;
namespace Catalogue = Art::Catalogue;
namespace fs = std::filesystem;

namespace {

// The package folder is the one the build draws the shipped items into.
struct ContentDownload : LoopbackClient {
    Io::ScopedAppPaths package{Io::AppPaths{shell.dir / "data", shell.dir / "cache", shell.dir / "config",
                                            fs::path(ZORVA_BINARY_DIR) / "assets"}};
    // zorva_backend on a port it chooses, with its own database file and the build's item archives.
    TestSupport::PeerProcess backend{{std::string(ZORVA_BINARY_DIR) + "/peers/backend/zorva_backend", "--port", "0", "--db",
                                      (shell.dir / "backend.db").string(), "--content",
                                      (fs::path(ZORVA_BINARY_DIR) / "content").string()},
                                     shell.dir / "backend.log"};

    ContentDownload() {
        if (backend.Port() > 0) UseBackend(backend.BaseUrl());
    }
    ~ContentDownload() override { API::Client::APIClient::SetHttpClientAdapter(std::shared_ptr<API::Client::IHttpClient>()); }

    // The items whose archives were fetched, by English name, in order.
    std::vector<std::string> Downloads() const {
        static const std::regex line(R"(Downloading \w+ '([^']*)' archive\.\.\.)");
        std::vector<std::string> names;
        for (const auto& text : log.Texts(Core::LogLevel::Info)) {
            std::smatch m;
            if (std::regex_search(text, m, line)) names.push_back(m[1]);
        }
        return names;
    }
    static fs::path DynamicFolder(const Catalogue::ItemDef& item) {
        return GameItemArchiveInfo::GetDynamicContentPath(item.fileGuid);
    }
};

// Every item of the art set in the shared catalogue, its content loaded from the right place.
void ExpectEveryItemLoaded() {
    const auto& catalog = GameItemCatalog::Shared();
    ASSERT_EQ(catalog.gameItems().size(), Catalogue::Items().size());
    for (const auto& def : Catalogue::Items()) {
        SCOPED_TRACE(def.en);
        const auto item = catalog.GetGameItem(def.id);
        ASSERT_TRUE(item);
        EXPECT_TRUE(item->IsLoaded());
        ASSERT_TRUE(item->assetContainer());
        EXPECT_EQ(item->assetContainer()->archiveInfo().loadSource,
                  def.shipped ? GameItemArchiveInfo::LoadSource::BakedPersistent : GameItemArchiveInfo::LoadSource::Dynamic);
        switch (def.kind) {
            case Catalogue::Kind::Avatar: {
                const auto& sprites = std::dynamic_pointer_cast<AvatarGameItem>(item)->avatarReference();
                for (const auto& s : {sprites.faceSprite, sprites.sayRestSprite, sprites.saySmallSprite, sprites.sayMediumSprite,
                                      sprites.sayLargeSprite})
                    EXPECT_TRUE(s);
                break;
            }
            case Catalogue::Kind::CardBack:
                EXPECT_TRUE(std::dynamic_pointer_cast<CardBackGameItem>(item)->cardBackSprite());
                break;
            case Catalogue::Kind::CardFront: {
                const auto fronts = std::dynamic_pointer_cast<CardFrontsGameItem>(item);
                int present = 0;
                for (int suit = 0; suit < 5; ++suit)
                    for (int rank = 0; rank < 13; ++rank) present += fronts->GetCardSprite(suit, rank) != nullptr;
                EXPECT_EQ(present, 54);
                break;
            }
            case Catalogue::Kind::Theme: {
                const auto theme = std::dynamic_pointer_cast<ThemeGameItem>(item);
                EXPECT_TRUE(theme->backgroundSprite() && theme->tableSprite());
                break;
            }
        }
    }
}

}  // namespace

TEST_F(ContentDownload, AFreshDataFolderDownloadsTheItemsThePackageLacksAndALaterSignInOnlyWhatWentMissing) {
    ASSERT_GT(backend.Port(), 0) << backend.Output();
    std::vector<std::string> unshipped;
    for (const auto& item : Catalogue::Items())
        if (!item.shipped) unshipped.push_back(item.en);
    ASSERT_FALSE(unshipped.empty());

    SignInAsGuest();
    EXPECT_TRUE(log.Contains("Catalog status OutOfDate")) << Where();
    // The shipped ones come from the copy; exactly the others were fetched, once each, in catalogue order.
    EXPECT_EQ(Downloads(), unshipped);
    for (const auto& item : Catalogue::Items()) {
        SCOPED_TRACE(item.en);
        EXPECT_EQ(fs::is_directory(DynamicFolder(item)), !item.shipped);
        if (!item.shipped) {
            for (const auto& file : Catalogue::Files(item)) EXPECT_TRUE(fs::is_regular_file(DynamicFolder(item) / file)) << file;
        }
    }
    // No temporary extraction folder stays behind.
    for (const auto& entry : fs::directory_iterator(GameItemArchiveInfo::GetDynamicContentRoot())) {
        const auto name = entry.path().filename().string();
        const bool known = name == "BakedGameAssets" || Catalogue::Items().end() !=
                           std::find_if(Catalogue::Items().begin(), Catalogue::Items().end(),
                                        [&](const auto& i) { return i.fileGuid == name; });
        EXPECT_TRUE(known) << name;
    }
    ExpectEveryItemLoaded();

    // A downloaded speaking avatar says its lines from its own folder, on demand.
    const Catalogue::ItemDef* speaking = nullptr;
    for (const auto& item : Catalogue::Items())
        if (!item.shipped && item.kind == Catalogue::Kind::Avatar && item.voice >= 0) speaking = &item;
    ASSERT_NE(speaking, nullptr);
    auto avatar = GameItemCatalog::Shared().GetAvatarGameItem(speaking->id);
    auto pass = avatar->LoadVoiceCue("Pass");
    ASSERT_TRUE(Until([&] { return pass.IsCompleted(); }));
    const ItemClip clip = pass.Get();
    ASSERT_TRUE(clip);
    EXPECT_GT(clip->length(), 0.1);

    // One item's folder is lost and a stale folder appears; the next sign-in starts from an empty
    // catalogue, fetches that one item again and removes the stale folder.
    const Catalogue::ItemDef* lost = nullptr;
    for (const auto& item : Catalogue::Items())
        if (!item.shipped && item.kind == Catalogue::Kind::CardBack) lost = &item;
    ASSERT_NE(lost, nullptr);
    fs::remove_all(DynamicFolder(*lost));
    const fs::path stale = GameItemArchiveInfo::GetDynamicContentRoot() / "item-nobody-names";
    fs::create_directories(stale);
    Io::Files::WriteAllText(stale / "face.png", "x");
    Io::Files::WriteAllText(GameItemArchiveInfo::GetDynamicContentRoot() / "loose-file.txt", "kept");
    SignOut();
    GameItemCatalog::InitializeGameItemCatalog();
    const auto before = Downloads().size();
    Tap(View<WelcomeView>()->guestButton->node());
    ASSERT_TRUE(Until([&] { return AtMenu(); })) << Where();
    const auto after = Downloads();
    ASSERT_EQ(after.size(), before + 1);
    EXPECT_EQ(after.back(), lost->en);
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(GameItemArchiveInfo::GetDynamicContentRoot() / "loose-file.txt"));
    EXPECT_TRUE(fs::is_directory(GameItemArchiveInfo::GetBakedContentRoot_Persistent()));
    ExpectEveryItemLoaded();
}

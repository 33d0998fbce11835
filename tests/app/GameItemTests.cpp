/*
 * Tests how game items reach a catalogue, either from files shipped in the package or from
 * archives downloaded by URL, and how broken or misplaced content is handled. The fixtures build
 * on one another: the base one redirects the package folder and replaces the sprite loader, the
 * next adds a catalogue, and the last adds a fake HTTP service. Content files hold plain text and
 * a loaded sprite takes that text as its name, so an assertion on the name shows which file was
 * read. Work is started as a task, pumped through the shell's frames until it completes, and then
 * asked for its result or error with Get. Package files and the index have to be written before
 * the copy or catalogue run that reads them. Loaders and the HTTP service are static hooks, set in
 * SetUp and taken back in TearDown.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <deque>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ShellTestSupport.h"
#include "app/state/GameItemCatalog.h"
#include "app/state/GameItemContent.h"
#include "app/state/UserState.h"
#include "core/Log.h"
#include "io/Files.h"
#include "io/ZipExtractor.h"
#include "support/TempDir.h"

using namespace Velmo::Frontend;
using API::Contracts::VirtualGameItem;
using API::Contracts::VirtualGameItemType;
namespace fs = std::filesystem;

namespace {

using TestSupport::WriteFile;

std::string ReadFile(const fs::path& file) { return Io::Files::ReadAllText(file); }

// A shell whose package folder and data folder are empty temporary folders.
class ItemsTest : public ::testing::Test {
protected:
    // Must stay the first member: package starts from shell.dir, and members are initialised in
    // the order of their declaration.
    ShellTest::Shell shell;
    fs::path package = shell.dir / "package";
    // Taken once at construction. SetUp changes just the assets path, so this folder remains the
    // one in force during the test.
    fs::path data = Io::AppPaths::Current().persistentData;
    fs::path copyRoot;
    // Loader calls by full path. The count goes up before the file is read, so a load that fails
    // is counted too.
    std::map<std::string, int> reads;

    void SetUp() override {
        // Start from the current paths and change one field, so the other folders the shell set up
        // stay as they are.
        auto paths = Io::AppPaths::Current();
        paths.assets = package;
        Io::AppPaths::Override(paths);
        copyRoot = GameItemArchiveInfo::GetBakedContentRoot_Persistent();
        // Sprites are read as text: "broken" fails the load, anything else becomes the sprite's name.
        GameItemAssetContainer::SetLoadersForTests(
            [this](std::string path, Core::CancellationToken) { return FakeSprite(this, std::move(path)); }, nullptr);
    }
    void TearDown() override {
        // The loader set in SetUp captures this fixture, so it has to be gone before the fixture
        // is destroyed.
        GameItemAssetContainer::SetLoadersForTests(nullptr, nullptr);
        GameItemCatalog::InitializeGameItemCatalog();
    }

    // A static coroutine with by-value path: its parameters live in the coroutine frame and
    // survive the wait, whereas captures would depend on the lambda object still being alive.
    static Core::Task<ItemSprite> FakeSprite(ItemsTest* self, std::string path) {
        ++self->reads[path];
        // Waiting a frame keeps the load unfinished when the call returns, so a test can ask for
        // the same file again while the first load is still running.
        co_await Core::NextFrame();
        const auto text = Io::Files::ReadAllText(path);
        if (text == "broken") throw std::runtime_error("undecodable image " + path);
        auto sprite = std::make_shared<Engine::Sprite>();
        sprite->name = text;
        co_return sprite;
    }

    // File names pass through the JSON serializer, so a back-slash in an entry is escaped
    // properly. The guid is pasted in as it is and must hold no quotes or back-slashes. An empty
    // file list gives "files":[].
    void WriteIndex(const std::string& guid, const std::vector<std::string>& files) {
        std::string list;
        for (const auto& f : files) {
            if (!list.empty()) list += ",";
            list += Core::NSJson::Serialize(f);
        }
        WriteFile(package / "GameAssets/_game-items-index.json",
                  "{\"indexGuid\":\"" + guid + "\",\"files\":[" + list + "]}");
    }

    template <class T>
    bool Run(Core::Task<T>& task) {
        // True means completed, not succeeded: a task that ended in an error also counts, and its
        // error shows up when the caller calls Get.
        return shell.PumpUntil([&] { return task.IsCompleted(); });
    }
    void Copy() {
        auto task = BakedGameItemCatalogManager::CopyGameItemsFromStreamingAssetsToPersistentDataPath();
        // A failed ASSERT returns from Copy alone; the calling test carries on. An error of the
        // copy itself is thrown by Get into the test.
        ASSERT_TRUE(Run(task));
        task.Get();
    }
};

TEST_F(ItemsTest, ShippedFilesAreCopiedOncePerIndexAndANewIndexCopiesAfresh) {
    WriteFile(package / "GameAssets/_game-items.json", "[]");
    WriteFile(package / "GameAssets/ab12/face.png", "face");
    // One entry uses a forward slash style name and the other a back-slash, as the index may hold
    // either separator.
    WriteIndex("baked-0001", {"_game-items.json", "ab12\\face.png"});

    Core::LogCapture log;
    Copy();
    // The back-slash entry is read from GameAssets/ab12/face.png and lands in the copy's ab12 folder.
    EXPECT_EQ(ReadFile(copyRoot / "ab12/face.png"), "face");
    EXPECT_EQ(ReadFile(copyRoot / "_game-items.json"), "[]");
    // The marker's name carries the index guid, which is how a later start can tell whether this
    // very index has been copied.
    EXPECT_TRUE(fs::is_regular_file(copyRoot / "_index-baked-0001"));
    EXPECT_TRUE(log.Contains("[BakedItems] Copying baked items from StreamingAssets to PersistentDataPath"));
    // Built after the copy, so it finds ab12 in the shipped copy.
    GameItemArchiveInfo info("ab12");
    EXPECT_EQ(info.loadSource, GameItemArchiveInfo::LoadSource::BakedPersistent);
    EXPECT_TRUE(info.FilesExist());

    // Second start: the marker says this index is copied; nothing is read or written again.
    log.Clear();
    // Changing the package without changing the index guid makes a needless second copy visible:
    // the copied file would then read differently.
    WriteFile(package / "GameAssets/ab12/face.png", "changed in the package");
    Copy();
    EXPECT_EQ(ReadFile(copyRoot / "ab12/face.png"), "face");
    EXPECT_FALSE(log.Contains("Copying"));

    // A new index replaces the whole copy.
    WriteFile(copyRoot / "stale.png", "left over");
    // stale.png is in no index, so it disappears only if the old copy is cleared and not merely
    // written over.
    WriteFile(package / "GameAssets/cd34/back.png", "back");
    WriteIndex("baked-0002", {"_game-items.json", "ab12/face.png", "cd34/back.png"});
    Copy();
    // The text changed earlier in the package arrives now, which shows that files already present
    // were copied again.
    EXPECT_EQ(ReadFile(copyRoot / "ab12/face.png"), "changed in the package");
    EXPECT_EQ(ReadFile(copyRoot / "cd34/back.png"), "back");
    EXPECT_FALSE(fs::exists(copyRoot / "stale.png"));
    EXPECT_FALSE(fs::exists(copyRoot / "_index-baked-0001"));
    EXPECT_TRUE(fs::exists(copyRoot / "_index-baked-0002"));
}

TEST_F(ItemsTest, NoIndexCopiesNothingWithAWarning) {
    Core::LogCapture log;
    Copy();
    EXPECT_TRUE(log.Contains("[BakedItems] No baked items index in StreamingAssets."));
    // Not even an empty copy folder may be left behind when there is no index.
    EXPECT_FALSE(fs::exists(copyRoot));
}

TEST_F(ItemsTest, AMissingOrUnsafeIndexEntryFailsTheCopyWithoutAMarker) {
    WriteFile(package / "GameAssets/ab12/face.png", "face");
    // The first entry exists and the second does not, so the copy fails part of the way through.
    // Without a marker, whatever was copied by then is not taken for a complete copy.
    WriteIndex("baked-0001", {"ab12/face.png", "ab12/gone.png"});
    // The copy is started directly, because the Copy helper would call Get and let the expected
    // error escape.
    auto failed = BakedGameItemCatalogManager::CopyGameItemsFromStreamingAssetsToPersistentDataPath();
    ASSERT_TRUE(Run(failed));
    EXPECT_THROW(failed.Get(), Io::FileError);
    EXPECT_FALSE(fs::exists(copyRoot / "_index-baked-0001"));
    EXPECT_FALSE(fs::exists(copyRoot / "ab12/gone.png"));  // never an empty stand-in

    // The next start copies again from scratch once the package is whole.
    WriteFile(package / "GameAssets/ab12/gone.png", "here now");
    // The index guid is the same as in the failed run, so it is the absent marker that makes the
    // copy run again.
    Copy();
    EXPECT_EQ(ReadFile(copyRoot / "ab12/gone.png"), "here now");
    EXPECT_TRUE(fs::exists(copyRoot / "_index-baked-0001"));

    // Entries that would leave the copy folder fail the copy and write nothing outside it.
    for (const std::string entry : {"../escape.png", "ab12/../../escape.png", "..\\escape.png", "/abs.png"}) {
        // This is where the climbing entries lead from GameAssets, for example
        // ab12/../../escape.png. With a real file there, the refusal cannot come from a missing
        // source.
        WriteFile(package / "escape.png", "x");
        // The guid must differ from baked-0001, whose marker now exists and would skip the copy.
        // The entry lengths are 13, 21, 13 and 8, so two entries share bad-13, which works because
        // a failed copy leaves no marker.
        WriteIndex("bad-" + std::to_string(entry.size()), {entry});
        auto task = BakedGameItemCatalogManager::CopyGameItemsFromStreamingAssetsToPersistentDataPath();
        ASSERT_TRUE(Run(task));
        // A refused entry gives a different error type from a file that cannot be read, which
        // gives FileError above.
        EXPECT_THROW(task.Get(), InvalidOperationError) << entry;
        EXPECT_FALSE(fs::exists(data / "GameAssets/escape.png")) << entry;
        EXPECT_FALSE(fs::exists(data / "escape.png")) << entry;
    }
}

TEST_F(ItemsTest, TwoLoadingRunsShareOneCopy) {
    WriteFile(package / "GameAssets/ab12/face.png", "face");
    WriteFile(package / "GameAssets/ab12/rest.png", "rest");
    WriteIndex("baked-0001", {"ab12/face.png", "ab12/rest.png"});
    Core::LogCapture log;
    auto first = BakedGameItemCatalogManager::CopyGameItemsFromStreamingAssetsToPersistentDataPath();
    // Started before any frame is pumped for the first, so both runs are under way together.
    auto second = BakedGameItemCatalogManager::CopyGameItemsFromStreamingAssetsToPersistentDataPath();
    ASSERT_TRUE(shell.PumpUntil([&] { return first.IsCompleted() && second.IsCompleted(); }));
    first.Get();
    second.Get();
    // Exactly one Info line means the copy was announced, and so begun, once for the two callers.
    EXPECT_EQ(log.Texts(Core::LogLevel::Info).size(), 1u);
    EXPECT_TRUE(log.Contains("Copying baked items"));
    EXPECT_EQ(ReadFile(copyRoot / "ab12/rest.png"), "rest");
    EXPECT_TRUE(fs::exists(copyRoot / "_index-baked-0001"));

    // A failure reaches both runs.
    WriteIndex("baked-0002", {"ab12/face.png", "ab12/missing.png"});
    auto third = BakedGameItemCatalogManager::CopyGameItemsFromStreamingAssetsToPersistentDataPath();
    auto fourth = BakedGameItemCatalogManager::CopyGameItemsFromStreamingAssetsToPersistentDataPath();
    ASSERT_TRUE(shell.PumpUntil([&] { return third.IsCompleted() && fourth.IsCompleted(); }));
    // Both tasks are asked in turn: the error of the shared copy has to be thrown to the second
    // caller as well as the first.
    EXPECT_THROW(third.Get(), Io::FileError);
    EXPECT_THROW(fourth.Get(), Io::FileError);
}

TEST_F(ItemsTest, TheOfflineItemListIsReadFromTheShippedCopy) {
    // No index and no list exist yet, so this load has nothing to read and must report it as an
    // error.
    auto missing = BakedGameItemCatalogManager::LoadBakedGameItems();
    ASSERT_TRUE(Run(missing));
    try {
        missing.Get();
        ADD_FAILURE() << "no list, no error";
    } catch (const InvalidOperationError& e) {
        const std::string message = e.what();
        // rfind with position 0 looks at the start of the text alone, so this checks the prefix.
        EXPECT_EQ(message.rfind("Baked game items are missing.", 0), 0u);
        const auto path = (copyRoot / "_game-items.json").string();
        // Checks that the message ends with the path. A message shorter than the path would make
        // the subtraction wrap and substr throw.
        EXPECT_EQ(message.substr(message.size() - path.size()), path);
    }

    // The type is given once by name and once as a number, 1 being CardBack, and both forms must
    // parse. The config is JSON text held in a string, hence the doubled escaping.
    WriteFile(package / "GameAssets/_game-items.json",
              R"([{"id":4,"name":{"en":"Sea","ar":"بحر"},"type":"Theme","config":"{\"fileGuid\":\"th-01\"}"},)"
              R"({"id":7,"name":{"en":"Red"},"type":1,"config":"{}"}])");
    WriteIndex("baked-0001", {"_game-items.json"});
    // No Copy call comes first: loading the list brings the shipped files over by itself.
    auto list = BakedGameItemCatalogManager::LoadBakedGameItems();
    ASSERT_TRUE(Run(list));
    const auto items = list.Get();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].id, 4);
    EXPECT_EQ(items[0].type, VirtualGameItemType::Theme);
    EXPECT_EQ(items[0].name.ar, "بحر");
    EXPECT_EQ(items[1].type, VirtualGameItemType::CardBack);
}

// ---------------------------------------------------------------------------------------------------

VirtualGameItem Record(int id, int type, std::string name, std::string config) {
    VirtualGameItem r;
    r.id = id;
    // The cast accepts numbers that match no known type, which the tests use to pass in types such
    // as 9 or 7.
    r.type = static_cast<VirtualGameItemType>(type);
    r.name.en = std::move(name);
    r.config = std::move(config);
    return r;
}

// Builds a card-front config with four suit rows of 13 files and a fifth row of 2, so 4 * 13 + 2 =
// 54 names such as "0-10.png". Passing 12 for suitRow0 gives a set whose first row is one file
// short.
std::string CardFrontConfig(const std::string& guid, std::size_t suitRow0 = 13) {
    std::string rows = "[";
    for (int suit = 0; suit < 5; ++suit) {
        const std::size_t n = suit == 4 ? 2 : (suit == 0 ? suitRow0 : 13);
        rows += suit ? ",[" : "[";
        for (std::size_t rank = 0; rank < n; ++rank)
            rows += (rank ? ",\"" : "\"") + std::to_string(suit) + "-" + std::to_string(rank) + ".png\"";
        rows += "]";
    }
    return R"({"fileGuid":")" + guid + R"(","cardFrontFiles":)" + rows + "]}";
}

// Gives a test its own catalogue, filled from hand-made records, with content placed in the
// folders that downloads would use.
class CatalogTest : public ItemsTest {
protected:
    GameItemCatalog catalog;
    // Holds the values of the latest run only, since both Init and the download fixture's Update
    // clear it first.
    std::vector<float> progress;

    // All files of the folder get the same text, so their sprites share one name.
    void AddDynamicFolder(const std::string& guid, const std::vector<std::string>& files, const std::string& text = "img") {
        for (const auto& f : files) WriteFile(GameItemArchiveInfo::GetDynamicContentPath(guid) / f, text);
    }
    // Writes the 54 files that CardFrontConfig names. The text holds suit and rank, so a sprite
    // can be traced to its place in the set.
    void AddCardFronts(const std::string& guid) {
        for (int suit = 0; suit < 5; ++suit)
            for (int rank = 0; rank < (suit == 4 ? 2 : 13); ++rank)
                WriteFile(GameItemArchiveInfo::GetDynamicContentPath(guid) /
                              (std::to_string(suit) + "-" + std::to_string(rank) + ".png"),
                          "card " + std::to_string(suit) + "/" + std::to_string(rank));
    }
    GameItemCatalogStatus Init(std::vector<VirtualGameItem> records) {
        progress.clear();
        auto task = catalog.InitializeFromRecords(std::move(records), [this](float p) { progress.push_back(p); });
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(Run(task));
        return task.Get();
    }
};

TEST_F(CatalogTest, InitializationReportsProgressPerLoadedRecordAndTellsWhatIsMissing) {
    // With no records there is nothing out of date and no progress call, not even a final 1.
    EXPECT_EQ(Init({}), GameItemCatalogStatus::UpToDate);
    EXPECT_TRUE(progress.empty());

    AddDynamicFolder("cb-01", {"back.png"});
    AddDynamicFolder("th-01", {"bg.png", "table.png"});
    AddCardFronts("cf-01");
    const std::vector<VirtualGameItem> present = {
        Record(3, 1, "Blue", R"({"fileGuid":"cb-01","cardBackFile":"back.png"})"),
        Record(4, 3, "Sea", R"({"fileGuid":"th-01","backgroundFile":"bg.png","tableFile":"table.png","tableYPosition":40,"cardTilt":2})"),
        Record(5, 2, "Classic", CardFrontConfig("cf-01")),
    };
    EXPECT_EQ(Init(present), GameItemCatalogStatus::UpToDate);
    // Record i of n reports i / n, so three records give 1/3, 2/3 and 1. The floats are compared
    // exactly, so the catalogue's arithmetic must yield the same values.
    EXPECT_EQ(progress, (std::vector<float>{1.0f / 3, 2.0f / 3, 1.0f}));
    ASSERT_EQ(catalog.gameItems().size(), 3u);
    EXPECT_EQ(catalog.GetCardBackGameItem(3)->cardBackSprite()->name, "img");
    EXPECT_TRUE(catalog.GetCardBackGameItem(3)->IsLoaded());
    const auto theme = catalog.GetThemeGameItem(4);
    // Position and tilt come from the numbers in the record's config, 40 and 2.
    EXPECT_EQ(theme->tableYPosition(), 40.0f);
    EXPECT_EQ(theme->cardTilt(), 2);
    EXPECT_NE(theme->backgroundSprite(), nullptr);
    const auto fronts = catalog.GetCardFrontGameItem(5);
    // Suit 0 and rank 10 lead to file 0-10.png, whose text is "card 0/10". This ties the row and
    // column order of the config to the lookup's arguments.
    EXPECT_EQ(fronts->GetCardSprite(0, 10)->name, "card 0/10");
    EXPECT_EQ(fronts->GetCardSprite(4, 1)->name, "card 4/1");
    EXPECT_EQ(fronts->GetCardSprite(4, 2), nullptr);  // outside the set: none, never out of range
    // The suit is checked at both ends, above the five rows and below zero.
    EXPECT_EQ(fronts->GetCardSprite(7, 0), nullptr);
    EXPECT_EQ(fronts->GetCardSprite(-1, 0), nullptr);

    // A second run keeps each id once, and loads nothing twice.
    const int backReads = reads[(GameItemArchiveInfo::GetDynamicContentPath("cb-01") / "back.png").string()];
    auto withMissing = present;
    // No folder exists for cb-02, so this record is sound but its content is missing.
    withMissing.push_back(Record(6, 1, "Green", R"({"fileGuid":"cb-02","cardBackFile":"back.png"})"));
    EXPECT_EQ(Init(withMissing), GameItemCatalogStatus::OutOfDate);
    // The record without content still counts and reports, giving four steps of 0.25. This differs
    // from refused records, which report nothing.
    EXPECT_EQ(progress, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
    EXPECT_EQ(catalog.gameItems().size(), 4u);
    EXPECT_FALSE(catalog.GetGameItem(6)->IsLoaded());
    EXPECT_EQ(reads[(GameItemArchiveInfo::GetDynamicContentPath("cb-01") / "back.png").string()], backReads);
}

TEST_F(CatalogTest, RefusedRecordsAreLoggedAndPassedOver) {
    AddDynamicFolder("cb-01", {"back.png"});
    AddDynamicFolder("short", {"0-0.png"});
    // From the folder of cb-01, "../../escape.png" leads to this file, so following the path would
    // find something to read.
    WriteFile(data / "escape.png", "outside");
    Core::LogCapture log;
    // Six records are bad in different ways: an unknown type, a short suit row, a guid that
    // climbs, a file name that climbs, no guid, and a config that is not JSON. The seventh is good
    // and must still be loaded after them.
    const auto status = Init({
        Record(1, 9, "Mystery", "{}"),
        Record(2, 2, "Short", CardFrontConfig("short", 12)),
        Record(3, 1, "Climber", R"({"fileGuid":"..","cardBackFile":"back.png"})"),
        Record(4, 1, "Sneaky", R"({"fileGuid":"cb-01","cardBackFile":"../../escape.png"})"),
        Record(5, 1, "NoGuid", R"({"cardBackFile":"back.png"})"),
        Record(6, 1, "Garbled", "{not json"),
        Record(7, 1, "Blue", R"({"fileGuid":"cb-01","cardBackFile":"back.png"})"),
    });
    // Refused records do not make the catalogue out of date; that status is for items whose
    // content is not there or does not load.
    EXPECT_EQ(status, GameItemCatalogStatus::UpToDate);
    ASSERT_EQ(catalog.gameItems().size(), 1u);
    EXPECT_EQ(catalog.gameItems()[0]->id(), 7);
    EXPECT_EQ(progress, (std::vector<float>{1.0f}));  // 7 of 7
    EXPECT_TRUE(log.Contains("Could not load 9 item Mystery (1). Unknown game item type 9"));
    EXPECT_TRUE(log.Contains("Card-front set 2 (Short) refused: suit row 0 has 12 files, a full row has 13."));
    for (const char* line : {"Could not load CardFront item Short (2).", "Could not load CardBack item Climber (3).",
                             "Could not load CardBack item Sneaky (4).", "Could not load CardBack item NoGuid (5).",
                             "Could not load CardBack item Garbled (6)."})
        EXPECT_TRUE(log.Contains(line)) << line;
    // The outside path must not even reach the loader, so the name is refused before any read.
    for (const auto& [path, count] : reads) EXPECT_EQ(path.find("escape"), std::string::npos) << path;
}

TEST_F(CatalogTest, BrokenLocalContentKeepsTheItemAsOutOfDate) {
    AddDynamicFolder("cb-01", {"back.png"}, "broken");
    Core::LogCapture log;
    // The file exists but cannot be decoded. The item is kept without content, unlike a refused
    // record, which is left out.
    EXPECT_EQ(Init({Record(3, 1, "Blue", R"({"fileGuid":"cb-01","cardBackFile":"back.png"})")}),
              GameItemCatalogStatus::OutOfDate);
    EXPECT_TRUE(log.Contains("Could not load CardBack item Blue (3)."));
    ASSERT_NE(catalog.GetGameItem(3), nullptr);
    EXPECT_FALSE(catalog.GetGameItem(3)->IsLoaded());
    EXPECT_EQ(catalog.GetGameItem(3)->assetContainer(), nullptr);
    // Mended content loads on the next run (no failed load is kept).
    AddDynamicFolder("cb-01", {"back.png"}, "fixed");
    EXPECT_EQ(Init({Record(3, 1, "Blue", R"({"fileGuid":"cb-01","cardBackFile":"back.png"})")}),
              GameItemCatalogStatus::UpToDate);
    ASSERT_NE(catalog.GetCardBackGameItem(3)->cardBackSprite(), nullptr);
    EXPECT_EQ(catalog.GetCardBackGameItem(3)->cardBackSprite()->name, "fixed");
}

TEST_F(CatalogTest, TheShippedCopyIsPreferredOverADownloadedFolder) {
    // The same guid and file name exist in both places with different text, so the sprite's name
    // tells which one was used.
    WriteFile(package / "GameAssets/ab12/back.png", "shipped");
    WriteIndex("baked-0001", {"ab12\\back.png"});
    AddDynamicFolder("ab12", {"back.png"}, "downloaded");
    // Nothing copied the package before this, so the shipped files are brought over in the course
    // of the run.
    EXPECT_EQ(Init({Record(3, 1, "Blue", R"({"fileGuid":"ab12","cardBackFile":"back.png"})")}),
              GameItemCatalogStatus::UpToDate);
    const auto back = catalog.GetCardBackGameItem(3);
    EXPECT_EQ(back->assetContainer()->archiveInfo().loadSource, GameItemArchiveInfo::LoadSource::BakedPersistent);
    EXPECT_EQ(back->cardBackSprite()->name, "shipped");
}

TEST_F(CatalogTest, TypedLookupsFallBackToTheFirstItemOfTheKind) {
    AddDynamicFolder("av", {"face.png"});
    // The items with ids 3, 5 and 8 have no content on disk. The lookups must find them all the
    // same, as they go by id and kind and not by whether an item is loaded.
    Init({Record(7, 0, "Nadia", R"({"fileGuid":"av","avatarImageFiles":{"face":"face.png"}})"),
          Record(3, 1, "Blue", R"({"fileGuid":"b3"})"), Record(5, 1, "Red", R"({"fileGuid":"b5"})"),
          Record(8, 0, "Omar", R"({"fileGuid":"av2"})")});
    // An unknown id gives the first card back in record order, which is 3 and not 5.
    EXPECT_EQ(catalog.GetCardBackGameItem(999)->id(), 3);
    EXPECT_EQ(catalog.GetCardBackGameItem(5)->id(), 5);
    // The untyped lookup has no kind to fall back to, so it gives null. Callers must check for
    // that.
    EXPECT_EQ(catalog.GetGameItem(999), nullptr);
    EXPECT_EQ(catalog.GetThemeGameItem(3), nullptr);  // no theme at all
    EXPECT_EQ(catalog.GetAvatarGameItem(7)->avatarReference().faceSprite->name, "img");
    // The config names a face and no other image, so the remaining sprites of the avatar stay
    // null.
    EXPECT_EQ(catalog.GetAvatarGameItem(7)->avatarReference().sayRestSprite, nullptr);
    ASSERT_EQ(catalog.GetAvatarGameItems().size(), 2u);
    EXPECT_EQ(catalog.GetAvatarGameItems()[1]->englishName(), "Omar");
    // Called directly, Create throws for a type it does not know. A catalogue run turns such
    // errors into a log line and goes on.
    EXPECT_THROW(GameItem::Create(Record(1, 4, "x", "{}")), InvalidOperationError);
}

TEST_F(CatalogTest, OneContainerReadsEachFileOnceAndRefusesPathsOutsideItsFolder) {
    AddDynamicFolder("cb-01", {"back.png"});
    GameItemAssetContainer container(GameItemArchiveInfo("cb-01"));
    auto a = container.LoadSprite("back.png");
    // Asked for before the first load has finished, so the container has to hand out the load in
    // progress.
    auto b = container.LoadSprite("back.png");
    ASSERT_TRUE(shell.PumpUntil([&] { return a.IsCompleted() && b.IsCompleted(); }));
    // These are shared pointers, so equality means one and the same sprite object, not two with
    // equal content.
    EXPECT_EQ(a.Get(), b.Get());
    EXPECT_EQ(reads.size(), 1u);
    // The call itself throws and no task has to be pumped. An empty name and names with either
    // kind of separator are refused too, so a container takes plain file names only.
    for (const std::string name : {"../back.png", "a/b.png", "..", "", "c\\d.png"})
        EXPECT_THROW((void)container.LoadSprite(name), InvalidOperationError) << name;
}

// ---------------------------------------------------------------------------------------------------

// A zip in memory of (name, text) entries.
std::vector<std::uint8_t> MakeZip(const std::vector<std::pair<std::string, std::string>>& entries) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    // Opening the archive hands the source over to it, and closing the archive drops that
    // reference. The extra one taken here keeps the buffer alive so that its bytes can be read
    // afterwards.
    zip_source_keep(buffer);
    zip_t* z = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    // libzip does not copy the entry data and reads it at zip_close, so the texts must outlive the
    // loop at fixed addresses. A deque leaves its elements in place as it grows; a vector could
    // move short strings and their characters.
    std::deque<std::string> keep;
    for (const auto& [name, text] : entries) {
        keep.push_back(text);
        zip_source_t* src = zip_source_buffer(z, keep.back().data(), keep.back().size(), 0);
        // The name is stored as given, which lets tests build entries such as "../escape.png". A
        // repeated name replaces the earlier entry.
        zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    }
    // This is the point at which the archive is written into the buffer, so the bytes must be
    // fetched after it.
    EXPECT_EQ(zip_close(z), 0);
    std::vector<std::uint8_t> bytes;
    if (zip_source_open(buffer) == 0) {
        // Seeking to the end gives the size for the vector; the position must go back to the start
        // before reading.
        zip_source_seek(buffer, 0, SEEK_END);
        bytes.resize(static_cast<std::size_t>(zip_source_tell(buffer)));
        zip_source_seek(buffer, 0, SEEK_SET);
        zip_source_read(buffer, bytes.data(), bytes.size());
        zip_source_close(buffer);
    }
    // Gives back the reference taken by zip_source_keep.
    zip_source_free(buffer);
    return bytes;
}

// A content address: archives by URL, 404 for the rest.
class FakeCdn final : public Io::HttpService {
public:
    std::map<std::string, std::vector<std::uint8_t>> archives;
    std::vector<std::string> urls;
    Core::Task<Io::HttpResponse> SendAsync(Io::HttpRequest request, Core::CancellationToken) override {
        // Noted before the answer is decided, so requests that end in a 404 appear in the list
        // too.
        urls.push_back(request.url);
        co_await Core::NextFrame();
        Io::HttpResponse response;
        auto it = archives.find(request.url);
        response.status = it == archives.end() ? 404 : 200;
        if (it != archives.end()) response.body = it->second;
        co_return response;
    }
};

class DownloadTest : public CatalogTest {
protected:
    FakeCdn cdn;
    // A local address, for which plain http is accepted. It ends in a slash, and the expected URLs
    // show that no second one is added when the parts are joined.
    API::Contracts::GameAssetsCDN address{"http://127.0.0.1:9/content/"};
    void SetUp() override {
        CatalogTest::SetUp();
        // A bare pointer to a member is handed over, so TearDown has to reset it before the
        // fixture and its cdn are destroyed.
        GameItem::SetHttpService(&cdn);
    }
    void TearDown() override {
        GameItem::SetHttpService(nullptr);
        CatalogTest::TearDown();
    }
    void Serve(const std::string& type, const std::string& guid, const std::vector<std::pair<std::string, std::string>>& files) {
        // The address is the content root, the kind's name, the guid and archive.zip. The root is
        // written out here and must match the address member.
        cdn.archives["http://127.0.0.1:9/content/" + type + "/" + guid + "/archive.zip"] = MakeZip(files);
    }
    void Update() {
        progress.clear();
        // Works on the items already in the catalogue, so Init has to come first.
        auto task = catalog.UpdateGameItemsFrom(address, [this](float p) { progress.push_back(p); });
        ASSERT_TRUE(Run(task));
        task.Get();
    }
};

TEST_F(DownloadTest, MissingItemsDownloadOneAtATimeAndFailuresAreLoggedAndPassedOver) {
    AddDynamicFolder("cb-00", {"back.png"});
    const std::vector<VirtualGameItem> records = {
        Record(2, 1, "Local", R"({"fileGuid":"cb-00","cardBackFile":"back.png"})"),
        Record(3, 1, "Blue", R"({"fileGuid":"ab12","cardBackFile":"back.png"})"),
        Record(4, 3, "Sea", R"({"fileGuid":"th-01","backgroundFile":"bg.png","tableFile":"table.png"})"),
        Record(5, 1, "Gone", R"({"fileGuid":"cb-99","cardBackFile":"back.png"})"),
        Record(6, 0, "Nadia", R"({"fileGuid":"av-01","avatarImageFiles":{"face":"face.png"}})"),
    };
    // Four of the five items have no content yet; one of those four, cb-99, is left unserved below
    // so that it meets a 404.
    EXPECT_EQ(Init(records), GameItemCatalogStatus::OutOfDate);
    Serve("CardBack", "ab12", {{"back.png", "blue back"}});
    Serve("Theme", "th-01", {{"bg.png", "bg"}, {"table.png", "table"}});
    Serve("Avatar", "av-01", {{"face.png", "face"}});
    Core::LogCapture log;
    Update();
    // The loaded item is not fetched but reports progress; the 404 reports none.
    EXPECT_EQ(cdn.urls, (std::vector<std::string>{"http://127.0.0.1:9/content/CardBack/ab12/archive.zip",
                                                  "http://127.0.0.1:9/content/Theme/th-01/archive.zip",
                                                  "http://127.0.0.1:9/content/CardBack/cb-99/archive.zip",
                                                  "http://127.0.0.1:9/content/Avatar/av-01/archive.zip"}));
    // The value is the number of items finished so far over all five: Local 0/5, Blue 1/5, Sea
    // 2/5, Nadia 3/5. The failed item does not move the count on, so Nadia reports 0.6 and not
    // 0.8.
    EXPECT_EQ(progress, (std::vector<float>{0.0f, 0.2f, 0.4f, 0.6f}));
    EXPECT_TRUE(log.Contains("Downloading CardBack 'Blue' archive..."));
    EXPECT_TRUE(log.Contains("Could not load CardBack item Gone (5). Could not download archive."));
    EXPECT_TRUE(log.Contains("Downloading content took"));
    EXPECT_EQ(catalog.GetCardBackGameItem(3)->cardBackSprite()->name, "blue back");
    EXPECT_EQ(catalog.GetThemeGameItem(4)->tableSprite()->name, "table");
    EXPECT_EQ(catalog.GetAvatarGameItem(6)->avatarReference().faceSprite->name, "face");
    EXPECT_FALSE(catalog.GetGameItem(5)->IsLoaded());
    // The archive is unpacked into a folder named by the guid, the same place the catalogue
    // searches on the next start.
    EXPECT_EQ(ReadFile(data / "GameAssets/ab12/back.png"), "blue back");
}

TEST_F(DownloadTest, ProgressOverFourDownloadsNeverReachesOne) {
    std::vector<VirtualGameItem> records;
    for (int i = 0; i < 4; ++i) {
        const auto guid = "cb-" + std::to_string(i);
        records.push_back(Record(10 + i, 1, "Back " + std::to_string(i), R"({"fileGuid":")" + guid + R"(","cardBackFile":"b.png"})"));
        // The guid doubles as the file's text, so the four archives differ.
        Serve("CardBack", guid, {{"b.png", guid}});
    }
    Init(records);
    Update();
    // Four downloads report 0/4 to 3/4. A caller must take the end of the task as the sign of
    // completion and not wait for a 1.
    EXPECT_EQ(progress, (std::vector<float>{0.0f, 0.25f, 0.5f, 0.75f}));
    for (const auto& item : catalog.gameItems()) EXPECT_TRUE(item->IsLoaded());
}

TEST_F(DownloadTest, HostileArchivesAndAddressesWriteNothingOutsideTheItemFolder) {
    Init({Record(3, 1, "Blue", R"({"fileGuid":"ab12","cardBackFile":"back.png"})")});
    for (const std::string entry : {"../escape.png", "/tmp/escape.png", "a/../../escape.png", "..\\escape.png"}) {
        // The good file comes before the bad entry, so the checks below show that one bad entry
        // rejects the archive as a whole.
        Serve("CardBack", "ab12", {{"back.png", "ok"}, {entry, "evil"}});
        Core::LogCapture log;
        // The item stays unloaded after a failure, so the next pass of the loop downloads it
        // again.
        Update();
        EXPECT_TRUE(log.Contains("Could not load CardBack item Blue (3).")) << entry;
        EXPECT_FALSE(fs::exists(data / "GameAssets/escape.png")) << entry;
        EXPECT_FALSE(fs::exists(data / "escape.png")) << entry;
        EXPECT_FALSE(catalog.GetGameItem(3)->IsLoaded()) << entry;
        // A newly built info looks at the disk afresh, and finding no source means that back.png
        // was not left behind as content either.
        EXPECT_EQ(GameItemArchiveInfo("ab12").loadSource, GameItemArchiveInfo::LoadSource::None) << entry;
    }
    // A half-extracted folder left by a crash is not content.
    WriteFile(Io::Zip::PartialFolderFor(GameItemArchiveInfo::GetDynamicContentPath("ab12")) / "back.png", "half");
    EXPECT_EQ(GameItemArchiveInfo("ab12").loadSource, GameItemArchiveInfo::LoadSource::None);

    // Plain http to another host is refused before any request.
    cdn.urls.clear();
    address.url = "http://cdn.example.com/content";
    Core::LogCapture log;
    Update();
    EXPECT_TRUE(cdn.urls.empty());
    EXPECT_TRUE(log.Contains("Refusing the content address"));
}

TEST_F(DownloadTest, CleanUpRemovesFoldersNoItemNamesAndKeepsTheShippedCopyAndLooseFiles) {
    // The item is in the catalogue but not loaded. Its folder must survive the clean-up all the
    // same, since what counts is that an item names it.
    Init({Record(3, 1, "Blue", R"({"fileGuid":"ab12","cardBackFile":"back.png"})")});
    AddDynamicFolder("ab12", {"back.png"});
    AddDynamicFolder("old-item", {"x.png"});
    // No item names the shipped copy, yet it has to be spared.
    WriteFile(copyRoot / "kept.png", "shipped");
    WriteFile(data / "GameAssets/notes.txt", "loose");
    Core::LogCapture log;
    catalog.CleanUnusedDynamicAssetFiles();
    EXPECT_TRUE(log.Contains("Deleting unused dynamic game item folder 'old-item'."));
    EXPECT_FALSE(fs::exists(data / "GameAssets/old-item"));
    EXPECT_TRUE(fs::exists(data / "GameAssets/ab12/back.png"));
    EXPECT_TRUE(fs::exists(copyRoot / "kept.png"));
    EXPECT_TRUE(fs::exists(data / "GameAssets/notes.txt"));
}

TEST_F(DownloadTest, FileGuidsArePercentEncodedInTheAddress) {
    Init({Record(3, 1, "Odd", R"({"fileGuid":"a?b#c d","cardBackFile":"back.png"})")});
    Update();
    // Left as they are, '?' would begin the query and '#' the fragment, cutting the path short.
    // They become %3F and %23, and the space %20.
    EXPECT_EQ(cdn.urls, (std::vector<std::string>{"http://127.0.0.1:9/content/CardBack/a%3Fb%23c%20d/archive.zip"}));
}

TEST_F(CatalogTest, UserStateStagesSelectionsAndRepairsThemAgainstTheCatalogue) {
    shell.Initialize();
    EXPECT_FALSE(UserState::IsGuestAccount());  // no profile held
    API::Contracts::UserProfile profile;
    profile.userType = API::Contracts::UserType::Guest;
    profile.avatarId = 42;
    profile.cardBackId = 3;
    profile.themeId = 4;
    UserState::Profile().OverrideValue(profile);
    // The user owns items 3 and 5, which is what HasGameItem is checked against.
    UserState::UserItems().OverrideValue({3, 5});
    EXPECT_TRUE(UserState::IsGuestAccount());

    const auto back3 = Record(3, 1, "Blue", "{}"), back5 = Record(5, 1, "Red", "{}");
    EXPECT_TRUE(UserState::HasGameItem(back5));
    EXPECT_FALSE(UserState::HasGameItem(Record(6, 1, "Green", "{}")));
    API::Contracts::UpdateProfileRequest pending;
    // With nothing staged, the profile's own choice, card back 3, counts as selected.
    EXPECT_TRUE(UserState::IsGameItemSelected(back3, pending));
    EXPECT_FALSE(UserState::IsGameItemSelected(back5, pending));
    UserState::SelectGameItem(back5, pending);
    EXPECT_EQ(pending.cardBackId, 5);
    // A staged choice hides the one in the profile, so 5 is now selected and 3 is not, although
    // the profile still says 3.
    EXPECT_TRUE(UserState::IsGameItemSelected(back5, pending));
    EXPECT_FALSE(UserState::IsGameItemSelected(back3, pending));
    UserState::SelectGameItem(back3, pending);
    // Choosing what the profile already holds clears the staged value, so no needless change
    // remains in the request.
    EXPECT_EQ(pending.cardBackId, std::nullopt);
    const auto odd = Record(9, 7, "Odd", "{}");
    // For an unknown type the question throws, while selecting such an item does nothing. Callers
    // that may hold one must be ready for the throw.
    EXPECT_THROW((void)UserState::IsGameItemSelected(odd, pending), std::out_of_range);
    UserState::SelectGameItem(odd, pending);
    // Comparing the serialized text with that of a fresh request covers all its fields at once.
    EXPECT_EQ(Core::NSJson::Serialize(pending), Core::NSJson::Serialize(API::Contracts::UpdateProfileRequest{}));

    // Avatar 42 is unknown (the first avatar is 7), theme 4 is valid, and there are no card backs.
    auto init = GameItemCatalog::Shared().InitializeFromRecords(
        {Record(7, 0, "Nadia", R"({"fileGuid":"av-07"})"), Record(8, 0, "Omar", R"({"fileGuid":"av-08"})"),
         Record(2, 3, "Desert", R"({"fileGuid":"th-02"})"), Record(4, 3, "Sea", R"({"fileGuid":"th-04"})")},
        nullptr);
    ASSERT_TRUE(Run(init));
    int notices = 0;
    using ProfileObject = API::Client::CachedObject<API::Contracts::UserProfile>;
    // The callback is a shared pointer kept in a variable, so that the same one can be passed
    // again to remove it.
    const ProfileObject::Callback counter =
        std::make_shared<const std::function<void(const API::Contracts::UserProfile&)>>([&](const auto&) { ++notices; });
    UserState::Profile().AddOnFetched(counter);
    UserState::EnsureValidGameItemsSelected();
    UserState::Profile().RemoveOnFetched(counter);
    const auto& repaired = *UserState::Profile().value();
    // Avatar 42 does not exist, so the first avatar takes its place. Theme 4 exists and stays,
    // although theme 2 comes first.
    EXPECT_EQ(repaired.avatarId, 7);
    EXPECT_EQ(repaired.themeId, 4);
    // The catalogue has no card back to offer, so the old choice is left standing.
    EXPECT_EQ(repaired.cardBackId, 3);
    // The repair must not fire the fetched callbacks, as it changes the held profile without a
    // fetch.
    EXPECT_EQ(notices, 0);
    const auto avatars = GameItemCatalog::CreateAvatarCatalog();
    ASSERT_EQ(avatars.avatarDefinitions.size(), 2u);
    // An avatar definition takes its identifier from the item id, 8, and not from its position, 1.
    EXPECT_EQ(avatars.avatarDefinitions[1].identifier, 8);
    EXPECT_EQ(avatars.avatarDefinitions[1].name, "Omar");
}

TEST_F(CatalogTest, TheOfflineCatalogueIsBuiltFromTheShippedItems) {
    shell.Initialize();
    WriteFile(package / "GameAssets/_game-items.json",
              R"([{"id":3,"name":{"en":"Blue"},"type":"CardBack","config":"{\"fileGuid\":\"cb-01\",\"cardBackFile\":\"back.png\"}"}])");
    WriteFile(package / "GameAssets/cb-01/back.png", "shipped back");
    // The item list has to be named in the index like any content file, or it would not be copied.
    WriteIndex("baked-0001", {"_game-items.json", "cb-01/back.png"});
    auto task = GameItemCatalog::InitializeBakedGameItems(nullptr);
    ASSERT_TRUE(Run(task));
    task.Get();
    // The offline list is also placed in the API's own store of items, so code that reads it there
    // finds the same single item.
    ASSERT_TRUE(GameServices::API()->GameItems().VirtualGameItems().HasValue());
    EXPECT_EQ(GameServices::API()->GameItems().VirtualGameItems().value()->size(), 1u);
    const auto back = GameItemCatalog::Shared().GetCardBackGameItem(3);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->cardBackSprite()->name, "shipped back");
    // The content comes from the persistent copy, so the package files were copied before the item
    // was loaded.
    EXPECT_EQ(back->assetContainer()->archiveInfo().loadSource, GameItemArchiveInfo::LoadSource::BakedPersistent);
}

}  // namespace

/*
 * Checks file access under two root folders, sprite and audio loading, JSON helpers and records
 * that track changes against a snapshot. The file and asset tests share one pattern: build a
 * shell, start an operation that returns a task, pump the shell until the task is complete, then
 * look at its result, error or state. Nothing can be read from a task before that pumping. The
 * JSON and snapshot tests need no shell, as their calls answer at once.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "ShellTestSupport.h"
#include "api/contracts/AuthContracts.h"
#include "core/Log.h"
#include "io/Files.h"
#include "media/Renderers.h"
#include "support/TempDir.h"

using namespace Velmo::Frontend;
using Source = FileIO::Source;
using Method = FileIO::Method;

namespace {

// Get hands on the failure of a task that went wrong, so tests that expect an error pump by hand
// and wrap Get themselves. The task is taken by non-const reference and therefore has to be a
// named variable. EXPECT is used because gtest's ASSERT macros return without a value and cannot
// stand in a function returning T.
template <class T>
T Finish(ShellTest::Shell& shell, Core::Task<T>& task) {
    EXPECT_TRUE(shell.PumpUntil([&] { return task.IsCompleted(); }));
    return task.Get();
}

using TestSupport::WriteFile;

TEST(FileIOTest, ReadsGiveNoneForMissingFilesAndUnknownRootsOrMethodsAreRefused) {
    ShellTest::Shell shell;
    // Missing files in both roots, by both methods: none, no error.
    for (Source source : {Source::StreamingAssets, Source::PersistentPath})
        for (Method method : {Method::FileIO, Method::EngineWebRequest}) {
            auto text = FileIO("GameAssets/_game-items-index.json").TryReadText(source, method);
            EXPECT_EQ(Finish(shell, text), std::nullopt);
            auto bytes = FileIO("nothing/here.bin").TryReadBytes(source, method);
            EXPECT_EQ(Finish(shell, bytes), std::nullopt);
        }
    // An unknown root or method is an invalid operation.
    EXPECT_THROW(FileIO("a.txt").GetFullPath(static_cast<Source>(2)), InvalidOperationError);
    // GetFullPath above throws at the call, but here the refusal travels inside the task: starting
    // the read throws nothing, and the error appears at Get.
    auto badSource = FileIO("a.txt").TryReadText(static_cast<Source>(2), Method::FileIO);
    ASSERT_TRUE(shell.PumpUntil([&] { return badSource.IsCompleted(); }));
    EXPECT_THROW(badSource.Get(), InvalidOperationError);
    auto badMethod = FileIO("a.txt").TryReadText(Source::PersistentPath, static_cast<Method>(5));
    ASSERT_TRUE(shell.PumpUntil([&] { return badMethod.IsCompleted(); }));
    EXPECT_THROW(badMethod.Get(), InvalidOperationError);
    // Deleting a missing file is nothing.
    EXPECT_NO_THROW(FileIO("missing.txt").Delete(Source::PersistentPath));
}

TEST(FileIOTest, WritesNeedTheirFolderAndReplaceTheFile) {
    ShellTest::Shell shell;
    const FileIO file("Saves/notes.txt");
    EXPECT_EQ(file.GetFullPath(Source::PersistentPath), Io::AppPaths::Current().persistentData / "Saves" / "notes.txt");
    // Saves does not exist yet. The write must fail with a FileError rather than create the
    // folder, which is why EnsureDirectoryExists has to come first below.
    auto noFolder = file.WriteText("x", Source::PersistentPath);
    ASSERT_TRUE(shell.PumpUntil([&] { return noFolder.IsCompleted(); }));
    EXPECT_THROW(noFolder.Get(), Io::FileError);

    file.EnsureDirectoryExists(Source::PersistentPath);
    // The second pass writes to the same path as the first. A write that appended would read back
    // as "firstsecond".
    for (const std::string text : {"first", "second"}) {
        auto write = file.WriteText(text, Source::PersistentPath);
        Finish(shell, write);
        auto read = file.TryReadText(Source::PersistentPath, Method::FileIO);
        EXPECT_EQ(Finish(shell, read), text);
    }
    // The package folder is read through the same path rules.
    auto shipped = FileIO("app/launcher.json").TryReadText(Source::StreamingAssets, Method::EngineWebRequest);
    auto text = Finish(shell, shipped);
    ASSERT_TRUE(text.has_value());
    EXPECT_NE(text->find("\"environment\""), std::string::npos);
    file.Delete(Source::PersistentPath);
    EXPECT_FALSE(std::filesystem::exists(file.GetFullPath(Source::PersistentPath)));
}

TEST(LocalAssetLoaderTest, CancellingALoadFailsItAsCancelledAndBadFilesFailOrGiveNone) {
    ShellTest::Shell shell;
    const auto folder = Io::AppPaths::Current().persistentData;
    // Two pixels of four bytes each, opaque red and then opaque blue, so 2 x 1 x 4 = 8 bytes of
    // input.
    const auto png = Media::EncodePng(2, 1, {255, 0, 0, 255, 0, 0, 255, 255});
    Io::Files::WriteAllBytes(folder / "face.png", png);
    auto sprite = LocalAssetLoader::LoadSprite((folder / "face.png").string(), {});
    auto loaded = Finish(shell, sprite);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->texture->width, 2);
    EXPECT_EQ(loaded->size().x, 2);

    Core::CancellationSource cancel;
    auto cancelled = LocalAssetLoader::LoadSprite((folder / "face.png").string(), cancel.Token());
    // The request is made before the first pump, so it is already in place when the shell starts
    // working on the load.
    cancel.Cancel();
    ASSERT_TRUE(shell.PumpUntil([&] { return cancelled.IsCompleted(); }));
    EXPECT_TRUE(cancelled.IsCanceled());

    auto missing = LocalAssetLoader::LoadSprite((folder / "none.png").string(), {});
    ASSERT_TRUE(shell.PumpUntil([&] { return missing.IsCompleted(); }));
    // A missing file must end as a fault and not as a cancellation, so that a caller can tell an
    // error from its own Cancel.
    EXPECT_TRUE(missing.IsFaulted());
    EXPECT_FALSE(missing.IsCanceled());

    // This file exists but cannot be decoded. That gives a null clip and a log line, whereas the
    // missing file further down faults the task.
    WriteFile(folder / "noise.wav", "RIFF....not a wave");
    // The capture has to be alive before the load starts, or the line could be written unseen.
    Core::LogCapture log;
    auto clip = LocalAssetLoader::LoadAudioClip((folder / "noise.wav").string(), {});
    EXPECT_EQ(Finish(shell, clip), nullptr);
    EXPECT_TRUE(log.Contains("Could not load audio clip '" + (folder / "noise.wav").string() + "'. Error: "));
    auto noClip = LocalAssetLoader::LoadAudioClip((folder / "none.wav").string(), {});
    ASSERT_TRUE(shell.PumpUntil([&] { return noClip.IsCompleted(); }));
    EXPECT_TRUE(noClip.IsFaulted());
}

TEST(JsonExtensionsTest, RawJsonDiffsCopiesAndRedactedLogging) {
    // A null pointer, an empty optional and an empty shared_ptr all have to give the same text.
    EXPECT_EQ(JsonExtensions::ToRawJson(nullptr), "(Null)");
    EXPECT_EQ(JsonExtensions::ToRawJson(std::optional<API::Contracts::JwtToken>{}), "(Null)");
    EXPECT_EQ(JsonExtensions::ToRawJson(std::shared_ptr<API::Contracts::JwtToken>{}), "(Null)");
    {
        Core::LogCapture log;
        JsonExtensions::LogObject(nullptr, std::string("x: "));
        EXPECT_TRUE(log.Contains("x: (Null)"));
    }

    API::Contracts::Device a;
    a.name = "desk";
    a.model = "Box";
    API::Contracts::Device b = JsonExtensions::JsonCopy(a);
    EXPECT_EQ(b.name, "desk");
    EXPECT_EQ(JsonExtensions::GetDiffObject(a, b), Core::Json::object()) << "equal objects differ in nothing";
    b.model = "Tower";
    // The first argument is the newer state: the result carries b's "Tower", not a's "Box", and
    // leaves out the equal name. It also shows that changing the copy left a untouched.
    EXPECT_EQ(JsonExtensions::GetDiffObject(b, a), (Core::Json{{"model", "Tower"}}));
    EXPECT_NE(JsonExtensions::ToRawJson(a).find("\n"), std::string::npos) << "indented";
    // Members only the new object has count as changed.
    EXPECT_EQ(JsonExtensions::DiffObjects(Core::Json{{"k", 1}, {"n", {1, 2}}}, Core::Json{{"n", {1, 2}}}), (Core::Json{{"k", 1}}));

    // A token record never reaches the log in the clear.
    API::Contracts::JwtTokens tokens;
    tokens.userId = 42;
    tokens.accessToken.token = "secret-access-value";
    tokens.refreshToken.token = "secret-refresh-value";
    Core::LogCapture log;
    JsonExtensions::LogObject(tokens, std::string("tokens: "));
    // The positive checks matter as much as the negative ones: without them the test would also
    // pass if nothing had been logged. The user id 42 shows that ordinary members stay readable.
    EXPECT_TRUE(log.Contains("tokens: "));
    EXPECT_FALSE(log.Contains("secret-access-value"));
    EXPECT_FALSE(log.Contains("secret-refresh-value"));
    EXPECT_TRUE(log.Contains("<redacted>"));
    EXPECT_TRUE(log.Contains("42"));
}

// The record passes itself to its base as a template argument, which lets Read return a Settings.
// Its members cover a plain number, a nullable text and a list.
struct Settings : DiffSaveable<Settings> {
    std::int32_t level = 0;
    std::optional<std::string> name;
    std::vector<std::int32_t> items;
};
// Names the members that take part in the JSON; the expected diff texts below use these names as
// keys, in this order.
NSJSON_RECORD(Settings, level, name, items)

TEST(DiffSaveableTest, ARecordReadFromJsonIsUnchangedUntilAMemberChanges) {
    auto record = Settings::Read(R"({"level":3,"name":"desk","items":[1,2]})");
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->GetDiff(), "{}");
    // GetSnapshot gives the members as they are now, and DidPropertyChange compares that with the
    // state kept since Read. It is called afresh after the push_back below because this earlier
    // value would still hold [1,2].
    const Core::Json now = record->GetSnapshot();
    for (const char* member : {"level", "name", "items"}) EXPECT_FALSE(record->DidPropertyChange(now, member)) << member;
    // A name that the record does not have counts as changed, even while all its real members are
    // unchanged.
    EXPECT_TRUE(record->DidPropertyChange(now, "unknown"));

    record->items.push_back(3);
    // A changed list is written whole, not just the element that was added.
    EXPECT_EQ(record->GetDiff(), R"({"items":[1,2,3]})");
    EXPECT_TRUE(record->DidPropertyChange(record->GetSnapshot(), "items"));
    EXPECT_FALSE(record->DidPropertyChange(record->GetSnapshot(), "level"));
    record->RestoreFromSnapshot();
    EXPECT_EQ(record->items, (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(record->GetDiff(), "{}") << "the snapshot stays after a restore";

    Settings fresh;
    EXPECT_FALSE(fresh.DidPropertyChange(fresh.GetSnapshot(), "level")) << "no snapshot: nothing changed";
    EXPECT_EQ(fresh.GetDiff(), R"({"level":0,"name":null,"items":[]})") << "no snapshot: the whole record";
    EXPECT_FALSE(fresh.JsonEquals(nullptr));
    EXPECT_FALSE(fresh.JsonEquals(&*record));
    // Takes the other record as the baseline without needing fresh's own members to match it. They
    // are then set by hand to 3, "desk" and [1,2], and only so does the diff become empty.
    fresh.SetSnapshotObject(*record);
    fresh.level = 3;
    fresh.name = "desk";
    fresh.items = {1, 2};
    EXPECT_EQ(fresh.GetDiff(), "{}");
    EXPECT_TRUE(fresh.JsonEquals(&*record));
}

}  // namespace

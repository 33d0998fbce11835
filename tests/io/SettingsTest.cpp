#include <gtest/gtest.h>
#include <sys/stat.h>

#include "TestSupport.h"
#include "core/Log.h"
#include "io/Files.h"
#include "io/Settings.h"

namespace {

namespace fs = std::filesystem;

unsigned ModeOf(const fs::path& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st.st_mode & 0777;
}

// The behaviour every store shares, run on the memory store and on the file store.
template <class Make>
void CheckStoreSemantics(Make make) {
    auto store = make();
    EXPECT_EQ(store->GetInt("missing", 7), 7);
    EXPECT_EQ(store->GetString("missing", "d"), "d");
    store->SetInt("sfxVolume", 3);
    store->SetFloat("voicesVolume", 0.25f);
    store->SetString("defaultLanguage", "Arabic");
    EXPECT_EQ(store->GetInt("sfxVolume"), 3);
    EXPECT_FLOAT_EQ(store->GetFloat("voicesVolume"), 0.25f);
    EXPECT_EQ(store->GetString("defaultLanguage"), "Arabic");
    // Another type under the key reads as the default.
    EXPECT_EQ(store->GetString("sfxVolume", "x"), "x");
    EXPECT_FLOAT_EQ(store->GetFloat("sfxVolume", -1.0f), -1.0f);
    store->SetString("sfxVolume", "loud");  // a set replaces the type too
    EXPECT_EQ(store->GetInt("sfxVolume", -2), -2);
    EXPECT_TRUE(store->HasKey("sfxVolume"));
    store->DeleteKey("sfxVolume");
    EXPECT_FALSE(store->HasKey("sfxVolume"));
    store->DeleteAll();
    EXPECT_FALSE(store->HasKey("defaultLanguage"));
}

TEST(Settings, MemoryAndFileStoresBehaveAlike) {
    CheckStoreSemantics([] { return std::make_unique<Io::MemorySettingsStore>(); });
    IoTest::TempDir dir;
    CheckStoreSemantics([&] { return std::make_unique<Io::JsonSettingsStore>(dir / "settings.json"); });
}

TEST(Settings, ValuesSurviveReopeningWithTheirTypes) {
    IoTest::TempDir dir;
    const auto file = dir / "settings.json";
    {
        Io::JsonSettingsStore store(file);
        store.SetInt("allowDeveloperView", 1);
        store.SetFloat("sfxVolume", 1.0f);  // a whole float stays a float
        store.SetString("preferredApiEnvironment", "Local \"quoted\" \xd8\xb9");
        store.Save();
        EXPECT_FALSE(store.HasPendingChanges());
        store.SetInt("AppRating.launches", 5);  // flushed by the destructor, as at quit
    }
    Io::JsonSettingsStore store(file);
    EXPECT_EQ(store.GetInt("allowDeveloperView"), 1);
    EXPECT_FLOAT_EQ(store.GetFloat("sfxVolume", 0.0f), 1.0f);
    EXPECT_EQ(store.GetInt("sfxVolume", -1), -1);
    EXPECT_EQ(store.GetString("preferredApiEnvironment"), "Local \"quoted\" \xd8\xb9");
    EXPECT_EQ(store.GetInt("AppRating.launches"), 5);
}

TEST(Settings, CrashBetweenWritesKeepsTheLastSavedFile) {
    IoTest::TempDir dir;
    const auto file = dir / "settings.json";
    {
        Core::LogCapture capture;
        Io::JsonSettingsStore store(file);
        store.SetInt("a", 1);
        store.Save();
        store.SetInt("a", 2);
        store.SetInt("b", 3);
        // From here every write dies after the temporary file is written, before the rename, as
        // if the power went; the flush at the end of the scope dies the same way.
        Io::Files::SetBeforeRenameHookForTests([](const fs::path&) { throw std::runtime_error("power cut"); });
        store.Save();
        EXPECT_TRUE(store.HasPendingChanges());
        EXPECT_TRUE(capture.Contains("power cut"));
        EXPECT_TRUE(fs::exists(Io::Files::TemporaryPathFor(file)));
    }
    Io::Files::SetBeforeRenameHookForTests({});
    Io::JsonSettingsStore reopened(file);
    EXPECT_EQ(reopened.GetInt("a"), 1);
    EXPECT_FALSE(reopened.HasKey("b"));
    EXPECT_FALSE(fs::exists(Io::Files::TemporaryPathFor(file)));
}

TEST(Settings, UnreadableFileIsSetAsideNotLost) {
    IoTest::TempDir dir;
    const auto file = dir / "settings.json";
    for (const char* text : {"{not json", "[1,2]"}) {
        Io::Files::WriteAllText(file, text);
        Core::LogCapture capture;
        Io::JsonSettingsStore store(file);
        EXPECT_FALSE(store.HasKey("a"));
        EXPECT_EQ(Io::Files::ReadAllText(dir / "settings.json.corrupt"), text);
        EXPECT_EQ(capture.Count(Core::LogLevel::Warning), 1u);
        store.SetInt("a", 1);
    }
    EXPECT_EQ(Io::JsonSettingsStore(file).GetInt("a"), 1);
}

TEST(Settings, SecretsLiveInAUserOnlyFileWrittenAtOnce) {
    IoTest::TempDir dir;
    const auto file = dir / "secrets.json";
    {
        Core::LogCapture capture;
        Io::SecretStore secrets(file);
        secrets.SetString("auth_token_Local", "s3cr3t-token");
        EXPECT_FALSE(secrets.HasPendingChanges());
        EXPECT_EQ(ModeOf(file), 0600u);
        EXPECT_FALSE(capture.Contains("s3cr3t"));
        // Read back by a second store while the first is alive: written through, no flush needed.
        EXPECT_EQ(Io::SecretStore(file).GetString("auth_token_Local"), "s3cr3t-token");
    }
    ::chmod(file.c_str(), 0644);
    Io::SecretStore again(file);
    EXPECT_EQ(ModeOf(file), 0600u);
    again.DeleteKey("auth_token_Local");
    EXPECT_FALSE(Io::SecretStore(file).HasKey("auth_token_Local"));
}

}  // namespace

/*
 * Checks the code that looks at the machine around the program: network state, folder layout,
 * device identity, language and the opening of links. Most inputs are made up, such as a fake
 * interface folder, explicit environment values or a replaced launcher, so the results depend
 * little on the host. The overrides for reachability, paths and the launcher reach beyond the
 * calling code, so each is taken back before its test ends.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "core/Log.h"
#include "io/AppPaths.h"
#include "io/DeviceInfo.h"
#include "io/Files.h"
#include "io/Reachability.h"
#include "io/UrlOpener.h"

namespace {

namespace fs = std::filesystem;

TEST(Reachability, OfflineOnlyWhenEveryRealInterfaceIsDown) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> interfaces;
        Io::NetworkReachability expected;
    };
    using R = Io::NetworkReachability;
    // Loopback alone says nothing about being offline, so it reads as reachable, but it stops
    // counting once another interface exists. "unknown" counts as up for tun0, while
    // "lowerlayerdown" and "dormant" count as down.
    const Case cases[] = {
        {{{"lo", "unknown"}}, R::ReachableViaLocalAreaNetwork},  // sandbox with loopback only
        {{{"lo", "unknown"}, {"eth0", "down"}}, R::NotReachable},
        {{{"eth0", "down"}, {"wlan0", "up"}}, R::ReachableViaLocalAreaNetwork},
        {{{"tun0", "unknown"}, {"eth0", "down"}}, R::ReachableViaLocalAreaNetwork},
        {{{"eth0", "lowerlayerdown"}, {"wlan0", "dormant"}}, R::NotReachable},
    };
    for (const auto& c : cases) {
        IoTest::TempDir dir;
        // Imitates the layout of Linux's /sys/class/net, where operstate ends in a newline that
        // the reader has to strip.
        for (const auto& [name, state] : c.interfaces) {
            fs::create_directories(dir / name);
            Io::Files::WriteAllText(dir / name / "operstate", state + "\n");
        }
        EXPECT_EQ(Io::Reachability::FromInterfaceFolder(dir.Path()), c.expected);
    }
    // When the state cannot be read at all, the answer is reachable rather than offline.
    EXPECT_EQ(Io::Reachability::FromInterfaceFolder("/nonexistent/net"), R::ReachableViaLocalAreaNetwork);
    {
        Io::ScopedReachability offline(R::NotReachable);
        EXPECT_EQ(Io::Reachability::Current(), R::NotReachable);
    }
}

TEST(AppPaths, XdgFoldersWithRelativeValuesIgnored) {
    // The relative cache value is dropped, as the XDG rules demand, and the null config value
    // counts as unset; both fall back to folders below the home folder.
    auto p = Io::AppPaths::FromEnvironment("/x/data", "relative/cache", nullptr, "/home/u", "/opt/zorva/bin/zorva");
    EXPECT_EQ(p.persistentData, fs::path("/x/data/zorva"));
    EXPECT_EQ(p.cache, fs::path("/home/u/.cache/zorva"));
    EXPECT_EQ(p.config, fs::path("/home/u/.config/zorva"));
}

TEST(AppPaths, AssetFolderFoundRelativeToTheExecutable) {
    IoTest::TempDir dir;
    fs::create_directories(dir / "bin" / "assets");
    // The executable is never created: the search works from its path alone.
    EXPECT_EQ(Io::AppPaths::FindAssetFolder(dir / "bin" / "zorva"), fs::canonical(dir / "bin" / "assets"));
    // A build tree: the executable deep below the source root that holds "assets".
    fs::create_directories(dir / "src" / "assets");
    fs::create_directories(dir / "src" / "build" / "dev" / "app");
    // The search climbs three levels, from app through dev and build to src, where this file and
    // assets sit side by side.
    Io::Files::WriteAllText(dir / "src" / "CMakeLists.txt", "");
    EXPECT_EQ(Io::AppPaths::FindAssetFolder(dir / "src" / "build" / "dev" / "app" / "zorva"), dir / "src" / "assets");
}

TEST(AppPaths, OverrideForTests) {
    IoTest::TempDir dir;
    {
        Io::ScopedAppPaths scoped({dir / "data", dir / "cache", dir / "config", dir / "assets"});
        EXPECT_EQ(Io::AppPaths::Current().persistentData, dir / "data");
        Io::AppPaths::Current().EnsureCreated();
        EXPECT_TRUE(fs::is_directory(dir / "config"));
    }
    EXPECT_NE(Io::AppPaths::Current().persistentData, dir / "data");
}

TEST(DeviceInfo, IdIsGeneratedOnceAndMalformedOnesReplaced) {
    IoTest::TempDir dir;
    const auto idFile = dir / "device-id";
    auto first = Io::DeviceInfo::Read(idFile);
    // A UUID in text form is 32 hex digits and 4 dashes. Index 14 starts the third group and holds
    // the version, 4 for a random one.
    EXPECT_EQ(first.deviceUniqueIdentifier.size(), 36u);
    EXPECT_EQ(first.deviceUniqueIdentifier[14], '4');
    EXPECT_EQ(Io::DeviceInfo::Read(idFile).deviceUniqueIdentifier, first.deviceUniqueIdentifier);
    EXPECT_FALSE(first.operatingSystem.empty());
    EXPECT_FALSE(first.deviceModel.empty());
    // The text lacks the form of an id, so a new one must be made and also stored, which the
    // repeated read below proves.
    Io::Files::WriteAllText(idFile, "garbage");
    Core::LogCapture capture;
    auto replaced = Io::DeviceInfo::Read(idFile);
    EXPECT_NE(replaced.deviceUniqueIdentifier, first.deviceUniqueIdentifier);
    EXPECT_EQ(Io::DeviceInfo::Read(idFile).deviceUniqueIdentifier, replaced.deviceUniqueIdentifier);
    Io::DeviceInfo::SetScreenResolution(1280, 720);
    EXPECT_EQ(Io::DeviceInfo::Read(idFile).screenWidth, 1280);
}

TEST(DeviceInfo, LanguageNames) {
    EXPECT_EQ(Io::DeviceInfo::LanguageNameForLocale("ar_SA.UTF-8"), "Arabic");
    EXPECT_EQ(Io::DeviceInfo::LanguageNameForLocale("en_GB.UTF-8"), "English");
    // "C" names no language and falls back to English, whereas an unlisted language code gives
    // "Unknown".
    EXPECT_EQ(Io::DeviceInfo::LanguageNameForLocale("C"), "English");
    EXPECT_EQ(Io::DeviceInfo::LanguageNameForLocale("xx_YY"), "Unknown");
}

TEST(UrlOpener, OnlyHttpsIsHandedToXdgOpenAsOneArgument) {
    std::vector<std::vector<std::string>> launched;
    // Records the argument list instead of starting a program. It holds a reference to launched,
    // so it must be removed before this test returns.
    Io::UrlOpener::SetLauncherForTests([&](const std::vector<std::string>& argv) {
        launched.push_back(argv);
        return true;
    });
    Core::LogCapture capture;
    // A shell would split this at & and ; and run the $(...) part, so the link has to arrive as
    // one unchanged argument.
    EXPECT_TRUE(Io::UrlOpener::Open("https://example.com/store?id=1&x=$(reboot);ls"));
    for (const char* bad : {"http://example.com", "file:///etc/passwd", "https://exa mple.com", "javascript:alert(1)",
                            "--help", "https://example.com/\n"})
        EXPECT_FALSE(Io::UrlOpener::Open(bad)) << bad;
    Io::UrlOpener::SetLauncherForTests({});
    // The six refused links must not have reached the launcher, so only the first call is
    // recorded.
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", "https://example.com/store?id=1&x=$(reboot);ls"}));
}

}  // namespace

/*
 * Checks logic that needs no request: clock correction, version comparison, localization files and
 * path segments. Most cases are plain input and output, but the clock test changes state that is
 * static in DeviceClock and NetworkTime and puts it back in its last lines. Its EXPECT_ checks do
 * not stop the test, so that reset is reached even after a failed check.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "api/client/DeviceClock.h"
#include "api/client/NetworkTime.h"
#include "api/contracts/ItemConfigContracts.h"
#include "api/endpoints/ConfigEndpoints.h"

using namespace API::Client;
using namespace API::Contracts;

TEST(NetworkTimeTest, OffsetBoundsAndKinds) {
    // One instant is captured and served as the device clock, so time stands still and exact
    // boundaries can be tested: now is neither past nor future, and a range includes both of its
    // ends.
    const auto now = Core::UtcNow();
    DeviceClock::SetSource([now] { return now; });
    NetworkTime::SetServerOffset({});
    const auto utcNow = Core::DateTime::FromUtc(now);
    EXPECT_FALSE(NetworkTime::IsPastDate(utcNow));
    EXPECT_FALSE(NetworkTime::IsFutureDate(Core::DateTime::FromLocal(now)));
    EXPECT_TRUE(NetworkTime::IsWithinTime(utcNow, utcNow));
    // A device two hours fast, corrected by the login: a season ending in an hour still runs.
    const auto hour = Core::TimeSpan::FromSeconds(3600).ticks;
    // Read while the clock is still right. After the jump, SetServerTime has to work out an offset
    // of minus two hours; without it the season ending in one hour would already look over.
    Core::DateTime trueNow = NetworkTime::LocalTime();
    DeviceClock::SetSource([now] { return now + std::chrono::hours(2); });
    NetworkTime::SetServerTime(trueNow);
    EXPECT_TRUE(NetworkTime::IsFutureDate(Core::DateTime{utcNow.ticks + hour, Core::DateTimeKind::Utc}));
    // A sixth of an hour is ten minutes; a date already behind gives a negative span, not zero.
    EXPECT_EQ(NetworkTime::GetTimeUntilDate(Core::DateTime{utcNow.ticks - hour / 6, Core::DateTimeKind::Utc}).ticks, -hour / 6);
    NetworkTime::SetServerOffset({});
    DeviceClock::SetSource(nullptr);
}

TEST(AppVersionTest, PartsCompareAsIntegers) {
    // Parts compare as numbers, so 1.10 beats 1.9, and missing parts count as zero. An empty or
    // non-numeric part gives no order at all, which callers must handle apart from 0.
    struct Case {
        const char* running;
        const char* minimum;
        std::optional<int> order;
    } cases[] = {{"1.10", "1.9", 1}, {"1.5", "1.5", 0}, {"1.4", "1.5", -1}, {"2", "1.9.9", 1},
                 {"1.5.0", "1.5", 0}, {"1..2", "1.5", std::nullopt}, {"", "1.5", std::nullopt}, {"1.a", "1", std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(CompareVersionTexts(c.running, c.minimum), c.order) << c.running << " vs " << c.minimum;
}

TEST(LocalizationFileTest, TermsAndStamps) {
    LocalizationFile file;
    EXPECT_FALSE(file.GetTermTranslation("GameTerms", "ExitConfirmationTitle"));
    file.SetTerm("GameTerms", "ExitConfirmationTitle", {"Leave?", std::nullopt});
    EXPECT_TRUE(file.ContainsTerm("GameTerms", "ExitConfirmationTitle"));
    // Removing the last term of a group removes the group as well.
    file.RemoveTerm("GameTerms", "ExitConfirmationTitle");
    EXPECT_TRUE(file.termGroups.empty());
    const auto info = LocalizationFileInfo::FromCurrentTime();
    EXPECT_EQ(LocalizationFileInfo::FromTimestamp(info.versionTimestamp), info);
    EXPECT_EQ(LocalizationFileInfo::FromTimestamp(5).GetFileName(), "localization-terms-5.json");
    // The filter comes before the text: an unchanged entry is hidden under Changes even though its
    // key matches. Under All, the search ignores case and covers the translations too.
    LocalizationTermChangeEntry entry("abc", LocalizationChangeState::NotChanged, LocalizedString{"x", std::nullopt},
                                      LocalizedString{"found", "y"});
    EXPECT_FALSE(entry.MatchesSearch("abc", LocalizationEntryFilter::Changes));
    EXPECT_TRUE(entry.MatchesSearch("ABC", LocalizationEntryFilter::All));
    EXPECT_TRUE(entry.MatchesSearch("FOUND", LocalizationEntryFilter::All));
}

TEST(ItemConfigTest, OnlyPlainSegmentsAreAccepted) {
    for (const char* bad : {"../x", "/etc", "a/b", "a\\b", "..", ".", ""}) EXPECT_FALSE(IsPlainPathSegment(std::string(bad))) << bad;
    EXPECT_TRUE(IsPlainPathSegment(std::string("back-blue")));
    CardBackConfig back;
    back.fileGuid = "back-blue";
    // One bad file name is enough to reject the whole config, though fileGuid is still plain.
    back.cardBackFile = "../../secret.png";
    EXPECT_FALSE(HasOnlyPlainFileNames(back));
    back.cardBackFile = "back.png";
    EXPECT_TRUE(HasOnlyPlainFileNames(back));
}

/*
 * Builds zip archives with libzip, extracts them into a target folder and looks at what is left on
 * disk. The rule behind nearly all the tests is all or nothing: an extraction either replaces the
 * whole target or throws and leaves the earlier content, or no folder at all. The fixture gives
 * each test an empty content folder, writes the archives outside it and lists that folder
 * afterwards, so leftovers beside the target show up too.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include <deque>

#include "TestSupport.h"
#include "io/Files.h"
#include "io/ZipExtractor.h"

namespace {

namespace fs = std::filesystem;

// For a link, content holds the path it points to. A name ending in a slash makes a folder entry,
// whose content is ignored.
struct ZipEntrySpec {
    std::string name;
    std::string content;
    bool link = false;
};

fs::path MakeZip(const fs::path& file, const std::vector<ZipEntrySpec>& entries) {
    int error = 0;
    zip_t* z = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    EXPECT_NE(z, nullptr);
    // A deque does not move its elements on push_back, so the pointers given to libzip stay valid.
    // In a growing vector, short strings would move together with their inline characters.
    std::deque<std::string> keep;  // the data must live until zip_close
    for (const auto& e : entries) {
        if (!e.name.empty() && e.name.back() == '/' && !e.link) {
            zip_dir_add(z, e.name.c_str(), ZIP_FL_ENC_UTF_8);
            continue;
        }
        keep.push_back(e.content);
        zip_source_t* src = zip_source_buffer(z, keep.back().data(), keep.back().size(), 0);
        zip_int64_t index = zip_file_add(z, e.name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        EXPECT_GE(index, 0) << e.name;
        // Unix archives keep the file mode in the upper 16 bits of the external attributes:
        // S_IFLNK | 0777 is 0xA1FF, stored as 0xA1FF0000. Without it the entry would be a plain
        // file holding the link's path as text.
        if (e.link)
            zip_file_set_external_attributes(z, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                             static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16);
    }
    EXPECT_EQ(zip_close(z), 0);
    return file;
}

class ZipTest : public ::testing::Test {
protected:
    IoTest::TempDir dir;
    // Initialised from dir, so it must be declared after it. SetUp creates only the parent,
    // leaving the target itself for the extractor to make.
    fs::path target = dir / "content" / "item-42";
    void SetUp() override { fs::create_directories(target.parent_path()); }
    // Each call overwrites archive.zip, which lies outside the content folder and so never counts
    // as a leftover.
    std::vector<std::uint8_t> Archive(const std::vector<ZipEntrySpec>& entries) {
        return Io::Files::ReadAllBytes(MakeZip(dir / "archive.zip", entries));
    }
    // Nothing but the target (when expected) may be in the content folder afterwards.
    void ExpectOnlyTarget(bool targetExists) {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(target.parent_path())) names.push_back(e.path().filename().string());
        // The failure text is evaluated only when the check fails, so front() is not called on an
        // empty list.
        if (targetExists) EXPECT_EQ(names, std::vector<std::string>{"item-42"});
        else EXPECT_TRUE(names.empty()) << names.size() << " left, first " << names.front();
    }
};

TEST_F(ZipTest, ExtractsFilesFoldersAndInsideLinks) {
    // The files in deep/er have no folder entry of their own, so their parents must be made on the
    // way, and the leading "./" must vanish. The link up.txt climbs two levels, from deep/er to
    // the target's root, and thus stays inside.
    auto bytes = Archive({{"sprites/", ""},
                          {"sprites/front.png", "PNGDATA"},
                          {"meta.json", "{\"id\":42}"},
                          {"./deep/er/x.txt", "x"},
                          {"sprites/alias.png", "front.png", true},
                          {"deep/er/up.txt", "../../meta.json", true}});
    Io::Zip::ExtractFromMemory(bytes, target);
    EXPECT_EQ(Io::Files::ReadAllText(target / "sprites" / "front.png"), "PNGDATA");
    EXPECT_EQ(Io::Files::ReadAllText(target / "meta.json"), "{\"id\":42}");
    EXPECT_EQ(Io::Files::ReadAllText(target / "deep" / "er" / "x.txt"), "x");
    // It must be a real link and not a copy; the read after it shows that the link also resolves.
    EXPECT_TRUE(fs::is_symlink(target / "sprites" / "alias.png"));
    EXPECT_EQ(Io::Files::ReadAllText(target / "sprites" / "alias.png"), "PNGDATA");
    EXPECT_EQ(Io::Files::ReadAllText(target / "deep" / "er" / "up.txt"), "{\"id\":42}");
    ExpectOnlyTarget(true);
}

TEST_F(ZipTest, ReplacesAnEarlierExtraction) {
    Io::Zip::ExtractFromMemory(Archive({{"old.txt", "old"}}), target);
    Io::Zip::ExtractFromMemory(Archive({{"new.txt", "new"}}), target);
    EXPECT_FALSE(fs::exists(target / "old.txt"));
    EXPECT_EQ(Io::Files::ReadAllText(target / "new.txt"), "new");
    ExpectOnlyTarget(true);
}

// A small archive may inflate to gigabytes: entry count, entry size and total size are bounded.
TEST_F(ZipTest, ArchivesBeyondTheBoundsAreRefusedAndLeaveTheOldContent) {
    Io::Zip::ExtractFromMemory(Archive({{"old.txt", "old"}}), target);
    const std::string mib(1 << 20, '\0');  // compresses to about a kilobyte
    struct Case {
        const char* what;
        std::vector<ZipEntrySpec> entries;
        Io::ZipExtractOptions options;
    };
    // Each variant changes a single bound and keeps the defaults for the others: 4 entries against
    // 3, 1 048 576 bytes against one fewer, and 3 MiB in total against 2 MiB.
    Io::ZipExtractOptions fewEntries, smallEntries, smallTotal;
    fewEntries.maxEntries = 3;
    smallEntries.maxEntryBytes = (1 << 20) - 1;
    smallTotal.maxTotalBytes = 2 << 20;
    const Case cases[] = {
        {"entries", {{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}}, fewEntries},
        {"entry size", {{"big.bin", mib}}, smallEntries},
        {"total size", {{"a.bin", mib}, {"b.bin", mib}, {"c.bin", mib}}, smallTotal},
    };
    for (const auto& c : cases) {
        EXPECT_THROW(Io::Zip::ExtractFromMemory(Archive(c.entries), target, c.options), Io::ZipError) << c.what;
        EXPECT_EQ(Io::Files::ReadAllText(target / "old.txt"), "old") << c.what;
        ExpectOnlyTarget(true);
    }
    // Two entries of 1 MiB make exactly the 2 MiB allowed, so the total bound is inclusive.
    Io::Zip::ExtractFromMemory(Archive({{"a.bin", mib}, {"b.bin", mib}}), target, smallTotal);  // at the bound
    EXPECT_EQ(fs::file_size(target / "b.bin"), mib.size());
}

TEST_F(ZipTest, UnsafeEntriesRefuseTheWholeArchiveAndLeaveNothing) {
    // Where good.txt comes first, it must disappear along with the refused archive. Link paths are
    // judged from the link's own folder: from a, the path b/../../.. goes to a/b, back to a, to
    // the root and then out of it. The link d/l points only to the root, so there it is the entry
    // written through the link that is refused.
    const std::vector<std::vector<ZipEntrySpec>> archives = {
        {{"good.txt", "g"}, {"../evil", "x"}},
        {{"good.txt", "g"}, {"/etc/evil", "x"}},
        {{"a/../../evil", "x"}},
        {{"a\\..\\..\\evil", "x"}},
        {{"C:/evil", "x"}},
        {{"good.txt", "g"}, {"out", "../outside", true}},
        {{"a/b/out", "../../../outside", true}},
        {{"abs", "/etc/passwd", true}},
        {{"a/sneak", "b/../../..", true}},
        // A link that stays inside, then an entry written through it.
        {{"d/", ""}, {"d/l", "..", true}, {"d/l/x.txt", "x"}},
    };
    for (std::size_t i = 0; i < archives.size(); ++i) {
        auto bytes = Archive(archives[i]);
        EXPECT_THROW(Io::Zip::ExtractFromMemory(bytes, target), Io::ZipError) << "archive " << i;
        ExpectOnlyTarget(false);
        EXPECT_FALSE(fs::exists(dir / "evil"));
        EXPECT_FALSE(fs::exists(dir / "content" / "evil"));
    }
}

TEST_F(ZipTest, InterruptedExtractionLeavesNoHalfFolderAndKeepsTheOldOne) {
    Io::Zip::ExtractFromMemory(Archive({{"old.txt", "old"}}), target);
    auto bytes = Archive({{"1.txt", "1"}, {"2.txt", "2"}, {"3.txt", "3"}});
    // Throwing at the second of three entries ensures that one is already extracted when the
    // failure comes. The callback's own exception type must reach the caller.
    int seen = 0;
    Io::ZipExtractOptions failing;
    failing.onEntryExtracted = [&](const std::string&) {
        if (++seen == 2) throw std::runtime_error("disk full");
    };
    EXPECT_THROW(Io::Zip::ExtractFromMemory(bytes, target, failing), std::runtime_error);
    EXPECT_EQ(Io::Files::ReadAllText(target / "old.txt"), "old");
    EXPECT_FALSE(fs::exists(target / "1.txt"));
    ExpectOnlyTarget(true);

    Core::CancellationSource cancel;
    Io::ZipExtractOptions cancelling;
    cancelling.token = cancel.Token();
    // Cancels from inside the first callback, so the extractor has to notice the token after work
    // has begun. The target was removed beforehand, so any folder found afterwards would come from
    // this run.
    cancelling.onEntryExtracted = [&](const std::string&) { cancel.Cancel(); };
    fs::remove_all(target);
    EXPECT_THROW(Io::Zip::ExtractFromMemory(bytes, target, cancelling), Core::OperationCanceledException);
    ExpectOnlyTarget(false);
}

TEST_F(ZipTest, StalePartialFolderFromACrashIsReplaced) {
    // The partial folder's path follows from the target alone, so the next extraction meets what a
    // crash left there. If it were reused as it is, junk would end up in the finished target.
    fs::create_directories(Io::Zip::PartialFolderFor(target) / "junk");
    Io::Zip::ExtractFromMemory(Archive({{"a.txt", "a"}}), target);
    EXPECT_FALSE(fs::exists(target / "junk"));
    ExpectOnlyTarget(true);
}

TEST_F(ZipTest, DamagedArchivesFailCleanly) {
    // Halving the archive cuts off the end record that a zip reader starts from.
    auto bytes = Archive({{"a.txt", std::string(5000, 'a')}});
    std::vector<std::vector<std::uint8_t>> damaged = {
        {},
        {'P', 'K', 3, 4, 0, 0},
        std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() / 2)),
    };
    // Flip a byte of the stored data: the checksum catches it.
    auto flipped = bytes;
    // The local header takes 30 bytes and the name "a.txt" 5, so without extra fields the data
    // starts at byte 35 and this one lies inside it.
    flipped[40] ^= 0xff;
    damaged.push_back(flipped);
    for (const auto& d : damaged) {
        EXPECT_THROW(Io::Zip::ExtractFromMemory(d, target), Io::ZipError);
        ExpectOnlyTarget(false);
    }
    // A missing file is reported with the same exception type as a damaged archive.
    EXPECT_THROW(Io::Zip::ExtractFromFile(dir / "no.zip", target), Io::ZipError);
}

TEST(ZipNames, EntryNameCheck) {
    // CheckEntryName returns an empty text for an accepted name. Dots matter only when ".." is a
    // whole path component, so "..a" and "a/.../b" pass.
    for (const char* ok : {"a.txt", "a/b/c.png", "./a", "a..b/c", "..a", "a/.../b"})
        EXPECT_TRUE(Io::Zip::CheckEntryName(ok).empty()) << ok;
    // "a/.." is refused although it would end at the root, so the rule is about the component and
    // not about where the path leads. Backslashes count as separators too.
    for (const char* bad : {"", "/a", "\\a", "..", "../a", "a/..", "a/../../b", "a\\..\\b", "C:x"})
        EXPECT_FALSE(Io::Zip::CheckEntryName(bad).empty()) << bad;
}

}  // namespace

/*
 * Checks the file helpers on real files: atomic replacement, flushing, directory listing and the
 * asynchronous reads and writes. The asynchronous calls do their work on a background worker and
 * complete on the loop's thread, so these tests first wait for the worker and then drain the loop
 * before reading a result. Failures arrive as Io::FileError, thrown directly or from the task's
 * Get.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "TestSupport.h"
#include "io/Files.h"

namespace {

namespace fs = std::filesystem;

// A deferred flush changes when the bytes reach the disk, never what a reader sees.
TEST(Files, AtomicWriteReplacesAndLeavesNoTemporaryWhenEverItFlushes) {
    for (const auto flush : {Io::Files::Flush::Durable, Io::Files::Flush::Deferred}) {
        SCOPED_TRACE(flush == Io::Files::Flush::Durable ? "durable" : "deferred");
        IoTest::TempDir dir;
        const auto file = dir / "a.bin";
        const auto bytes = [](std::string_view text) {
            return std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
        };
        Io::Files::WriteAtomic(file, bytes("first"), 0644, flush);
        // The different mode shows that permissions come from the latest call: the file ends as
        // 0600, not the 0644 of the first write.
        Io::Files::WriteAtomic(file, bytes("second"), 0600, flush);
        EXPECT_EQ(Io::Files::ReadAllText(file), "second");
        EXPECT_FALSE(fs::exists(Io::Files::TemporaryPathFor(file)));
        struct stat st {};
        ::stat(file.c_str(), &st);
        EXPECT_EQ(st.st_mode & 0777, 0600u);

        // Throwing from the hook stands for an interruption before the new file takes the old
        // one's place, so readers must still find "second".
        Io::Files::SetBeforeRenameHookForTests([](const fs::path&) { throw Io::FileError("interrupted"); });
        EXPECT_THROW(Io::Files::WriteAtomic(file, bytes("third"), 0644, flush), Io::FileError);
        // Left in place, the hook would make the first write of the next pass throw.
        Io::Files::SetBeforeRenameHookForTests({});
        EXPECT_EQ(Io::Files::ReadAllText(file), "second");
    }
}

TEST(Files, FlushingTheFileSystemOfAMissingFolderFails) {
    IoTest::TempDir dir;
    Core::Loop loop;
    Core::LoopScope scope(loop);
    Io::BackgroundWorker worker;
    auto present = Io::Files::FlushFileSystemAsync(dir.Path(), worker);
    auto missing = Io::Files::FlushFileSystemAsync(dir / "none", worker);
    // Both steps are needed: the worker finishes its jobs here, and the tasks complete when the
    // posted results run on this thread.
    worker.WaitIdle();
    loop.DrainPosted();
    ASSERT_TRUE(present.IsCompleted());
    present.Get();
    ASSERT_TRUE(missing.IsFaulted());
    EXPECT_THROW(missing.Get(), Io::FileError);
}

TEST(Files, MissingFileThrowsFileError) {
    IoTest::TempDir dir;
    EXPECT_THROW(Io::Files::ReadAllBytes(dir / "none"), Io::FileError);
    EXPECT_THROW(Io::Files::WriteAtomic(dir / "no" / "folder", std::string_view("x")), Io::FileError);
}

TEST(Files, AsyncReadAndWriteResumeOnTheLoop) {
    IoTest::TempDir dir;
    Core::Loop loop;
    Core::LoopScope scope(loop);
    Io::BackgroundWorker worker;
    const auto file = dir / "data.bin";
    std::vector<std::uint8_t> bytes(100000);
    // The product is cut to a byte, so i = 37 gives 259, stored as 3. The varied pattern exposes
    // shifted or missing data.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);

    auto write = Io::Files::WriteAllBytesAsync(file, bytes, worker);
    worker.WaitIdle();
    EXPECT_FALSE(write.IsCompleted());  // completion crosses to the loop thread
    loop.DrainPosted();
    ASSERT_TRUE(write.IsCompleted());
    write.Get();

    auto read = Io::Files::ReadAllBytesAsync(file, worker);
    auto missing = Io::Files::ReadAllTextAsync(dir / "missing.txt", worker);
    worker.WaitIdle();
    loop.DrainPosted();
    ASSERT_TRUE(read.IsCompleted());
    EXPECT_EQ(read.Get(), bytes);
    ASSERT_TRUE(missing.IsFaulted());
    EXPECT_THROW(missing.Get(), Io::FileError);
}

TEST(Files, ListingIsSortedWithKindsSizesAndTimes) {
    IoTest::TempDir dir;
    // Listing an absent folder gives an empty list, whereas reading an absent file throws.
    EXPECT_TRUE(Io::Files::ListDirectory(dir / "absent").empty());
    Io::Files::WriteAllText(dir / "b.png", "12345");
    Io::Files::WriteAllText(dir / "a.png", "1");
    fs::create_directory(dir / "c");
    // Taken after the entries were made, so the minute subtracted is what puts it before their
    // timestamps.
    const auto before = std::chrono::system_clock::now() - std::chrono::minutes(1);
    auto list = Io::Files::ListDirectory(dir.Path());
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].name, "a.png");
    EXPECT_EQ(list[1].name, "b.png");
    EXPECT_EQ(list[1].size, 5u);
    EXPECT_FALSE(list[1].isDirectory);
    EXPECT_TRUE(list[2].isDirectory);
    for (const auto& e : list) {
        EXPECT_GT(e.creationTime, before);
        EXPECT_GT(e.lastWriteTime, before);
    }
}

}  // namespace

// The content address of the back-end double: archives served from its content folder by type and
// fileGuid, and nothing else, whatever the request's segments hold.
#include <gtest/gtest.h>

#include <fstream>

#include "peers/backend/BackendServer.h"
#include "tests/support/HttpPump.h"
#include "tests/support/TempDir.h"

namespace {

// The stream is a temporary, so the file is flushed and closed when the statement ends, before a
// request can read it.
void Write(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

TEST(ContentRoute, ServesArchivesByTypeAndFileGuidOnly) {
    TestSupport::TempDir temp;
    const auto content = temp / "content";
    // The length is given because the text holds a NUL byte, where a plain conversion would stop
    // after 19 bytes. The 22 are 4 signature bytes, 15 of text, the 2 escaped ones and the
    // literal's closing NUL.
    const std::string zip("PK\x03\x04 archive bytes \x00\xff", 22);
    Write(content / "CardBack" / "ab12" / "archive.zip", zip);
    // This file lies beside the content folder: from CardBack, the path ../../secret would lead
    // straight to it.
    Write(temp / "secret" / "archive.zip", "secret");
    Write(content / "CardBack" / "archive.zip", "not an item folder");
    Peers::Backend::BackendOptions options;
    options.contentFolder = content.string();
    Peers::Backend::BackendServer server(options);
    server.Start(0);
    const std::string base = server.BaseUrl() + "content/";

    const auto ok = TestSupport::GetOnce(base + "CardBack/ab12/archive.zip");
    EXPECT_EQ(ok.status, 200);
    EXPECT_EQ(ok.BodyText(), zip);
    ASSERT_TRUE(ok.FindHeader("Content-Type"));
    EXPECT_EQ(*ok.FindHeader("Content-Type"), "application/zip");

    const struct {
        const char* path;
        const char* why;
    } refused[] = {
        {"CardBack/missing/archive.zip", "no such item"},
        {"Weapon/ab12/archive.zip", "not an item type"},
        {"cardback/ab12/archive.zip", "types are exact"},
        {"CardBack/%2E%2E/secret/archive.zip", "a dot-dot segment"},
        {"CardBack/..%2F..%2Fsecret/archive.zip", "an escaped slash"},
        {"CardBack/..%5C..%5Csecret/archive.zip", "an escaped back slash"},
        {"CardBack/%2E%2E/archive.zip", "the type folder itself"},
        {"CardBack/ab12/other.zip", "another file name"},
        {"CardBack/ab12/archive.zip/x", "a longer path"},
    };
    // The paths go out with their escapes, so a refusal has to hold after the server decodes them.
    // The body is compared as well, so that a leak under another status would be named.
    for (const auto& r : refused) {
        const auto answer = TestSupport::GetOnce(base + r.path);
        EXPECT_EQ(answer.status, 404) << r.path << " (" << r.why << ")";
        EXPECT_NE(answer.BodyText(), "secret") << r.path;
    }
    server.Stop();
}

// With default options no folder is configured, and a well-formed address must still get a plain
// 404.
TEST(ContentRoute, WithoutAContentFolderEveryArchiveIsMissing) {
    Peers::Backend::BackendServer server;
    server.Start(0);
    EXPECT_EQ(TestSupport::GetOnce(server.BaseUrl() + "content/Avatar/avatar-falcon/archive.zip").status, 404);
    server.Stop();
}

}  // namespace

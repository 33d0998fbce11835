/*
 * Draws small two-colour pictures with SDL, encodes them as PNG or JPEG in a temporary folder and
 * hands the bytes to the probing, decoding and downloading code. The decode tests work on bytes in
 * memory, first intact, then against tight limits and with damaged input. The download test serves
 * such bytes from a local HTTP server on a second thread while the test thread pumps the client's
 * loop. There the server must be running before the first request, and it is stopped and its
 * thread joined only after the client is gone.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <thread>

#include "TestSupport.h"
#include "io/Files.h"
#include "io/ImageDownload.h"

namespace {

// A w×h picture: red left half, blue right half, encoded by SDL_image.
std::vector<std::uint8_t> MakeImage(int w, int h, bool jpeg, const IoTest::TempDir& dir) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Rows advance by the surface's pitch, which may be larger than w * 4 when rows are
            // padded.
            auto* p = static_cast<std::uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            p[0] = x < w / 2 ? 255 : 0;
            p[1] = 0;
            p[2] = x < w / 2 ? 0 : 255;
            p[3] = 255;
        }
    // The name is fixed per format, so a second call with the same folder overwrites the first
    // picture. The download test relies on img.png still being there for its file URL.
    auto file = dir / (jpeg ? "img.jpg" : "img.png");
    if (jpeg) IMG_SaveJPG(s, file.c_str(), 95);
    else IMG_SavePNG(s, file.c_str());
    SDL_FreeSurface(s);
    return Io::Files::ReadAllBytes(file);
}

TEST(ImageDecode, PngAndJpegDecodeToRgba) {
    IoTest::TempDir dir;
    for (bool jpeg : {false, true}) {
        auto bytes = MakeImage(16, 8, jpeg, dir);
        auto header = Io::ProbeImage(bytes);
        ASSERT_TRUE(header);
        EXPECT_EQ(header->format, jpeg ? Io::ImageFormat::Jpeg : Io::ImageFormat::Png);
        EXPECT_EQ(header->width, 16);
        EXPECT_EQ(header->height, 8);
        auto image = Io::DecodeImage(bytes, {});
        ASSERT_TRUE(image);
        ASSERT_EQ(image->rgba.size(), 16u * 8u * 4u);
        // Row 4, columns 2 and 13, at byte offsets 264 and 308. Both lie well away from the colour
        // edge at column 8, where JPEG may blur; the tolerance of 8 absorbs its remaining loss.
        const std::uint8_t* left = &image->rgba[(4 * 16 + 2) * 4];
        const std::uint8_t* right = &image->rgba[(4 * 16 + 13) * 4];
        EXPECT_NEAR(left[0], 255, 8);
        EXPECT_NEAR(left[2], 0, 8);
        EXPECT_NEAR(right[0], 0, 8);
        EXPECT_NEAR(right[2], 255, 8);
        // JPEG stores no alpha, so the decoder has to fill in 255 itself.
        EXPECT_EQ(left[3], 255);
    }
}

TEST(ImageDecode, LimitsAreCheckedBeforeDecoding) {
    IoTest::TempDir dir;
    auto png = MakeImage(64, 32, false, dir);
    std::string error;
    // One pixel below the real width of 64, with the byte limit far above the file's size, so only
    // the width can be the reason.
    EXPECT_FALSE(Io::DecodeImage(png, {.maxBytes = 8 * 1024 * 1024, .maxWidth = 63, .maxHeight = 4096}, &error));
    EXPECT_EQ(error, "Image dimensions too large");
    EXPECT_FALSE(Io::DecodeImage(png, {.maxBytes = png.size() - 1, .maxWidth = 4096, .maxHeight = 4096}, &error));
    EXPECT_EQ(error, "Image too large");

    // A header that claims a huge picture is refused from the header alone.
    auto bomb = png;
    // PNG keeps the width big-endian in bytes 16 to 19, so 00 00 00 40 becomes 00 01 00 40. The
    // header's checksum is left stale, so the expected message also shows that the size is judged
    // before the checksum.
    bomb[16] = 0x00;
    bomb[17] = 0x01;  // width 65 536 + 64
    EXPECT_FALSE(Io::DecodeImage(bomb, {}, &error));
    EXPECT_EQ(error, "Image dimensions too large");
}

TEST(ImageDecode, MalformedInputFailsCleanly) {
    IoTest::TempDir dir;
    auto png = MakeImage(8, 8, false, dir);
    // The GIF input is 24 bytes, long enough to hold a PNG header's width and height, so its
    // signature must decide. The 30-byte PNG still has its full size fields but no pixel data.
    const std::vector<std::vector<std::uint8_t>> inputs = {
        {},
        {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        std::vector<std::uint8_t>(png.begin(), png.begin() + 30),  // truncated
        {0xff, 0xd8, 0xff, 0xe0, 0x00, 0x40},                      // JPEG segment longer than the data
    };
    for (const auto& bytes : inputs) {
        std::string error;
        EXPECT_FALSE(Io::DecodeImage(bytes, {}, &error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(ImageDownload, DownloadsDecodesAndRefusesOversized) {
    IoTest::TempDir dir;
    const auto png = MakeImage(20, 10, false, dir);
    httplib::Server server;
    // Runs on the server's thread and reads png by reference, which holds because png is const and
    // outlives the join.
    server.Get("/a.png", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(png.begin(), png.end()), "image/png");
    });
    server.Get("/gone.png", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
    // The system picks a free port, and binding before the thread starts makes the number known
    // here.
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::yield();
    const std::string base = "http://127.0.0.1:" + std::to_string(port);

    {  // the client goes first, closing its kept-alive connections, so the server stops at once
    Core::Loop loop;
    Core::LoopScope scope(loop);
    Io::CurlHttpService http;
    auto run = [&](std::string url, Io::ImageLimits limits) {
        auto task = Io::DownloadImageAsync(http, std::move(url), limits);
        IoTest::PumpUntilDone(loop, http, task);
        EXPECT_TRUE(task.IsCompleted());
        return task.Get();
    };
    auto ok = run(base + "/a.png", {});
    ASSERT_TRUE(ok.Succeeded()) << ok.error;
    EXPECT_EQ(ok.image->width, 20);
    EXPECT_EQ(ok.status, 200);

    // The wording tells the two byte limits apart: the transfer itself is cut off, with no status
    // reported, while the decoder would have said "Image too large".
    auto big = run(base + "/a.png", {.maxBytes = png.size() / 2, .maxWidth = 4096, .maxHeight = 4096});
    EXPECT_FALSE(big.Succeeded());
    EXPECT_EQ(big.status, 0);
    EXPECT_EQ(big.error, "Response too large");

    // The bytes fit this time, so the download completes and the decoder refuses the width of 20.
    auto wide = run(base + "/a.png", {.maxBytes = 1 << 20, .maxWidth = 19, .maxHeight = 4096});
    EXPECT_FALSE(wide.Succeeded());
    EXPECT_EQ(wide.error, "Image dimensions too large");

    auto gone = run(base + "/gone.png", {});
    EXPECT_FALSE(gone.Succeeded());
    EXPECT_EQ(gone.status, 404);

    // MakeImage left this picture on disk, so a missing file cannot explain the failure.
    auto local = run("file://" + (dir / "img.png").string(), {});
    EXPECT_FALSE(local.Succeeded());
    EXPECT_EQ(local.status, 0);
    }
    server.stop();
    thread.join();
}

}  // namespace

/*
 * Downloads an image and turns its bytes into tightly packed RGBA pixels. The response body passes
 * through header probes that cost no decoding, then through SDL_image, then through a conversion
 * to one pixel layout. Size limits are applied to the byte count, to the dimensions in the header
 * and again to the decoded surface. Failures travel as an empty optional with an error text, while
 * cancellation leaves the download as an exception from the HTTP service.
 */
#include "io/ImageDownload.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace Io {

namespace {

// The first byte is the most significant: 00 00 01 00 gives 256. Widening before the shift keeps a
// high first byte out of an int's sign bit.
std::uint32_t ReadBigEndian32(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

std::optional<ImageHeader> ProbePng(std::span<const std::uint8_t> b) {
    static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
    // The 24 bytes are the signature (8), the chunk length (4), the chunk type (4), the width (4)
    // and the height (4), so the reads below stay in bounds.
    if (b.size() < 24 || std::memcmp(b.data(), signature, 8) != 0) return std::nullopt;
    if (std::memcmp(b.data() + 12, "IHDR", 4) != 0) return std::nullopt;
    const std::uint32_t w = ReadBigEndian32(b.data() + 16), h = ReadBigEndian32(b.data() + 20);
    // Both values must fit an int for the casts below.
    if (w == 0 || h == 0 || w > 0x7fffffffu || h > 0x7fffffffu) return std::nullopt;
    return ImageHeader{ImageFormat::Png, static_cast<int>(w), static_cast<int>(h)};
}

// Walks the marker segments until a frame header gives the size. A segment at offset 2 with length
// 16 puts the next marker at 2 + 2 + 16 = 20.
std::optional<ImageHeader> ProbeJpeg(std::span<const std::uint8_t> b) {
    if (b.size() < 4 || b[0] != 0xff || b[1] != 0xd8) return std::nullopt;
    std::size_t i = 2;
    while (i + 4 <= b.size()) {
        if (b[i] != 0xff) return std::nullopt;
        const std::uint8_t marker = b[i + 1];
        if (marker == 0xff) {  // fill byte
            ++i;
            continue;
        }
        if (marker == 0xd8 || marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) {  // no length
            i += 2;
            continue;
        }
        const std::size_t length = (std::size_t(b[i + 2]) << 8) | b[i + 3];
        // The length counts its own two bytes but not the marker, so anything below 2 is
        // malformed. The second test keeps the whole segment inside the buffer.
        if (length < 2 || i + 2 + length > b.size()) return std::nullopt;
        // C4, C8 and CC lie in the same range but do not start a frame.
        const bool startOfFrame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (startOfFrame) {
            // Seven bytes reach exactly to b[i + 8], the last one read below.
            if (length < 7) return std::nullopt;
            // Height is stored before width: 04 38 07 80 means 1080 high and 1920 wide.
            const int h = (b[i + 5] << 8) | b[i + 6];
            const int w = (b[i + 7] << 8) | b[i + 8];
            if (w == 0 || h == 0) return std::nullopt;
            return ImageHeader{ImageFormat::Jpeg, w, h};
        }
        if (marker == 0xda || marker == 0xd9) return std::nullopt;  // scan data before any frame header
        i += 2 + length;
    }
    return std::nullopt;
}

bool Fail(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

}  // namespace

std::optional<ImageHeader> ProbeImage(std::span<const std::uint8_t> bytes) {
    if (auto png = ProbePng(bytes)) return png;
    return ProbeJpeg(bytes);
}

std::optional<DecodedImage> DecodeImage(std::span<const std::uint8_t> bytes, const ImageLimits& limits,
                                        std::string* error) {
    // A maxBytes of 0 switches this check off, matching the meaning of maxResponseBytes in the
    // request.
    if (limits.maxBytes && bytes.size() > limits.maxBytes) {
        Fail(error, "Image too large");
        return std::nullopt;
    }
    auto header = ProbeImage(bytes);
    if (!header) {
        Fail(error, "Not a PNG or JPEG image");
        return std::nullopt;
    }
    if (header->width > limits.maxWidth || header->height > limits.maxHeight) {
        Fail(error, "Image dimensions too large");
        return std::nullopt;
    }
    // The stream reads the caller's bytes in place, so they must stay alive until the load below
    // has finished.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) {
        Fail(error, SDL_GetError());
        return std::nullopt;
    }
    // The argument 1 makes the loader close the stream, also on failure, so it is not closed here.
    SDL_Surface* loaded = IMG_LoadTyped_RW(rw, 1, header->format == ImageFormat::Png ? "PNG" : "JPG");
    if (!loaded) {
        Fail(error, std::string("Image could not be decoded: ") + IMG_GetError());
        return std::nullopt;
    }
    // RGBA32 means the byte order R, G, B, A in memory on any endianness.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        Fail(error, SDL_GetError());
        return std::nullopt;
    }
    // The decoder's own dimensions are the ones that count (a header could lie).
    if (rgba->w > limits.maxWidth || rgba->h > limits.maxHeight) {
        SDL_FreeSurface(rgba);
        Fail(error, "Image dimensions too large");
        return std::nullopt;
    }
    DecodedImage image;
    image.width = rgba->w;
    image.height = rgba->h;
    // Widening first keeps the product out of int arithmetic; 4096 x 4096 needs 67108864 bytes.
    image.rgba.resize(static_cast<std::size_t>(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    // Rows are copied one by one because the surface's pitch may exceed width * 4, while the
    // result has no padding.
    for (int y = 0; y < rgba->h; ++y) {
        std::memcpy(image.rgba.data() + static_cast<std::size_t>(y) * rgba->w * 4,
                    static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch,
                    static_cast<std::size_t>(rgba->w) * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return image;
}

// The task keeps only a reference to the service, which must outlive it; the other arguments are
// held by value.
Core::Task<ImageDownloadResult> DownloadImageAsync(HttpService& http, std::string url, ImageLimits limits,
                                                   Core::CancellationToken token, double timeoutSeconds) {
    HttpRequest request;
    request.method = "GET";
    request.url = std::move(url);
    request.timeoutSeconds = timeoutSeconds;
    request.maxResponseBytes = limits.maxBytes;
    HttpResponse response = co_await http.SendAsync(std::move(request), token);
    ImageDownloadResult result;
    result.status = response.status;
    if (!response.IsSuccess()) {
        result.error = response.error.empty() ? "HTTP status " + std::to_string(response.status) : response.error;
        co_return result;
    }
    std::string error;
    // The status keeps its 2xx value when decoding fails, so success is told by the image and not
    // by the status.
    result.image = DecodeImage(response.body, limits, &error);
    if (!result.image) result.error = error;
    co_return result;
}

}  // namespace Io

#pragma once
// Image decoding (PNG and JPEG only) with limits checked before any pixel is decoded, and the
// download of a remote image through the HTTP service.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "io/Http.h"

namespace Io {

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // row-major, 4 bytes per pixel, top row first
};

struct ImageLimits {
    std::size_t maxBytes = 8 * 1024 * 1024;
    int maxWidth = 4096;
    int maxHeight = 4096;
};

enum class ImageFormat { Unknown, Png, Jpeg };

struct ImageHeader {
    ImageFormat format = ImageFormat::Unknown;
    int width = 0;
    int height = 0;
};

// Reads the format and the dimensions from the file header; nullopt when it is neither a valid
// PNG nor JPEG header.
std::optional<ImageHeader> ProbeImage(std::span<const std::uint8_t> bytes);

// Decodes after checking the byte size and the dimensions against the limits. On failure returns
// nullopt and sets `error`.
std::optional<DecodedImage> DecodeImage(std::span<const std::uint8_t> bytes, const ImageLimits& limits,
                                        std::string* error = nullptr);

struct ImageDownloadResult {
    std::optional<DecodedImage> image;
    long status = 0;
    std::string error;
    bool Succeeded() const { return image.has_value(); }
};

// Fetches and decodes an image (https, or http to loopback). The byte cap stops the transfer as
// soon as it is exceeded.
Core::Task<ImageDownloadResult> DownloadImageAsync(HttpService& http, std::string url, ImageLimits limits = {},
                                                   Core::CancellationToken token = {}, double timeoutSeconds = 30.0);

}  // namespace Io

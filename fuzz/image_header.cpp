// The image-download header check (format and size before any decoding), then the bounded decode.
#include "FuzzInput.h"
#include "io/ImageDownload.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto bytes = Fuzz::Bytes(data, size);
    Io::ProbeImage(bytes);
    Io::ImageLimits limits;
    limits.maxWidth = 256;
    limits.maxHeight = 256;
    std::string error;
    Io::DecodeImage(bytes, limits, &error);
    return 0;
}

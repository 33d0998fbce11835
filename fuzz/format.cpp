// Composite formatting of server templates: the template is the input, with one argument of each kind.
#include "FuzzInput.h"
#include "core/Format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = Fuzz::Text(data, size);
    Core::Format(text, std::int64_t{-1234567}, std::uint64_t{0xFFFFFFFFFFFFFFFFull}, 1234.5678, "text",
                 std::int64_t{INT64_MIN}, -0.0, 1e300);
    return 0;
}

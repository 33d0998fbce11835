#pragma once
// Percent-encoding of URL components (RFC 3986): everything but the unreserved ASCII characters is
// written as %XX (upper-case hex).
#include <string>
#include <string_view>

namespace Core {

// `keep` lists extra characters written as they are (e.g. "," for comma-separated lists).
std::string PercentEncode(std::string_view text, std::string_view keep = {});
// Decodes %XX sequences; a malformed sequence stays as it is. With `plusIsSpace`, '+' reads as ' '
// (form and query text).
std::string PercentDecode(std::string_view text, bool plusIsSpace = false);

}  // namespace Core

#pragma once
// Opens a web page in the desktop browser: xdg-open started directly with an argument vector (no
// shell), https URLs only.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Io {

namespace UrlOpener {
// Empty when the URL may be opened, else the reason.
std::string Check(std::string_view url);
// Returns false (and logs) when the URL is refused or the opener could not start.
bool Open(std::string_view url);
// Replaces the launcher (tests); it receives the argument vector. Empty restores xdg-open.
void SetLauncherForTests(std::function<bool(const std::vector<std::string>& argv)> launcher);
}  // namespace UrlOpener

}  // namespace Io

#pragma once
// Opens web pages (store listing, privacy policy, terms) in the desktop's browser. Only plain https
// addresses are opened, and the opener is started directly with the address as its one argument,
// never through a shell, so a crafted link cannot run commands.
#include <functional>
#include <string>
#include <string_view>

namespace Velmo::Frontend {

class LinkOpener {
public:
    using Opener = std::function<bool(const std::string& url)>;

    // True for "https://host..." with no blank, control character or backslash.
    static bool IsSafeLink(std::string_view url);
    // Checks the link, then hands it to the opener; false (with a log line) when refused or failed.
    static bool Open(const std::string& url);
    // Replaces the opener (tests record instead of starting a browser); empty restores the default.
    static void SetOpener(Opener opener);
};

}  // namespace Velmo::Frontend

#pragma once
// Facts about this machine, as the engine's device queries report them.
#include <filesystem>
#include <string>

namespace Io {

struct DeviceInfo {
    std::string deviceUniqueIdentifier;  // generated once and kept in the persistent-data folder
    std::string deviceName;              // host name
    std::string deviceModel;             // "<vendor> <product>" from DMI, or "Desktop"
    std::string operatingSystem;         // e.g. "Debian GNU/Linux 12 (bookworm), Linux 6.1.0 x86_64"
    std::string systemLanguage;          // language name from the locale, e.g. "English", "Arabic"
    int screenWidth = 0;
    int screenHeight = 0;

    // Reads the facts; the id comes from (or is created in) `idFile`.
    static DeviceInfo Read(const std::filesystem::path& idFile);
    // The id file of the current persistent-data folder: "device-id".
    static std::filesystem::path DefaultIdFile();
    // The language name for a locale text such as "ar_SA.UTF-8"; "Unknown" when not listed.
    static std::string LanguageNameForLocale(std::string_view locale);
    // The screen size that the renderer last reported.
    static void SetScreenResolution(int width, int height);
};

// A random RFC 4122 version-4 identifier in its 36-character text form.
std::string NewGuid();

}  // namespace Io

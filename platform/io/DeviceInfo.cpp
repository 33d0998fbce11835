/*
 * Gathers facts about the machine from system files, system calls and locale variables into one
 * plain struct. Read does the work on each call and substitutes a general value where the vendor,
 * product or system name is missing. The device id is the one fact that is written back, so that
 * later runs find it again. The screen size is not queried here but copied from what
 * SetScreenResolution last stored, so that call has to come before Read.
 */
#include "io/DeviceInfo.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <random>

#include "core/Log.h"
#include "io/AppPaths.h"
#include "io/Files.h"

namespace Io {

namespace fs = std::filesystem;

namespace {
// Both stay 0 until the first report.
std::atomic<int> reportedWidth{0}, reportedHeight{0};

// A file that is missing or unreadable gives an empty string, which callers take as "not known".
std::string FirstLine(const fs::path& p) {
    std::ifstream in(p);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
    return line;
}

std::string OsReleaseName() {
    std::ifstream in("/etc/os-release");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
        // 12 is the length of "PRETTY_NAME=". The value may be quoted, so PRETTY_NAME="Debian 12"
        // gives Debian 12.
        std::string v = line.substr(12);
        if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'')) v = v.substr(1, v.size() - 2);
        return v;
    }
    return "Linux";
}

// Checks only the 8-4-4-4-12 layout and the hex digits, in either case; the version and variant
// bits are not looked at.
bool IsGuid(const std::string& s) {
    if (s.size() != 36) return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? s[i] != '-' : !std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
    }
    return true;
}

// Returns a usable id even when storing it fails, but then the next run makes a different one. A
// malformed file is replaced rather than reported to the caller.
std::string ReadOrCreateId(const fs::path& idFile) {
    std::error_code ec;
    if (fs::exists(idFile, ec)) {
        auto id = FirstLine(idFile);
        if (IsGuid(id)) return id;
        Core::Log::Warning("The stored device id is malformed; making a new one");
    }
    auto id = NewGuid();
    try {
        fs::create_directories(idFile.parent_path(), ec);
        Files::WriteAtomic(idFile, id + "\n", 0600);
    } catch (const std::exception& e) {
        Core::Log::Error(std::string("Could not store the device id: ") + e.what());
    }
    return id;
}
}  // namespace

std::string NewGuid() {
    std::random_device rd;
    std::uint8_t b[16];
    for (int i = 0; i < 16; i += 4) {
        const std::uint32_t r = rd();
        for (int k = 0; k < 4; ++k) b[i + k] = static_cast<std::uint8_t>(r >> (8 * k));
    }
    // These two lines set the version and variant bits and leave the rest random: 0xab in byte 6
    // becomes 0x4b, and 0xff in byte 8 becomes 0xbf.
    b[6] = static_cast<std::uint8_t>((b[6] & 0x0f) | 0x40);
    b[8] = static_cast<std::uint8_t>((b[8] & 0x3f) | 0x80);
    static const char* hex = "0123456789abcdef";
    std::string s;
    for (int i = 0; i < 16; ++i) {
        // Hyphens go before bytes 4, 6, 8 and 10, which gives the layout that IsGuid accepts.
        if (i == 4 || i == 6 || i == 8 || i == 10) s += '-';
        s += hex[b[i] >> 4];
        s += hex[b[i] & 15];
    }
    return s;
}

std::string DeviceInfo::LanguageNameForLocale(std::string_view locale) {
    static const std::pair<const char*, const char*> names[] = {
        {"ar", "Arabic"},  {"en", "English"}, {"fr", "French"},   {"de", "German"},  {"es", "Spanish"},
        {"it", "Italian"}, {"pt", "Portuguese"}, {"ru", "Russian"}, {"tr", "Turkish"}, {"fa", "Persian"},
        {"ur", "Urdu"},    {"hi", "Hindi"},   {"zh", "Chinese"},  {"ja", "Japanese"}, {"ko", "Korean"},
        {"nl", "Dutch"},   {"he", "Hebrew"},  {"id", "Indonesian"}};
    // Takes the leading letters in lower case, so "ar_SA.UTF-8" gives "ar" and "C.UTF-8" gives
    // "c".
    std::string code;
    for (char c : locale) {
        if (!std::isalpha(static_cast<unsigned char>(c))) break;
        code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (code == "c" || code == "posix") return "English";
    for (const auto& [k, name] : names)
        if (code == k) return name;
    return "Unknown";
}

fs::path DeviceInfo::DefaultIdFile() { return AppPaths::Current().persistentData / "device-id"; }

void DeviceInfo::SetScreenResolution(int width, int height) {
    reportedWidth = width;
    reportedHeight = height;
}

DeviceInfo DeviceInfo::Read(const fs::path& idFile) {
    DeviceInfo d;
    d.deviceUniqueIdentifier = ReadOrCreateId(idFile);
    // The zeroed buffer is one byte longer than the size passed, so the name is terminated even if
    // it was cut short.
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) == 0) d.deviceName = host;
    const auto vendor = FirstLine("/sys/class/dmi/id/sys_vendor");
    const auto product = FirstLine("/sys/class/dmi/id/product_name");
    d.deviceModel = vendor.empty() && product.empty() ? "Desktop" : vendor.empty() ? product
                                                      : product.empty()              ? vendor
                                                                                     : vendor + " " + product;
    struct utsname u {};
    d.operatingSystem = OsReleaseName();
    if (::uname(&u) == 0) d.operatingSystem += std::string(", ") + u.sysname + " " + u.release + " " + u.machine;
    // LC_ALL outranks LC_MESSAGES, which outranks LANG; an empty variable counts as unset and
    // passes to the next. With none of them set, "C" leads to English.
    const char* locale = std::getenv("LC_ALL");
    if (!locale || !*locale) locale = std::getenv("LC_MESSAGES");
    if (!locale || !*locale) locale = std::getenv("LANG");
    d.systemLanguage = LanguageNameForLocale(locale ? locale : "C");
    d.screenWidth = reportedWidth;
    d.screenHeight = reportedHeight;
    return d;
}

}  // namespace Io

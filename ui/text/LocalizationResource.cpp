/*
 * Holds the single active localization file and loads it on demand. A lookup that finds none
 * parses the built-in text, taken from the loader set by SetResourceLoader or else from the asset
 * folder, and keeps the result until it is replaced or forgotten. A failed load is logged and
 * gives an empty file, which is kept as well, so later lookups do not try again.
 */
#include "ui/text/LocalizationResource.h"

#include <fstream>
#include <sstream>

#include "core/Log.h"
#include "core/NSJson.h"
#include "io/AppPaths.h"

namespace Velmo::Frontend {

namespace {
using API::Contracts::LocalizationFile;

struct State {
    std::optional<LocalizationFile> loaded;
    LocalizationResource::ResourceLoader loader;
    Core::Event<> updated;
};
State& S() {
    static State state;
    return state;
}

LocalizationFile LoadBuiltIn() {
    auto& s = S();
    std::optional<std::string> text = s.loader ? s.loader() : LocalizationResource::LoadDefaultResource();
    if (!text) {
        Core::Log::Error("Could not load localization.json from Resources.");
        return {};
    }
    try {
        auto file = Core::NSJson::Deserialize<LocalizationFile>(*text);
        // Caught by the handler below, so an empty result ends like a parse error.
        if (!file) throw std::runtime_error("empty localization resource");
        return std::move(*file);
    } catch (const std::exception&) {
        Core::Log::Error("Could not deserialize localization.json from Resources.");
        return {};
    }
    // The text goes out of scope here: the resource is released after parsing.
}
}  // namespace

// The reference points into the shared state: do not hold it across UpdateLocalizationFile,
// SetResourceLoader or Reset.
const LocalizationFile& LocalizationResource::BuiltInLocalizationFile() {
    auto& s = S();
    if (!s.loaded) s.loaded = LoadBuiltIn();
    return *s.loaded;
}

void LocalizationResource::UpdateLocalizationFile(std::optional<LocalizationFile> file) {
    S().loaded = std::move(file);
    // Raised after the swap, so listeners already read the new file.
    S().updated.Raise();
}

Core::Event<>& LocalizationResource::OnLocalizationFileUpdated() { return S().updated; }

// Also drops a file installed by UpdateLocalizationFile, and raises no event.
void LocalizationResource::SetResourceLoader(ResourceLoader loader) {
    S().loader = std::move(loader);
    S().loaded.reset();
}

std::optional<std::string> LocalizationResource::LoadDefaultResource() {
    const auto path = Io::AppPaths::Current().assets / "localization" / "localization.json";
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void LocalizationResource::Reset() { S().loaded.reset(); }

}  // namespace Velmo::Frontend

#pragma once
// The one localization file every text is read from: the built-in resource, parsed on the first
// lookup, or the back end's copy once the sign-in flow installs it. Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "api/contracts/Localization.h"
#include "core/Event.h"

namespace Velmo::Frontend {

class LocalizationResource {
public:
    // The active file; the built-in resource is loaded (once) when there is none.
    static const API::Contracts::LocalizationFile& BuiltInLocalizationFile();
    // Makes `file` the active one (none: the next lookup loads the built-in resource again), then
    // raises OnLocalizationFileUpdated. Labels already shown keep their text.
    static void UpdateLocalizationFile(std::optional<API::Contracts::LocalizationFile> file);
    static Core::Event<>& OnLocalizationFileUpdated();

    // How the built-in resource "localization" is read: a function yielding its text, or nothing
    // when it is missing. The default reads localization/localization.json from the asset folder.
    using ResourceLoader = std::function<std::optional<std::string>()>;
    static void SetResourceLoader(ResourceLoader loader);
    static std::optional<std::string> LoadDefaultResource();
    // Forgets the active file (tests: the next lookup loads the resource again).
    static void Reset();
};

}  // namespace Velmo::Frontend

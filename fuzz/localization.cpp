// The localization file (built in, or the back end's copy): read, looked up and formatted as labels do.
#include "FuzzInput.h"
#include "api/contracts/Localization.h"
#include "core/Format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::optional<API::Contracts::LocalizationFile> file;
    try {
        file = Core::NSJson::Deserialize<API::Contracts::LocalizationFile>(Fuzz::Text(data, size));
    } catch (const Core::JsonException&) {
        return 0;
    }
    if (!file) return 0;
    if (file->fileInfo) {
        file->fileInfo->GetFileName();
        file->fileInfo->ToString();
    }
    for (const auto& [group, terms] : file->termGroups)
        for (const auto& [term, text] : terms) {
            file->GetTermTranslation(group, term);
            if (text.en) Core::Format(*text.en, 1, "x");
            if (text.ar) Core::Format(*text.ar, 1, "x");
        }
    file->Clone();
    return 0;
}

// Rich-text markup of labels (server texts and item names reach it).
#include "FuzzInput.h"
#include "media/RichText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto text = Fuzz::Text(data, size);
    const auto rt = Media::ParseRichText(text, 40, false, true);
    for (const auto& item : rt.items)
        if (item.sprite >= static_cast<int>(rt.sprites.size())) __builtin_trap();
    Media::ParseColor(text);
    return 0;
}

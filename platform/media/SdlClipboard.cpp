/*
 * Copies text between std::string and SDL's clipboard; a failed read gives an empty string, a
 * failed write only a logged warning.
 */
#include "media/SdlClipboard.h"

#include <SDL.h>

#include "core/Log.h"

namespace Media {

std::string SdlClipboard::GetText() const {
    char* text = SDL_GetClipboardText();  // never null; empty on failure
    std::string out = text ? text : "";
    // The caller owns SDL's buffer, so it is freed once copied.
    SDL_free(text);
    return out;
}

void SdlClipboard::SetText(const std::string& utf8) {
    if (SDL_SetClipboardText(utf8.c_str()) != 0)
        Core::Log::Warning(std::string("Clipboard could not be set: ") + SDL_GetError());
}

}  // namespace Media

#pragma once
// The cosmetic items the game's art set holds, as one table shared by the art generator (which draws
// each item's files) and the back-end double (whose catalogue, store and profiles name them). Ids,
// names in both languages, content folders (fileGuid) and the file names of each item's config.
#include <string>
#include <vector>

#include "core/NSJson.h"

namespace Art::Catalogue {

enum class Kind { Avatar = 0, CardBack = 1, CardFront = 2, Theme = 3 };

struct ItemDef {
    int id = 0;
    Kind kind = Kind::Avatar;
    std::string en, ar;
    std::string fileGuid;
    bool shipped = false;  // in the package's shipped set; the others are only on the content server
    int style = 0;         // which design of its kind the generator draws
    int voice = -1;        // an avatar's speaking voice (see VoiceCount); -1: the avatar does not speak
};

// The speaking voices of the avatars, and the lines each voice says: the seats' voice cues, by name.
constexpr int VoiceCount = 4;
const std::vector<std::string>& VoiceCueNames();
// The file of a line in a speaking avatar's folder.
std::string VoiceCueFileName(const std::string& cue);

// Every item, in catalogue order (avatars, card backs, card fronts, themes).
const std::vector<ItemDef>& Items();
const ItemDef* Find(int id);
// The back end's type name ("Avatar", "CardBack", "CardFront", "Theme").
const char* TypeName(Kind kind);

// The files of one item's content folder, as its config names them.
std::vector<std::string> Files(const ItemDef& item);
// The item's config record (its "config" member is this, as JSON text).
Core::Json ConfigOf(const ItemDef& item);
// The VirtualGameItem record of the back end.
Core::Json RecordOf(const ItemDef& item);

// Card-front file names: ranks 0..12 (2..Ace) of suits 0..3 (hearts, spades, diamonds, clubs), and
// the jokers at suit 4 (0 black, 1 red).
std::string CardFileName(int suit, int rank);

// The default items a new profile wears and owns.
constexpr int DefaultAvatar = 1, DefaultCardBack = 11, DefaultCardFront = 21, DefaultTheme = 31;

}  // namespace Art::Catalogue

/*
 * Picks the current language's side of a text, judges its reading direction and puts it on a
 * label, shaped when it reads right to left. The overloads that take a key come down to one file
 * lookup followed by SetTranslation; text that is already translated enters at
 * SetPreTranslatedText. Direction comes from the letters of the text, not from the interface
 * language, so an English text stays left to right in an Arabic interface. It is judged before
 * shaping, on the text as written.
 */
#include "ui/text/LanguageExtensions.h"

#include "media/TextShaper.h"
#include "ui/text/Language.h"
#include "ui/text/LocalizationResource.h"

namespace Velmo::Frontend {

std::string LanguageExtensions::GetTranslationText(const std::optional<API::Contracts::LocalizedString>& localizedString) {
    if (!localizedString) return {};
    const auto& side = Language::Current() == LanguageName::Arabic ? localizedString->ar : localizedString->en;
    // There is no falling back to the other language: a missing side gives empty text.
    return side.value_or(std::string());
}

void LanguageExtensions::SetTranslation(Engine::TextLabel& textComponent,
                                        const std::optional<API::Contracts::LocalizedString>& localizedString) {
    std::string text = GetTranslationText(localizedString);
    const bool rtl = IsRightToLeftByFirstNonTag(text);
    textComponent.rightToLeft = rtl;
    textComponent.SetText(rtl ? Shape(text) : std::move(text));
}

void LanguageExtensions::SetTranslationTerm(Engine::TextLabel& textComponent, const Term& term) {
    SetTranslationTerm(textComponent, term.group(), term.term());
}

void LanguageExtensions::SetTranslationTerm(Engine::TextLabel& textComponent, const LocalizationTerm& term) {
    SetTranslationTerm(textComponent, term.group, term.term);
}

void LanguageExtensions::SetTranslationTerm(Engine::TextLabel& textComponent, const std::string& group,
                                            const std::string& term) {
    SetTranslation(textComponent, LocalizationResource::BuiltInLocalizationFile().GetTermTranslation(group, term));
}

void LanguageExtensions::SetPreTranslatedText(Engine::TextLabel& textComponent, std::string text,
                                              RTLDetectMode rtlDetectMode) {
    // "Hello" followed by an Arabic word is left to right by the first-letter rule; checking all
    // characters makes the same text right to left and shapes it.
    textComponent.rightToLeft = rtlDetectMode == RTLDetectMode::CheckAllCharacters ? ContainsRightToLeft(text)
                                                                                   : IsRightToLeftByFirstNonTag(text);
    if (textComponent.rightToLeft) text = Shape(text);
    textComponent.SetText(std::move(text));
}

void LanguageExtensions::SetPreTranslatedText(Engine::TextLabel& textComponent, const ITerm& term,
                                              RTLDetectMode rtlDetectMode) {
    SetPreTranslatedText(textComponent, term.Translate(), rtlDetectMode);
}

// Covers Arabic letters, a few Persian ones and joined display forms, so text that is already
// shaped still counts. Hebrew letters are not included.
bool LanguageExtensions::IsRightToLeftLetter(char32_t c) {
    if ((c >= 0x0621 && c <= 0x063A) || (c >= 0x0640 && c <= 0x064A)) return true;
    switch (c) {
        // U+200C, the zero-width non-joiner, is no letter for IsLetter, so it counts in
        // ContainsRightToLeft but cannot decide the first-letter scan.
        case 0x067E: case 0x0686: case 0x0698: case 0x06A9: case 0x06AF: case 0x06CC: case 0x200C:
        case 0xFEF5: case 0xFEF7: case 0xFEF9: case 0xFEFB:
            return true;
        default: break;
    }
    return (c >= 0xFB56 && c <= 0xFB59) || (c >= 0xFB7A && c <= 0xFB7D) || (c >= 0xFB8A && c <= 0xFB95) ||
           (c >= 0xFBFC && c <= 0xFBFF) || (c >= 0xFE80 && c <= 0xFEF4);
}

// Letters by their Unicode category, without a locale: everything outside the known ranges of
// digits, punctuation, symbols, spaces, marks and format characters counts as a letter.
bool LanguageExtensions::IsLetter(char32_t c) {
    if (c < 0x80) return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (c <= 0xBF) return c == 0xAA || c == 0xB5 || c == 0xBA;
    if (c == 0xD7 || c == 0xF7) return false;
    // Modifier letters and combining marks share this stretch; just the ranges named in the return
    // count as letters.
    if (c >= 0x02B9 && c <= 0x036F) return c <= 0x02C1 || (c >= 0x02C6 && c <= 0x02D1) || (c >= 0x02E0 && c <= 0x02E4);
    if (c >= 0x0591 && c <= 0x05C7) return false;                         // Hebrew points
    if (c >= 0x0600 && c <= 0x061F) return false;                         // Arabic signs, comma, marks
    if (c >= 0x064B && c <= 0x065F) return false;                         // Arabic diacritics
    // Such a digit therefore does not decide a direction: U+0661 followed by " km" is left to
    // right, because of the 'k'.
    if (c >= 0x0660 && c <= 0x066D) return false;                         // Arabic-Indic digits, signs
    if (c == 0x0670 || c == 0x06D4 || (c >= 0x06D6 && c <= 0x06ED)) return false;
    if (c >= 0x06F0 && c <= 0x06F9) return false;                         // extended digits
    if (c >= 0x2000 && c <= 0x2BFF) return false;                         // punctuation, symbols, arrows
    if (c >= 0x3000 && c <= 0x303F) return false;                         // CJK punctuation
    if (c >= 0xE000 && c <= 0xF8FF) return false;                         // private use
    if (c >= 0xFE00 && c <= 0xFE6F) return false;                         // variation selectors, small forms
    if (c == 0xFEFF || (c >= 0xFF00 && c <= 0xFF20) || (c >= 0xFF3B && c <= 0xFF40) || (c >= 0xFF5B && c <= 0xFF65))
        return false;
    if (c >= 0xFFF0 && c <= 0xFFFF) return false;
    if (c >= 0x1F000 && c <= 0x1FAFF) return false;                       // emoji and pictographs
    return true;
}

// Letters inside tags are skipped, or the 'b' of "<b>" would make an Arabic text left to right.
// The scan ends at the first letter outside a tag, so a diacritic counts only when it comes before
// that letter. Text without such a letter, "123" for instance, is left to right, and an unclosed
// '<' hides the letters after it.
bool LanguageExtensions::IsRightToLeftByFirstNonTag(std::string_view text) {
    bool inTag = false;
    for (char32_t c : Media::DecodeUtf8(text)) {
        if (c >= 0x064B && c <= 0x0653) return true;  // a diacritic decides at once, inside a tag too
        if (c == '<') inTag = true;
        else if (c == '>') inTag = false;
        else if (!inTag && IsLetter(c)) return IsRightToLeftLetter(c);
    }
    return false;
}

// One letter is enough wherever it stands, and tags are not skipped.
bool LanguageExtensions::ContainsRightToLeft(std::string_view text) {
    for (char32_t c : Media::DecodeUtf8(text))
        if (IsRightToLeftLetter(c)) return true;
    return false;
}

std::string LanguageExtensions::Shape(std::string_view text) {
    if (text.empty()) return {};
    return Media::TextShaper::Shape(text, Media::ShapeOptions{.keepRichTextTags = true, .persian = true});
}

}  // namespace Velmo::Frontend

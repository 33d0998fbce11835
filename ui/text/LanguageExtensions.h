#pragma once
// The one way text reaches a label: looked up, its reading direction judged, the label's
// right-to-left flag set, and right-to-left text shaped into its display form.
#include <optional>
#include <string>
#include <string_view>

#include "api/contracts/Localization.h"
#include "engine/Graphics.h"
#include "ui/text/Term.h"

namespace Velmo::Frontend {

class LanguageExtensions {
public:
    enum class RTLDetectMode { CheckFirstNonTagCharacter = 0, CheckAllCharacters = 1 };

    // The current language's side of a two-language text; the empty text when it is missing.
    static std::string GetTranslationText(const std::optional<API::Contracts::LocalizedString>& localizedString);

    static void SetTranslation(Engine::TextLabel& textComponent,
                               const std::optional<API::Contracts::LocalizedString>& localizedString);
    static void SetTranslationTerm(Engine::TextLabel& textComponent, const Term& term);
    static void SetTranslationTerm(Engine::TextLabel& textComponent, const LocalizationTerm& term);
    static void SetTranslationTerm(Engine::TextLabel& textComponent, const std::string& group, const std::string& term);
    template <class... A>
    static void SetTranslationTermFormat(Engine::TextLabel& textComponent, const Term& term, A&&... args) {
        SetPreTranslatedText(textComponent, term.WithArgs(std::forward<A>(args)...).Translate());
    }
    static void SetPreTranslatedText(Engine::TextLabel& textComponent, std::string text,
                                     RTLDetectMode rtlDetectMode = RTLDetectMode::CheckFirstNonTagCharacter);
    static void SetPreTranslatedText(Engine::TextLabel& textComponent, const ITerm& term,
                                     RTLDetectMode rtlDetectMode = RTLDetectMode::CheckFirstNonTagCharacter);

    // Direction rules.
    static bool IsRightToLeftLetter(char32_t c);
    static bool IsLetter(char32_t c);
    // The first letter outside tags decides; an Arabic diacritic anywhere makes it right to left.
    static bool IsRightToLeftByFirstNonTag(std::string_view text);
    static bool ContainsRightToLeft(std::string_view text);
    // Contextual Arabic forms, rich-text tags kept, digits as written; empty text unchanged.
    static std::string Shape(std::string_view text);
};

}  // namespace Velmo::Frontend

#pragma once
// The interface language of the process (English or Arabic), kept in the stored setting
// "defaultLanguage", and the translation lookups. Main thread only.
#include <string>
#include <string_view>

#include "core/Event.h"
#include "ui/text/Term.h"

namespace Velmo::Frontend {

enum class LanguageName { English = 0, Arabic = 1 };

struct LanguageCode {
    static constexpr const char* English = "en";
    static constexpr const char* Arabic = "ar";
    // Exact codes only; anything else throws std::out_of_range naming "languageCode".
    static LanguageName LanguageCodeToName(std::string_view languageCode);
    // Throws std::out_of_range naming "language" for a value that is not a language.
    static std::string ToLanguageCode(LanguageName language);
};

class Language {
public:
    static constexpr const char* SettingKey = "defaultLanguage";

    // Fixed at first use from the stored code (English when none, or when the stored code is not
    // one of ours).
    static LanguageName Current();
    static bool IsRight2Left() { return Current() == LanguageName::Arabic; }
    static Core::Event<>& OnLanguageChanged();

    // Stores the code on every call; on a change raises OnLanguageChanged, then re-translates the
    // localized labels and mirrors the localized layouts of the current world.
    static void SetLanguage(LanguageName language);
    // Throws std::out_of_range naming "languageCode" before anything changes.
    static void SetLanguage(std::string_view languageCode);

    // The key's text in the current language, or the empty text.
    static std::string Translate(const std::string& group, const std::string& term);
    // The key's text with its placeholders filled; for a missing or empty text, the fallback
    // "group.term\n{0} {1} …" filled the same way. Never throws: a malformed translation (from the
    // server) is shown as it stands.
    static std::string TranslateFormat(const std::string& group, const std::string& term, const TermArgs& args);

    // Forgets the state (tests): the next use reads the stored code again.
    static void Reset();
};

}  // namespace Velmo::Frontend

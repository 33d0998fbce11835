/*
 * Keeps the interface language of the process and turns term keys into text in it. The first use
 * takes the stored code into a cache, and later lookups read the cache, not the store. A lookup
 * takes the term from the active localization file and picks the side for the current language. A
 * change writes the store, then the cache, then tells listeners, labels and layouts in that order,
 * so whatever they look up is already in the new language.
 */
#include "ui/text/Language.h"

#include <optional>
#include <stdexcept>

#include "app/state/Preferences.h"
#include "core/Format.h"
#include "core/Log.h"
#include "engine/World.h"
#include "ui/text/LanguageExtensions.h"
#include "ui/text/LocalizationResource.h"
#include "ui/text/LocalizeLabel.h"
#include "ui/text/LocalizedLayout.h"

namespace Velmo::Frontend {

LanguageName LanguageCode::LanguageCodeToName(std::string_view languageCode) {
    if (languageCode == English) return LanguageName::English;
    if (languageCode == Arabic) return LanguageName::Arabic;
    throw std::out_of_range("Specified argument was out of the range of valid values. (Parameter 'languageCode')");
}

std::string LanguageCode::ToLanguageCode(LanguageName language) {
    switch (language) {
        case LanguageName::English: return English;
        case LanguageName::Arabic: return Arabic;
    }
    throw std::out_of_range("Specified argument was out of the range of valid values. (Parameter 'language')");
}

namespace {
struct State {
    std::optional<LanguageName> current;
    Core::Event<> changed;
};
State& S() {
    static State state;
    return state;
}

// Returns a reference into the state, which SetLanguage writes through. An empty slot is filled
// from the store first.
LanguageName& CurrentSlot() {
    auto& s = S();
    if (!s.current) {
        const std::string code = Preferences::Store().GetString(Language::SettingKey, LanguageCode::English);
        try {
            s.current = LanguageCode::LanguageCodeToName(code);
        } catch (const std::out_of_range&) {
            // Only SetLanguage writes the setting; anything else is a damaged file, not a reason to
            // fail every translation.
            Core::Log::Warning("Unknown stored language code '" + code + "'; using English.");
            s.current = LanguageName::English;
        }
    }
    return *s.current;
}

// An empty argument becomes empty text and a two-language argument its side for the current
// language; other values pass through unchanged.
Core::FormatArg ToFormatArg(const TermArg& arg) {
    return std::visit(
        [](const auto& v) -> Core::FormatArg {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate>) return std::string();
            else if constexpr (std::is_same_v<V, API::Contracts::LocalizedString>)
                return LanguageExtensions::GetTranslationText(v);
            else return v;
        },
        arg.value());
}
}  // namespace

LanguageName Language::Current() { return CurrentSlot(); }

Core::Event<>& Language::OnLanguageChanged() { return S().changed; }

void Language::SetLanguage(std::string_view languageCode) { SetLanguage(LanguageCode::LanguageCodeToName(languageCode)); }

void Language::SetLanguage(LanguageName language) {
    // ToLanguageCode throws for an invalid value before anything is stored. On a first use the
    // slot below is filled from this very code, so the two compare equal and no change is
    // announced.
    Preferences::Store().SetString(SettingKey, LanguageCode::ToLanguageCode(language));
    LanguageName& current = CurrentSlot();
    if (language == current) return;
    current = language;
    S().changed.Raise();
    LocalizeLabel::NotifyLanguageChanged();
    LocalizedLayout::UpdateAll();
}

std::string Language::Translate(const std::string& group, const std::string& term) {
    const auto& file = LocalizationResource::BuiltInLocalizationFile();
    return LanguageExtensions::GetTranslationText(file.GetTermTranslation(group, term));
}

std::string Language::TranslateFormat(const std::string& group, const std::string& term, const TermArgs& args) {
    std::vector<Core::FormatArg> values;
    values.reserve(args.size());
    for (const TermArg& a : args) values.push_back(ToFormatArg(a));

    std::string format = Translate(group, term);
    if (!format.empty()) return Core::FormatComposite(format, values);

    // With group "Shop", term "Price" and arguments 5 and "x", the format built is
    // "Shop.Price\n{0} {1}", shown as "Shop.Price", a line break and "5 x". The doubled braces in
    // the pattern below give literal ones, so each pass adds one placeholder.
    std::string fallback = group + "." + term + "\n";
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i > 0) fallback += ' ';
        fallback += Core::Format("{{{0}}}", static_cast<std::int64_t>(i));
    }
    return Core::FormatComposite(fallback, values);
}

// Subscribers of the change event stay registered and are not told.
void Language::Reset() { S().current.reset(); }

}  // namespace Velmo::Frontend

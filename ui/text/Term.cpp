/*
 * Texts are looked up by group and key on each Translate call, while two-language arguments are
 * fixed to one language when WithArgs runs.
 */
#include "ui/text/Term.h"

#include "ui/text/Language.h"
#include "ui/text/LanguageExtensions.h"

namespace Velmo::Frontend {

std::string Term::Translate() const { return Language::Translate(group_, term_); }

TermWithArgs Term::WithArgs(SharedTermArgs args) const {
    // The loop dereferences the array before TermWithArgs could replace a null one.
    if (!args) args = std::make_shared<TermArgs>();
    for (TermArg& element : *args)
        if (element.IsLocalizedString())
            element = LanguageExtensions::GetTranslationText(std::get<API::Contracts::LocalizedString>(element.value()));
    return TermWithArgs(group_, term_, std::move(args));
}

std::string TermWithArgs::Translate() const { return Language::TranslateFormat(group_, term_, *args_); }

}  // namespace Velmo::Frontend

// Text keys, the key catalogue, the built-in localization file, translation and the language state.
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "TextTestSupport.h"
#include "core/Log.h"
#include "engine/World.h"
#include "io/AppPaths.h"
#include "media/TextShaper.h"
#include "ui/text/LanguageExtensions.h"
#include "ui/text/Localizations.h"
#include "ui/text/LocalizationsCatalogue.h"
#include "ui/text/Term.h"

namespace {

using namespace Velmo::Frontend;
using API::Contracts::LocalizedString;

// The groups and keys the key list names (blank lines and '#' comments aside): helpers of other
// units add keys, so the catalogue is checked against the list rather than a fixed count.
struct KeyListCounts {
    std::size_t groups = 0, keys = 0;
};
// Judges each line by its first character alone: a '[' line adds a group, and other lines that are
// not skipped add a key. A "[Store]" line with two lines below it gives one group and two keys. If
// the file can't be opened, the loop never runs and both counts stay 0.
KeyListCounts CountKeyList() {
    KeyListCounts counts;
    std::ifstream in(std::filesystem::path(ZORVA_SOURCE_DIR) / "assets" / "localization" / "keys.txt");
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') ++counts.groups;
        else ++counts.keys;
    }
    return counts;
}

// Pins how keys become C++ names. A key such as "2x" can't start an identifier, so its accessor is
// TwoX; a dot becomes an underscore; and a key that repeats its group's name, such as Store in
// Store, gets a suffix.
TEST(LocalizationsCatalogue, AccessorsFollowTheNamingRules) {
    EXPECT_EQ(Localizations::Games::Zorva::Bid::TwoX(), Term("Games/Zorva/Bid", "2x"));
    EXPECT_EQ(Localizations::Wallet::WalletDeductError_NotFound().term(), "WalletDeductError.NotFound");
    // The Format accessor completes the key at run time from its argument and must yield the same
    // term as the fixed accessor.
    EXPECT_EQ(Localizations::Wallet::WalletDeductError_Format("NotFound"), Localizations::Wallet::WalletDeductError_NotFound());
    EXPECT_EQ(Localizations::Authentication::Messages::SignInFailed_NotConnected().term(), "SignInFailed_NotConnected");
    EXPECT_EQ(Localizations::Store::StoreTitle(), Term("Store", "Store"));
    EXPECT_EQ(Localizations::Games::Zorva::RoundOver::BidLabel(), Term("Games/Zorva/RoundOver", "Bid"));
    EXPECT_STREQ(Localizations::Authentication::Labels::_GroupName, "Authentication/Labels");
    EXPECT_EQ(Localizations::Misc::Online(), Localizations::Misc::Online());
}

TEST(LocalizationsCatalogue, HasEveryGroupAndKey) {
    std::set<std::string_view> groups;
    // LocalizationKeys holds one pair per key, so a group recurs for each of its keys; the set
    // reduces them to distinct groups.
    for (const auto& [group, term] : LocalizationKeys) groups.insert(group);
    const KeyListCounts listed = CountKeyList();
    // Guards the comparisons below: an unreadable key list counts as 0 and would say nothing about
    // the catalogue.
    ASSERT_GT(listed.keys, 300u);
    EXPECT_EQ(groups.size(), listed.groups);
    EXPECT_EQ(LocalizationKeys.size(), listed.keys);
}

// Every key has an English and an Arabic text, and both use the same placeholders.
TEST(ShippedLocalizationFile, CoversEveryKeyInBothLanguagesWithMatchingPlaceholders) {
    UiTest::LocalizationScope scope(UiTest::ShippedLocalizationFile());
    // Must stand before the first use of the file, because the resource is loaded on demand and
    // its errors are logged at that moment.
    Core::LogCapture log;
    const auto& file = LocalizationResource::BuiltInLocalizationFile();
    EXPECT_EQ(log.Count(Core::LogLevel::Error), 0u);
    const std::regex placeholder(R"(\{(\d+)\})");
    auto placeholders = [&](const std::string& s) {
        // A multiset ignores order but keeps repeats. Arabic may put {1} before {0} and still
        // match, while a text that uses {0} twice does not match one that uses it once.
        std::multiset<std::string> found;
        for (auto it = std::sregex_iterator(s.begin(), s.end(), placeholder); it != std::sregex_iterator(); ++it)
            found.insert((*it)[1]);
        return found;
    };
    for (const auto& [group, term] : LocalizationKeys) {
        SCOPED_TRACE(std::string(group) + "/" + std::string(term));
        auto entry = file.GetTermTranslation(std::string(group), std::string(term));
        // The ASSERT forms matter here, as the lines below dereference the entry and both its
        // texts. The first key that fails ends the test, and the trace names it.
        ASSERT_TRUE(entry.has_value());
        ASSERT_TRUE(entry->en && !entry->en->empty());
        ASSERT_TRUE(entry->ar && !entry->ar->empty());
        EXPECT_EQ(placeholders(*entry->en), placeholders(*entry->ar));
        // A language's own name is shown in its own letters in both languages.
        const bool ownName = std::string_view(group) == "Authentication/Language";
        // A text made only of digits, signs or placeholders has no letters to judge, so the
        // right-to-left check is skipped for it.
        bool hasLetters = false;
        for (char32_t c : Media::DecodeUtf8(*entry->ar)) hasLetters = hasLetters || LanguageExtensions::IsLetter(c);
        if (hasLetters && !ownName) {
            EXPECT_TRUE(LanguageExtensions::ContainsRightToLeft(*entry->ar)) << "Arabic text in Latin letters";
        }
    }
}

TEST(ShippedLocalizationFile, IsFoundInTheAssetFolderByDefault) {
    UiTest::LocalizationScope scope(std::nullopt);
    // Takes out the loader the scope has just installed, so that the default one reads from the
    // asset folder. The paths must be redirected before the first lookup, since that lookup loads
    // the file.
    LocalizationResource::SetResourceLoader(nullptr);
    Io::AppPaths paths = Io::AppPaths::Current();
    paths.assets = std::filesystem::path(ZORVA_SOURCE_DIR) / "assets";
    Io::ScopedAppPaths scoped(paths);
    EXPECT_EQ(LocalizationResource::BuiltInLocalizationFile().termGroups.size(), CountKeyList().groups);
    EXPECT_EQ(Localizations::Settings::SettingsTitle().Translate(), "Settings");
    Language::SetLanguage(LanguageName::Arabic);
    EXPECT_EQ(Localizations::Games::Zorva::Bid::Hokum().Translate(), "حكم");
    EXPECT_EQ(Localizations::Friends::Messages::ConfirmAddFriendX().WithArgs("Sam").Translate(), "هل تريد إرسال طلب صداقة إلى Sam؟");
}

// Gives each test the small file, an empty settings store and freshly read language state. Nothing
// is loaded yet at this point, so scope.loads starts at 0.
struct TranslationTest : ::testing::Test {
    UiTest::LocalizationScope scope{std::string(UiTest::kSmallFile)};
};

TEST_F(TranslationTest, LoadsTheResourceOnceOnFirstLookup) {
    EXPECT_EQ(scope.loads, 0);
    EXPECT_EQ(Term("General", "OK").Translate(), "OK");
    EXPECT_EQ(Term("General", "OK").Translate(), "OK");
    EXPECT_EQ(scope.loads, 1);
}

// A plain lookup that finds nothing falls back neither to the key nor to the other language:
// EnglishOnly does not show its English text in Arabic.
TEST_F(TranslationTest, MissingKeysAndSides) {
    EXPECT_EQ(Term("General", "Nope").Translate(), "");
    EXPECT_EQ(Term("Nope", "OK").Translate(), "");
    EXPECT_EQ(Term("general", "OK").Translate(), "");  // case-sensitive
    Language::SetLanguage(LanguageName::Arabic);
    EXPECT_EQ(Term("General", "EnglishOnly").Translate(), "");
    EXPECT_EQ(Term("General", "OK").Translate(), "حسناً");
}

// Formatting differs from a plain lookup when there is no text to fill. It then shows group, dot,
// key, a line break and the arguments joined by spaces, so G, T, 7 and 9 give "G.T", then "7 9". A
// null argument prints as nothing but keeps its space, which is why "2.5" follows a blank.
TEST_F(TranslationTest, FormatFillsOrFallsBackToTheKey) {
    struct Case {
        std::string group, term;
        TermArgs args;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"Friends/Messages", "Greeting", {"Sam", 3}, "Hello Sam, you have 3 gifts"},
        {"Friends/Messages", "ConfirmAddFriendX", {"Sam"}, "Friends/Messages.ConfirmAddFriendX\nSam"},
        {"G", "T", {"7", "9"}, "G.T\n7 9"},
        {"G", "T", {}, "G.T\n"},
        {"G", "T", {nullptr, 2.5}, "G.T\n 2.5"},
        {"General", "Empty", {"x"}, "General.Empty\nx"},
        // A malformed server translation is shown as it stands instead of failing.
        {"Friends/Messages", "Broken", {1, 2}, "Rank {1} of {0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.term);
        EXPECT_EQ(Language::TranslateFormat(c.group, c.term, c.args), c.expected);
    }
    // The same key that formatting replaced with its name stays as stored in a plain lookup.
    EXPECT_EQ(Term("General", "Empty").Translate(), "");
}

// WithArgs keeps the caller's shared array instead of copying it, and overwrites two-language
// entries with plain text in the current language. A caller that reuses the array therefore sees
// the change, and later language switches no longer reach those entries.
TEST_F(TranslationTest, WithArgsReplacesTwoLanguageArgumentsInTheCallersArray) {
    auto args = std::make_shared<TermArgs>(TermArgs{LocalizedString{"Cairo", "القاهرة"}, LocalizedString{"Only", std::nullopt}, 5});
    Language::SetLanguage(LanguageName::Arabic);
    TermWithArgs t = Term("Friends/Messages", "Greeting").WithArgs(args);
    EXPECT_EQ(t.args(), args);
    ASSERT_NE((*args)[0].AsText(), nullptr);
    EXPECT_EQ(*(*args)[0].AsText(), "القاهرة");
    EXPECT_EQ(*(*args)[1].AsText(), "");  // no fallback to the other language
    EXPECT_EQ((*args)[2], TermArg(5));
    // The sentence is looked up when Translate runs, so it turns English here while the argument
    // stays Arabic. The number 5 never shows, as the text has only {0} and {1}.
    Language::SetLanguage(LanguageName::English);
    // The replaced argument keeps the language of the moment WithArgs ran.
    EXPECT_EQ(t.Translate(), "Hello القاهرة, you have  gifts");
    // The entries are plain text by now, so a second call under English finds nothing left to
    // translate.
    Term("Friends/Messages", "Greeting").WithArgs(args);
    EXPECT_EQ(*(*args)[0].AsText(), "القاهرة");
}

TEST_F(TranslationTest, ConstantTermIsNeverLookedUp) {
    EXPECT_EQ(ConstantTerm("General").Translate(), "General");
    EXPECT_EQ(scope.loads, 0);
}

// A server file takes the place of the built-in one, and passing nullopt drops it again. The text
// then comes from the resource, which is read a second time, hence two loads.
TEST_F(TranslationTest, UpdatedFileTakesEffectOnTheNextLookup) {
    EXPECT_EQ(Term("General", "OK").Translate(), "OK");
    int raised = 0;
    auto sub = LocalizationResource::OnLocalizationFileUpdated().Subscribe([&] { ++raised; });
    API::Contracts::LocalizationFile server;
    server.termGroups["General"]["OK"] = LocalizedString{"Okay", "تمام"};
    LocalizationResource::UpdateLocalizationFile(server);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(Term("General", "OK").Translate(), "Okay");
    LocalizationResource::UpdateLocalizationFile(std::nullopt);
    EXPECT_EQ(Term("General", "OK").Translate(), "OK");
    EXPECT_EQ(scope.loads, 2);
}

// One error for two lookups shows that a failed load is kept as an empty file and not tried again
// on each call. Formatted terms still show their key and arguments, so the app has something to
// display.
TEST(LocalizationResourceFailures, MissingOrMalformedResourceRunsOnAnEmptyFile) {
    for (auto [resource, message] : {std::pair<std::optional<std::string>, std::string>{std::nullopt, "Could not load localization.json from Resources."},
                                     {std::string("{ not json"), "Could not deserialize localization.json from Resources."}}) {
        UiTest::LocalizationScope scope(resource);
        Core::LogCapture log;
        EXPECT_EQ(Term("General", "OK").Translate(), "");
        EXPECT_EQ(TermWithArgs("G", "T", std::make_shared<TermArgs>(TermArgs{"a"})).Translate(), "G.T\na");
        EXPECT_EQ(log.Count(Core::LogLevel::Error), 1u);
        EXPECT_TRUE(log.Contains(message));
    }
}

TEST(LanguageState, StartsFromTheStoredCode) {
    struct Case {
        std::optional<std::string> stored;
        LanguageName expected;
    };
    for (const Case& c : {Case{std::nullopt, LanguageName::English}, Case{"ar", LanguageName::Arabic},
                          Case{"en", LanguageName::English}, Case{"fr", LanguageName::English}, Case{"AR", LanguageName::English}}) {
        UiTest::LocalizationScope scope{std::string(UiTest::kSmallFile)};
        if (c.stored) scope.store->SetString("defaultLanguage", *c.stored);
        // The scope already read the language from an empty store, so the state must be reset
        // after the code is written. Matching is exact: "AR" and "fr" both end in English.
        Language::Reset();
        EXPECT_EQ(Language::Current(), c.expected) << c.stored.value_or("(none)");
        EXPECT_EQ(Language::IsRight2Left(), c.expected == LanguageName::Arabic);
    }
}

TEST(LanguageState, SetLanguageStoresEveryTimeAndRaisesOnlyOnAChange) {
    UiTest::LocalizationScope scope{std::string(UiTest::kSmallFile)};
    int raised = 0;
    auto sub = Language::OnLanguageChanged().Subscribe([&] { ++raised; });
    // English is already current with nothing stored, so this call writes "en" but raises no
    // event.
    Language::SetLanguage(LanguageName::English);
    EXPECT_EQ(scope.store->GetString("defaultLanguage"), "en");
    EXPECT_EQ(raised, 0);
    Language::SetLanguage("ar");
    EXPECT_EQ(scope.store->GetString("defaultLanguage"), "ar");
    EXPECT_EQ(raised, 1);
    // The unknown code is rejected before anything changes: the store, the current language and
    // the event count all keep their values.
    EXPECT_THROW(Language::SetLanguage("fr"), std::out_of_range);
    EXPECT_EQ(scope.store->GetString("defaultLanguage"), "ar");
    EXPECT_EQ(Language::Current(), LanguageName::Arabic);
    EXPECT_EQ(raised, 1);
}

TEST(LanguageCodes, ConvertBothWays) {
    EXPECT_EQ(LanguageCode::LanguageCodeToName("en"), LanguageName::English);
    EXPECT_EQ(LanguageCode::LanguageCodeToName("ar"), LanguageName::Arabic);
    EXPECT_EQ(LanguageCode::ToLanguageCode(LanguageName::Arabic), "ar");
    // Caught by hand rather than with EXPECT_THROW because the message is checked too: it must
    // name the bad parameter.
    try {
        LanguageCode::LanguageCodeToName("");
        FAIL();
    } catch (const std::out_of_range& e) {
        EXPECT_NE(std::string(e.what()).find("languageCode"), std::string::npos);
    }
    // The cast makes a value outside the enumerators, which must throw instead of giving some
    // default code.
    EXPECT_THROW(LanguageCode::ToLanguageCode(static_cast<LanguageName>(7)), std::out_of_range);
}

// The first rule lets the first letter outside tags decide, passing over spaces, digits and
// punctuation: "123" before an Arabic word still gives true, while the Latin x in the bold tag
// gives false. The second rule looks for a right-to-left character anywhere, so the same bold text
// gives true.
TEST(DirectionRules, FirstNonTagAndAnyCharacter) {
    struct Case {
        const char* text;
        bool firstNonTag, any;
    };
    // The zero-width case is written as two literals because a hex escape takes every hex digit
    // that follows, and a, b and c would otherwise be read as part of it.
    const Case cases[] = {
        {"", false, false},
        {"Hello", false, false},
        {"مرحبا", true, true},
        {"<color=#FF0000>مرحبا</color>", true, true},
        {"Welcome to Zorva, سامي", false, true},
        {"123 لاعب", true, true},
        {"  ... 42 !", false, false},
        {"<b>x</b> مرحبا", false, true},
        {"<sprite name=ََCoin>Hi", true, false},  // a diacritic decides at once, inside a tag too
        {"\xE2\x80\x8C" "abc", false, true},       // the zero-width non-joiner counts for the any rule only
        {"ﻻ", true, true},                          // a presentation form
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LanguageExtensions::IsRightToLeftByFirstNonTag(c.text), c.firstNonTag);
        EXPECT_EQ(LanguageExtensions::ContainsRightToLeft(c.text), c.any);
    }
}

TEST_F(TranslationTest, LabelSettersJudgeDirectionAndShape) {
    // The world is built on the loop and the scope on the world, so this order also has them
    // destroyed in reverse.
    Core::Loop loop;
    Engine::World world(loop);
    Engine::WorldScope ws(world);
    auto& label = world.CreateNode("Label").AddComponent<Engine::TextLabel>();

    LanguageExtensions::SetTranslationTerm(label, Term("General", "OK"));
    EXPECT_FALSE(label.rightToLeft);
    EXPECT_EQ(label.text(), "OK");

    Language::SetLanguage(LanguageName::Arabic);
    LanguageExtensions::SetTranslationTerm(label, LocalizationTerm{"General", "OK"});
    EXPECT_TRUE(label.rightToLeft);
    EXPECT_EQ(label.text(), LanguageExtensions::Shape("حسناً"));
    EXPECT_NE(label.text(), "حسناً");  // shaped into presentation forms

    // The default mode stops at the Latin T, so the label stays left to right and the Arabic name
    // is left unshaped. Checking all characters turns the same text around.
    LanguageExtensions::SetPreTranslatedText(label, std::string("Ticket from سامي"));
    EXPECT_FALSE(label.rightToLeft);
    EXPECT_EQ(label.text(), "Ticket from سامي");
    LanguageExtensions::SetPreTranslatedText(label, std::string("Ticket from سامي"),
                                             LanguageExtensions::RTLDetectMode::CheckAllCharacters);
    EXPECT_TRUE(label.rightToLeft);

    // Digits stay as written and tags keep working after shaping.
    LanguageExtensions::SetPreTranslatedText(label, std::string("<b>لديك</b> 25"));
    EXPECT_NE(label.text().find("<b>"), std::string::npos);
    EXPECT_NE(label.text().find("25"), std::string::npos);

    // Arabic is still current, and its text for this key has an unclosed brace. The direction is
    // judged all the same.
    LanguageExtensions::SetTranslationTermFormat(label, Term("Friends/Messages", "Broken"), 1, 2);
    EXPECT_TRUE(label.rightToLeft);

    // The label is right to left from the step before, so this shows that the flag is cleared and
    // not merely left alone.
    LanguageExtensions::SetPreTranslatedText(label, std::string());
    EXPECT_FALSE(label.rightToLeft);
    EXPECT_EQ(label.text(), "");
}

}  // namespace

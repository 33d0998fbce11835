/*
 * Pins down the contract types without any transport: results, errors, outcomes, currency amounts
 * and the records that travel as JSON. Record tests read literal text through NSJson and in
 * several places write it back to compare exact characters, so member names, member order and
 * explicit nulls are part of what is held fixed. Error tests compare whole strings, newlines and
 * indentation included. There is no shared fixture; each test builds its own objects, and the
 * outcome test calls the converter registration itself.
 */
#include <gtest/gtest.h>

#include "api/contracts/APIError.h"
#include "api/contracts/AuthContracts.h"
#include "api/contracts/ConfigContracts.h"
#include "api/contracts/ItemConfigContracts.h"
#include "api/contracts/MissionContracts.h"
#include "api/contracts/SeasonContracts.h"
#include "api/contracts/SocialContracts.h"

using namespace API::Contracts;
using Core::NSJson;

TEST(Result, SidesAndMessages) {
    Result<int, APIErrorPtr> ok = 5;
    EXPECT_TRUE(ok.IsSuccess());
    EXPECT_FALSE(ok.IsError());
    EXPECT_EQ(ok.Value(), 5);
    // FAIL() sits right after the read, so a call that returns normally ends the test as failed
    // instead of slipping past the catch block.
    try {
        (void)ok.Error();
        FAIL();
    } catch (const InvalidOperationException& e) {
        EXPECT_STREQ(e.what(), "Result is not failure");
    }
    // The pointer is converted to APIErrorPtr first, since copy-initialisation allows one
    // user-defined conversion and going from the derived pointer to the base pointer already uses
    // it.
    Result<int, APIErrorPtr> failed = APIErrorPtr(std::make_shared<NotConnectedError>());
    try {
        (void)failed.Value();
        FAIL();
    } catch (const InvalidOperationException& e) {
        EXPECT_STREQ(e.what(), "Result is not successful");
    }
    // With int on both sides a bare 3 could not say which side it belongs to, so the named factory
    // chooses failure.
    Result<int, int> same = Result<int, int>::Failure(3);
    EXPECT_TRUE(same.IsError());
    EXPECT_EQ(same.Error(), 3);
    // A default-constructed Result counts as failed and holds a null error, so code that
    // dereferences Error() has to allow for null.
    Result<int, APIErrorPtr> neverMade;
    EXPECT_TRUE(neverMade.IsError());
    EXPECT_EQ(neverMade.Error(), nullptr);
}

// One counter is shared by the Map and MapError callbacks. It has to stay at 0, because each is
// applied to the side it does not transform and must pass that side through untouched.
TEST(Result, Combinators) {
    int calls = 0;
    Result<int, std::string> failed = std::string("e");
    auto mapped = ResultExtensions::Map(failed, [&](int v) { ++calls; return v * 2; });
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(mapped.Error(), "e");
    Result<int, std::string> ok = 4;
    // The callback would turn the error from a string into a size, so the result has a new error
    // type while the value 4 is carried over.
    auto mappedError = ResultExtensions::MapError(ok, [&](const std::string& s) { ++calls; return s.size(); });
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(mappedError.Value(), 4);
    // The callback returns a Result itself and Bind does not wrap it again: 4 becomes a success
    // holding "4".
    auto bound = ResultExtensions::Bind(ok, [](int v) { return Result<std::string, std::string>::Success(std::to_string(v)); });
    EXPECT_EQ(bound.Value(), "4");
    EXPECT_EQ(ResultExtensions::Match(failed, [](int) { return 1; }, [](const std::string&) { return 2; }), 2);
}

TEST(APIErrors, TextForms) {
    // Validation text puts each field on its own line and its messages below, indented by three
    // spaces. Fields keep the order in which they were given, so user.email comes before name.
    // With no fields the text still ends in a newline.
    struct Case {
        std::shared_ptr<APIError> error;
        std::string text;
    } cases[] = {
        {std::make_shared<NotConnectedError>(), "[API Error - NotConnected] NotConnected"},
        {std::make_shared<BadGatewayError>(), "[API Error - BadGateway] BadGateway"},
        {std::make_shared<NotFoundError>(), "[API Error - NotFound] NotFound"},
        {std::make_shared<ObjectAlreadyExistsError>(), "[API Error - ObjectAlreadyExists] ObjectAlreadyExists"},
        {std::make_shared<UnauthorizedError>(), "[API Error - Unauthorized] Unauthorized"},
        {std::make_shared<APIError>("boom"), "[API Error - UnknownError] boom"},
        {std::make_shared<APIValidationError>(ValidationErrorMap{{"user.email", {"bad", "taken"}}, {"name", {"short"}}}),
         "[API Error - ValidationError] Validation error\nuser.email\n   bad\n   taken\nname\n   short\n"},
        {std::make_shared<APIValidationError>(), "[API Error - ValidationError] Validation error\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.error->ToString(), c.text);

    // An error class with a fixed kind ignores both setters, so its type and message cannot drift
    // apart from the class.
    auto fixed = std::make_shared<NotFoundError>();
    fixed->SetErrorType(APIErrorType::UnknownError);
    fixed->SetMessage("ignored");
    EXPECT_EQ(fixed->errorType(), APIErrorType::NotFound);
    EXPECT_EQ(fixed->message(), "NotFound");
}

TEST(APIErrors, EnumErrorsAndValidation) {
    auto e = APIErrorOf<WalletRewardError>::FromEnum(WalletRewardError::RewardNotReady);
    EXPECT_EQ(e->message(), "RewardNotReady");
    EXPECT_FALSE(e->IsBasicAPIError());
    EXPECT_EQ(e->ToString(), "EnumError");
    EXPECT_EQ(e->EnumText(), "WalletRewardError.RewardNotReady");
    // The value 7 has no member name, so the message falls back to the number as text.
    APIErrorOf<WalletRewardError> unnamed = static_cast<WalletRewardError>(7);
    EXPECT_EQ(unnamed.message(), "7");
    // Once a kind such as NotConnected is set, the enum error counts as basic and ToString() gives
    // that kind's name instead of "EnumError".
    APIErrorOf<WalletRewardError> basic;
    basic.SetErrorType(APIErrorType::NotConnected);
    EXPECT_TRUE(basic.IsBasicAPIError());
    EXPECT_EQ(basic.ToString(), "NotConnected");

    auto plain = std::make_shared<APIError>("x");
    EXPECT_EQ(plain->GetValidationError(), nullptr);
    // The same path is given twice. Both messages end up under it in their original order, so the
    // lookup below returns a, then b.
    auto validation = std::make_shared<APIValidationError>(ValidationErrorMap{{"items[0].name", {"a"}}, {"items[0].name", {"b"}}});
    // Comparing raw pointers shows that the very same object comes back, not a copy; a plain
    // APIError gives null instead.
    EXPECT_EQ(validation->GetValidationError().get(), validation.get());
    EXPECT_EQ(APIValidationError::FieldPath("user", "email"), "user.email");
    // An empty first part adds no leading dot, and the third part is appended as it stands:
    // "items" plus "[0].name".
    EXPECT_EQ(APIValidationError::FieldPath("", "items", "[0].name"), "items[0].name");
    EXPECT_TRUE(validation->HasValidationErrors("", "items", "[0].name"));
    // Field names are matched with case, so "Items" does not find "items".
    EXPECT_FALSE(validation->HasValidationErrors("", "Items", "[0].name"));
    EXPECT_EQ(validation->GetValidationErrors("", "items", "[0].name"), (std::vector<std::string>{"a", "b"}));
}

TEST(Outcomes, TextFormsAndTables) {
    // Surrounding blanks are dropped and the number becomes a finishing position, so the text
    // written back is "3", not " 3 ".
    auto three = Outcome::FromTypeString(" 3 ");
    ASSERT_NE(dynamic_cast<const FinishOutcome*>(three.get()), nullptr);
    EXPECT_EQ(three->ToTypeString(), "3");
    // "Finish" without a number means position 1, which makes it the same outcome as "1". The
    // duplicate check further down depends on this.
    auto finish = Outcome::FromTypeString("Finish");
    EXPECT_EQ(dynamic_cast<const FinishOutcome&>(*finish).position, 1);
    try {
        Outcome::FromTypeString("win");
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Unknown outcome type: win");
    }
    EXPECT_THROW(Outcome::FromType(static_cast<OutcomeType>(42)), std::invalid_argument);

    auto venue = NSJson::Deserialize<Venue>(
        R"({"id":3,"name":{"en":"Cafe","ar":null},"rankStyle":"Friendly","cost":{"coins":100,"gems":0},)"
        R"("rewards":{"Win":{"currency":{"coins":200,"gems":1},"xp":10,"gameItemId":null},"Loss":{"xp":2}},)"
        R"("gameOptionsJson":"{\"maxScore\":152}"})");
    ASSERT_TRUE(venue);
    EXPECT_EQ(venue->rankStyle, VenueRankStyle::Friendly);
    // Each lookup uses a newly made outcome, so entries match by value and not by object identity.
    // An outcome with no entry, here Kick, gives an empty result and does not throw.
    ASSERT_TRUE(venue->rewards.GetReward(WinOutcome()));
    EXPECT_EQ(venue->rewards.GetReward(WinOutcome())->currency->coins, 200);
    EXPECT_EQ(venue->rewards.GetReward(LossOutcome())->xp, 2);
    EXPECT_FALSE(venue->rewards.GetReward(KickOutcome()));
    // Win has to stay ahead of Loss, and the missing item has to be written as an explicit null.
    const std::string text = NSJson::Serialize(*venue);
    EXPECT_NE(text.find(R"("rewards":{"Win":{"currency":{"coins":200,"gems":1},"xp":10,"gameItemId":null},"Loss")"),
              std::string::npos);

    auto positional = NSJson::Deserialize<OutcomeRewards>(R"({"1":{"xp":5},"2":{"xp":3}})");
    EXPECT_EQ(positional->GetReward(FinishOutcome(2))->xp, 3);
    // Duplicates are judged by the outcome a key stands for, not by its spelling: "1" and "01" are
    // both position 1, as are "1" and "Finish" in the next check.
    EXPECT_THROW(NSJson::Deserialize<OutcomeRewards>(R"({"1":{"xp":5},"01":{"xp":3}})"), std::invalid_argument);
    EXPECT_THROW(NSJson::Deserialize<OutcomeRankIncrements>(R"({"1":5,"Finish":3})"), std::invalid_argument);
    EXPECT_THROW(NSJson::Deserialize<OutcomeRankIncrements>(R"({"Draw":5})"), std::invalid_argument);
    // Registering twice checks that a repeated call neither throws nor disturbs the round trip
    // that follows.
    RegisterOutcomeConverters();
    RegisterOutcomeConverters();
    auto increments = NSJson::Deserialize<OutcomeRankIncrements>(R"({"Win":10,"Loss":-5})");
    EXPECT_EQ(increments->GetRankIncrement(LossOutcome()), -5);
    EXPECT_EQ(NSJson::Serialize(*increments), R"({"Win":10,"Loss":-5})");
}

TEST(Currency, EmptinessAndAdd) {
    Reward zero{CurrencyAmount{0, 0}, 0, std::nullopt};
    EXPECT_TRUE(zero.IsEmpty());
    // A Reward left at its defaults is not empty, while one with explicit zero amounts is, so
    // IsEmpty() does not tell whether a reward was filled in.
    Reward noCurrency;
    EXPECT_FALSE(noCurrency.IsEmpty());
    CurrencyAmount a{10, 2};
    // Add changes the amount in place, each part separately, and accepts negatives: 10 - 3 = 7
    // coins and 2 + 5 = 7 gems.
    a.Add({-3, 5});
    EXPECT_EQ(a, (CurrencyAmount{7, 7}));
    EXPECT_TRUE(CurrencyAmount().IsEmpty());
}

TEST(Records, MessagesByType) {
    auto list = NSJson::Deserialize<std::vector<MessagePtr>>(
        R"([{"$type":"DirectMessage","id":1,"userId":9,"isRead":false,"createdAt":"2024-05-01T10:00:00Z",)"
        R"("title":{"en":"Hi"},"message":{"en":"Welcome"}},)"
        R"({"$type":"GiftMessage","id":2,"userId":9,"isRead":true,"createdAt":"2024-05-02T10:00:00Z","readAt":null,)"
        R"("senderUserId":4,"giftPackageId":3,"giftAmount":{"coins":50,"gems":0}}])");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2u);
    // A dynamic_cast to a reference throws on a mismatch, so these lines also prove that "$type"
    // selected the concrete class.
    EXPECT_EQ(dynamic_cast<DirectMessage&>(*(*list)[0]).title.en, "Hi");
    EXPECT_EQ(dynamic_cast<GiftMessage&>(*(*list)[1]).giftAmount.coins, 50);
    EXPECT_THROW(NSJson::Deserialize<std::vector<MessagePtr>>(R"([{"$type":"Parcel","id":1}])"),
                 Core::JsonSerializationException);
    // The first 27 characters are enough to show that "$type" is written ahead of the other
    // members.
    EXPECT_EQ(NSJson::Serialize((*list)[1]).substr(0, 27), R"({"$type":"GiftMessage","id")");
}

TEST(Records, ProfileSeasonMissionRoundTrip) {
    // This text is compared whole with the serialised profile, so it must list the members in
    // writing order, without blanks and with nulls spelled out. A new serialised member has to be
    // added here too.
    const std::string profileText =
        R"({"id":1,"userId":42,"username":null,"userType":"Guest","xp":0,"level":1,"avatarId":5,)"
        R"("activeScoreInfo":{"seasonId":2,"score":340,"rank":3},"highestScoreInfo":null,"statisticsJson":"{}",)"
        R"("email":null,"cardBackId":6,"cardFrontId":7,"themeId":8,"language":"en","claimedSeasonReward":false})";
    auto profile = NSJson::Deserialize<UserProfile>(profileText);
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->userId, 42);
    EXPECT_FALSE(profile->username);
    EXPECT_EQ(profile->activeScoreInfo->score, 340);
    EXPECT_EQ(NSJson::Serialize(*profile), profileText);

    // The span reads as days.hours:minutes:seconds, so "1.00:00:00" is one day, or 86400 seconds.
    auto set = NSJson::Deserialize<MissionSet>(R"({"id":1,"expiresAfter":"1.00:00:00","reward":{"xp":1},"missions":[)"
                                               R"({"id":4,"mission":{"id":9,"name":{"en":"Win"}},"maxProgress":3}]})");
    ASSERT_TRUE(set);
    EXPECT_EQ(set->expiresAfter.TotalSeconds(), 86400);
    EXPECT_EQ(set->missions.at(0).mission.name.en, "Win");

    // This number lies above 2^53, so passing through a double would change its last digits; it
    // has to be read as a 64-bit integer.
    auto versions = NSJson::Deserialize<Versions>(R"({"localization":5212345678901234567})");
    EXPECT_EQ(versions->localization, 5212345678901234567LL);

    // Members absent from the JSON keep their defaults, which is why an empty object still gives a
    // table position of 50.
    auto theme = NSJson::Deserialize<GameThemeConfig>("{}");
    EXPECT_EQ(theme->tableYPosition, 50.0f);
    EXPECT_EQ(theme->cardTilt, 0);

    // The refresh token is left unset to show the defaults: an empty string and the earliest date,
    // written without the "Z" that the UTC access token date carries.
    JwtTokens tokens;
    tokens.userId = 42;
    tokens.accessToken = {"a", Core::DateTime::FromCivil(2024, 5, 1, 10, 0, 0, 0, Core::DateTimeKind::Utc)};
    EXPECT_EQ(NSJson::Serialize(tokens),
              R"({"userId":42,"accessToken":{"token":"a","expiresAt":"2024-05-01T10:00:00Z"},)"
              R"("refreshToken":{"token":"","expiresAt":"0001-01-01T00:00:00"}})");
}

namespace CueTest {
// A small enumeration local to the test; the macro lists its member names, so cues can be found by
// text.
enum class Cue { A, B, C };
NSJSON_ENUM(Cue, A, B, C)
}  // namespace CueTest

TEST(Records, VoiceCuesOfAnEnumeration) {
    AvatarConfigOf<CueTest::Cue> config;
    config.SetVoiceCueFile("B", "b.ogg");
    // The list has one entry per enumeration member, with nullopt where no file is set, whereas
    // voiceCuesFiles stores just the cues that have one. Hence 3 entries here and 1 there.
    auto files = config.GetVoiceCueFiles();
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0], (VoiceCueFile{"A", std::nullopt}));
    EXPECT_EQ(files[1], (VoiceCueFile{"B", "b.ogg"}));
    EXPECT_THROW(config.SetVoiceCueFile("D", "d.ogg"), std::invalid_argument);
    EXPECT_EQ(config.voiceCuesFiles.size(), 1u);
    // Setting nullopt erases the stored entry instead of keeping an empty one.
    config.SetVoiceCueFile("B", std::nullopt);
    EXPECT_TRUE(config.voiceCuesFiles.empty());
}

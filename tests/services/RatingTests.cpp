/*
 * Plays a rating service's prompts through from count to answer, using in-memory settings and fake
 * dialogs. The fixture installs an environment before each test and replaces it with an empty one
 * afterwards, because the service is reached through static calls and would carry state over.
 * Showing a popup or message only stores its callbacks; the test then acts as the player by
 * calling them, and reads the outcome from the counters, the opened links and the dialog texts.
 */
#include <gtest/gtest.h>

#include "services/rating/VelmoAppRatingService.h"

namespace {
using namespace Services;
using R = VelmoAppRatingService;

// No callback runs by itself. A popup must be shown before onSubmit is called, and a rating
// submitted before onConfirm or onCancel, since an empty std::function throws when called.
struct FakeDialogs final : IRatingDialogs {
    void ShowRatingPopup(std::function<void(int)> submit, std::function<void()> later) override {
        ++popups;
        onSubmit = std::move(submit);
        onLater = std::move(later);
    }
    void ShowMessage(const RatingText& t, const RatingText& b, std::optional<std::string> cancelText,
                     std::function<void()> confirm, std::function<void()> cancel) override {
        title = t;
        body = b;
        cancelCaption = cancelText;
        onConfirm = std::move(confirm);
        onCancel = std::move(cancel);
    }
    void OpenSupportChat() override { ++supportChats; }

    int popups = 0, supportChats = 0;
    std::function<void(int)> onSubmit;
    std::function<void()> onLater, onConfirm, onCancel;
    RatingText title, body;
    std::optional<std::string> cancelCaption;
};

class RatingTest : public ::testing::Test {
protected:
    RatingTest() {
        RatingEnvironment env;
        env.settings = &settings;
        env.dialogs = &dialogs;
        // The lambdas read the fixture's members at each call, so a test can change the account or
        // the store link midway without configuring again.
        env.isSignedIn = [this] { return signedIn; };
        env.profileUserType = [this] { return userType; };
        env.storeLink = [this] { return storeLink; };
        env.openUrl = [this](const std::string& url) {
            opened.push_back(url);
            return true;
        };
        env.appName = "Zorva";
        R::Configure(std::move(env));
    }
    // The environment holds raw pointers to settings and dialogs. This body runs before those
    // members are destroyed, so the empty environment replaces the pointers while they are still
    // valid.
    ~RatingTest() override { R::Configure({}); }
    std::tuple<bool, int, int> State() { return {R::DisableRating(), R::NumWinsLeft(), R::NumMissionRewardsLeft()}; }

    MemoryIntSettings settings;
    FakeDialogs dialogs;
    bool signedIn = true;
    std::optional<std::string> userType = "User";
    std::optional<std::string> storeLink = "https://play.google.com/store/apps/details?id=zorva";
    std::vector<std::string> opened;
};

TEST_F(RatingTest, FreshInstallDefaults) {
    EXPECT_EQ(State(), std::make_tuple(false, 3, 2));
    // Reading the counters must not store the defaults: the key is still absent after State() has
    // read it.
    EXPECT_FALSE(settings.HasKey(R::WinsLeftKey));
}

struct Outcome {
    const char* name;
    std::function<void(FakeDialogs&)> answer;
    std::tuple<bool, int, int> after;
};

class RatingOutcomes : public RatingTest, public ::testing::WithParamInterface<int> {};

TEST_P(RatingOutcomes, EveryAnswerResetsTheCounters) {
    // Each row starts from (false, 2, 0). The last one changes only the flag and keeps 2 and 0;
    // the others write new counters.
    static const std::vector<Outcome> table = {
        {"later", [](FakeDialogs& d) { d.onLater(); }, {false, 3, 6}},
        {"one star", [](FakeDialogs& d) { d.onSubmit(1); d.onCancel(); }, {false, 30, 60}},
        {"three stars", [](FakeDialogs& d) { d.onSubmit(3); d.onCancel(); }, {false, 30, 60}},
        {"four stars then later", [](FakeDialogs& d) { d.onSubmit(4); d.onCancel(); }, {false, 6, 6}},
        {"five stars then confirm", [](FakeDialogs& d) { d.onSubmit(5); d.onConfirm(); }, {true, 2, 0}},
    };
    const auto& outcome = table.at(static_cast<std::size_t>(GetParam()));
    // Two missions take 2 to 0 and one win takes 3 to 2, so the popup is due with just one counter
    // at zero.
    R::TriggerFinishMission(false);
    R::TriggerWin(false);
    R::TriggerFinishMission(false);
    EXPECT_EQ(State(), std::make_tuple(false, 2, 0));
    ASSERT_TRUE(R::TryShowPopup()) << outcome.name;
    outcome.answer(dialogs);
    EXPECT_EQ(State(), outcome.after) << outcome.name;
}

// The end of Range is exclusive, giving 0 to 4 for the five rows. A row added to the table needs a
// higher end, or it is never run.
INSTANTIATE_TEST_SUITE_P(Table, RatingOutcomes, ::testing::Range(0, 5));

TEST_F(RatingTest, HighRatingOffersTheStorePageOnlyAsHttps) {
    R::ShowRateDialog();
    dialogs.onSubmit(5);
    EXPECT_EQ(dialogs.title, (RatingText{"RateApp.ThanksWouldYouLikeToReviewUsTitle", "Zorva"}));
    EXPECT_EQ(dialogs.cancelCaption, "RateApp.LaterButton");
    dialogs.onConfirm();
    EXPECT_EQ(opened, std::vector<std::string>{*storeLink});
    EXPECT_FALSE(R::TryShowPopup());  // disabled for good
    // Once disabled, even the direct call shows nothing, so the count stays at the first popup.
    R::ShowRateDialog();
    EXPECT_EQ(dialogs.popups, 1);

    settings.SetInt(R::WinsLeftKey, 9);
    R::Reset();
    EXPECT_EQ(State(), std::make_tuple(false, 3, 2));
    storeLink = "file:///etc/passwd";
    // Neither a file link nor an absent one reaches openUrl, so the list keeps its single entry
    // from the confirm above.
    R::GoToStorePage();
    storeLink = std::nullopt;  // listings not loaded
    R::GoToStorePage();
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(RatingTest, LowRatingStoresCountersBeforeTheComplaintDialog) {
    R::ShowRateDialog();
    dialogs.onSubmit(2);
    // Checked before the complaint dialog is answered, so 30 and 60 are stored by the submit
    // itself.
    EXPECT_EQ(State(), std::make_tuple(false, 30, 60));
    EXPECT_EQ(dialogs.title, (RatingText{"RateApp.WhatsWrongWantToComplainTitle", std::nullopt}));
    EXPECT_EQ(dialogs.body, (RatingText{"RateApp.WhatsWrongWantToComplainBody", "Zorva"}));
    dialogs.onConfirm();
    EXPECT_EQ(dialogs.supportChats, 1);
}

TEST_F(RatingTest, GuestsAreNeitherCountedNorPromptedButTheSettingsButtonWorks) {
    userType = "Guest";
    // Zero would make the popup due, so the refusal comes from the guest account.
    settings.SetInt(R::MissionRewardsLeftKey, 0);
    EXPECT_FALSE(R::TryShowPopup());
    settings.SetInt(R::MissionRewardsLeftKey, 2);
    R::TriggerFinishMission(true);
    EXPECT_EQ(R::NumMissionRewardsLeft(), 2);
    userType = std::nullopt;  // no profile loaded
    EXPECT_FALSE(R::IsLoggedIntoFullAccount());
    R::ShowRateDialog();
    EXPECT_EQ(dialogs.popups, 1);
}

TEST_F(RatingTest, CountingAtZeroShowsOnlyWhenAsked) {
    settings.SetInt(R::MissionRewardsLeftKey, 0);
    R::TriggerFinishMission(false);
    // The counter stops at zero instead of going to -1.
    EXPECT_EQ(R::NumMissionRewardsLeft(), 0);
    EXPECT_EQ(dialogs.popups, 0);
    R::TriggerFinishMission(true);
    EXPECT_EQ(dialogs.popups, 1);
    settings.SetInt(R::MissionRewardsLeftKey, 1);
    // Counting from 1 to 0 and showing the popup happen in the same call.
    R::TriggerFinishMission(true);
    EXPECT_EQ(dialogs.popups, 2);
    EXPECT_EQ(R::NumMissionRewardsLeft(), 0);
}

TEST_F(RatingTest, OnlyAStoredOneDisables) {
    settings.SetInt(R::DisableRatingKey, 2);
    EXPECT_FALSE(R::DisableRating());
    settings.SetInt(R::DisableRatingKey, 1);
    EXPECT_TRUE(R::DisableRating());
    signedIn = true;
    settings.SetInt(R::WinsLeftKey, 0);
    // A win counter at zero makes the popup due, so only the stored 1 holds it back.
    EXPECT_FALSE(R::TryShowPopup());
    signedIn = false;
    settings.SetInt(R::DisableRatingKey, 0);
    // With the flag cleared and the counter still zero, being signed out is what blocks the popup.
    EXPECT_FALSE(R::TryShowPopup());
}

}  // namespace

// Turn rings, reward countdowns, countdown labels and the spinner, on the manual frame clock and a
// device clock that follows it.
#include <chrono>
#include <cmath>
#include <fstream>
#include <sstream>

#include "TextTestSupport.h"
#include "UiTestSupport.h"
#include "api/client/DeviceClock.h"
#include "api/client/NetworkTime.h"
#include "ui/widgets/Timers.h"

namespace {

using namespace Velmo::Frontend;
using Core::TimeSpan;

TimeSpan Span(double s) { return TimeSpan::FromSeconds(s); }

// Ties the device clock to the loop: its time is base plus the loop's unscaled time, so Seconds
// moves frames and device time together. Adding to base moves the device clock alone, as if the
// device had slept while no frame ran.
struct TimerFixture : UiTest::UiFixture {
    UiTest::LocalizationScope loc{UiTest::ShippedLocalizationFile()};
    Core::UtcTime base = Core::FromUnixSeconds(1'800'000'000);
    TimerFixture() {
        API::Client::DeviceClock::SetSource([this] {
            // The loop gives seconds as a double, and chrono does not convert those implicitly to
            // a clock's whole ticks, hence the cast.
            return base + std::chrono::duration_cast<Core::UtcTime::duration>(std::chrono::duration<double>(loop.Clock().UnscaledTime()));
        });
    }
    // The source is shared state and its lambda holds this fixture, so it must be removed before
    // the fixture is gone.
    ~TimerFixture() override { API::Client::DeviceClock::SetSource(nullptr); }

    // Three separate objects, so that comparing pointers tells which colour the ring chose.
    std::shared_ptr<Engine::Sprite> green = std::make_shared<Engine::Sprite>(), yellow = std::make_shared<Engine::Sprite>(),
                                    red = std::make_shared<Engine::Sprite>();

    // Wires by hand the parts the ring works with: its three sprites, a canvas group on its own
    // node and a fill image on a child node. The tick sound is left unset; the test that needs it
    // adds it.
    PlayerTimer& MakeRing() {
        Engine::Node& n = world.CreateNode("Ring", &Root());
        auto& ring = n.AddComponent<PlayerTimer>();
        ring.greenTimerSprite = green;
        ring.yellowTimerSprite = yellow;
        ring.redTimerSprite = red;
        ring.canvasGroup = &n.AddComponent<Engine::CanvasGroup>();
        ring.timerFillImage = &world.CreateNode("Fill", &n).AddComponent<Engine::Image>();
        return ring;
    }
};

// The bounds belong to the lower colour: exactly 0.6 is already yellow and exactly 0.2 already
// red.
TEST_F(TimerFixture, RingColourFollowsTheFill) {
    PlayerTimer& ring = MakeRing();
    struct Case {
        float amount;
        std::shared_ptr<Engine::Sprite> sprite;
    };
    for (const Case& c : {Case{0.61f, green}, Case{0.6f, yellow}, Case{0.21f, yellow}, Case{0.2f, red}, Case{0.0f, red}}) {
        ring.SetFillAmount(c.amount);
        EXPECT_EQ(ring.timerFillImage->sprite(), c.sprite) << c.amount;
        EXPECT_FLOAT_EQ(ring.FillAmount(), c.amount);
    }
}

// The sound starts at the turn's length minus the clip's length. With a 5 s clip, a 15 s turn
// starts it at 10 s. A 3 s turn is shorter than the clip, so it starts at once with a clip cut to
// 3 s.
TEST_F(TimerFixture, TickingStartsSoThatItEndsWithTheTurn) {
    // Stands in for the sound device: it plays nothing and notes the loop time and clip length of
    // each start. The handles count up from 1, and a started sound counts as alive for good.
    struct RecordingOutput final : Media::IAudioOutput {
        std::vector<double> startedAt;
        std::vector<double> clipLengths;
        Core::Loop* loop = nullptr;
        int Start(Media::AudioClip& clip, float, bool) override {
            startedAt.push_back(loop->Clock().UnscaledTime());
            clipLengths.push_back(clip.length());
            return static_cast<int>(startedAt.size());
        }
        void Stop(int) override {}
        void SetVolume(int, float) override {}
        bool IsAlive(int) const override { return true; }
    };
    for (auto [turn, expectStart, expectLength] : {std::tuple{15.0f, 10.0, 5.0}, std::tuple{3.0f, 0.0, 3.0}}) {
        RecordingOutput output;
        output.loop = &loop;
        PlayerTimer& ring = MakeRing();
        ring.tickTockAudioSource = std::make_shared<Media::AudioSource>(output);
        // 500 mono samples at 100 a second make a silent clip of 5 s.
        ring.tickTockAudioSource->clip = Media::AudioClip::FromSamples(std::vector<float>(5 * 100, 0.0f), 1, 100, "tick");
        // The loop's clock runs on from the first case into the second, so start times are
        // measured from here.
        const double started = loop.Clock().UnscaledTime();
        ring.EnableWithTimer(turn, true);
        Seconds(turn + 0.5);
        ASSERT_EQ(output.startedAt.size(), 1u) << turn;
        EXPECT_NEAR(output.startedAt[0] - started, expectStart, 0.05);
        EXPECT_NEAR(output.clipLengths[0], expectLength, 0.02);  // a short turn hears the clip's end
        EXPECT_EQ(ring.timerFillImage->sprite(), red);
        // The ring holds an audio source built on output, which ends with this pass of the loop,
        // so the ring goes first.
        ring.node().DestroyImmediate();
    }
}

// A turn of zero length must leave the ring empty and red after one frame, while the fade-in still
// runs as usual.
TEST_F(TimerFixture, AZeroTurnDrainsAtOnceAndHidesAfterTheFade) {
    PlayerTimer& ring = MakeRing();
    ring.canvasGroup->alpha = 0;
    ring.EnableWithTimer(0, true);
    Frames(1);
    EXPECT_FLOAT_EQ(ring.FillAmount(), 0);
    EXPECT_EQ(ring.timerFillImage->sprite(), red);
    Seconds(0.3);
    EXPECT_FLOAT_EQ(ring.canvasGroup->alpha, 1);
    ring.SetEnabled(false);
    // Only 0.1 s, so the fade-out is still under way. The 0.3 s wait that follows is long enough
    // for a deactivation that was not cancelled to show.
    Seconds(0.1);
    ring.SetEnabled(true);  // enabling during the fade-out cancels the deactivation
    Seconds(0.3);
    EXPECT_TRUE(ring.node().activeSelf());
    ring.SetEnabled(false);
    Seconds(0.3);
    EXPECT_FALSE(ring.node().activeSelf());
}

// From two days up the hours are dropped, and from an hour up the seconds. Below a minute the
// countdown label keeps "00:45" while the reward indicator writes "45s"; negative time shows as
// zero. The hours format matters only in the 5400 s row, where the short form drops the 30
// minutes.
TEST_F(TimerFixture, TimeFormatsOfBothIndicators) {
    auto& label = world.CreateNode("L", &Root()).AddComponent<Engine::TextLabel>();
    auto& indicator = world.CreateNode("I", &Root()).AddComponent<TimerIndicator>();
    struct Case {
        double seconds;
        const char* labelText;
        const char* hoursMinutes;
        const char* hoursOnly;
    };
    const Case cases[] = {
        {2 * 86400 + 23 * 3600, "2 days", "2 days", "2 days"},
        {86400 + 5 * 3600, "1 day 5 h", "1 day 5 h", "1 day 5 h"},
        {5400, "1 h 30 min", "1 h 30 min", "1 h"},
        {59 * 60 + 59, "59:59", "59:59", "59:59"},
        {4 * 60 + 9, "04:09", "04:09", "04:09"},
        {45, "00:45", "45s", "45s"},
        {-3, "00:00", "00s", "00s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        TimeLabelIndicator::FormatDateTime(Span(c.seconds), label);
        EXPECT_EQ(label.text(), c.labelText);
        indicator.hoursFormat = HoursFormat::XHours_YMinutes;
        indicator.FormatDateTime(Span(c.seconds), label);
        EXPECT_EQ(label.text(), c.hoursMinutes);
        indicator.hoursFormat = HoursFormat::XHours;
        indicator.FormatDateTime(Span(c.seconds), label);
        EXPECT_EQ(label.text(), c.hoursOnly);
    }
    Language::SetLanguage(LanguageName::Arabic);
    // Set by hand so that the false below can only come from the formatter. The day form contains
    // a translated word and turns the flag back on.
    label.rightToLeft = true;
    TimeLabelIndicator::FormatDateTime(Span(65), label);
    EXPECT_FALSE(label.rightToLeft);  // the plain minutes form reads left to right
    TimeLabelIndicator::FormatDateTime(Span(3 * 86400), label);
    EXPECT_TRUE(label.rightToLeft);
}

TEST_F(TimerFixture, CountdownLabelTruncatesAndEndsWithTheExpiredText) {
    Engine::Node& n = world.CreateNode("Countdown", &Root());
    auto& label = n.AddComponent<Engine::TextLabel>();
    auto& countdown = n.AddComponent<TimeLabelIndicator>();
    countdown.timeLabel = &label;
    countdown.SetCountdown(Span(10.9));
    EXPECT_EQ(label.text(), "00:10");
    EXPECT_TRUE(countdown._isTimerActive);
    Seconds(4);
    EXPECT_EQ(label.text(), "00:06");
    // 10.5 s have now passed, less than the 10.9 s asked for, yet the countdown is over: the
    // fraction that the label cuts off does not prolong it.
    Seconds(6.5);
    EXPECT_FALSE(countdown._isTimerActive);
    EXPECT_EQ(label.text(), "Expired");

    // To a server date: one minute and a half ahead.
    const Core::DateTime future{API::Client::NetworkTime::ServerTime().ticks + Span(90).ticks, Core::DateTimeKind::Local};
    countdown.SetCountdown(future);
    EXPECT_EQ(label.text(), "01:30");
    countdown.StopCountdown();
    EXPECT_FALSE(countdown._isTimerActive);
}

// No frame runs between the pause and the check, so the return from the pause must itself compare
// the clock with the end time. The 60 s sleep outlasts the 30 s countdown.
TEST_F(TimerFixture, ReturningFromAPauseAfterTheExpiryShowsTheExpiredTextAtOnce) {
    Engine::Node& n = world.CreateNode("Countdown", &Root());
    auto& label = n.AddComponent<Engine::TextLabel>();
    auto& countdown = n.AddComponent<TimeLabelIndicator>();
    countdown.timeLabel = &label;
    countdown.SetCountdown(Span(30));
    world.NotifyPause(true);
    base += std::chrono::seconds(60);  // the device slept through the end
    world.NotifyPause(false);
    EXPECT_EQ(label.text(), "Expired");
    EXPECT_FALSE(countdown._isTimerActive);
}

TEST_F(TimerFixture, RewardIndicatorCountsDownThenReportsReady) {
    Engine::Node& n = world.CreateNode("Reward", &Root());
    auto& indicator = n.AddComponent<TimerIndicator>();
    indicator.timerLabel = &world.CreateNode("L", &n).AddComponent<Engine::TextLabel>();
    indicator.timerFillImage = &world.CreateNode("F", &n).AddComponent<Engine::Image>();
    std::vector<bool> reports;
    indicator.onReady = [&](bool ready) { reports.push_back(ready); };
    const Core::DateTime now = API::Client::NetworkTime::ServerTime();
    // The first argument is when the wait began and the second how long it lasts: begun 10 s ago
    // and lasting 55 s, it has 45 s left.
    indicator.SetReadyAt(Core::DateTime{now.ticks - Span(10).ticks, now.kind}, Span(55));
    EXPECT_EQ(reports, std::vector<bool>{false});
    EXPECT_EQ(indicator.timerLabel->text(), "45s");
    Seconds(20);
    // The fill is the share still to wait, so it shrinks: 45 - 20 = 25 s of 55, about 0.45.
    EXPECT_NEAR(indicator.timerFillImage->fillAmount, 25.0 / 55.0, 0.02);
    // This brings the total to 46 s, just past the 45 s that were left. Ready is reported once,
    // and the indicator hides its node.
    Seconds(26);
    EXPECT_EQ(reports, (std::vector<bool>{false, true}));
    EXPECT_FALSE(n.activeSelf());

    // This wait ended long ago, so ready is reported within the call, with no false before it,
    // even though the node is inactive.
    indicator.SetReadyAt(Core::DateTime{now.ticks - Span(100).ticks, now.kind}, Span(55));
    EXPECT_EQ(reports, (std::vector<bool>{false, true, true}));
}

// 1.2 turns a second, clockwise (the angle falls) unless flipped, at an even pace and on past
// the first turn.
TEST_F(TimerFixture, SpinnerTurnsWhileEnabled) {
    for (bool flip : {false, true}) {
        Engine::Node& n = world.CreateNode("Spinner", &Root());
        // The node stays inactive while the image and direction are set, because enabling starts
        // the tween on that image.
        n.SetActive(false);
        auto& spinner = n.AddComponent<LoadingSpinner>();
        spinner.flipDirection = flip;
        spinner.spinnerImage = &world.CreateNode("Image", &n).AddComponent<Engine::Image>();
        n.SetActive(true);
        EXPECT_TRUE(world.tweens().IsTweening(spinner.spinnerImage.Get()));
        double elapsed = 0;
        for (double step : {0.2, 0.3, 0.5, 0.25}) {
            Seconds(step);
            elapsed += step;
            // 1.2 turns a second is 432 degrees a second. After the first 0.2 s that is 86.4, or
            // 273.6 when the angle falls. After 1 s it is 432, past a full turn, and wraps to 72.
            const double turned = std::fmod(elapsed * 1.2 * 360.0, 360.0);
            const double expected = flip ? turned : std::fmod(360.0 - turned, 360.0);
            const double z = std::fmod(spinner.spinnerImage->rectTransform().localEulerAngles().z + 360.0, 360.0);
            const double off = std::fabs(z - expected);
            // Takes the shorter way round the circle, so that 359.8 and 0.2 differ by 0.4 and not
            // by 359.6.
            EXPECT_LT(std::min(off, 360.0 - off), 1.0) << "flip " << flip << " after " << elapsed << " s: " << z;
        }
        n.SetActive(false);
        // Disabling must also end the tween and hide the image's own node, not just the parent.
        EXPECT_FALSE(world.tweens().IsTweening(spinner.spinnerImage.Get()));
        EXPECT_FALSE(spinner.spinnerImage->node().activeSelf());
    }
}

}  // namespace

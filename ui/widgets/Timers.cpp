/*
 * Drives three countdown displays and a spinner with tweens. PlayerTimer empties a fill image over
 * a turn, TimerIndicator counts down from a remainder read once, and TimeLabelIndicator recomputes
 * its text from server time on each update. The first two tag their tweens with the component and
 * the spinner tags its own with the image, so one Kill by that key drops them. Tween callbacks
 * check that their owner still exists before touching it. Both text countdowns share the same
 * split into days, hours, minutes and seconds.
 */
#include "ui/widgets/Timers.h"

#include <algorithm>
#include <cmath>

#include "api/client/NetworkTime.h"
#include "app/state/GameAssets.h"
#include "app/state/Preferences.h"
#include "engine/TweenShortcuts.h"
#include "engine/World.h"
#include "ui/text/LanguageExtensions.h"
#include "ui/text/Localizations.h"

namespace Velmo::Frontend {

using API::Client::NetworkTime;

namespace {
struct Parts {
    std::int64_t days, hours, minutes, seconds;
};
// Drops fractions of a second and treats a negative span as zero. For example 93784 seconds become
// 1 day, 2 hours, 3 minutes and 4 seconds.
Parts Split(Core::TimeSpan span) {
    const std::int64_t total = std::max<std::int64_t>(0, span.ticks / Core::DateTime::TicksPerSecond);
    return {total / 86400, total / 3600 % 24, total / 60 % 60, total % 60};
}
std::string TwoDigits(std::int64_t v) { return (v < 10 ? "0" : "") + std::to_string(v); }
std::string MinutesSeconds(const Parts& p) { return TwoDigits(p.minutes) + ":" + TwoDigits(p.seconds); }
// Keeps the kind of t, so the sum is read on the same clock basis as the start.
Core::DateTime Plus(const Core::DateTime& t, Core::TimeSpan span) { return Core::DateTime{t.ticks + span.ticks, t.kind}; }

// The first two rows of both formats: whole days.
bool FormatDays(const Parts& p, Engine::TextLabel& label) {
    // From two days up the hours are left out: 2 days and 23 hours passes just the 2.
    if (p.days > 1) {
        LanguageExtensions::SetPreTranslatedText(label, Localizations::TimeFormat::TimeFormat_XDays().WithArgs(p.days));
        return true;
    }
    if (p.days == 1) {
        LanguageExtensions::SetPreTranslatedText(label, Localizations::TimeFormat::TimeFormat_XDay_YHours().WithArgs(p.days, p.hours));
        return true;
    }
    // Under one day nothing has been written, and the caller must fill the label itself.
    return false;
}
}  // namespace

// ---- PlayerTimer

void PlayerTimer::SetFillAmount(float amount) {
    Engine::Image* img = timerFillImage.Get();
    if (!img) return;
    // The comparisons are strict: exactly 0.6f already takes the yellow sprite and exactly 0.2f
    // the red one.
    img->SetSprite(amount > 0.6f ? greenTimerSprite : amount > 0.2f ? yellowTimerSprite : redTimerSprite);
    img->SetFillAmount(amount);
}

void PlayerTimer::SetEnabled(bool enable) {
    // Drops the fade, the fill and the delayed ticking call together, as all three carry this id.
    // Anything meant to run during the turn must therefore be started after this call.
    world().tweens().Kill(this);
    Engine::CanvasGroup* group = canvasGroup.Get();
    if (enable) {
        node().SetActive(true);
        if (group) Engine::Tweens::Fade(*group, 1.0f, 0.2).SetUpdate(true).SetId(this);
        return;
    }
    if (tickTockAudioSource) tickTockAudioSource->Stop();
    const Engine::NodeHandle self = node().Handle();
    // Runs when the fade-out completes, or at once without a canvas group. The node handle is
    // tested first because the node may be gone by then.
    auto finish = [this, self] {
        if (!self.Get()) return;
        node().SetActive(false);
        fillTween = {};
    };
    if (group) Engine::Tweens::Fade(*group, 0.0f, 0.2).SetUpdate(true).SetId(this).OnComplete(finish);
    else finish();
}

void PlayerTimer::EnableWithTimer(float turnDuration, bool playTickSound) {
    // Must come first: its Kill would otherwise remove the fill and the ticking started below.
    SetEnabled(true);
    StartFill(turnDuration);
    if (playTickSound) ScheduleTicking(turnDuration);
}

void PlayerTimer::StartFill(float turnDuration) {
    // Sets the full state before the tween exists, because the tween reads its start from the
    // current fill. Over a 30 second turn the sprite then changes at about 12 and 24 seconds.
    SetFillAmount(1);
    if (fillTween.IsValid()) fillTween.Kill();
    Engine::Ref<PlayerTimer> self(this);
    fillTween = world()
                    .tweens()
                    .To([self] { return self ? self->FillAmount() : 0.0f; },
                        [self](float v) {
                            if (self) self->SetFillAmount(v);
                        },
                        0.0f, std::max(0.0f, turnDuration))
                    .SetEase(Engine::Ease::Linear)
                    .SetUpdate(true)
                    .SetId(this);
}

void PlayerTimer::ScheduleTicking(float turnDuration) {
    if (turnDuration <= 0 || !tickTockAudioSource) return;
    std::shared_ptr<Media::AudioClip> clip = tickTockAudioSource->clip;
    if (!clip && GameAssets::SFX) clip = GameAssets::SFX->turnTimerTicking;
    if (!clip) return;
    auto source = tickTockAudioSource;
    source->clip = clip;
    source->Stop();
    source->SetVolume(Preferences::Instance().sfxPlaybackVolume());
    const double length = clip->length();
    Engine::Ref<PlayerTimer> self(this);
    // Delays the clip so that its end meets the end of the turn: a 10 second clip in a 30 second
    // turn starts after 20 seconds.
    if (turnDuration > length) {
        world()
            .tweens()
            .DelayedCall(turnDuration - length, [self, source] {
                // The component may have been destroyed or disabled during the wait, so both are
                // checked when the call is due.
                if (self && self->isActiveAndEnabled()) source->Play();
            })
            .SetId(this);
        return;
    }
    // The source cannot seek, so it plays the clip's last turnDuration seconds as a clip of its own.
    const double offset = std::max(0.0, length - turnDuration);
    // Counts frames, not samples, and is capped at the clip's length. With a 10 second clip at
    // 44100 Hz and 4 seconds left, 6 seconds or 264600 frames are skipped.
    const auto skip = std::min(clip->frames(), static_cast<std::size_t>(offset * clip->frequency()));
    const auto channels = static_cast<std::size_t>(std::max(1, clip->channels()));
    // Multiplying by the channel count makes the cut fall on a whole frame, so left and right stay
    // in their places; in stereo 264600 frames are 529200 samples.
    std::vector<float> tail(clip->samples().begin() + static_cast<std::ptrdiff_t>(skip * channels), clip->samples().end());
    source->clip = Media::AudioClip::FromSamples(std::move(tail), clip->channels(), clip->frequency(), clip->name);
    if (isActiveAndEnabled()) source->Play();
}

void PlayerTimer::OnTeardown() {
    // The callbacks refer to this component, so its tweens go before the base class tears down.
    world().tweens().Kill(this);
    Element::OnTeardown();
}

// ---- TimerIndicator

void TimerIndicator::Ready(bool ready) {
    if (onReady) onReady(ready);
}

void TimerIndicator::SetReadyAt(const Core::DateTime& startingTime, Core::TimeSpan readyInTime) {
    // Ends an earlier countdown, which would otherwise keep writing to the label beside the new
    // one.
    world().tweens().Kill(this);
    const Core::TimeSpan left = NetworkTime::GetTimeUntilDate(Plus(startingTime, readyInTime));
    // A tick is 100 nanoseconds, so this compares whole milliseconds: 9,999 ticks or fewer count
    // as ready. Ready(true) is then raised inside this call, so the listener must be set
    // beforehand.
    if (left.ticks / 10'000 <= 0) {
        node().SetActive(false);
        Ready(true);
        return;
    }
    node().SetActive(true);
    Ready(false);
    // Writes the text now, so the label doesn't show an old value until the first tween update.
    if (Engine::TextLabel* label = timerLabel.Get()) FormatDateTime(left, *label);
    const float secondsLeft = static_cast<float>(left.TotalSeconds());
    const double total = readyInTime.TotalSeconds();
    Engine::Ref<TimerIndicator> self(this);
    // The value falls from the seconds left to zero over that same number of seconds, so it is
    // itself the remaining time. The server clock isn't read again during the countdown.
    world()
        .tweens()
        .VirtualFloat(secondsLeft, 0.0f, secondsLeft,
                      [self, total](float value) {
                          if (!self) return;
                          if (Engine::TextLabel* label = self->timerLabel.Get())
                              self->FormatDateTime(Core::TimeSpan::FromSeconds(value), *label);
                          if (Engine::Image* fill = self->timerFillImage.Get())
                              fill->SetFillAmount(total > 0 ? static_cast<float>(value / total) : 0.0f);
                      })
        .SetEase(Engine::Ease::Linear)
        .SetId(this)
        .OnComplete([self] {
            if (!self) return;
            // The node is hidden before the callback runs, the same order as in the branch that is
            // ready at once.
            self->node().SetActive(false);
            self->Ready(true);
        });
}

void TimerIndicator::FormatDateTime(Core::TimeSpan duration, Engine::TextLabel& label) const {
    const Parts p = Split(duration);
    if (FormatDays(p, label)) return;
    if (p.hours >= 1) {
        // This format drops the minutes, so 5 hours 59 minutes passes just the 5.
        if (hoursFormat == HoursFormat::XHours)
            LanguageExtensions::SetPreTranslatedText(label, Localizations::TimeFormat::TimeFormat_XHours().WithArgs(p.hours));
        else
            LanguageExtensions::SetPreTranslatedText(
                label, Localizations::TimeFormat::TimeFormat_XHours_YMinutes().WithArgs(p.hours, p.minutes));
        return;
    }
    // Below an hour 5 minutes 9 seconds reads 05:09, and below a minute 7 seconds reads 07s.
    label.SetText(p.minutes >= 1 ? MinutesSeconds(p) : TwoDigits(p.seconds) + "s");
}

void TimerIndicator::OnTeardown() {
    world().tweens().Kill(this);
    Element::OnTeardown();
}

// ---- TimeLabelIndicator

void TimeLabelIndicator::OnCreate() {
    pauseSubscription_ = world().OnApplicationPause.Subscribe([this](bool paused) { OnApplicationPause(paused); });
}

void TimeLabelIndicator::OnTeardown() {
    pauseSubscription_.Unsubscribe();
    StopCountdown();
}

void TimeLabelIndicator::SetCountdown(const Core::DateTime& futureTime) { SetCountdown(NetworkTime::GetTimeUntilDate(futureTime)); }

void TimeLabelIndicator::SetCountdown(Core::TimeSpan duration) {
    // Has to precede the lines below: it clears the active flag, and completing the old timeline
    // can write the expired text, which the final UpdateDisplay replaces.
    StopCountdown();
    _isTimerActive = true;
    const std::int64_t wholeSeconds = duration.ticks / Core::DateTime::TicksPerSecond;  // toward zero
    // Expiry is an absolute server time built from whole seconds, so a duration of 90.7 seconds
    // ends 90 seconds from now.
    _timerExpiryTimeUtc = Plus(NetworkTime::ServerTime(), Core::TimeSpan{wholeSeconds * Core::DateTime::TicksPerSecond});
    Engine::Ref<TimeLabelIndicator> self(this);
    auto& tweens = world().tweens();
    timerSequence = tweens.NewSequence();
    // The tween's value is ignored; it serves as a clock that calls UpdateDisplay and fixes when
    // the sequence completes. A negative duration is clamped to zero.
    timerSequence.Append(tweens.VirtualFloat(0.0f, 1.0f, static_cast<double>(std::max<std::int64_t>(0, wholeSeconds)),
                                             [self](float) {
                                                 if (self) self->UpdateDisplay();
                                             })
                             .SetEase(Engine::Ease::Linear));
    timerSequence.SetTarget(node(), this).SetAutoKill(true).SetUpdate(true).OnComplete([self] {
        if (!self) return;
        self->_isTimerActive = false;
        self->timerSequence = {};
        self->ShowExpired();
    });
    timerSequence.Play();
    // Shows the first text without waiting for a tween update, and ends the countdown directly
    // when the duration was zero or negative.
    UpdateDisplay();
}

void TimeLabelIndicator::StopCountdown() {
    if (timerSequence.IsValid()) {
        // Completion resets timerSequence, so the kill goes through a local copy that stays valid
        // while the callback runs.
        Engine::Sequence running = timerSequence;
        running.Kill(true);
    }
    timerSequence = {};
    _isTimerActive = false;
}

void TimeLabelIndicator::ShowExpired() {
    if (Engine::TextLabel* label = timeLabel.Get())
        LanguageExtensions::SetPreTranslatedText(*label, Localizations::TimeFormat::Expired());
}

void TimeLabelIndicator::UpdateDisplay() {
    // Keeps a late update from writing over the expired text.
    if (!_isTimerActive) return;
    const Core::TimeSpan left{_timerExpiryTimeUtc.ticks - NetworkTime::ServerTime().ticks};
    if (left.ticks <= 0) {
        // The timeline's completion writes the expired text, which stays.
        _isTimerActive = false;
        // The flag is cleared before this kill, so an UpdateDisplay reached while the timeline
        // completes returns at once.
        if (timerSequence.IsValid()) {
            Engine::Sequence running = timerSequence;
            running.Kill(true);
        }
        return;
    }
    if (Engine::TextLabel* label = timeLabel.Get()) FormatDateTime(left, *label);
}

void TimeLabelIndicator::OnApplicationPause(bool paused) {
    // Acts on resuming only. Time may have passed on the server while the application was paused,
    // so the remainder is checked again: an expired countdown is completed, any other is redrawn.
    if (paused || !_isTimerActive) return;
    if (_timerExpiryTimeUtc.ticks - NetworkTime::ServerTime().ticks <= 0) {
        if (timerSequence.IsValid()) {
            Engine::Sequence running = timerSequence;
            running.Complete();
        }
    } else {
        UpdateDisplay();
    }
}

// Unlike TimerIndicator it has no hours-only form and no seconds suffix: 42 seconds reads 00:42
// here and 42s there.
void TimeLabelIndicator::FormatDateTime(Core::TimeSpan duration, Engine::TextLabel& label) {
    const Parts p = Split(duration);
    if (FormatDays(p, label)) return;
    if (p.hours >= 1) {
        LanguageExtensions::SetPreTranslatedText(label, Localizations::TimeFormat::TimeFormat_XHours_YMinutes().WithArgs(p.hours, p.minutes));
        return;
    }
    // Digits around a colon must read left to right, whatever direction the label was given
    // before.
    label.rightToLeft = false;
    label.SetText(MinutesSeconds(p));
}

// ---- LoadingSpinner

void LoadingSpinner::OnEnable() {
    Element::OnEnable();
    Engine::Image* img = spinnerImage.Get();
    if (!img) return;
    img->node().SetActive(true);
    // At 2 rotations per second a turn takes 0.5 seconds; a zero or negative speed falls back to
    // one second per turn and avoids dividing by zero.
    const float perTurn = rotationsPerSecond > 0 ? 1.0f / rotationsPerSecond : 1.0f;
    Engine::Vec3 euler = img->rectTransform().localEulerAngles();
    // A full turn ends at the orientation it began with, so the rotation needs a mode that accepts
    // angles beyond 360. The sign alone sets the direction.
    euler.z += flipDirection ? 360.0f : -360.0f;
    Engine::Tweens::LocalRotate(img->rectTransform(), euler, perTurn, Engine::RotateMode::FastBeyond360)
        .SetEase(Engine::Ease::Linear)
        .SetLoops(-1, Engine::LoopType::Incremental)
        .SetId(img);
}

void LoadingSpinner::OnDisable() {
    if (Engine::Image* img = spinnerImage.Get()) {
        // The key must be the image, as set in OnEnable; the rotation loops without end and
        // wouldn't finish by itself.
        world().tweens().Kill(img);
        img->node().SetActive(false);
    }
}

}  // namespace Velmo::Frontend

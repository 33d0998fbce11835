/*
 * Animates values over time: each tween reads a start value, then writes eased values through a
 * setter as its clock advances. The manager owns the list of tweens, and its Update, called once
 * per phase, adds the scaled frame time and passes the new time to Goto, which handles delay,
 * loops, callbacks and completion and leaves the actual value to ApplyAt. A sequence is itself a
 * tween that drives its children through their Goto, so adopted children leave the manager's list.
 * Handles share the core with the manager, and changes through them do nothing once the tween is
 * killed.
 */
#include "engine/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/World.h"

namespace Engine {

// Maps linear progress to eased progress. The input is clamped to 0..1 but the result is not: the
// Back eases leave that range on purpose, for example InBack at t = 0.5 with s = 1.70158 gives
// about -0.088. Callers must cope with values below 0 and above 1.
float EaseValue(Ease ease, float t, float s) {
    t = Clamp01(t);
    constexpr float kHalfPi = kPi / 2;
    switch (ease) {
        case Ease::Unset:
        case Ease::Linear: return t;
        case Ease::InSine: return 1 - std::cos(t * kHalfPi);
        case Ease::OutSine: return std::sin(t * kHalfPi);
        case Ease::InOutSine: return -0.5f * (std::cos(kPi * t) - 1);
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return -t * (t - 2);
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: { const float u = t - 1; return u * u * u + 1; }
        case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : (t - 1) * (2 * t - 2) * (2 * t - 2) + 1;
        case Ease::InQuart: return t * t * t * t;
        case Ease::OutQuart: { const float u = t - 1; return 1 - u * u * u * u; }
        case Ease::InOutQuart: { if (t < 0.5f) return 8 * t * t * t * t; const float u = t - 1; return 1 - 8 * u * u * u * u; }
        // The power alone gives 2^-10, about 0.001, at t = 0, so the ends are returned exactly to
        // avoid a small jump. OutExpo and InOutExpo do the same.
        case Ease::InExpo: return t == 0 ? 0 : std::pow(2.0f, 10 * (t - 1));
        case Ease::OutExpo: return t == 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
        case Ease::InOutExpo:
            if (t == 0 || t == 1) return t;
            return t < 0.5f ? 0.5f * std::pow(2.0f, 20 * t - 10) : 1 - 0.5f * std::pow(2.0f, -20 * t + 10);
        case Ease::InBack: return t * t * ((s + 1) * t - s);
        case Ease::OutBack: { const float u = t - 1; return u * u * ((s + 1) * u + s) + 1; }
        case Ease::InOutBack: {
            // The two halves are each half as long, so the overshoot is enlarged; u runs 0..1 in
            // the first half and -1..0 in the second.
            const float s2 = s * 1.525f;
            float u = t * 2;
            if (u < 1) return 0.5f * (u * u * ((s2 + 1) * u - s2));
            u -= 2;
            return 0.5f * (u * u * ((s2 + 1) * u + s2) + 2);
        }
    }
    return t;
}

namespace detail {

// State and timeline logic common to the tween kinds. A subclass supplies the length of one loop
// and how to show a position in it; Goto decides which loop and position that is. killed is final,
// while completed can be undone by Rewind.
struct TweenCore {
    virtual ~TweenCore() = default;
    TweenManager* manager = nullptr;
    World* world = nullptr;
    TweenKey id = nullptr, targetKey = nullptr;
    NodeHandle target;
    bool hasTarget = false;
    Ease ease = Ease::OutQuad;
    float overshoot = 1.70158f;
    double delay = 0;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    bool ignoreTimeScale = false;
    TweenUpdatePhase phase = TweenUpdatePhase::Late;
    bool autoKill = true;
    float timeScale = 1;
    // inSequence means that the parent sequence drives this tween; the manager's update, kill,
    // pause and count functions pass over it.
    bool killed = false, paused = false, started = false, completed = false, inSequence = false;
    // Lets Update skip the frame in which the tween was made, so setters chained after creation
    // take effect before its first step.
    std::uint64_t createdFrame = 0;
    double elapsed = 0;  // delay included
    int completedLoops = 0;
    std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;
    std::vector<std::shared_ptr<Core::TaskCompletionSource<void>>> waiters;

    virtual double LoopDuration() const = 0;
    // Runs once, when the delay has passed, so start values are read then and not at creation.
    virtual void Startup() {}
    // pos is the time within one loop, from 0 to LoopDuration(); loopIndex counts from 0 and
    // matters for Yoyo and Incremental.
    virtual void ApplyAt(double pos, int loopIndex) = 0;
    virtual void RewindChildren() {}

    // The delay counts once, not per loop: a delay of 1 with three loops of 2 seconds gives 7.
    // Endless tweens report infinity.
    double FullDuration() const {
        if (loops < 0) return std::numeric_limits<double>::infinity();
        return delay + LoopDuration() * loops;
    }

    // User callbacks run inside the world's guard, labelled with what was being called; an empty
    // function is skipped.
    void Call(const std::function<void()>& fn, const char* what) {
        if (fn) world->Guard(what, [&] { fn(); });
    }

    void ResolveWaiters() {
        // The list is moved out first, so code that reacts to a result may add new waiters without
        // disturbing this loop.
        auto list = std::move(waiters);
        waiters.clear();
        for (auto& w : list) w->TrySetResult();
    }

    // Only the first call has an effect. A silent kill skips OnKill but still resolves the
    // waiters, so awaiting code is not left hanging.
    void Kill(bool silent) {
        if (killed) return;
        killed = true;
        if (!silent) Call(onKill, "tween OnKill");
        ResolveWaiters();
    }

    // Back to the state before the first frame, start values applied.
    void Rewind() {
        // A tween that never started has read no start value, so there is nothing to put back.
        // started stays true: a replay keeps the first start value and does not call OnStart
        // again.
        if (started) {
            RewindChildren();
            ApplyAt(0, 0);
        }
        completed = false;
        completedLoops = 0;
        elapsed = 0;
    }

    // Moves the tween to the absolute time e, delay included. Since any callback may kill the
    // tween, killed is tested again after each one before more values are written.
    void Goto(double e) {
        if (killed || completed) return;
        elapsed = e;
        // The tolerance absorbs rounding in summed frame times, so a tween does not miss its start
        // by a frame.
        if (e < delay - 1e-9) return;
        if (!started) {
            started = true;
            Startup();
            Call(onStart, "tween OnStart");
            if (killed) return;
        }
        const double local = std::max(0.0, e - delay);
        const double d = LoopDuration();
        int loopIndex;
        double pos;
        bool finished = false;
        // A zero-length loop cannot be divided into positions. With finite loops the tween goes
        // straight to its last loop and finishes; with endless loops it stays at loop 0.
        if (d <= 0) {
            loopIndex = loops < 0 ? 0 : std::max(loops - 1, 0);
            pos = 0;
            finished = loops >= 0;
        } else if (loops >= 0 && local >= d * loops - 1e-9) {
            // The last loop is held at its end, pos = d, instead of wrapping to the start of a
            // loop that does not exist.
            loopIndex = std::max(loops - 1, 0);
            pos = d;
            finished = true;
        } else {
            // With d = 1 and local = 2.5 this gives loop 2 at position 0.5.
            loopIndex = static_cast<int>(std::floor(local / d + 1e-9));
            pos = std::max(0.0, local - loopIndex * d);
        }
        // A long frame may skip several loops. Each one is brought to its end and reported, so
        // OnStepComplete is not lost and a sequence plays out its children before they are rewound
        // for the next loop. The final loop is reported by Finish.
        while (completedLoops < loopIndex) {
            ApplyAt(d, completedLoops);
            ++completedLoops;
            Call(onStepComplete, "tween OnStepComplete");
            if (killed) return;
            if (loopType != LoopType::Incremental) RewindChildren();
        }
        ApplyAt(d <= 0 ? d : pos, loopIndex);
        Call(onUpdate, "tween OnUpdate");
        if (killed) return;
        if (finished) Finish();
    }

    // completed is set before the callbacks, so they see a finished tween, and Restart called from
    // one of them can clear it.
    void Finish() {
        completed = true;
        completedLoops = std::max(loops, 1);
        Call(onStepComplete, "tween OnStepComplete");
        Call(onComplete, "tween OnComplete");
        // A child must stay alive after finishing, because the sequence rewinds it for its next
        // loop.
        if (inSequence) return;
        if (autoKill) Kill(false);
        else ResolveWaiters();
    }

    // Finite tweens jump through Goto, so skipped loops and callbacks still run.
    void CompleteNow() {
        if (killed) return;
        if (!completed) {
            if (loops >= 0) {
                Goto(FullDuration());
            } else {
                // An endless tween has no final time, so it goes to the end of its current loop
                // instead. Startup must come first, or the start value would be missing.
                if (!started) {
                    started = true;
                    Startup();
                }
                ApplyAt(LoopDuration(), completedLoops);
                completed = true;
                Call(onComplete, "tween OnComplete");
            }
        }
        // Endless tweens are killed even with autoKill off. For others Finish may have killed the
        // tween already, hence the test.
        if (!killed && (autoKill || loops < 0)) Kill(false);
    }
};

// t may lie outside 0..1 and then extrapolates; the Back eases and incremental color loops depend
// on that.
template <class T>
T LerpValue(const T& a, const T& b, float t) {
    if constexpr (std::is_same_v<T, float>) return a + (b - a) * t;
    else if constexpr (std::is_same_v<T, Color>) return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    else return a + (b - a) * t;
}

template <class T>
struct ValueTween : TweenCore {
    std::function<T()> get;
    std::function<void(T)> set;
    T from{}, to{};
    bool hasFrom = false;
    double duration = 0;
    double LoopDuration() const override { return duration; }
    void Startup() override {
        // A start value given by the caller wins over the getter, which may then be empty.
        if (!hasFrom && get) from = get();
    }
    void ApplyAt(double pos, int loopIndex) override {
        // Zero duration counts as the end of the loop, so the tween jumps to its target.
        float t = duration > 0 ? static_cast<float>(pos / duration) : 1.0f;
        // Odd loops run backward. Time is mirrored before easing, so the way back retraces the
        // same curve.
        if (loopType == LoopType::Yoyo && (loopIndex % 2) == 1) t = 1 - t;
        const float e = EaseValue(ease, t, overshoot);
        T v = LerpValue(from, to, e);
        // Each finished loop shifts the range by one full change: from 0 to 10, loop 2 at half way
        // gives 5 + 20 = 25. Colors reach the same result by extrapolating with e + loopIndex.
        if (loopType == LoopType::Incremental && loopIndex > 0) {
            if constexpr (std::is_same_v<T, Color>) {
                v = LerpValue(from, to, e + static_cast<float>(loopIndex));
            } else {
                v = v + (to - from) * static_cast<float>(loopIndex);
            }
        }
        if (set) set(v);
    }
};

// Rotates from the rotation read at start. The Add modes treat toEuler as a change to apply; the
// others treat it as the end angles and interpolate per axis.
struct RotationTween : TweenCore {
    std::function<Quat()> get;
    std::function<void(Quat)> set;
    Quat fromQ;
    Vec3 fromEuler, toEuler;
    RotateMode mode = RotateMode::Fast;
    double duration = 0;
    double LoopDuration() const override { return duration; }
    void Startup() override {
        fromQ = get ? get() : Quat{};
        fromEuler = fromQ.EulerAngles();
        if (mode == RotateMode::Fast) {
            // Shortest way per axis.
            auto near = [](float from, float to) {
                // From 350 to 10 the difference is -340, which becomes 20, so the axis turns on to
                // 370 and not back through 340 degrees. fmod keeps the sign, so both sides need a
                // correction.
                float d = std::fmod(to - from, 360.0f);
                if (d > 180) d -= 360;
                if (d < -180) d += 360;
                return from + d;
            };
            toEuler = {near(fromEuler.x, toEuler.x), near(fromEuler.y, toEuler.y), near(fromEuler.z, toEuler.z)};
        }
    }
    void ApplyAt(double pos, int loopIndex) override {
        float t = duration > 0 ? static_cast<float>(pos / duration) : 1.0f;
        if (loopType == LoopType::Yoyo && (loopIndex % 2) == 1) t = 1 - t;
        float e = EaseValue(ease, t, overshoot);
        if (mode == RotateMode::LocalAxisAdd || mode == RotateMode::WorldAxisAdd) {
            // toEuler is the change; incremental loops add it once per finished loop.
            float amount = e;
            if (loopType == LoopType::Incremental) amount += static_cast<float>(loopIndex);
            const Quat change = Quat::Euler(toEuler * amount);
            // The order of the factors picks the axes: the change on the right turns about the
            // object's own axes, on the left about the outer ones.
            if (set) set(mode == RotateMode::LocalAxisAdd ? fromQ * change : change * fromQ);
            return;
        }
        Vec3 v = fromEuler + (toEuler - fromEuler) * e;
        if (loopType == LoopType::Incremental) v = v + (toEuler - fromEuler) * static_cast<float>(loopIndex);
        if (set) set(Quat::Euler(v));
    }
};

// Moves through offsets from the start value, one equal slice of the (eased) time each; the last
// offset is zero, so the tween ends where it began. Shakes and punches are such paths.
struct PathTween : TweenCore {
    std::function<Vec3()> get;
    std::function<void(Vec3)> set;
    std::function<std::vector<Vec3>()> makePath;
    std::vector<Vec3> offsets;
    Vec3 from;
    bool snapping = false;
    double duration = 0;
    double LoopDuration() const override { return duration; }
    // The path is built once, so later loops and restarts repeat the same offsets, even for a
    // random shake.
    void Startup() override {
        from = get ? get() : Vec3{};
        offsets = makePath ? makePath() : std::vector<Vec3>{};
    }
    void ApplyAt(double pos, int loopIndex) override {
        float t = duration > 0 ? static_cast<float>(pos / duration) : 1.0f;
        if (loopType == LoopType::Yoyo && (loopIndex % 2) == 1) t = 1 - t;
        Vec3 v = from;
        if (!offsets.empty()) {
            // With four offsets and an eased time of 0.6, x is 2.4: the value lies 40% of the way
            // from the second offset to the third. At the end x is 4, so the index is held at 3
            // and the fraction at 1, which lands on the last offset.
            const float x = Clamp01(EaseValue(ease, t, overshoot)) * static_cast<float>(offsets.size());
            const std::size_t i = std::min(static_cast<std::size_t>(x), offsets.size() - 1);
            const Vec3 prev = i == 0 ? Vec3{} : offsets[i - 1];
            const float frac = Clamp01(x - static_cast<float>(i));
            v = from + prev + (offsets[i] - prev) * frac;
        }
        // Rounds each axis to a whole number after the offset is added.
        if (snapping) v = {std::round(v.x), std::round(v.y), std::round(v.z)};
        if (set) set(v);
    }
};

// A tween of no length: Goto finishes it as soon as the delay has passed, so it acts as a timer
// whose work hangs on onComplete.
struct CallbackTween : TweenCore {
    std::function<void()> fn;
    double LoopDuration() const override { return 0; }
    void ApplyAt(double, int) override {}
};

// Plays child tweens and callbacks on one timeline. The sequence's own position is turned into a
// local time for each child.
struct SequenceCore : TweenCore {
    struct Entry {
        std::shared_ptr<TweenCore> tween;
        double start;
    };
    struct Callback {
        double time;
        std::function<void()> fn;
        bool fired = false;
    };
    std::vector<Entry> entries;
    std::vector<Callback> callbacks;
    double duration = 0;
    // Start of the most recently appended or inserted tween; Join places its tween here.
    double lastStart = 0;

    double LoopDuration() const override { return duration; }
    void ApplyAt(double pos, int) override {
        double t = pos;
        // An ease on the sequence bends its clock, so the children speed up and slow down with it.
        if (duration > 0 && ease != Ease::Linear) t = duration * EaseValue(ease, static_cast<float>(pos / duration), overshoot);
        // Children and callbacks in time order, so a callback sees the tweens before it finished.
        std::size_t ci = 0;
        // Callbacks can be added out of time order, so indices are sorted instead; the stable sort
        // keeps callbacks of equal time in the order they were added.
        std::vector<std::size_t> order(callbacks.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](auto a, auto b) { return callbacks[a].time < callbacks[b].time; });
        for (const Entry& e : entries) {
            while (ci < order.size() && callbacks[order[ci]].time < e.start) FireCallback(order[ci++], t);
            if (killed) return;
            const double ct = t - e.start;
            // Children that are not due yet or have finished are left alone, so a finished child
            // does not keep overwriting a value that a later one animates.
            if (ct < -1e-9 || e.tween->completed) continue;
            // The time is capped at the child's full length, so a long frame still ends it exactly
            // at its end.
            e.tween->Goto(std::min(ct, e.tween->FullDuration()));
            if (killed) return;
        }
        while (ci < order.size()) FireCallback(order[ci++], t);
    }
    void FireCallback(std::size_t i, double t) {
        Callback& c = callbacks[i];
        // Each callback fires once per pass until RewindChildren clears the flag. An earlier
        // callback may have killed the sequence, so that is tested too.
        if (c.fired || c.time > t + 1e-9 || killed) return;
        c.fired = true;
        Call(c.fn, "sequence callback");
    }
    void RewindChildren() override {
        // Goes backward so that, when several children animate the same value, the first one's
        // start value is written last and stands.
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) it->tween->Rewind();
        for (auto& c : callbacks) c.fired = false;
    }
    void Extend(double end) { duration = std::max(duration, end); }
};

}  // namespace detail

using detail::TweenCore;

// ---------------------------------------------------------------- Tween handle

bool Tween::IsActive() const { return core_ && !core_->killed; }
bool Tween::IsPlaying() const { return IsActive() && !core_->paused && !core_->completed; }
// Stays true after an automatic kill, because the handle keeps the core; IsActive is false by
// then.
bool Tween::IsComplete() const { return core_ && core_->completed; }

// Body shared by the setters: an empty or killed handle ignores the change, and the handle is
// returned for chaining.
#define ZORVA_TWEEN_SET(stmt) \
    if (core_ && !core_->killed) { stmt; } \
    return *this

// Unset is replaced by the manager's default at the time of the call; a later change of that
// default does not reach this tween.
Tween& Tween::SetEase(Ease ease, float overshoot) { ZORVA_TWEEN_SET(core_->ease = ease == Ease::Unset ? core_->manager->defaultEase : ease; core_->overshoot = overshoot); }
Tween& Tween::SetDelay(double s) { ZORVA_TWEEN_SET(core_->delay = s > 0 ? s : 0); }
// Any negative count becomes -1, endless; zero becomes 1.
Tween& Tween::SetLoops(int loops, LoopType type) { ZORVA_TWEEN_SET(core_->loops = loops < 0 ? -1 : std::max(loops, 1); core_->loopType = type); }
Tween& Tween::SetId(TweenKey id) { ZORVA_TWEEN_SET(core_->id = id); }
Tween& Tween::SetTarget(const Node& node, TweenKey key) {
    // The handle lets Update notice that the node is gone. Without a key of its own the node's
    // address serves as key, so Kill(&node) finds the tween.
    ZORVA_TWEEN_SET(core_->target = node.Handle(); core_->hasTarget = true; core_->targetKey = key ? key : &node);
}
Tween& Tween::SetUpdate(bool ignoreTimeScale) { ZORVA_TWEEN_SET(core_->ignoreTimeScale = ignoreTimeScale); }
Tween& Tween::SetUpdatePhase(TweenUpdatePhase p) { ZORVA_TWEEN_SET(core_->phase = p); }
Tween& Tween::SetAutoKill(bool a) { ZORVA_TWEEN_SET(core_->autoKill = a); }
// Negative scales become 0, so time stands still but does not run backward.
Tween& Tween::SetTimeScale(float s) { ZORVA_TWEEN_SET(core_->timeScale = s < 0 ? 0 : s); }
Tween& Tween::OnStart(std::function<void()> fn) { ZORVA_TWEEN_SET(core_->onStart = std::move(fn)); }
Tween& Tween::OnUpdate(std::function<void()> fn) { ZORVA_TWEEN_SET(core_->onUpdate = std::move(fn)); }
Tween& Tween::OnStepComplete(std::function<void()> fn) { ZORVA_TWEEN_SET(core_->onStepComplete = std::move(fn)); }
Tween& Tween::OnComplete(std::function<void()> fn) { ZORVA_TWEEN_SET(core_->onComplete = std::move(fn)); }
Tween& Tween::OnKill(std::function<void()> fn) { ZORVA_TWEEN_SET(core_->onKill = std::move(fn)); }
#undef ZORVA_TWEEN_SET

void Tween::Pause() {
    if (IsActive()) core_->paused = true;
}
void Tween::Play() {
    if (IsActive()) core_->paused = false;
}
// Works only while the tween is not killed, so replaying a finished one needs autoKill off. The
// delay is waited out again.
void Tween::Restart() {
    if (!IsActive()) return;
    core_->Rewind();
    core_->paused = false;
}
void Tween::Kill(bool complete) {
    if (!IsActive()) return;
    if (complete) core_->CompleteNow();
    else core_->Kill(false);
}
void Tween::Complete() {
    if (IsActive()) core_->CompleteNow();
}

TweenKey Tween::id() const { return core_ ? core_->id : nullptr; }
float Tween::timeScale() const { return core_ ? core_->timeScale : 1; }
// Without loops this is the length of one pass; with them an endless tween reports infinity. The
// delay is left out in both cases.
double Tween::Duration(bool includeLoops) const {
    if (!core_) return 0;
    return includeLoops ? core_->FullDuration() - core_->delay : core_->LoopDuration();
}
double Tween::Elapsed() const { return core_ ? std::max(0.0, core_->elapsed - core_->delay) : 0; }
int Tween::CompletedLoops() const { return core_ ? core_->completedLoops : 0; }

Core::Task<void> Tween::AwaitCompletion() const {
    // A dead tween, or a finished one that is kept alive, has no later event to wait for, so the
    // task is already complete.
    if (!IsActive() || (core_->completed && !core_->autoKill)) return Core::CompletedTask();
    auto tcs = std::make_shared<Core::TaskCompletionSource<void>>();
    core_->waiters.push_back(tcs);
    return tcs->TakeTask();
}

// ---------------------------------------------------------------- Sequence

namespace {
// The cast is unchecked: the core must be a SequenceCore, as NewSequence makes. Killed or empty
// handles give null, which the callers treat as nothing to do.
detail::SequenceCore* AsSequence(const std::shared_ptr<TweenCore>& c) {
    return c && !c->killed ? static_cast<detail::SequenceCore*>(c.get()) : nullptr;
}
// Takes a tween over from the manager. Killed, started or already adopted tweens and the sequence
// itself are refused, and the caller then leaves the sequence unchanged. The caller must store the
// core in entries at once, since Compact drops adopted tweens from the active list.
bool Adopt(detail::SequenceCore* seq, const Tween& t) {
    auto& child = t.core();
    if (!seq || !child || child->killed || child->inSequence || child.get() == seq || child->started) return false;
    child->inSequence = true;
    if (child->loops < 0) child->loops = 1;  // an endless child would make the sequence endless
    return true;
}
}  // namespace

// Starts the tween at the current end. Appending 1 s, joining 2 s and appending 1 s gives starts
// 0, 0 and 2 and a length of 3. The child's length is read here, so its delay and loops must be
// set before it is added.
Sequence& Sequence::Append(const Tween& t) {
    auto* s = AsSequence(core_);
    if (!Adopt(s, t)) return *this;
    s->lastStart = s->duration;
    s->entries.push_back({t.core(), s->duration});
    s->Extend(s->lastStart + t.core()->FullDuration());
    return *this;
}
Sequence& Sequence::Join(const Tween& t) {
    auto* s = AsSequence(core_);
    if (!Adopt(s, t)) return *this;
    s->entries.push_back({t.core(), s->lastStart});
    s->Extend(s->lastStart + t.core()->FullDuration());
    return *this;
}
Sequence& Sequence::Insert(double at, const Tween& t) {
    auto* s = AsSequence(core_);
    if (!Adopt(s, t)) return *this;
    at = std::max(0.0, at);
    // A Join after this lines up with the inserted tween.
    s->lastStart = at;
    s->entries.push_back({t.core(), at});
    s->Extend(at + t.core()->FullDuration());
    return *this;
}
Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    // Placed at the current end; neither the length nor the place for Join changes.
    if (auto* s = AsSequence(core_)) s->callbacks.push_back({s->duration, std::move(fn)});
    return *this;
}
Sequence& Sequence::InsertCallback(double at, std::function<void()> fn) {
    if (auto* s = AsSequence(core_)) {
        at = std::max(0.0, at);
        s->callbacks.push_back({at, std::move(fn)});
        s->Extend(at);
    }
    return *this;
}
Sequence& Sequence::AppendInterval(double seconds) {
    // Adds empty time at the end. lastStart is kept, so a following Join still goes beside the
    // last tween and not after the gap.
    if (auto* s = AsSequence(core_)) s->duration += std::max(0.0, seconds);
    return *this;
}
Sequence& Sequence::PrependInterval(double seconds) {
    auto* s = AsSequence(core_);
    if (!s || seconds <= 0) return *this;
    // Entries, callbacks, lastStart and length must all shift together, or later Joins and
    // callbacks would fall out of step.
    for (auto& e : s->entries) e.start += seconds;
    for (auto& c : s->callbacks) c.time += seconds;
    s->lastStart += seconds;
    s->duration += seconds;
    return *this;
}

// ---------------------------------------------------------------- manager

void TweenManager::SeedRandom(std::uint32_t seed) { world_.random().Seed(seed); }

TweenManager::~TweenManager() {
    // Silent, so no OnKill runs during teardown.
    for (auto& t : active_) t->Kill(true);
}

// Every new tween passes through here. Manager and world must be set before the core is used,
// since SetEase and Call rely on them.
Tween TweenManager::Add(std::shared_ptr<TweenCore> core) {
    core->manager = this;
    core->world = &world_;
    core->createdFrame = world_.clock().FrameCount();
    active_.push_back(core);
    return Tween(std::move(core));
}

namespace {
template <class T>
std::shared_ptr<TweenCore> MakeValue(std::function<T()> get, std::function<void(T)> set, T to, double duration, Ease ease) {
    auto c = std::make_shared<detail::ValueTween<T>>();
    c->get = std::move(get);
    c->set = std::move(set);
    c->to = to;
    // Negative and NaN durations fail the comparison and become 0.
    c->duration = duration > 0 ? duration : 0;
    c->ease = ease;
    return c;
}
}  // namespace

Tween TweenManager::To(std::function<float()> g, std::function<void(float)> s, float to, double d) { return Add(MakeValue(std::move(g), std::move(s), to, d, defaultEase)); }
Tween TweenManager::To(std::function<Vec2()> g, std::function<void(Vec2)> s, Vec2 to, double d) { return Add(MakeValue(std::move(g), std::move(s), to, d, defaultEase)); }
Tween TweenManager::To(std::function<Vec3()> g, std::function<void(Vec3)> s, Vec3 to, double d) { return Add(MakeValue(std::move(g), std::move(s), to, d, defaultEase)); }
Tween TweenManager::To(std::function<Color()> g, std::function<void(Color)> s, Color to, double d) { return Add(MakeValue(std::move(g), std::move(s), to, d, defaultEase)); }

Tween TweenManager::ToRotation(std::function<Quat()> get, std::function<void(Quat)> set, Vec3 toEuler, double duration,
                               RotateMode mode) {
    auto c = std::make_shared<detail::RotationTween>();
    c->get = std::move(get);
    c->set = std::move(set);
    c->toEuler = toEuler;
    c->mode = mode;
    c->duration = duration > 0 ? duration : 0;
    c->ease = defaultEase;
    return Add(c);
}

Tween TweenManager::VirtualFloat(float from, float to, double duration, std::function<void(float)> onUpdate) {
    auto c = std::make_shared<detail::ValueTween<float>>();
    c->from = from;
    // The start value is fixed by the caller, so no getter is needed.
    c->hasFrom = true;
    c->to = to;
    c->duration = duration > 0 ? duration : 0;
    c->set = std::move(onUpdate);
    c->ease = defaultEase;
    return Add(c);
}

Tween TweenManager::DelayedCall(double delay, std::function<void()> fn, bool ignoreTimeScale) {
    auto c = std::make_shared<detail::CallbackTween>();
    c->delay = delay > 0 ? delay : 0;
    // The function is stored as the completion callback: killing with complete runs it early, a
    // plain kill drops it, and OnComplete on the returned handle replaces it.
    c->onComplete = std::move(fn);
    c->ignoreTimeScale = ignoreTimeScale;
    c->ease = Ease::Linear;
    return Add(c);
}

namespace {
std::shared_ptr<detail::PathTween> NewPath(std::function<Vec3()> get, std::function<void(Vec3)> set, double duration,
                                           bool snapping, Ease ease) {
    auto c = std::make_shared<detail::PathTween>();
    c->get = std::move(get);
    c->set = std::move(set);
    c->duration = duration > 0 ? duration : 0;
    c->snapping = snapping;
    c->ease = ease;
    return c;
}
// Vibrato counts moves per second: 10 over 0.5 s gives 5. At least two moves leave one real offset
// before the closing zero and keep the later divisions by moves - 1 valid.
int PathMoves(int vibrato, double duration) { return std::max(2, static_cast<int>(std::max(0, vibrato) * duration)); }
}  // namespace

Tween TweenManager::Shake(std::function<Vec3()> get, std::function<void(Vec3)> set, double duration, Vec3 strength,
                          int vibrato, float randomness, bool snapping, bool fadeOut) {
    auto c = NewPath(std::move(get), std::move(set), duration, snapping, defaultEase);
    // The turn distribution needs a finite, ordered range, so odd input is brought into 0..180
    // first.
    randomness = std::clamp(std::isfinite(randomness) ? randomness : 0.0f, 0.0f, 180.0f);
    const int moves = PathMoves(vibrato, c->duration);
    // Random numbers are drawn when the tween starts, not when it is created, so the results
    // depend on the order in which tweens start.
    c->makePath = [this, strength, randomness, fadeOut, moves] {
        std::mt19937& rng = world_.random().engine();
        std::uniform_real_distribution<float> full(0, 360), turn(-randomness, randomness), unit(-1, 1);
        std::vector<Vec3> path;
        path.reserve(static_cast<std::size_t>(moves));
        float angle = full(rng);
        for (int i = 0; i + 1 < moves; ++i) {
            // Half a turn throws each offset to the opposite side; randomness then varies the
            // direction by up to that many degrees.
            if (i > 0) angle += 180 + (randomness > 0 ? turn(rng) : 0.0f);
            // With 5 moves the strengths are 1, 0.75, 0.5 and 0.25, followed by the closing zero.
            const float decay = fadeOut ? 1 - static_cast<float>(i) / static_cast<float>(moves - 1) : 1;
            const float rad = angle * kPi / 180;
            path.push_back(Vec3{std::cos(rad) * strength.x, std::sin(rad) * strength.y,
                                strength.z != 0 ? unit(rng) * strength.z : 0.0f} * decay);
        }
        path.push_back({});
        return path;
    };
    return Add(c);
}

Tween TweenManager::Punch(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 punch, double duration,
                          int vibrato, float elasticity, bool snapping) {
    auto c = NewPath(std::move(get), std::move(set), duration, snapping, defaultEase);
    // A non-finite elasticity counts as 1, a full swing back.
    elasticity = std::isfinite(elasticity) ? Clamp01(elasticity) : 1.0f;
    const int moves = PathMoves(vibrato, c->duration);
    c->makePath = [punch, elasticity, moves] {
        std::vector<Vec3> path;
        path.reserve(static_cast<std::size_t>(moves));
        for (int i = 0; i + 1 < moves; ++i) {
            // With 5 moves and elasticity 0.5 the factors are 1, -0.375, 0.5 and -0.125, then
            // zero. Elasticity 0 returns to the start without swinging past it.
            const float decay = static_cast<float>(moves - 1 - i) / static_cast<float>(moves - 1);
            path.push_back(punch * (decay * (i % 2 == 0 ? 1.0f : -elasticity)));
        }
        path.push_back({});
        return path;
    };
    return Add(c);
}

Sequence TweenManager::NewSequence() {
    auto c = std::make_shared<detail::SequenceCore>();
    // Linear instead of the default ease, so that children run at their own pace unless the caller
    // sets an ease.
    c->ease = Ease::Linear;
    Add(c);
    return Sequence(c);
}

namespace {
// A null key matches nothing, which keeps tweens without an id or target from being hit by
// accident.
bool Matches(const TweenCore& t, TweenKey key) { return key && !t.killed && !t.inSequence && (t.id == key || t.targetKey == key); }
}  // namespace

int TweenManager::Kill(TweenKey key, bool complete) {
    int n = 0;
    // Works on a copy because callbacks may add tweens to active_. Those new ones are not touched,
    // and tweens killed by an earlier callback fail the match and are not counted.
    auto list = active_;
    for (auto& t : list) {
        if (!Matches(*t, key)) continue;
        ++n;
        if (complete) t->CompleteNow();
        else t->Kill(false);
    }
    return n;
}

int TweenManager::Complete(TweenKey key) { return Kill(key, true); }

int TweenManager::KillAll(bool complete) {
    int n = 0;
    auto list = active_;
    for (auto& t : list) {
        if (t->killed || t->inSequence) continue;
        ++n;
        if (complete) t->CompleteNow();
        else t->Kill(false);
    }
    return n;
}

int TweenManager::KillTarget(const Node& node, bool complete) {
    int n = 0;
    const NodeHandle h = node.Handle();
    auto list = active_;
    for (auto& t : list) {
        // Compares the node handle, not the key, so tweens with a custom key are found as well.
        if (t->killed || t->inSequence || !t->hasTarget || !(t->target == h)) continue;
        ++n;
        if (complete) t->CompleteNow();
        else t->Kill(false);
    }
    return n;
}

void TweenManager::PauseAll() {
    for (auto& t : active_)
        if (!t->killed && !t->inSequence) t->paused = true;
}
void TweenManager::PlayAll() {
    for (auto& t : active_)
        if (!t->killed && !t->inSequence) t->paused = false;
}

// Returns just the tweens it paused, so the caller can resume these and leave alone those that
// were paused before.
std::vector<Tween> TweenManager::PausePlaying() {
    std::vector<Tween> paused;
    for (auto& t : active_)
        if (!t->killed && !t->inSequence && !t->paused && !t->completed) {
            t->paused = true;
            paused.emplace_back(t);
        }
    return paused;
}

bool TweenManager::IsTweening(TweenKey key) const {
    for (auto& t : active_)
        if (Matches(*t, key) && !t->paused && !t->completed) return true;
    return false;
}

// Counts finished tweens too if autoKill is off; TotalPlaying leaves them out.
int TweenManager::TotalActive() const {
    int n = 0;
    for (auto& t : active_) n += !t->killed && !t->inSequence;
    return n;
}
int TweenManager::TotalPlaying() const {
    int n = 0;
    for (auto& t : active_) n += !t->killed && !t->inSequence && !t->paused && !t->completed;
    return n;
}
int TweenManager::TotalPaused() const {
    int n = 0;
    for (auto& t : active_) n += !t->killed && !t->inSequence && t->paused;
    return n;
}

void TweenManager::Update(TweenUpdatePhase phase) {
    const auto& clock = world_.clock();
    const std::uint64_t frame = clock.FrameCount();
    const std::size_t count = active_.size();  // tweens made during the pass wait for the next frame
    for (std::size_t i = 0; i < count && i < active_.size(); ++i) {
        // A copy of the pointer keeps the tween alive and valid when a callback adds tweens and
        // the vector reallocates.
        std::shared_ptr<TweenCore> t = active_[i];
        if (t->killed || t->paused || t->inSequence || t->phase != phase || t->createdFrame == frame) continue;
        if (t->completed) continue;
        // Ended before the setter can run on a node that no longer exists; OnKill is not called.
        if (t->hasTarget && !t->target.Get()) {
            t->Kill(true);
            continue;
        }
        // Three factors scale the time: the clock's delta, the manager's scale and the tween's
        // own.
        const double dt = (t->ignoreTimeScale ? clock.UnscaledDeltaTime() : clock.DeltaTime()) * timeScale * t->timeScale;
        // A getter or setter that throws is logged and its tween ends there; the frame goes on.
        bool failed = true;
        world_.Guard("tween", [&] {
            t->Goto(t->elapsed + dt);
            // Reached only if Goto returned normally, so a throw inside the guard leaves failed
            // true.
            failed = false;
        });
        if (failed) t->Kill(true);
    }
    // Removal waits until the loop is over, since erasing during it would shift the indices.
    Compact();
}

void TweenManager::Compact() {
    // Adopted tweens live on through their sequence's entries.
    std::erase_if(active_, [](const std::shared_ptr<TweenCore>& t) { return t->killed || t->inSequence; });
}

}  // namespace Engine

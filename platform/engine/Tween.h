#pragma once
// Tweens and sequences on the frame clock. A tween animates a value through a getter and a
// setter; it captures its start value when it starts (after its delay). Killing stops a tween
// where it stands; completing jumps it to its end and runs its completion callback. A tween
// whose target node is destroyed is killed silently. Awaiting a tween ends when it completes or
// is killed, never with an error. The default ease is OutQuad. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "core/Task.h"
#include "engine/Math.h"
#include "engine/Node.h"

namespace Engine {

class World;

enum class Ease {
    Unset, Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InExpo, OutExpo, InOutExpo,
    InBack, OutBack, InOutBack,
};
// The eased fraction of t in [0, 1]; `overshoot` is the Back families' amplitude.
float EaseValue(Ease ease, float t, float overshoot = 1.70158f);

enum class LoopType { Restart, Yoyo, Incremental };
enum class TweenUpdatePhase { Normal, Late };
// Fast: the shortest way to the given angles; FastBeyond360: through the angles as given;
// LocalAxisAdd / WorldAxisAdd: the given angles are added to the start rotation about its own
// axes (after it) or about the parent's axes (before it).
enum class RotateMode { Fast, FastBeyond360, LocalAxisAdd, WorldAxisAdd };

// Tweens are matched for kill and complete by id or by target, both opaque addresses.
using TweenKey = const void*;

namespace detail {
struct TweenCore;
}

class Tween {
public:
    Tween() = default;
    explicit Tween(std::shared_ptr<detail::TweenCore> core) : core_(std::move(core)) {}

    bool IsValid() const { return core_ != nullptr; }
    bool IsActive() const;    // not killed
    bool IsPlaying() const;   // active and not paused
    bool IsComplete() const;

    Tween& SetEase(Ease ease, float overshoot = 1.70158f);
    Tween& SetDelay(double seconds);
    // -1: forever. Yoyo plays every other loop backwards; a sequence plays it as Restart.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& SetId(TweenKey id);
    // The node whose destruction kills the tween, and the key Kill(target) matches.
    Tween& SetTarget(const Node& node, TweenKey key = nullptr);
    Tween& SetUpdate(bool ignoreTimeScale);
    Tween& SetUpdatePhase(TweenUpdatePhase phase);
    Tween& SetAutoKill(bool autoKill);
    Tween& SetTimeScale(float scale);
    Tween& OnStart(std::function<void()> fn);
    Tween& OnUpdate(std::function<void()> fn);
    Tween& OnStepComplete(std::function<void()> fn);
    Tween& OnComplete(std::function<void()> fn);
    Tween& OnKill(std::function<void()> fn);

    void Pause();
    void Play();
    void Restart();
    void Kill(bool complete = false);
    void Complete();

    TweenKey id() const;
    float timeScale() const;
    double Duration(bool includeLoops = true) const;
    double Elapsed() const;  // since the end of the delay, all loops
    int CompletedLoops() const;

    // Ends when the tween completes or is killed (at once if it is already gone).
    Core::Task<void> AwaitCompletion() const;
    Core::Task<void> operator co_await() const { return AwaitCompletion(); }

    const std::shared_ptr<detail::TweenCore>& core() const { return core_; }

protected:
    std::shared_ptr<detail::TweenCore> core_;
};

class Sequence : public Tween {
public:
    Sequence() = default;
    explicit Sequence(std::shared_ptr<detail::TweenCore> core) : Tween(std::move(core)) {}
    Sequence& Append(const Tween& t);
    Sequence& Join(const Tween& t);  // at the start time of the last added tween
    Sequence& Insert(double atTime, const Tween& t);
    Sequence& AppendCallback(std::function<void()> fn);
    Sequence& InsertCallback(double atTime, std::function<void()> fn);
    Sequence& AppendInterval(double seconds);
    Sequence& PrependInterval(double seconds);
};

class TweenManager {
public:
    explicit TweenManager(World& world) : world_(world) {}
    ~TweenManager();

    Ease defaultEase = Ease::OutQuad;
    float timeScale = 1;

    Tween To(std::function<float()> get, std::function<void(float)> set, float to, double duration);
    Tween To(std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 to, double duration);
    Tween To(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 to, double duration);
    Tween To(std::function<Color()> get, std::function<void(Color)> set, Color to, double duration);
    // Rotation to (or, in the axis-add modes, by) Euler angles; see RotateMode.
    Tween ToRotation(std::function<Quat()> get, std::function<void(Quat)> set, Vec3 toEuler, double duration,
                     RotateMode mode);
    Tween VirtualFloat(float from, float to, double duration, std::function<void(float)> onUpdate);
    // A callback after a delay (unscaled by default, as the tweening library's delayed calls).
    Tween DelayedCall(double delay, std::function<void()> fn, bool ignoreTimeScale = true);
    Sequence NewSequence();
    // Shakes a value about its start value: vibrato moves a second, each turning about
    // 180 ± randomness degrees from the last, reaching `strength` on each axis (shrinking to
    // nothing with fadeOut), and back to the start value at the end. Snapping rounds to whole units.
    Tween Shake(std::function<Vec3()> get, std::function<void(Vec3)> set, double duration, Vec3 strength,
                int vibrato = 10, float randomness = 90, bool snapping = false, bool fadeOut = true);
    // Punches a value by `punch` and lets it spring back: vibrato swings a second, each smaller than
    // the last, going past the start value by `elasticity` (0..1) of a swing, ending at the start.
    Tween Punch(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 punch, double duration,
                int vibrato = 10, float elasticity = 1, bool snapping = false);
    // Seeds the world's random source, which shakes draw from (tests).
    void SeedRandom(std::uint32_t seed);

    // Kill or complete every tween whose id or target is `key`. Returns how many.
    int Kill(TweenKey key, bool complete = false);
    int Complete(TweenKey key);
    int KillAll(bool complete = false);
    // Kills the tweens targeting `node` (destroyed or not).
    int KillTarget(const Node& node, bool complete = false);
    void PauseAll();
    void PlayAll();
    // Pauses the tweens that are playing and returns them, so that exactly those play on later
    // (tweens paused before stay paused).
    std::vector<Tween> PausePlaying();
    bool IsTweening(TweenKey key) const;
    int TotalActive() const;
    int TotalPlaying() const;
    int TotalPaused() const;

    // Called by the frame loop.
    void Update(TweenUpdatePhase phase);

private:
    friend class Tween;
    friend class Sequence;
    Tween Add(std::shared_ptr<detail::TweenCore> core);
    void Compact();
    World& world_;
    std::vector<std::shared_ptr<detail::TweenCore>> active_;
    bool updating_ = false;
};

}  // namespace Engine

#pragma once
// Moves, narrows or widens a rectangle by the screen's horizontal safe-area insets while enabled,
// and undoes exactly what it did when it is disabled or the insets change. A shared orientation
// listener tells every transformer when the display turns, and each then re-applies itself once
// the engine reports the new safe area.
#include <atomic>
#include <climits>
#include <cstdint>
#include <functional>

#include "core/Event.h"
#include "core/Loop.h"
#include "engine/Canvas.h"
#include "engine/Component.h"
#include "engine/Routine.h"

namespace Velmo::Frontend {

enum class TransformMode : std::int32_t { Expand = 0, Contract = 1, Offset = 2, ExpandOffset = 3 };

// Display-rotation notifications. The platform's display listener may call OnDisplayChanged from
// its own thread; Changed is always raised on the main thread. On the desktop a window resize counts
// as a display change.
class OrientationListener {
public:
    static constexpr int DefaultDisplayId = 0;

    // The first subscriber starts listening, removing the last one stops it. Main thread.
    [[nodiscard]] static Core::Subscription SubscribeChanged(std::function<void()> handler);
    static bool IsListening();
    static int lastRotation();
    // From the display listener (any thread): changes of display 0 with a new rotation are posted
    // to the main thread as Changed.
    static void OnDisplayChanged(int displayId, int rotation);
    // The rotation the platform reports for display 0 when listening starts (tests set it).
    static std::function<int()> readRotation;
};

class SafeAreaTransformer : public Engine::Component {
public:
    bool applySafeArea = true;
    TransformMode transformMode = TransformMode::Contract;

    void Apply();
    void Revert();
    void ToggleSafeArea();
    void ActivateRecursively();
    void DeactivateRecursively();
    bool isApplied() const { return isApplied_; }
    float appliedLeft() const { return appliedLeft_; }
    float appliedRight() const { return appliedRight_; }

    // The two insets of `target` in canvas units.
    static void GetHorizontalUnsafe(const Engine::Node& target, float& left, float& right);
    // Narrows `view` by both insets and widens `background` by the same amounts.
    static void ScaleSafeArea(Engine::Node& view, Engine::Node& background);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void SyncAppliedState();
    void RecordDisplay();
    bool DisplayChanged() const;
    void ReapplyIfDisplayChanged();
    void OnOrientationChanged();
    Engine::Routine ReapplyRoutine();
    void ApplyMode(float direction);
    static void ApplyMode(Engine::Node& node, TransformMode mode, float left, float right, float direction);
    static void SetApplyRecursively(Engine::Node& node, bool apply);

    bool isApplied_ = false;
    float appliedLeft_ = 0, appliedRight_ = 0;
    Engine::Rect lastSafeArea_;
    Engine::ScreenOrientation lastOrientation_ = Engine::ScreenOrientation::Landscape;
    Engine::RoutineId reapply_ = 0;
    bool running_ = false;
    Core::Subscription changed_;
};

}  // namespace Velmo::Frontend

/*
 * Shifts or resizes a node to suit the screen's left and right insets, and redoes it when the
 * display changes. A process-wide listener, running only while it has subscribers, merges rotation
 * reports and screen resizes into one event. Each enabled transformer answers that event by
 * waiting a few frames for the new screen values, then reverting the old insets and applying the
 * new ones. The insets used are stored, so a revert undoes exactly what was applied.
 */
#include "ui/views/SafeAreaTransformer.h"

#include <algorithm>
#include <memory>
#include <mutex>

#include "engine/World.h"

namespace Velmo::Frontend {

// ---------------------------------------------------------------- orientation listener

namespace {
struct ListenerState {
    Core::Event<> changed;
    Core::Loop* mainLoop = nullptr;
    // Atomic, like listening, because the display thread uses both without taking loopMutex.
    std::atomic<int> lastRotation{INT_MIN};
    std::atomic<bool> listening{false};
    Core::Subscription resized;
    std::mutex loopMutex;  // the display thread reads mainLoop
};
ListenerState& Listener() {
    static ListenerState state;
    return state;
}

void StartListening() {
    ListenerState& s = Listener();
    {
        std::lock_guard lock(s.loopMutex);
        s.mainLoop = Core::Loop::CurrentOrNull();
    }
    // The starting rotation is stored so that a first report of the same value raises nothing;
    // without a reader it counts as 0.
    s.lastRotation = OrientationListener::readRotation ? OrientationListener::readRotation() : 0;
    if (Engine::World* world = Engine::World::CurrentOrNull())
        s.resized = world->screen().OnResized.Subscribe([](int, int) { Listener().changed.Raise(); });
    // Set last: display reports are ignored until the loop and the starting rotation are in place.
    s.listening = true;
}

void StopListening() {
    ListenerState& s = Listener();
    s.listening = false;
    s.resized.Unsubscribe();
    {
        std::lock_guard lock(s.loopMutex);
        // Cleared under the lock, so the display thread cannot post to the loop after this.
        s.mainLoop = nullptr;
    }
    s.lastRotation = INT_MIN;
}
}  // namespace

std::function<int()> OrientationListener::readRotation;

Core::Subscription OrientationListener::SubscribeChanged(std::function<void()> handler) {
    ListenerState& s = Listener();
    // The first subscriber starts the listener; the last one to leave stops it.
    if (!s.changed.HasSubscribers()) StartListening();
    auto inner = std::make_shared<Core::Subscription>(s.changed.Subscribe(std::move(handler)));
    return Core::Subscription([inner] {
        // Unsubscribe first, so that the test below counts only the remaining subscribers.
        inner->Unsubscribe();
        if (!Listener().changed.HasSubscribers()) StopListening();
    });
}

bool OrientationListener::IsListening() { return Listener().listening; }
int OrientationListener::lastRotation() { return Listener().lastRotation; }

void OrientationListener::OnDisplayChanged(int displayId, int rotation) {
    if (displayId != DefaultDisplayId) return;
    ListenerState& s = Listener();
    if (!s.listening) return;
    // The exchange stores and compares in one step: with 0 stored, reports of 1 and 1 post a
    // single event.
    if (s.lastRotation.exchange(rotation) == rotation) return;
    std::lock_guard lock(s.loopMutex);
    // Posted rather than raised here, so handlers run on the main loop and not on the display
    // thread.
    if (s.mainLoop) s.mainLoop->Post([] { Listener().changed.Raise(); });
}

// ---------------------------------------------------------------- transformer

void SafeAreaTransformer::GetHorizontalUnsafe(const Engine::Node& target, float& left, float& right) {
    Engine::World& world = target.world();
    const Engine::Rect safe = world.screen().safeArea();
    const float screenWidth = static_cast<float>(world.screen().width());
    float s = 1;
    if (auto* canvas = target.GetComponentInParent<Engine::Canvas>())
        if (Engine::Canvas* root = canvas->rootCanvas(); root && root->scaleFactor() > 0) s = root->scaleFactor();
    // Pixels become canvas units. On a 2400 wide screen with a safe area from 100, 2240 wide, and
    // a scale of 2, left is 50 and right is 60 / 2 = 30.
    left = std::max(safe.x, 0.0f) / s;
    right = std::max(screenWidth - (safe.x + safe.width), 0.0f) / s;
}

void SafeAreaTransformer::ScaleSafeArea(Engine::Node& view, Engine::Node& background) {
    float left = 0, right = 0;
    GetHorizontalUnsafe(view, left, right);
    ApplyMode(view, TransformMode::Contract, left, right, 1);
    // The background grows by what the view loses, so one lying inside the view keeps its full
    // width.
    ApplyMode(background, TransformMode::Contract, left, right, -1);
}

// Every change is proportional to d, so a call with -1 and the same insets undoes a call with 1.
// That holds only while the node's mode and pivot stay the same in between.
void SafeAreaTransformer::ApplyMode(Engine::Node& node, TransformMode mode, float left, float right, float d) {
    auto& rt = node.rect();
    switch (mode) {
        case TransformMode::Contract:
        case TransformMode::Expand: {
            const float dir = mode == TransformMode::Contract ? d : -d;
            const Engine::Vec2 size = rt.sizeDelta();
            rt.SetSizeDelta({size.x - (left + right) * dir, size.y});
            // Resizing works around the pivot, so a shift must follow to put both edges right.
            // With insets 50 and 30 and a centre pivot, the width drops by 80 and x moves by 10:
            // the left edge goes in 50, the right edge 30.
            ApplyMode(node, TransformMode::Offset, left, right, dir);
            break;
        }
        case TransformMode::Offset: {
            const float px = rt.pivot().x;
            const float dx = px > 0.5f ? -right * d : px < 0.5f ? left * d : (left - right) * d * 0.5f;
            const Engine::Vec2 p = rt.anchoredPosition();
            rt.SetAnchoredPosition({p.x + dx, p.y});
            break;
        }
        case TransformMode::ExpandOffset: {
            const float px = rt.pivot().x;
            // Moves the edge away from the pivot: the left one at pivot 1, the right one at pivot
            // 0, and both at exactly 0.5.
            if (px >= 0.5f) rt.SetOffsetMin({rt.offsetMin().x - right * d, rt.offsetMin().y});
            if (px <= 0.5f) rt.SetOffsetMax({rt.offsetMax().x + left * d, rt.offsetMax().y});
            break;
        }
    }
}

void SafeAreaTransformer::ApplyMode(float direction) { ApplyMode(node(), transformMode, appliedLeft_, appliedRight_, direction); }

void SafeAreaTransformer::Apply() {
    if (isApplied_) return;
    GetHorizontalUnsafe(node(), appliedLeft_, appliedRight_);
    ApplyMode(1);
    isApplied_ = true;
}

void SafeAreaTransformer::Revert() {
    if (!isApplied_) return;
    ApplyMode(-1);  // the stored insets, not the current ones
    appliedLeft_ = appliedRight_ = 0;
    isApplied_ = false;
}

void SafeAreaTransformer::SyncAppliedState() {
    // Both calls do nothing when the state already fits, so this may run after any change of
    // either flag.
    if (running_ && applySafeArea) Apply();
    else Revert();
}

void SafeAreaTransformer::ToggleSafeArea() {
    applySafeArea = !applySafeArea;
    SyncAppliedState();
}

void SafeAreaTransformer::SetApplyRecursively(Engine::Node& node, bool apply) {
    for (auto* t : node.GetComponentsInChildren<SafeAreaTransformer>(true)) {
        t->applySafeArea = apply;
        // While running_ is false this only keeps the flag; OnEnable applies it later.
        t->SyncAppliedState();
    }
}

void SafeAreaTransformer::ActivateRecursively() { SetApplyRecursively(node(), true); }
void SafeAreaTransformer::DeactivateRecursively() { SetApplyRecursively(node(), false); }

void SafeAreaTransformer::RecordDisplay() {
    lastSafeArea_ = world().screen().safeArea();
    lastOrientation_ = world().screen().orientation();
}

bool SafeAreaTransformer::DisplayChanged() const {
    auto& screen = const_cast<SafeAreaTransformer*>(this)->world().screen();
    return !(screen.safeArea() == lastSafeArea_) || screen.orientation() != lastOrientation_;
}

void SafeAreaTransformer::OnEnable() {
    running_ = true;
    Engine::Ref<SafeAreaTransformer> self(this);
    changed_ = OrientationListener::SubscribeChanged([self] {
        if (self) self->OnOrientationChanged();
    });
    // Recorded together with applying, so later comparisons are against the display these insets
    // came from.
    RecordDisplay();
    SyncAppliedState();
}

void SafeAreaTransformer::OnDisable() {
    running_ = false;
    changed_.Unsubscribe();
    if (reapply_) world().routines().Stop(reapply_);
    reapply_ = 0;
    // With running_ false this reverts, leaving a disabled node at its own layout.
    SyncAppliedState();
}

void SafeAreaTransformer::OnOrientationChanged() {
    if (!running_) return;
    // A new event restarts the wait, so at most one routine is pending.
    if (reapply_) world().routines().Stop(reapply_);
    reapply_ = Engine::StartRoutine(*this, ReapplyRoutine());
}

Engine::Routine SafeAreaTransformer::ReapplyRoutine() {
    for (int unchanged = 0;;) {
        co_await Engine::WaitFrame{};
        // The event can come before the screen reports its new values. The wait ends at the first
        // difference or on the eighth unchanged frame, when the call below finds nothing to do.
        if (DisplayChanged() || ++unchanged >= 8) break;
    }
    // Cleared before the routine ends, so nobody stops a finished routine by its old id.
    reapply_ = 0;
    ReapplyIfDisplayChanged();
}

void SafeAreaTransformer::ReapplyIfDisplayChanged() {
    if (!DisplayChanged()) return;
    RecordDisplay();
    if (!isApplied_) return;
    // Apply returns early while insets are applied, and the stored ones are needed to undo them,
    // so Revert comes first.
    Revert();
    Apply();
}

}  // namespace Velmo::Frontend

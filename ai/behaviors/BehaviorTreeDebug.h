/*
 * Declares the data and interfaces that join a tree walk to its observers. A traced run sends
 * BehaviorTreeDebugTrace records to a listener, and a controller receives the chosen action as a
 * shared BehaviorTreePendingAction that it can run, hold or use to rerun the whole event. Hooks
 * come from BehaviorTreeDebugOptions for one call or from the statics in BehaviorTreeDebug, and
 * the per-call ones win. Both kinds of hook are plain pointers without ownership, so they must
 * stay alive while installed or while a pending action refers to them.
 */
#pragma once
// Version identity of a loaded tree and the hooks that tree-authoring tools use to watch an
// evaluation (trace records) or hold its chosen action back (action controller). The game never
// installs either, so its evaluations take the plain path.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "ai/behaviors/TypeRegistry.h"
#include "core/Event.h"
#include "core/TimeUtil.h"

namespace Game::Libs::Behaviors {

// Declared here rather than included, because BehaviorTreeConfig.h itself reaches this header
// through BehaviorTree.h.
class BehaviorTreeConfig;

// Equality compares all fields, so the same bytes loaded through differently named configs count
// as different versions.
struct BehaviorTreeDebugVersionIdentity {
    std::string ConfigName;
    std::string ConfigGuid;
    std::string ActiveVersionId;
    std::string TreeAssetName;
    std::string TreeAssetGuid;
    std::string TreeBytesHash;

    bool IsEmpty() const;
    bool operator==(const BehaviorTreeDebugVersionIdentity&) const = default;
    std::int32_t GetHashCode() const;

    static BehaviorTreeDebugVersionIdentity Create(const BehaviorTreeConfig* config);
    // The same from bytes already read.
    static BehaviorTreeDebugVersionIdentity Create(const BehaviorTreeConfig* config,
                                                   std::span<const std::uint8_t> treeBytes);
    // Lowercase hex SHA-256 of the bytes; empty text for no bytes.
    static std::string HashBytes(std::span<const std::uint8_t> bytes);
};

// With a controller that runs actions at once, an action node reports ActionSelected,
// ActionInvoked, NodeExited. With one that holds them it reports ActionSelected, ActionPaused,
// NodeExited, and ActionInvoked follows if the action is executed later, possibly after
// EventEnded.
enum class BehaviorTreeDebugTraceKind {
    EventStarted = 0,
    EventMatched = 1,
    EventEnded = 2,
    NodeEntered = 3,
    ConditionEvaluated = 4,
    ActionSelected = 5,
    ActionPaused = 6,
    ActionInvoked = 7,
    NodeExited = 8,
};

enum class BehaviorTreeDebugNodeKind { Root = 0, Event = 1, Condition = 2, Action = 3, Other = 4 };

struct BehaviorTreeDebugTrace {
    std::int64_t RunId = 0;
    BehaviorTreeDebugTraceKind TraceKind = BehaviorTreeDebugTraceKind::EventStarted;
    BehaviorTreeDebugNodeKind NodeKind = BehaviorTreeDebugNodeKind::Other;
    // Child indexes joined by slashes, starting at the root: 0/2/1 is the second child of the
    // root's third child.
    std::string Path;
    std::string EventTypeName;
    std::string NodeTypeName;
    std::string ConditionName;
    std::string ExpectedValue;
    std::string ActualValue;
    // Set only in ConditionEvaluated records, so a failed condition differs from a record that has
    // no condition.
    std::optional<bool> ConditionResult;
    std::string ActionTypeName;
    BehaviorTreeDebugVersionIdentity VersionIdentity;
    Core::UtcTime UtcTimestamp;
    std::uint64_t Frame = 0;
};

class IBehaviorTreeDebugListener {
public:
    virtual ~IBehaviorTreeDebugListener() = default;
    virtual void OnBehaviorTreeTrace(const BehaviorTreeDebugTrace& trace) = 0;
};

// Can be used once, by Execute or RerunEvent, whichever comes first. InvalidateExecution blocks
// only Execute and cannot be undone.
class BehaviorTreePendingAction {
public:
    // Both callbacks are required; an empty one throws std::invalid_argument naming it.
    BehaviorTreePendingAction(std::int64_t runId, std::string path, std::string eventTypeName,
                              std::string actionTypeName, BehaviorTreeDebugVersionIdentity versionIdentity,
                              const IActionHandler* actionHandler, std::function<void()> execute,
                              std::function<void()> rerunEvent);

    std::int64_t RunId;
    std::string Path;
    std::string EventTypeName;
    std::string ActionTypeName;
    BehaviorTreeDebugVersionIdentity VersionIdentity;
    const IActionHandler* ActionHandler;

    bool Executed() const { return executed_; }
    bool CanExecute() const { return !executed_ && !executionInvalidated_; }
    bool CanRerunEvent() const { return !executed_; }
    bool Execute();
    bool RerunEvent();
    void InvalidateExecution() { executionInvalidated_ = true; }

private:
    std::function<void()> execute_;
    std::function<void()> rerunEvent_;
    bool executed_ = false;
    bool executionInvalidated_ = false;
};

class IBehaviorTreeDebugActionController {
public:
    virtual ~IBehaviorTreeDebugActionController() = default;
    virtual bool AutoExecuteActions() const = 0;
    virtual void SetAutoExecuteActions(bool value) = 0;
    virtual std::shared_ptr<BehaviorTreePendingAction> PendingAction() const = 0;
    virtual Core::Event<>& PendingActionChanged() = 0;
    // On false the traced walk reports the action as paused.
    virtual bool TryHandleAction(std::shared_ptr<BehaviorTreePendingAction> action) = 0;
    virtual bool ExecutePendingAction() = 0;
    virtual bool RerunPendingActionEvent() = 0;
    virtual void InvalidatePendingActionExecution() = 0;
    virtual void ClearPendingAction() = 0;
};

class BehaviorTreeDebugActionController : public IBehaviorTreeDebugActionController {
public:
    bool AutoExecuteActions() const override { return autoExecuteActions_; }
    void SetAutoExecuteActions(bool value) override;
    std::shared_ptr<BehaviorTreePendingAction> PendingAction() const override { return pending_; }
    Core::Event<>& PendingActionChanged() override { return pendingActionChanged_; }
    bool TryHandleAction(std::shared_ptr<BehaviorTreePendingAction> action) override;
    bool ExecutePendingAction() override;
    bool RerunPendingActionEvent() override;
    void InvalidatePendingActionExecution() override;
    void ClearPendingAction() override;

private:
    // On by default, so installing this controller holds nothing back until auto execution is
    // switched off.
    bool autoExecuteActions_ = true;
    // At most one action is held; null when there is none.
    std::shared_ptr<BehaviorTreePendingAction> pending_;
    Core::Event<> pendingActionChanged_;
};

// A null field falls back to the global hook, separately for each field.
struct BehaviorTreeDebugOptions {
    IBehaviorTreeDebugListener* Listener = nullptr;
    IBehaviorTreeDebugActionController* ActionController = nullptr;
};

// Process-wide hooks; main thread only.
class BehaviorTreeDebug {
public:
    static IBehaviorTreeDebugListener* GlobalListener;
    static IBehaviorTreeDebugActionController* GlobalActionController;
    static std::int64_t NextRunId();
    // Looks at the global listener only; a run given its own listener is traced even when this is
    // false.
    static bool IsEnabled() { return GlobalListener != nullptr; }
    static IBehaviorTreeDebugListener* ResolveListener(const BehaviorTreeDebugOptions* options);
    static IBehaviorTreeDebugActionController* ResolveActionController(const BehaviorTreeDebugOptions* options);
    static void ResetForTests();

private:
    // Holds the last id given out, so the first run gets 1, and 0 stays the mark of a default
    // trace.
    static std::int64_t nextRunId_;
};

}  // namespace Game::Libs::Behaviors

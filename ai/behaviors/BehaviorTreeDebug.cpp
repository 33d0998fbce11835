/*
 * Builds the version stamp of a tree, runs or holds the action a traced walk has chosen, and looks
 * up the per-call or global hooks. When a controller is set, the walk hands its action to
 * TryHandleAction, which runs it at once or stores it in the single pending slot for a later
 * execute, rerun or clear. Changes to that slot raise pendingActionChanged_ after the slot has its
 * new state.
 */
#include "ai/behaviors/BehaviorTreeDebug.h"

#include <stdexcept>

#include "ai/behaviors/BehaviorTreeConfig.h"
#include "core/Sha256.h"

namespace Game::Libs::Behaviors {

bool BehaviorTreeDebugVersionIdentity::IsEmpty() const {
    return ConfigName.empty() && ConfigGuid.empty() && ActiveVersionId.empty() && TreeAssetName.empty() &&
           TreeAssetGuid.empty() && TreeBytesHash.empty();
}

// Mixes the same six fields that equality compares, in unsigned arithmetic so that overflow wraps.
// std::hash may differ between library implementations, so keep the result out of saved data.
std::int32_t BehaviorTreeDebugVersionIdentity::GetHashCode() const {
    std::uint32_t hash = 17;
    for (const std::string* s :
         {&ConfigName, &ConfigGuid, &ActiveVersionId, &TreeAssetName, &TreeAssetGuid, &TreeBytesHash})
        hash = hash * 31u + static_cast<std::uint32_t>(std::hash<std::string>{}(*s));
    return static_cast<std::int32_t>(hash);
}

BehaviorTreeDebugVersionIdentity BehaviorTreeDebugVersionIdentity::Create(const BehaviorTreeConfig* config) {
    // Without an asset the empty span leads to an empty hash instead of a null dereference.
    if (!config || !config->ActiveTreeAsset()) return Create(config, {});
    return Create(config, config->ActiveTreeAsset()->Bytes());
}

BehaviorTreeDebugVersionIdentity BehaviorTreeDebugVersionIdentity::Create(const BehaviorTreeConfig* config,
                                                                          std::span<const std::uint8_t> treeBytes) {
    BehaviorTreeDebugVersionIdentity id;
    // Without a config the identity stays empty, even if bytes were given.
    if (!config) return id;
    id.ConfigName = config->Name();
    id.ActiveVersionId = config->ActiveVersionId();
    if (const auto& asset = config->ActiveTreeAsset()) id.TreeAssetName = asset->Name();
    id.TreeBytesHash = HashBytes(treeBytes);
    return id;
}

std::string BehaviorTreeDebugVersionIdentity::HashBytes(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return {};
    auto digest = Core::Sha256(bytes);
    return Core::ToHex(digest);
}

BehaviorTreePendingAction::BehaviorTreePendingAction(std::int64_t runId, std::string path, std::string eventTypeName,
                                                     std::string actionTypeName,
                                                     BehaviorTreeDebugVersionIdentity versionIdentity,
                                                     const IActionHandler* actionHandler,
                                                     std::function<void()> execute, std::function<void()> rerunEvent)
    : RunId(runId),
      Path(std::move(path)),
      EventTypeName(std::move(eventTypeName)),
      ActionTypeName(std::move(actionTypeName)),
      VersionIdentity(std::move(versionIdentity)),
      ActionHandler(actionHandler),
      execute_(std::move(execute)),
      rerunEvent_(std::move(rerunEvent)) {
    if (!execute_) throw std::invalid_argument("Value cannot be null. (Parameter 'execute')");
    if (!rerunEvent_) throw std::invalid_argument("Value cannot be null. (Parameter 'rerunEvent')");
}

bool BehaviorTreePendingAction::Execute() {
    if (!CanExecute()) return false;
    // Marked before the call, so a callback that re-enters Execute or RerunEvent is refused, and
    // an exception does not open the way to a second run.
    executed_ = true;
    execute_();
    return true;
}

bool BehaviorTreePendingAction::RerunEvent() {
    // Tests only executed_, so an invalidated action can still rerun its event. A rerun uses the
    // action up: Execute afterwards returns false.
    if (executed_) return false;
    executed_ = true;
    rerunEvent_();
    return true;
}

void BehaviorTreeDebugActionController::SetAutoExecuteActions(bool value) {
    autoExecuteActions_ = value;
    // Switching auto execution on drops a held action without running it.
    if (value) ClearPendingAction();
}

bool BehaviorTreeDebugActionController::TryHandleAction(std::shared_ptr<BehaviorTreePendingAction> action) {
    if (!action) return false;
    if (autoExecuteActions_) {
        action->Execute();
        return true;
    }
    // An action already held is replaced without being run.
    pending_ = std::move(action);
    pendingActionChanged_.Raise();
    return false;
}

bool BehaviorTreeDebugActionController::ExecutePendingAction() {
    if (!pending_) return false;
    // The slot is emptied first because the callback may start another run whose action lands in
    // it; clearing afterwards would lose that one. An invalidated action is dropped as well, with
    // false returned.
    auto action = std::move(pending_);
    pending_.reset();
    bool result = action->Execute();
    pendingActionChanged_.Raise();
    return result;
}

bool BehaviorTreeDebugActionController::RerunPendingActionEvent() {
    if (!pending_) return false;
    // With auto execution off, the rerun can put a new action in the slot, so the old one has to
    // leave before it starts.
    auto action = std::move(pending_);
    pending_.reset();
    bool result = action->RerunEvent();
    pendingActionChanged_.Raise();
    return result;
}

void BehaviorTreeDebugActionController::InvalidatePendingActionExecution() {
    if (!pending_) return;
    // The action stays in the slot, so RerunPendingActionEvent can still use it.
    pending_->InvalidateExecution();
    pendingActionChanged_.Raise();
}

void BehaviorTreeDebugActionController::ClearPendingAction() {
    if (!pending_) return;
    pending_.reset();
    pendingActionChanged_.Raise();
}

IBehaviorTreeDebugListener* BehaviorTreeDebug::GlobalListener = nullptr;
IBehaviorTreeDebugActionController* BehaviorTreeDebug::GlobalActionController = nullptr;
std::int64_t BehaviorTreeDebug::nextRunId_ = 0;

std::int64_t BehaviorTreeDebug::NextRunId() { return ++nextRunId_; }

IBehaviorTreeDebugListener* BehaviorTreeDebug::ResolveListener(const BehaviorTreeDebugOptions* options) {
    if (options && options->Listener) return options->Listener;
    return GlobalListener;
}

IBehaviorTreeDebugActionController* BehaviorTreeDebug::ResolveActionController(
    const BehaviorTreeDebugOptions* options) {
    if (options && options->ActionController) return options->ActionController;
    return GlobalActionController;
}

void BehaviorTreeDebug::ResetForTests() {
    GlobalListener = nullptr;
    GlobalActionController = nullptr;
    nextRunId_ = 0;
}

}  // namespace Game::Libs::Behaviors

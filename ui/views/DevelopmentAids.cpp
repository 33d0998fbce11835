/*
 * Tracks one environment badge through a static reference and turns the world's tween counts into
 * text lines. ShowOrHide creates, relabels or drops the badge, and a badge torn down some other
 * way clears the reference itself.
 */
#include "ui/views/DevelopmentAids.h"

#include "app/state/GameAssets.h"
#include "core/Format.h"
#include "core/Log.h"
#include "engine/World.h"

namespace Velmo::Frontend {

Engine::Ref<StagingIndicator> StagingIndicator::current_;

void StagingIndicator::ShowOrHide(API::Contracts::APIEnvironment currentEnv, Engine::Node& parent) {
    if (currentEnv == API::Contracts::APIEnvironment::Production) {
        if (StagingIndicator* badge = current_.Get()) badge->node().Destroy();
        current_ = {};
        return;
    }
    // An existing badge is only relabelled where it is; the parent passed in counts just when a
    // badge is created.
    if (!current_) {
        const auto& tmpl = GameAssets::Templates.Shared.StagingIndicator;
        if (!tmpl) {
            Core::Log::Warning("StagingIndicator: no badge template is registered");
            return;
        }
        current_ = Engine::Ref<StagingIndicator>(&tmpl.Instantiate(parent.world(), &parent));
    }
    if (Engine::TextLabel* label = current_->envLabel.Get()) label->SetText(Core::EnumNameOrNumber(currentEnv));
}

void StagingIndicator::OnTeardown() {
    // A badge that is no longer the current one must not clear the reference to its successor.
    if (current_.Get() == this) current_ = {};
}

std::vector<std::string> TweenDiagnostics::Lines() const {
    auto& tweens = world().tweens();
    return {Core::Format("RUNNING {0}", tweens.TotalPlaying()), Core::Format("PAUSED {0}", tweens.TotalPaused()),
            Core::Format("active {0}", tweens.TotalActive()), Core::Format("playing {0}", tweens.TotalPlaying())};
}

}  // namespace Velmo::Frontend

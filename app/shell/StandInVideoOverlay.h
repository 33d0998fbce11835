#pragma once
// What the player sees while the stand-in ads SDK plays its rewarded video: a full-window layer
// above every scene and popup with the advertised game's title and emblem, a countdown of the
// seconds left with a bar, and, once the video may be closed, a close button (closing before the
// end is the SDK's close-early outcome: no reward). It follows the SDK's own state every frame, so
// it shows in the frame the video was asked for and goes when the SDK closes the video.
#include <string>

#include "engine/Graphics.h"
#include "engine/Selectable.h"
#include "engine/World.h"
#include "services/ads/SimulatedAdsSdk.h"

namespace Velmo::Frontend {

class StandInVideoOverlay : public Engine::Component {
public:
    static constexpr int kSortingOrder = 30000;  // above every popup layer
    static constexpr double kClosableAfterSeconds = 2.0;

    // Builds the overlay under the root canvas, hidden until the SDK shows a video.
    static StandInVideoOverlay& Install(Engine::Node& rootCanvas, Services::SimulatedAdsSdk& sdk);

    Services::SimulatedAdsSdk* sdk = nullptr;
    Engine::NodeHandle layer;
    Engine::Ref<Engine::TextLabel> titleLabel, countdownLabel;
    Engine::Ref<Engine::Image> progressFill;
    Engine::Ref<Engine::Button> closeButton;

    bool IsShown() const;
    // The game the current video advertises (one of the maker's other games, a new one per video).
    const std::string& AdvertisedGame() const { return advertised_; }

    std::unique_ptr<Engine::Component> Clone() const override { return CloneAs(*this); }

protected:
    void OnUpdate() override;

private:
    void Show();
    void Refresh(const Services::SimulatedAdsSdk::Playback& playback);
    std::string advertised_;
    int videos_ = 0;
    int shownSeconds_ = -1;
};

}  // namespace Velmo::Frontend

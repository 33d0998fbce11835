#pragma once
// Reporting another player of an online match for one of the reasons the back end lists: the row of
// one table player with its reported mark, and the popup of reason buttons that sends the report.
#include <functional>
#include <optional>
#include <vector>

#include "api/contracts/SocialContracts.h"
#include "core/Event.h"
#include "rules/common/Player.h"
#include "ui/views/Popup.h"
#include "ui/views/TextControls.h"
#include "ui/widgets/Avatars.h"

namespace Velmo::Frontend {

class ReportPlayerButtonsPopup : public Popup {
public:
    static constexpr const char* kTemplate = "ReportPlayerButtonsPopup";
    static constexpr float kBelowAnchor = 200;

    Core::Event<> OnPlayerReported;
    Engine::Ref<Engine::Button> reportButton1, reportButton2, reportButton3;
    std::vector<Engine::Ref<Engine::TextLabel>> reportButtonText;
    Engine::NodeHandle root;
    API::Contracts::ReportUserRequest request;
    std::vector<API::Contracts::ReportReason> reasons;

    // Positions the popup below the anchor and labels one button per listed reason; buttons beyond
    // the list are hidden, and with no reason listed nothing can be sent.
    void Initialize(std::int32_t userId, std::int32_t matchId, Engine::Node* anchor);
    // Sends reason k - 1 of the list (k = 1..3); hides either way.
    Core::Task<void> Report(int k);
    bool IsSending() const { return sending_; }

    static void RegisterTemplate(Engine::World& world);

protected:
    void OnCreate() override;

private:
    std::vector<Engine::Button*> Buttons() const { return {reportButton1.Get(), reportButton2.Get(), reportButton3.Get()}; }
    bool sending_ = false;
};

class ReportPlayerPanel : public Element {
public:
    static constexpr const char* kTemplate = "ReportPlayerPanel";

    Engine::Ref<Engine::TextLabel> playerNameText;
    Engine::Ref<StaticAvatar> avatar;
    Engine::NodeHandle reportedImage;
    Engine::Ref<Engine::Button> reportPlayerButton;

    void Initialize(const Game::Common::Player& player, std::int32_t matchId, bool isReported);
    void OnReportPressed();
    bool IsReported() const;

protected:
    void OnCreate() override;
    void OnTeardown() override;

private:
    void MarkReported();
    const Game::Common::Player* player_ = nullptr;
    std::int32_t matchId_ = 0;
};

}  // namespace Velmo::Frontend

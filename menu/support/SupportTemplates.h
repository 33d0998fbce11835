#pragma once
// The templates of the support screens, registered with a world by name: the ticket list page and
// its two row kinds, the chat page and its popup, the message, image and thumbnail rows.
#include "app/state/GameAssets.h"
#include "engine/World.h"

namespace Velmo::Frontend::SupportTemplates {

constexpr const char* kTicketsView = "SupportTicketsView";
constexpr const char* kTicketCell = "TicketCell";
constexpr const char* kScreenshotTicketCell = "ScreenshotTicketCell";
constexpr const char* kChatView = "SupportChatView";
constexpr const char* kChatPopup = "SupportChatPopup";
constexpr const char* kChatCell = "SupportChatCell";
constexpr const char* kChatAttachmentCell = "SupportChatAttachmentCell";
constexpr const char* kAttachmentCell = "SupportAttachmentCell";

void Register(Engine::World& world);
// Names the list page and the chat popup in the asset groups (other entries are kept).
void Fill(TemplateAssetsConfig& templates);

}  // namespace Velmo::Frontend::SupportTemplates

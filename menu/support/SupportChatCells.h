#pragma once
// The rows of a support conversation: a message with the player's avatar or the agent icon, an
// image of the conversation (a tap opens it over the whole screen), and the thumbnail of an image
// attached to the message being written.
#include <functional>
#include <memory>

#include "engine/EventSystem.h"
#include "engine/Graphics.h"
#include "engine/ScrollRect.h"
#include "engine/Selectable.h"
#include "menu/support/Texture2DLoader.h"
#include "services/helpdesk/ZendeskRecords.h"
#include "ui/widgets/Avatars.h"
#include "ui/widgets/Timers.h"

namespace Velmo::Frontend {

class SupportChatCell : public Engine::Component {
public:
    static constexpr float MinHeight = 112;
    Engine::Ref<Engine::TextLabel> messageLabel;
    Engine::Ref<StaticAvatar> playerAvatar;
    Engine::Ref<Engine::Image> agentIcon;

    void SetChatComment(const Services::Comment& comment);

protected:
    void OnCreate() override;

private:
    Engine::HorizontalAlignment templateAlignment_ = Engine::HorizontalAlignment::Left;
};

class SupportChatAttachmentCell : public Engine::Component, public Engine::IPointerClickHandler {
public:
    static constexpr float MaxImageHeight = 360;
    static constexpr double ScrollDuration = 0.35;
    static constexpr double PreviewDuration = 0.35;
    static constexpr int PreviewSortingOrder = 32767;

    Engine::Ref<Engine::RawImage> image;
    Engine::Ref<LoadingSpinner> loadingSpinner;

    // Downloads the attachment (https, or http to this machine, within the image limits).
    void SetAttachment(const Services::CommentAttachment& attachment, Texture2DLoader& textureLoader,
                       Engine::ScrollRect& parentScrollRect);
    void SetAttachment(std::shared_ptr<Engine::Texture> texture, Engine::ScrollRect& parentScrollRect);
    void OnPointerClick(Engine::PointerEventData& e) override;

protected:
    void OnLateUpdate() override;

public:
    // The preview layer over `parent`: its own canvas in front of everything, a tap closes it.
    static Engine::Node& CreatePreviewRootObject(Engine::Node& parent);
    // The size an image of `texture` pixels is previewed at on a `screen` of that size: full height,
    // or full width when the full height would not fit.
    static Engine::Vec2 PreviewSize(Engine::Vec2 screen, Engine::Vec2 texture);

private:
    void OpenPreview();
};

class SupportAttachmentCell : public Engine::Component {
public:
    Engine::Ref<Engine::RawImage> image;
    Engine::Ref<Engine::Button> detachButton;

    void Initialize(std::shared_ptr<Engine::Texture> texture, std::function<void(SupportAttachmentCell&)> onDetach);
    std::shared_ptr<Engine::Texture> GetTexture() const { return image ? image->texture : nullptr; }
    void Cleanup();
};

}  // namespace Velmo::Frontend

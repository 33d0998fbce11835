/*
 * Fills the rows of a support conversation and sizes them to their content. A message row takes
 * its height from its text, while an image row checks its height each late update because its
 * picture may arrive after the row is shown. Tapping a loaded image builds a separate full-screen
 * layer that shares the row's texture and destroys itself on the next tap. Thumbnails are made for
 * reuse: Initialize sets one up and Cleanup releases its texture and listener.
 */
#include "menu/support/SupportChatCells.h"

#include <algorithm>

#include "app/state/AppState.h"
#include "engine/Canvas.h"
#include "engine/Layout.h"
#include "engine/TweenShortcuts.h"
#include "engine/World.h"
#include "menu/support/SupportPlayer.h"
#include "ui/text/LanguageExtensions.h"
#include "ui/views/Scene.h"
#include "ui/views/SceneState.h"
#include "ui/widgets/UIKit.h"

namespace Velmo::Frontend {

namespace {

// A vertical normalized position of 0 is the bottom end of the scroll range.
void ScrollToBottom(Engine::ScrollRect& scroll, double duration) {
    Engine::Tweens::VerticalNormalizedPos(scroll, 0, duration);
}

}  // namespace

// ---- message row

void SupportChatCell::OnCreate() {
    // Keeps the alignment the label was designed with, since SetChatComment overwrites it for
    // right-to-left text and needs the original for other text.
    if (messageLabel) templateAlignment_ = messageLabel->horizontalAlignment;
}

void SupportChatCell::SetChatComment(const Services::Comment& comment) {
    if (messageLabel) {
        LanguageExtensions::SetPreTranslatedText(*messageLabel, comment.Body);
        messageLabel->horizontalAlignment =
            messageLabel->rightToLeft ? Engine::HorizontalAlignment::Right : templateAlignment_;
    }
    // The height is read after the text is set, because it depends on that text. A text 50 high
    // gives 98 and is raised to 112; one 100 high gives 148.
    if (messageLabel)
        if (auto* element = node().GetComponent<Engine::LayoutElement>())
            element->SetPreferredHeight(std::max(MinHeight, messageLabel->preferredHeight() + 48));
    if (playerAvatar) playerAvatar->SetAvatar(SupportPlayer::OwnAvatar());
    // The author decides which of the two pictures is shown; the other is switched off, so a row
    // never shows both.
    const bool agent = SupportPlayer::IsAgent(comment.AuthorId);
    if (playerAvatar) playerAvatar->node().SetActive(!agent);
    if (agentIcon) agentIcon->node().SetActive(agent);
}

// ---- image row

void SupportChatAttachmentCell::SetAttachment(const Services::CommentAttachment& attachment, Texture2DLoader& textureLoader,
                                              Engine::ScrollRect& parentScrollRect) {
    node().SetActive(true);
    if (!image) return;
    Engine::Ref<SupportChatAttachmentCell> self(this);
    Engine::Ref<Texture2DLoader> loader(&textureLoader);
    Engine::Ref<Engine::ScrollRect> scroll(&parentScrollRect);
    // The download can finish after this call has returned and the row is gone, so the callback
    // holds its own copy of the address and checks each reference before use.
    const std::string url = attachment.FileUrl;
    RawImageExtensions::DownloadAndSetImage(*image, url, MaxImageHeight,
                                            [self, loader, scroll, url](std::shared_ptr<Engine::Texture> texture) {
                                                // Handing the texture to the loader comes before the
                                                // check on the row, so a texture that arrives after
                                                // the row was destroyed is still tracked.
                                                if (texture && loader) loader->TrackLoadedTexture(url, texture);
                                                if (!self) return;
                                                // The spinner also goes away when no texture came; a
                                                // tap on such a row is then ignored by
                                                // OnPointerClick.
                                                if (self->loadingSpinner) self->loadingSpinner->node().SetActive(false);
                                                if (scroll) ScrollToBottom(*scroll, ScrollDuration);
                                            });
}

void SupportChatAttachmentCell::SetAttachment(std::shared_ptr<Engine::Texture> texture, Engine::ScrollRect& parentScrollRect) {
    node().SetActive(true);
    if (image) RawImageExtensions::SetImage(*image, std::move(texture), MaxImageHeight, 0);
    if (loadingSpinner) loadingSpinner->node().SetActive(false);
    ScrollToBottom(parentScrollRect, ScrollDuration);
}

void SupportChatAttachmentCell::OnLateUpdate() {
    // The row is as high as its image (which grows when it arrives), or the spinner while it loads.
    auto* element = node().GetComponent<Engine::LayoutElement>();
    if (!element || !image) return;
    // An image 360 high gives a row of 380, and a row without a visible image stays at 100.
    const float height = image->node().activeSelf() && image->texture ? image->rectTransform().sizeDelta().y + 20 : 100;
    // The height is set only when it differs, so an unchanged row does not ask for a new layout
    // every frame.
    if (element->preferredHeight() != height) element->SetPreferredHeight(height);
}

void SupportChatAttachmentCell::OnPointerClick(Engine::PointerEventData&) {
    if (loadingSpinner && loadingSpinner->node().activeSelf()) return;
    if (!image || !image->texture || !image->node().activeSelf()) return;  // still loading, or the download failed
    OpenPreview();
}

Engine::Vec2 SupportChatAttachmentCell::PreviewSize(Engine::Vec2 screen, Engine::Vec2 texture) {
    // A texture without a usable size would divide by zero below, so the whole screen is returned
    // instead.
    if (texture.x <= 0 || texture.y <= 0) return screen;
    // On a 1000 by 2000 screen, a 200 by 800 texture needs a width of 500 at full height and is
    // shown at 500 by 2000. A 400 by 400 texture would need 2000, so it is shown at 1000 by 1000.
    const float widthAtFullHeight = screen.y / texture.y * texture.x;
    if (widthAtFullHeight <= screen.x) return {widthAtFullHeight, screen.y};
    return {screen.x, screen.x / texture.x * texture.y};
}

Engine::Node& SupportChatAttachmentCell::CreatePreviewRootObject(Engine::Node& parent) {
    Engine::World& w = parent.world();
    Engine::Node& layer = w.CreateNode("Preview", &parent);
    layer.rect().SetAnchors({0, 0}, {1, 1});
    layer.rect().SetSizeDelta({0, 0});
    layer.rect().SetAnchoredPosition({0, 0});
    auto& canvas = layer.AddComponent<Engine::Canvas>();
    canvas.overrideSorting = true;
    canvas.sortingOrder = PreviewSortingOrder;
    auto& backdrop = layer.AddComponent<Engine::Image>();
    backdrop.color = Engine::Color{0, 0, 0, 0};
    auto& button = layer.AddComponent<Engine::Button>();
    // Without a transition the button does not tint the backdrop, whose colour belongs to the fade
    // below.
    button.transition = Engine::Selectable::Transition::None;
    Engine::NodeHandle handle = layer.Handle();
    button.AddListener([handle] {
        if (Engine::Node* n = handle.Get()) {
            // The fade and the growth of the image both carry this layer as their id, so this
            // stops both before the nodes they change are destroyed.
            n->world().tweens().Kill(n);
            n->Destroy();
        }
    });
    Engine::Tweens::Fade(backdrop, 0.5f, PreviewDuration).SetId(&layer);
    return layer;
}

void SupportChatAttachmentCell::OpenPreview() {
    // The current scene is preferred as parent; without one, the canvas above this row is used.
    // With neither, no preview opens.
    SceneState* host = AppState::scene();
    Engine::Node* parent = host && host->currentScene() ? &host->currentScene()->node() : nullptr;
    if (!parent) {
        Engine::Canvas* root = node().GetComponentInParent<Engine::Canvas>();
        if (root) parent = &root->node();
    }
    if (!parent) return;
    Engine::Node& layer = CreatePreviewRootObject(*parent);
    Engine::Node& copy = world().CreateNode("Image", &layer);
    copy.rect().SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    // The copy starts at the size the image has in the row and grows from the centre to the
    // preview size.
    copy.rect().SetSizeDelta(image->rectTransform().size());
    auto& shown = copy.AddComponent<Engine::RawImage>();
    shown.texture = image->texture;
    // The copy lies over the backdrop, so it must let taps through to the button that closes the
    // layer.
    shown.raycastTarget = false;
    const Engine::Vec2 target = PreviewSize(parent->rect().size(), {static_cast<float>(image->texture->width),
                                                                     static_cast<float>(image->texture->height)});
    Engine::Tweens::SizeDelta(copy.rect(), target, PreviewDuration).SetEase(Engine::Ease::OutExpo).SetId(&layer);
}

// ---- thumbnail

void SupportAttachmentCell::Initialize(std::shared_ptr<Engine::Texture> texture,
                                       std::function<void(SupportAttachmentCell&)> onDetach) {
    if (detachButton) {
        // A reused cell may still have the listener of its last use, which would call the old
        // onDetach as well.
        detachButton->RemoveAllListeners();
        Engine::Ref<SupportAttachmentCell> self(this);
        detachButton->AddListener([self, onDetach = std::move(onDetach)] {
            if (self && onDetach) onDetach(*self);
        });
    }
    // The height stays fixed and the width follows the texture's proportions: at a height of 120,
    // a 300 by 200 texture gives a width of 180. The layout element gets the same width so that
    // the row of thumbnails makes room for it.
    const float height = rectTransform().sizeDelta().y;
    if (texture && texture->height > 0) {
        const float width = height * static_cast<float>(texture->width) / static_cast<float>(texture->height);
        rectTransform().SetSizeDelta({width, height});
        if (auto* element = node().GetComponent<Engine::LayoutElement>()) element->SetPreferredWidth(width);
    }
    if (image) image->texture = std::move(texture);
    node().SetActive(true);
}

// Drops this cell's share of the texture. Whoever still needs the image must take it with
// GetTexture first.
void SupportAttachmentCell::Cleanup() {
    if (image && image->texture) image->texture.reset();
    if (detachButton) detachButton->RemoveAllListeners();
}

}  // namespace Velmo::Frontend

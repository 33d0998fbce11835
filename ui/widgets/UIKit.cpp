/*
 * Builds the rich-text strings, image loads, tweens and asset bindings that screens share. Text
 * helpers nest: reward text is joined from coin, gem and item text, and coin and gem text end in
 * MakeGenericCurrencyAmount. A remote image passes through DownloadRoutine, then SetImage, then
 * FitSize, with fades on both sides of the swap. The item lookup, the HTTP service and the atlas
 * event are process-wide statics reached through functions that return references, so other code
 * installs or subscribes in place.
 */
#include "ui/widgets/UIKit.h"

#include <algorithm>
#include <cmath>

#include "app/state/GameAssets.h"
#include "core/Format.h"
#include "core/Log.h"
#include "engine/Routine.h"
#include "engine/TweenShortcuts.h"
#include "engine/World.h"
#include "media/Sprites.h"
#include "ui/text/LanguageExtensions.h"
#include "ui/views/TextControls.h"

namespace Velmo::Frontend {

using API::Contracts::CurrencyAmount;

// ---- rich text

std::string TextUtility::MakeGenericCurrencyAmount(const std::string& text, const std::string& currencySpriteName, bool flip,
                                                   std::optional<float> spriteSize) {
    // With "50" and "Coin" the result is "<sprite name=Coin>50", or "50 <sprite name=Coin>" when
    // flipped.
    if (!spriteSize)
        return flip ? Core::Format("{1} <sprite name={0}>", currencySpriteName, text)
                    : Core::Format("<sprite name={0}>{1}", currencySpriteName, text);
    // The size tag closes straight after the sprite, so the amount keeps the label's own text
    // size.
    const std::string size = Core::FormatValue(Core::FormatArg(static_cast<double>(*spriteSize)), "");
    return flip ? Core::Format("{1}<size={2}><sprite name={0}></size>", currencySpriteName, text, size)
                : Core::Format("<size={2}><sprite name={0}></size>{1}", currencySpriteName, text, size);
}

std::string TextUtility::MakeCoinText(int coinAmount, bool flip, bool includeAmountText, std::optional<float> spriteSize) {
    // With the amount left out, flip and spriteSize have no effect.
    if (!includeAmountText) return "<sprite name=Coin>";
    return MakeGenericCurrencyAmount(std::to_string(coinAmount), "Coin", flip, spriteSize);
}

std::string TextUtility::MakeGemText(int gemAmount, bool flip, bool includeAmountText, std::optional<float> spriteSize) {
    if (!includeAmountText) return "<sprite name=Gem>";
    return MakeGenericCurrencyAmount(std::to_string(gemAmount), "Gem", flip, spriteSize);
}

std::string TextUtility::MakeCurrencyText(const CurrencyAmount& currencyValue, bool flip, bool includeAmountText,
                                          std::optional<float> spriteSize) {
    // Shows one currency only, and gems win: 500 coins with 3 gems reads as 3 gems. An amount with
    // neither shows 0 coins.
    if (currencyValue.gems > 0) return MakeGemText(currencyValue.gems, flip, includeAmountText, spriteSize);
    return MakeCoinText(currencyValue.coins, flip, includeAmountText, spriteSize);
}

std::string TextUtility::MakeGameItemText(const API::Contracts::VirtualGameItem& gameItem, bool includeName) {
    const std::string kind = Core::EnumNameOrNumber(gameItem.type);
    const std::string tag = "<Sprite name=Item-" + kind + ">";
    if (!includeName) return tag;
    // Escaping comes after the translation, so brackets in the translated text are covered too.
    return tag + " " + EscapeRichText(LanguageExtensions::GetTranslationText(gameItem.name));
}

std::string TextUtility::MakeRewardText(const API::Contracts::Reward& reward, bool flip, bool includeAmountText,
                                        const std::string& separator) {
    std::vector<std::string> parts;
    // A missing currency counts as zero. Unlike MakeCurrencyText, this lists coins and gems side
    // by side when both are present.
    const CurrencyAmount currency = reward.currency.value_or(CurrencyAmount{});
    if (currency.coins > 0) parts.push_back(MakeCoinText(currency.coins, flip, includeAmountText));
    if (currency.gems > 0) parts.push_back(MakeGemText(currency.gems, flip, includeAmountText));
    // The item is left out quietly when no lookup is installed or the id is not found. For items,
    // includeAmountText decides whether the name is shown.
    if (reward.gameItemId)
        if (auto& lookup = GameItemLookup())
            if (auto item = lookup(*reward.gameItemId)) parts.push_back(MakeGameItemText(*item, includeAmountText));
    std::string out;
    // The separator goes only between parts: 100 coins and 5 gems give "<sprite name=Coin>100
    // <sprite name=Gem>5", and an empty reward gives an empty string.
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += separator;
        out += parts[i];
    }
    return out;
}

std::string TextUtility::EscapeRichText(std::string_view text) {
    // A zero-width space after '<' keeps the bracket visible but stops it naming a tag.
    std::string out;
    out.reserve(text.size());
    // Going byte by byte is fine for UTF-8, since the byte of '<' never occurs inside a longer
    // character. Each '<' adds three bytes, so "<b>" grows from 3 to 6.
    for (char c : text) {
        out += c;
        if (c == '<') out += "\xE2\x80\x8B";
    }
    return out;
}

std::function<std::optional<API::Contracts::VirtualGameItem>(std::int32_t)>& TextUtility::GameItemLookup() {
    // Empty until someone assigns to the returned reference, so callers must test it before
    // calling.
    static std::function<std::optional<API::Contracts::VirtualGameItem>(std::int32_t)> lookup;
    return lookup;
}

// ---- names and prices

std::string FrontendExtensions::GetFriendlyUsername(const API::Contracts::PublicUserProfile& profile) {
    // A guest with id 42 is shown as "Guest-42" even if a username is set. Other users without a
    // username give an empty string.
    if (profile.userType == API::Contracts::UserType::Guest) return Core::Format("Guest-{0}", profile.userId);
    return profile.username.value_or(std::string());
}

void FrontendExtensions::SetCurrencyValue(TextButton& button, const CurrencyAmount& currencyValue) {
    // Gems take precedence, as in MakeCurrencyText. Both branches set text and sprite, so a reused
    // button keeps nothing of its former price.
    if (currencyValue.gems > 0) {
        button.SetText(std::to_string(currencyValue.gems));
        button.SetSprite(GameAssets::StaticAssets.gemSprite);
    } else {
        button.SetText(std::to_string(currencyValue.coins));
        button.SetSprite(GameAssets::StaticAssets.coinSprite);
    }
}

// ---- images

Io::HttpService*& RawImageExtensions::Http() {
    // A plain pointer that owns nothing: the installed service must outlive the downloads that use
    // it. While it is null, DownloadRoutine uses the shared libcurl service.
    static Io::HttpService* http = nullptr;
    return http;
}

bool RawImageExtensions::IsAllowedImageUrl(std::string_view url) {
    // https anywhere; plain http only to this machine (the loopback peers).
    return Io::CheckUrlAllowed(url).empty();
}

// Only shrinks, never enlarges, and keeps the proportions. A 1000 x 800 texture with a height cap
// of 400 and a parent width of 370 first becomes 500 x 400, then 300 x 240 to meet the limit of
// 370 - 70.
Engine::Vec2 RawImageExtensions::FitSize(Engine::Vec2 texture, float maxAttachmentHeight, float parentWidth) {
    float w = texture.x, h = texture.y;
    if (h > maxAttachmentHeight && h > 0) {
        // The width must be scaled first, while h still holds the old height.
        w = w * maxAttachmentHeight / h;
        h = maxAttachmentHeight;
    }
    const float limit = parentWidth - 70;
    if (w > limit && w > 0) {
        h = h * limit / w;
        w = limit;
    }
    return {w, h};
}

namespace {
Engine::Tween FadeRaw(Engine::RawImage& image, float to, double duration) { return Engine::Tweens::Fade(image, to, duration); }

Engine::Routine DownloadRoutine(Engine::RawImage* target, std::string url, float maxAttachmentHeight,
                                std::function<void(std::shared_ptr<Engine::Texture>)> onFinished) {
    // The raw pointer is used only up to the first wait. The image may be destroyed while the
    // routine is suspended, so later steps go through this Ref. The url is a by-value parameter so
    // that it lives in the coroutine's own frame.
    Engine::Ref<Engine::RawImage> image(target);
    const double start = target->world().clock().Time();
    target->rectTransform().SetPivot({0.5f, 0.5f});
    std::shared_ptr<Engine::Texture> texture;
    // A refused address leaves texture null and then takes the same path as a failed download.
    if (RawImageExtensions::IsAllowedImageUrl(url)) {
        Io::HttpService* http = RawImageExtensions::Http();
        Core::Task<std::shared_ptr<Engine::Texture>> request =
            Media::DownloadTextureAsync(http ? *http : Io::CurlHttpService::Shared(), url, Io::ImageLimits{});
        // A named awaiter: g++ 12 may destroy a brace-initialised temporary one twice.
        Engine::WaitUntil done{[&request] { return request.IsCompleted() || request.IsFaulted() || request.IsCanceled(); }};
        co_await std::move(done);
        // Get is called only on a completed request; a faulted or cancelled one leaves texture
        // null.
        if (request.IsCompleted()) texture = request.Get();
    }
    // Needed after each wait. If the image is gone the routine ends here, and onFinished is not
    // called.
    if (!image) co_return;
    FadeRaw(*image, 0.0f, RawImageExtensions::FadeDuration);
    // Waits exactly as long as the fade-out, so the old picture is invisible before it is
    // replaced.
    co_await Engine::WaitSeconds{RawImageExtensions::FadeDuration};
    if (!image) co_return;
    if (texture) {
        RawImageExtensions::SetImage(*image, texture, maxAttachmentHeight, start);
        image->node().SetActive(true);
    } else {
        Core::Log::Info("Failed to download image at '" + url + "'");
        // On failure the node is switched off, and a later successful download switches it on
        // again.
        image->node().SetActive(false);
    }
    if (onFinished) onFinished(texture);
}
}  // namespace

void RawImageExtensions::DownloadAndSetImage(Engine::RawImage& targetRenderer, std::string fileUrl, float maxAttachmentHeight,
                                             std::function<void(std::shared_ptr<Engine::Texture>)> onFinished) {
    Engine::StartRoutine(targetRenderer, DownloadRoutine(&targetRenderer, std::move(fileUrl), maxAttachmentHeight, std::move(onFinished)));
}

void RawImageExtensions::SetImage(Engine::RawImage& targetRenderer, std::shared_ptr<Engine::Texture> tex,
                                  float maxAttachmentHeight, double startDownloadTime) {
    if (!tex) return;
    Engine::Node* parent = targetRenderer.node().parent();
    // Without a parent, 70 is added so that FitSize takes it off again: an image 300 wide passes
    // 370 and is limited to its own 300.
    const float parentWidth = parent ? parent->rect().size().x : targetRenderer.rectTransform().size().x + 70;
    const Engine::Vec2 size = FitSize({static_cast<float>(tex->width), static_cast<float>(tex->height)}, maxAttachmentHeight, parentWidth);
    Engine::RectTransform& rt = targetRenderer.rectTransform();
    // An image that arrives within 0.1 s takes its size at once; a slower one glides to it over
    // 0.3 s.
    if (targetRenderer.world().clock().Time() - startDownloadTime < 0.1) rt.SetSizeDelta(size);
    else Engine::Tweens::SizeDelta(rt, size, 0.3);
    // The delay equals the length of the size tween, so the picture fades in once the resize is
    // over.
    FadeRaw(targetRenderer, 1.0f, 0.2).SetDelay(0.3);
    targetRenderer.texture = std::move(tex);
    targetRenderer.SetLayoutDirty();
}

// ---- tweens and vectors

Engine::Tween TweenExtensions::TweenColor(Engine::Image& image, Engine::Color color, double duration) {
    // Removes the tween tagged by an earlier call, so two colour changes never pull at the same
    // image.
    image.world().tweens().Kill(&image);
    return Engine::Tweens::Color(image, color, duration).SetId(&image);
}

// The current position is where the motion ends: at y = 100 with an offset of 20 the group jumps
// to 80 and rises to 100. Call it with the group at rest, since a position in mid-motion would
// become the new end. Alpha starts from its present value, so set it to 0 first for a full fade.
Engine::Sequence TweenExtensions::DOFadeInAndMoveUp(Engine::CanvasGroup& canvasGroup, float yOffset, double duration) {
    Engine::RectTransform& rt = canvasGroup.rectTransform();
    const float y = rt.anchoredPosition().y;
    rt.SetAnchoredPosition({rt.anchoredPosition().x, y - yOffset});
    Engine::Sequence s = canvasGroup.world().tweens().NewSequence();
    // Both tweens are inserted at time 0, so they run together.
    s.Insert(0, Engine::Tweens::Fade(canvasGroup, 1.0f, duration));
    s.Insert(0, Engine::Tweens::AnchorPosY(rt, y, duration));
    return s;
}

Engine::Sequence TweenExtensions::DOFadeOutAndMoveUp(Engine::CanvasGroup& canvasGroup, float yOffset, double duration) {
    Engine::RectTransform& rt = canvasGroup.rectTransform();
    Engine::Sequence s = canvasGroup.world().tweens().NewSequence();
    s.Insert(0, Engine::Tweens::Fade(canvasGroup, 0.0f, duration));
    // The group stays at the raised position afterwards, so put it back before showing it again.
    s.Insert(0, Engine::Tweens::AnchorPosY(rt, rt.anchoredPosition().y + yOffset, duration));
    return s;
}

// The angle is in degrees, and with y pointing up a positive one turns counter-clockwise: (1, 0)
// around (0, 0) by 90 gives (0, 1).
Engine::Vec2 VectorExtensions::RotateAroundPoint(Engine::Vec2 point, Engine::Vec2 rotationPoint, float angle) {
    const float radians = angle * 0.017453292f;
    const float c = std::cos(radians), s = std::sin(radians);
    const Engine::Vec2 d{point.x - rotationPoint.x, point.y - rotationPoint.y};
    return {rotationPoint.x + d.x * c - d.y * s, rotationPoint.y + d.x * s + d.y * c};
}

// ---- atlases and game images

Core::Event<const std::string&, const AtlasManager::AtlasCallback&>& AtlasManager::atlasRequested() {
    // One event for the whole process, shared by every AtlasManager.
    static Core::Event<const std::string&, const AtlasCallback&> requested;
    return requested;
}

void AtlasManager::OnStart() {
    subscription_ = atlasRequested().Subscribe([this](const std::string& name, const AtlasCallback& callback) {
        // Empty entries are skipped and the search stops at the first match. If no name matches,
        // this manager stays silent and the callback is not called.
        for (const auto& atlas : atlases)
            if (atlas && atlas->name == name) {
                if (callback) callback(atlas);
                return;
            }
    });
}

// The handler captures this and the static event outlives the component, so the subscription must
// end here.
void AtlasManager::OnTeardown() { subscription_.Unsubscribe(); }

void GameBackgroundImage::OnCreate() {
    Element::OnCreate();
    const auto& sprite = GameAssets::GameSpecificAssets.gameBackground;
    // Without a game background, the image and the fitter keep the values they were set up with.
    if (!sprite) return;
    if (Engine::Image* img = image.Get()) img->SetSprite(sprite);
    if (Engine::AspectRatioFitter* fitter = aspectRatioFitter.Get()) {
        const Engine::Vec2 size = sprite->size();
        // Guards the division: 1920 x 1080 gives about 1.78, while a sprite of zero height leaves
        // the ratio as it was.
        if (size.y > 0) {
            fitter->aspectRatio = size.x / size.y;
            fitter->SetDirty();
        }
    }
}

void GameLogoImage::SetLogoImage() {
    Engine::Image* img = image.Get();
    if (!img) return;
    switch (logoType) {
        case LogoType::Simple: img->SetSprite(GameAssets::GameSpecificAssets.gameLogo); break;
        case LogoType::Hand: img->SetSprite(GameAssets::GameSpecificAssets.gameLogoHand); break;
        // A value outside the enum clears the image instead of leaving an earlier logo in place.
        default: img->SetSprite(nullptr); break;
    }
}

}  // namespace Velmo::Frontend

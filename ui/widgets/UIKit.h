#pragma once
// Utilities many screens share: rich-text prices, rewards and items, user display names, remote
// images in a raw image, tween, colour and vector shortcuts, the small part containers of view
// templates, late-bound sprite atlases and the game's own background and logo images.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "api/contracts/Currency.h"
#include "api/contracts/ProfileContracts.h"
#include "engine/Canvas.h"
#include "engine/Graphics.h"
#include "engine/Layout.h"
#include "engine/Selectable.h"
#include "engine/Tween.h"
#include "io/Http.h"
#include "ui/views/Element.h"

namespace Velmo::Frontend {

class TextButton;
class ButtonEx;

struct TextUtility {
    static std::string MakeCoinText(int coinAmount, bool flip = false, bool includeAmountText = true,
                                    std::optional<float> spriteSize = std::nullopt);
    static std::string MakeGemText(int gemAmount, bool flip = false, bool includeAmountText = true,
                                   std::optional<float> spriteSize = std::nullopt);
    static std::string MakeCurrencyText(const API::Contracts::CurrencyAmount& currencyValue, bool flip = false,
                                        bool includeAmountText = true, std::optional<float> spriteSize = std::nullopt);
    static std::string MakeGenericCurrencyAmount(const std::string& text, const std::string& currencySpriteName,
                                                 bool flip = false, std::optional<float> spriteSize = std::nullopt);
    // The item's name is the server's text: it is escaped before it meets our markup.
    static std::string MakeGameItemText(const API::Contracts::VirtualGameItem& gameItem, bool includeName);
    static std::string MakeRewardText(const API::Contracts::Reward& reward, bool flip = false, bool includeAmountText = true,
                                      const std::string& separator = " ");
    // Makes untrusted text inert inside rich text: no '<' of it can open a tag.
    static std::string EscapeRichText(std::string_view text);

    // The catalogue item with an id (the cosmetic-item catalogue installs its lookup here).
    static std::function<std::optional<API::Contracts::VirtualGameItem>(std::int32_t)>& GameItemLookup();
};

struct FrontendExtensions {
    static std::string GetFriendlyUsername(const API::Contracts::PublicUserProfile& profile);
    // A seated user's profile (anything with friendlyUserName()).
    template <class P>
        requires requires(const P& p) { p.friendlyUserName(); }
    static std::string GetFriendlyUsername(const P& profile) {
        return profile.friendlyUserName();
    }
    static void SetCurrencyValue(TextButton& button, const API::Contracts::CurrencyAmount& currencyValue);
};

struct RawImageExtensions {
    static constexpr double FadeDuration = 0.2;
    // Downloads an https image (http only to this machine; within the image limits and time) into the raw image, hosted by the raw image;
    // onFinished gets the texture or none.
    static void DownloadAndSetImage(Engine::RawImage& targetRenderer, std::string fileUrl, float maxAttachmentHeight,
                                    std::function<void(std::shared_ptr<Engine::Texture>)> onFinished);
    static void SetImage(Engine::RawImage& targetRenderer, std::shared_ptr<Engine::Texture> tex, float maxAttachmentHeight,
                         double startDownloadTime);
    // The size a texture is shown at: capped at maxAttachmentHeight, then at the parent's width − 70.
    static Engine::Vec2 FitSize(Engine::Vec2 texture, float maxAttachmentHeight, float parentWidth);
    static bool IsAllowedImageUrl(std::string_view url);
    // The HTTP service downloads use (the libcurl one by default; tests install theirs).
    static Io::HttpService*& Http();
};

struct TweenExtensions {
    static Engine::Tween TweenColor(Engine::Image& image, Engine::Color color, double duration);
    static Engine::Sequence DOFadeInAndMoveUp(Engine::CanvasGroup& canvasGroup, float yOffset, double duration);
    static Engine::Sequence DOFadeOutAndMoveUp(Engine::CanvasGroup& canvasGroup, float yOffset, double duration);
};

struct ColorExtensions {
    static Engine::Color WithAlpha(Engine::Color color, float alpha) {
        color.a = alpha;
        return color;
    }
};

struct VectorExtensions {
    static Engine::Vec2 WithX(Engine::Vec2 v, float x) { return {x, v.y}; }
    static Engine::Vec2 WithY(Engine::Vec2 v, float y) { return {v.x, y}; }
    static Engine::Vec2 RotateAroundPoint(Engine::Vec2 point, Engine::Vec2 rotationPoint, float angle);
};

class Container : public Element {
public:
    void Show() { node().SetActive(true); }
    void Hide() { node().SetActive(false); }
    void SetActive(bool active) { node().SetActive(active); }
};

class ImageContainer : public Container {
public:
    Engine::Ref<Engine::Image> image;
};

class LabelContainer : public Container {
public:
    Engine::Ref<Engine::TextLabel> label;
    std::string Text() const { return label ? label->text() : std::string(); }
    void SetText(std::string text) {
        if (label) label->SetText(std::move(text));
    }
};

class LabelImageContainer : public Container {
public:
    Engine::Ref<Engine::Image> image;
    Engine::Ref<Engine::TextLabel> label;
    void SetImageAndLabel(std::shared_ptr<Engine::Sprite> sprite, std::string labelText) {
        if (image) image->SetSprite(std::move(sprite));
        if (label) label->SetText(std::move(labelText));
    }
};

class LabelImageButtonContainer : public LabelImageContainer {
public:
    Engine::Ref<Engine::Button> button;
};

class TextButtonContainer : public Container {
public:
    Engine::Ref<Engine::Button> button;
    Engine::Ref<Engine::TextLabel> label;
};

class TextButtonExContainer : public Container {
public:
    Engine::Ref<ButtonEx> button;
    Engine::Ref<Engine::TextLabel> label;
};

// Sprite atlases bound late: the engine asks by name and the first atlas of that exact name answers.
struct SpriteAtlas {
    std::string name;
    std::vector<std::shared_ptr<Engine::Sprite>> sprites;
};

class AtlasManager : public Engine::Component {
public:
    std::vector<std::shared_ptr<SpriteAtlas>> atlases;

    using AtlasCallback = std::function<void(std::shared_ptr<SpriteAtlas>)>;
    // The engine's late-binding request: an atlas name and the callback that receives it.
    static Core::Event<const std::string&, const AtlasCallback&>& atlasRequested();

protected:
    void OnStart() override;
    void OnTeardown() override;

private:
    Core::Subscription subscription_;
};

class GameBackgroundImage : public Element {
public:
    Engine::Ref<Engine::Image> image;
    Engine::Ref<Engine::AspectRatioFitter> aspectRatioFitter;

protected:
    void OnCreate() override;
};

class GameLogoImage : public Element {
public:
    enum class LogoType { Simple = 0, Hand = 1 };
    Engine::Ref<Engine::Image> image;
    LogoType logoType = LogoType::Simple;
    void SetLogoImage();

protected:
    void OnCreate() override { SetLogoImage(); }
};

// An editor attribute for serialized fields; nothing at run time.
struct ReferenceTypeSelectorAttribute {
    explicit ReferenceTypeSelectorAttribute(bool includeBaseIfConcrete = false) : IncludeBaseIfConcrete(includeBaseIfConcrete) {}
    bool IncludeBaseIfConcrete;
};

}  // namespace Velmo::Frontend

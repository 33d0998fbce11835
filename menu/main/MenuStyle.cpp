/*
 * Builds the small parts that menu templates are assembled from, by adding nodes and components to
 * an existing tree and returning a reference to the new part. Place makes a fixed-size node, Label
 * and Plate decorate a node, and Badge and Avatar combine these steps into finished widgets. Size
 * matters before decoration, because Plate draws its picture from the node's size at the moment of
 * the call. Text that comes from a key also gets a LocalizeLabel, which holds the key beside the
 * label it serves.
 */
#include "menu/main/MenuStyle.h"

#include "app/shell/ShellStyle.h"
#include "app/state/GameItemCatalog.h"
#include "ui/widgets/GeneratedArt.h"
#include "media/Sprites.h"
#include "ui/text/LanguageExtensions.h"
#include "ui/text/LocalizeLabel.h"
#include "ui/text/LocalizedLayout.h"

namespace Velmo::Frontend::MenuStyle {

Engine::Node& FullScreen(Engine::World& world, Engine::Node* parent, const std::string& name) {
    Engine::Node& n = world.CreateNode(name, parent);
    n.rect().StretchToParent();
    return n;
}

// Both anchors are the same point, so the size delta is the node's real size and doesn't follow
// the parent. The pivot sits there too: with anchor {1, 1} and position {0, 0} the node's
// top-right corner lies exactly on the parent's.
Engine::Node& Place(Engine::Node& parent, const std::string& name, Engine::Vec2 anchor, Engine::Vec2 pos, Engine::Vec2 size) {
    Engine::Node& n = parent.world().CreateNode(name, &parent);
    n.rect().SetAnchors(anchor, anchor);
    n.rect().SetPivot(anchor);
    n.rect().SetAnchoredPosition(pos);
    n.rect().SetSizeDelta(size);
    return n;
}

Engine::Image& Plate(Engine::Node& node, Engine::Color fill, float radius, bool border) {
    // The picture is drawn once at the current size, so the node must be sized before this call
    // and a later resize doesn't redraw it. Each side is cut to whole units and kept to at least
    // 8: a 5.5 by 200 node gets an 8 by 200 picture.
    const Engine::Vec2 size = node.rect().sizeDelta();
    const int w = std::max(8, static_cast<int>(size.x)), h = std::max(8, static_cast<int>(size.y));
    auto& image = node.AddComponent<Engine::Image>();
    image.SetSprite(Media::MakeSprite(Media::Shapes::RoundedRect(w, h, radius, fill, border ? 2.0f : 0.0f, kBorder),
                                      node.name + "Plate"));
    return image;
}

Engine::TextLabel& Label(Engine::Node& node, float size, Engine::Color color, bool bold, Engine::HorizontalAlignment align) {
    auto& label = ShellStyle::AddLabel(node, size, color, bold);
    label.horizontalAlignment = align;
    // Text set to one side reads from the other side in right-to-left languages.
    if (align != Engine::HorizontalAlignment::Center) {
        auto& side = node.AddComponent<LocalizedTextLayout>();
        side.text = Engine::Ref<Engine::TextLabel>(&label);
        side.dontLocalizeLayout = true;
    }
    return label;
}

Engine::TextLabel& KeyText(Engine::Node& node, const Term& term, float size, Engine::Color color, bool bold,
                           Engine::HorizontalAlignment align) {
    auto& label = Label(node, size, color, bold, align);
    // The component keeps the key for later language changes, while SetTranslationTerm puts the
    // text in now. Both must get the same key, or the caption would turn into another one when the
    // language changes.
    auto& localize = node.AddComponent<LocalizeLabel>();
    localize.label = Engine::Ref<Engine::TextLabel>(&label);
    localize._group = term.group();
    localize._term = term.term();
    LanguageExtensions::SetTranslationTerm(label, term);
    return label;
}

TextButton& Pill(Engine::Node& parent, const std::string& name, Engine::Vec2 anchor, Engine::Vec2 pos, Engine::Vec2 size,
                 const Term& caption, bool primary, float captionSize) {
    TextButton& b = ShellStyle::BuildTextButton(parent.world(), &parent, name.c_str(), size, primary, captionSize);
    // The builder takes only a size, so the button is put in position here by the same anchor and
    // pivot rule as in Place.
    auto& rt = b.node().rect();
    rt.SetAnchors(anchor, anchor);
    rt.SetPivot(anchor);
    rt.SetAnchoredPosition(pos);
    // The localizing component goes on the caption's own node, next to the label it writes to, and
    // not on the button's node.
    Engine::Node& captionNode = b.TextComponent()->node();
    auto& localize = captionNode.AddComponent<LocalizeLabel>();
    localize.label = Engine::Ref<Engine::TextLabel>(b.TextComponent());
    localize._group = caption.group();
    localize._term = caption.term();
    LanguageExtensions::SetTranslationTerm(*b.TextComponent(), caption);
    return b;
}

LabelImageContainer& Badge(Engine::Node& on, const std::string& name) {
    // The disc's top-right corner lies 14 units beyond the node's corner both ways, so 38 of its
    // 52 units overlap the node on each axis.
    Engine::Node& n = Place(on, name, {1, 1}, {14, 14}, {52, 52});
    auto& image = n.AddComponent<Engine::Image>();
    image.SetSprite(Media::MakeSprite(Media::Shapes::Circle(52, kDanger), "BadgeDisc"));
    // The badge overlaps what it marks, so its disc must not catch taps meant for the control
    // below.
    image.raycastTarget = false;
    Engine::Node& t = on.world().CreateNode("Count", &n);
    t.rect().StretchToParent();
    auto& label = Label(t, 24, kText, true);
    auto& badge = n.AddComponent<LabelImageContainer>();
    badge.image = Engine::Ref<Engine::Image>(&image);
    badge.label = Engine::Ref<Engine::TextLabel>(&label);
    n.SetActive(false);
    return badge;
}

void SetBadge(LabelImageContainer& badge, int count) {
    if (count <= 0) {
        badge.Hide();
        return;
    }
    // The number is written before the badge is shown, so a badge coming back into view never
    // shows its previous count.
    if (badge.label) badge.label->SetText(std::to_string(count));
    badge.Show();
}

StaticAvatar& Avatar(Engine::Node& parent, const std::string& name, Engine::Vec2 anchor, Engine::Vec2 pos, float size) {
    Engine::Node& n = Place(parent, name, anchor, pos, {size, size});
    auto& disc = n.AddComponent<Engine::Image>();
    // The disc's picture has a whole-number side, so a size of 47.5 draws 47 while the node itself
    // stays 47.5 wide.
    disc.SetSprite(Media::MakeSprite(Media::Shapes::Circle(static_cast<int>(size), kBorder), "AvatarDisc"));
    disc.raycastTarget = false;
    Engine::Node& face = parent.world().CreateNode("Face", &n);
    face.rect().StretchToParent();
    auto& avatar = face.AddComponent<StaticAvatar>();
    avatar.faceImage = Engine::Ref<Engine::Image>(&face.AddComponent<Engine::Image>());
    avatar.faceImage->raycastTarget = false;
    avatar.faceImage->preserveAspect = true;
    // The mouth is a child of the face and fills it, so it is drawn over the face and moves with
    // it. Both keep their aspect, which keeps sprites of equal proportions lined up.
    Engine::Node& mouth = parent.world().CreateNode("Mouth", &face);
    mouth.rect().StretchToParent();
    avatar.mouthImage = Engine::Ref<Engine::Image>(&mouth.AddComponent<Engine::Image>());
    avatar.mouthImage->raycastTarget = false;
    avatar.mouthImage->preserveAspect = true;
    return avatar;
}

AvatarRefPtr AvatarOf(int avatarId) {
    if (auto item = GameItemCatalog::Shared().GetAvatarGameItem(avatarId)) {
        const AvatarSprites& s = item->avatarReference();
        // Only the face sprite decides whether the catalogue item is used; the mouth sprites are
        // passed on as they are, even when empty. An item without a face falls through to the
        // drawn avatar below.
        if (s.faceSprite) {
            auto ref = std::make_shared<AvatarRef>();
            ref->faceSprite = s.faceSprite;
            ref->sayRestSprite = s.sayRestSprite;
            ref->saySmallSprite = s.saySmallSprite;
            ref->sayMediumSprite = s.sayMediumSprite;
            ref->sayLargeSprite = s.sayLargeSprite;
            return ref;
        }
    }
    // Negative ids share drawing 0, so -1 and 0 give the same face.
    return GeneratedArt::Avatar(avatarId < 0 ? 0 : avatarId);
}

void Mirrored(Engine::Node& node) { node.AddComponent<LocalizedLayout>(); }

}  // namespace Velmo::Frontend::MenuStyle

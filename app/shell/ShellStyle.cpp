/*
 * Builds the shell's controls in layers, from sprites drawn at run time up to whole form rows.
 * PlateButton makes the bare button, CaptionedButton binds its caption to a term, and FormButton
 * puts the result in a row; Field and FormField pair up in the same way. FormCard keeps a vertical
 * cursor that each row moves down, so the order of the calls is the order on screen. The returned
 * references point at components owned by their nodes and are valid no longer than those nodes.
 */
#include "app/shell/ShellStyle.h"

#include "media/Sprites.h"
#include "ui/text/LanguageExtensions.h"
#include "ui/text/LocalizeLabel.h"
#include "ui/text/LocalizedLayout.h"
#include "ui/views/ButtonExWithDisabledInteraction.h"

namespace Velmo::Frontend::ShellStyle {

namespace {

// Draws a new sprite on each call, at the element's own size with fractions cut off, so corners
// and border keep their proportions as long as the element is not resized.
std::shared_ptr<Engine::Sprite> Plate(Engine::Vec2 size, float radius, Engine::Color fill, float border = 0,
                                      Engine::Color borderColor = Engine::Color::Clear()) {
    return Media::MakeSprite(Media::Shapes::RoundedRect(static_cast<int>(size.x), static_cast<int>(size.y), radius, fill,
                                                        border, borderColor));
}

Engine::Color FillOf(Look look) {
    switch (look) {
        case Look::Primary: return kGold;
        case Look::Danger: return kDanger;
        // Secondary leaves the switch for the shared return, which also gives any unlisted value a
        // colour. With no default case, a compiler can warn when a new Look is not handled.
        case Look::Secondary: break;
    }
    return kSecondary;
}

// Pressed darkens the plate, disabled greys it out; the caption dims with it.
Engine::ColorBlock PlateColors() {
    Engine::ColorBlock colors;
    // The state colours tint the plate's own fill, so white leaves it as drawn and one block
    // serves every Look. Pressed, a red of 232 in the gold becomes about 167 (232 * 0.72).
    colors.normalColor = Engine::Color::White();
    colors.highlightedColor = {1, 1, 1, 1};
    colors.pressedColor = {0.72f, 0.72f, 0.72f, 1};
    colors.selectedColor = Engine::Color::White();
    colors.disabledColor = {0.55f, 0.55f, 0.58f, 0.6f};
    colors.fadeDuration = 0.08f;
    return colors;
}

}  // namespace

void Translate(Engine::TextLabel& label, const Term& term) {
    // An existing binding is reused, so translating the same label again replaces its term instead
    // of adding a second component.
    auto* binding = label.node().GetComponent<LocalizeLabel>();
    if (!binding) binding = &label.node().AddComponent<LocalizeLabel>();
    binding->label = Engine::Ref<Engine::TextLabel>(&label);
    binding->SetTranslationTerm(term.group(), term.term());
    LanguageExtensions::SetTranslationTerm(label, term);
}

Engine::TextLabel& KeyLabel(Kit::B on, const std::string& group, const std::string& term, const Kit::LabelSpec& spec) {
    Engine::TextLabel& label = Kit::Label(on, "", spec);
    // Adds a binding without looking for one, unlike Translate, so call this once per node.
    auto& binding = on->AddComponent<LocalizeLabel>();
    binding.label = Engine::Ref<Engine::TextLabel>(&label);
    binding._group = group;
    binding._term = term;
    return label;
}

Engine::TextLabel& AddLabel(Engine::Node& node, float size, Engine::Color color, bool bold) {
    return Kit::Label(node, "", {.size = size, .color = color, .bold = bold});
}

// The corner radius follows the height: a button 84 high gets 84 * 0.28, about 23.5. The plate is
// the button's target graphic, which is what makes the state tints show on it.
template <class T>
T& PlateButton(Kit::B parent, const char* name, Engine::Vec2 size, Look look, float captionSize, Engine::TextLabel** caption) {
    Kit::B root = parent.Child(name).Size(size);
    auto& plate = Kit::Image(root, {.sprite = Plate(size, size.y * 0.28f, FillOf(look))});
    auto& button = root.Add<T>();
    button.targetGraphic = Engine::Ref<Engine::Graphic>(&plate);
    button.colors = PlateColors();
    // A long translation stays on one line and shrinks from captionSize down to 22, so captionSize
    // should not be below 22.
    auto& label = Kit::Label(root.Child("Caption").Stretch(12, 0, 12, 0), "",
                             {.size = captionSize, .color = look == Look::Primary ? kDarkText : kText, .bold = true,
                              .wrap = false, .autoSize = true, .minSize = 22, .maxSize = captionSize});
    // CaptionedButton reads the label back through textComponent, so it must be set here. For
    // other button types this branch is not compiled, and the caller gets the label through
    // `caption` instead.
    if constexpr (std::is_base_of_v<TextButton, T>) {
        button.imageComponent = Engine::Ref<Engine::Image>(&plate);
        button.textComponent = Engine::Ref<Engine::TextLabel>(&label);
    }
    if (caption) *caption = &label;
    return button;
}
// The template's body is in this source file, so other files can link only against the types
// instantiated here. A new button type needs its own line.
template TextButton& PlateButton<TextButton>(Kit::B, const char*, Engine::Vec2, Look, float, Engine::TextLabel**);
template ButtonExWithDisabledInteraction& PlateButton<ButtonExWithDisabledInteraction>(Kit::B, const char*, Engine::Vec2, Look,
                                                                                       float, Engine::TextLabel**);

TextButton& BuildTextButton(Engine::World& world, Engine::Node* parent, const char* name, Engine::Vec2 size, bool primary,
                            float captionSize) {
    Kit::B holder = parent ? Kit::B(*parent) : Kit::At(world, "Holder", nullptr);
    TextButton& button = PlateButton<TextButton>(holder, name, size, primary ? Look::Primary : Look::Secondary, captionSize);
    // PlateButton needs a parent, so a temporary holder stands in when there is none. The button
    // must be detached before the holder is destroyed, or it would go with it.
    if (!parent) button.node().SetParent(nullptr), holder->Destroy();
    return button;
}

TextButton& CaptionedButton(Kit::B parent, const char* name, Engine::Vec2 size, Look look, const Term& term, float captionSize) {
    TextButton& button = PlateButton<TextButton>(parent, name, size, look, captionSize);
    Translate(*button.TextComponent(), term);
    return button;
}

Engine::InputField& Field(Kit::B parent, const char* name, Engine::Vec2 size, const Term& hint, bool password,
                          int characterLimit) {
    Kit::InputParts parts = Kit::InputField(
        parent, {.name = name,
                 .size = size,
                 .text = {.size = 34, .color = kText, .align = Engine::HorizontalAlignment::Left, .wrap = false},
                 .contentType = password ? Engine::InputField::ContentType::Password : Engine::InputField::ContentType::Standard,
                 .characterLimit = characterLimit,
                 .padding = 8});
    parts.background.SetSprite(Plate(size, 18, kField, 2, kFieldBorder));
    parts.field.colors = PlateColors();
    // Buttons keep their colour when highlighted, but the dark field is lifted by a tenth or more:
    // its green of 47 becomes about 52.
    parts.field.colors.highlightedColor = {1.1f, 1.1f, 1.15f, 1};
    Translate(parts.placeholder, hint);
    // The typed text and the hint start on the reading side.
    for (Engine::TextLabel* label : {&parts.text, &parts.placeholder}) {
        // Equal margins on both sides stay right when the text changes sides.
        label->SetMargins(20, 0, 20, 0);
        auto& layout = label->node().AddComponent<LocalizedTextLayout>();
        layout.text = Engine::Ref<Engine::TextLabel>(label);
    }
    return parts.field;
}

void SpinningMark::OnUpdate() {
    Engine::Vec3 e = node().rect().localEulerAngles();
    // Unscaled time keeps the mark turning when game time is slowed or paused. At -300 degrees per
    // second a frame of 1/60 s adds -5 degrees, and a full turn takes 1.2 s.
    e.z += degreesPerSecond * static_cast<float>(world().loop().Clock().UnscaledDeltaTime());
    node().rect().SetLocalEulerAngles(e);
}

Kit::B LoadingMark(Kit::B parent, float diameter, float thickness) {
    const int d = static_cast<int>(diameter);
    Kit::B mark = parent.Child("LoadingMark").Size({diameter, diameter});
    Kit::Image(mark, {.sprite = Media::MakeSprite(Media::Shapes::Ring(d, thickness, {kText.r, kText.g, kText.b, 0.15f})),
                      .raycastTarget = false});
    Kit::B arc = mark.Child("Arc").Stretch();
    // The arc is a full gold ring of the same size, cut by the radial fill to 0.3 of a turn, or
    // 108 degrees. Only this child spins; the faint ring stays still.
    auto& image = Kit::Image(arc, {.sprite = Media::MakeSprite(Media::Shapes::Ring(d, thickness, kGold)), .raycastTarget = false,
                                   .type = Engine::ImageType::Filled});
    image.fillMethod = Engine::FillMethod::Radial360;
    image.fillOrigin = 2;
    image.SetFillAmount(0.3f);
    arc.Add<SpinningMark>();
    return mark;
}

FormCard::FormCard(Kit::B root, Engine::Vec2 size, const Term& title, bool withBack, bool dimBackdrop)
    : panel_(root.Child("Panel")), y_(0), width_(kRowWidth) {
    if (dimBackdrop) {
        Kit::B dim = root.Child("Backdrop").Stretch();
        Kit::Image(dim, {.color = {0.02f, 0.04f, 0.08f, 0.6f}});
        // The panel was already created in the initializer list, so the backdrop has to be moved
        // to the front of the child list to lie behind it.
        dim->SetSiblingIndex(0);
    }
    panel_.Size(size);
    Kit::Image(panel_, {.sprite = Plate(size, 36, kPanel, 3, {kGold.r, kGold.g, kGold.b, 0.55f})});
    // The anchors span the panel's width, so the negative width is taken off it: a card 800 wide
    // leaves 360 for the title with a back button and 680 without. Taking 220 from each side keeps
    // the title centred and clear of the button, which ends at 28 + 176 = 204.
    auto& heading = Kit::Label(panel_.Child("Title").Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Pos({0, -34}).Size({withBack ? -440.0f : -120.0f, 72}),
                               "", {.size = 50, .color = kGold, .bold = true, .wrap = false, .autoSize = true, .minSize = 28,
                                    .maxSize = 50});
    Translate(heading, title);
    // Without a back button back_ stays null, so callers of backButton() must allow for that. The
    // mirroring layout sits on the corner holder, and the button just fills it.
    if (withBack) {
        Kit::B corner = panel_.Child("BackCorner").Anchor({0, 1}).Pivot({0, 1}).Pos({28, -32}).Size({176, 68});
        back_ = &CaptionedButton(corner, "Back", {176, 68}, Look::Secondary, Term("General", "Back"), 30);
        back_->node().rect().StretchToParent();
        corner.Add<LocalizedLayout>();
    }
    // The cursor is the top edge of the next row, measured up from the panel's centre. A card 700
    // high starts at 350 - 140 = 210, below the title, which ends 34 + 72 = 106 under the top
    // edge.
    y_ = size.y / 2 - 140;
}

Kit::B FormCard::Next(const char* name, float height, float width) {
    // With the cursor at 210, a row 84 high is centred at 168 and the next one starts at 210 - 84
    // - 22 = 104. The panel does not grow with its rows, so its size must be chosen to hold them
    // all.
    Kit::B row = panel_.Child(name).Pos({0, y_ - height / 2}).Size({width > 0 ? width : width_, height});
    y_ -= height + kSpacing;
    return row;
}

Engine::InputField& FormField(FormCard& card, const char* name, const Term& hint, bool password, int characterLimit) {
    // The row carries the caller's name, while the control inside is always "Input" (or "Button"
    // in FormButton).
    Kit::B slot = card.Next(name, FormCard::kRowHeight);
    Engine::InputField& field = Field(slot, "Input", {FormCard::kRowWidth, FormCard::kRowHeight}, hint, password, characterLimit);
    field.node().rect().StretchToParent();
    return field;
}

TextButton& FormButton(FormCard& card, const char* name, const Term& caption, Look look) {
    Kit::B slot = card.Next(name, FormCard::kRowHeight);
    TextButton& button = CaptionedButton(slot, "Button", {FormCard::kRowWidth, FormCard::kRowHeight}, look, caption);
    button.node().rect().StretchToParent();
    return button;
}

Engine::TextLabel& FormNote(FormCard& card, const char* name, int lines) {
    // Reserves 42 units per line, so two lines take 84, the height of a field. The text starts
    // empty, and a longer one does not push later rows down.
    Kit::B slot = card.Next(name, 42.0f * static_cast<float>(lines), FormCard::kRowWidth + 80);
    return Kit::Label(slot, "", {.size = 30, .color = kMutedText});
}

}  // namespace Velmo::Frontend::ShellStyle

#pragma once
// The shell's look on the screen kit: its colours, labels, the rounded plate buttons of dialogs,
// sign-in views and account popups, the input fields, and the form card the sign-in views and
// account popups share. Every part that has a side (a back button, a field's text) mirrors in a
// right-to-left language.
#include <functional>
#include <string>

#include "engine/Graphics.h"
#include "engine/InputField.h"
#include "engine/World.h"
#include "kit/Builder.h"
#include "ui/text/Term.h"
#include "ui/views/TextControls.h"

namespace Velmo::Frontend::ShellStyle {

inline constexpr Engine::Color kGold{0xE8 / 255.0f, 0xB5 / 255.0f, 0x4A / 255.0f, 1};
inline constexpr Engine::Color kText{0xF4 / 255.0f, 0xF1 / 255.0f, 0xEA / 255.0f, 1};
inline constexpr Engine::Color kMutedText{0xB8 / 255.0f, 0xC0 / 255.0f, 0xD0 / 255.0f, 1};
inline constexpr Engine::Color kDarkText{0x12 / 255.0f, 0x1A / 255.0f, 0x2B / 255.0f, 1};
inline constexpr Engine::Color kSecondary{0x3A / 255.0f, 0x46 / 255.0f, 0x5E / 255.0f, 1};
inline constexpr Engine::Color kPanel{0x1B / 255.0f, 0x24 / 255.0f, 0x38 / 255.0f, 1};
inline constexpr Engine::Color kField{0x24 / 255.0f, 0x2F / 255.0f, 0x47 / 255.0f, 1};
inline constexpr Engine::Color kFieldBorder{0x4A / 255.0f, 0x58 / 255.0f, 0x74 / 255.0f, 1};
inline constexpr Engine::Color kDanger{0xC6 / 255.0f, 0x3B / 255.0f, 0x3B / 255.0f, 1};

enum class Look { Primary, Secondary, Danger };

// A handler that reaches a component through its node, so a late call after it is gone does nothing.
template <class V, class... A>
std::function<void(A...)> Bound(const V& component, void (V::*member)(A...)) {
    Engine::NodeHandle self = component.node().Handle();
    return [self, member](A... args) {
        if (Engine::Node* n = self.Get())
            if (auto* v = n->GetComponent<V>()) (v->*member)(args...);
    };
}

// Shows `term` on the label and keeps it translated when the language changes.
void Translate(Engine::TextLabel& label, const Term& term);
// A label on `on` whose text comes from the key group/term and follows the language.
Engine::TextLabel& KeyLabel(Kit::B on, const std::string& group, const std::string& term, const Kit::LabelSpec& spec);

// A centred, non-interactive label on `node`.
Engine::TextLabel& AddLabel(Engine::Node& node, float size, Engine::Color color, bool bold);

// A rounded plate of `size` with a centred caption, as a button of type T (a TextButton, or any
// ButtonEx when `caption` receives the label). The button's root is the new node, sized but not placed.
template <class T = TextButton>
T& PlateButton(Kit::B parent, const char* name, Engine::Vec2 size, Look look, float captionSize,
               Engine::TextLabel** caption = nullptr);
TextButton& BuildTextButton(Engine::World& world, Engine::Node* parent, const char* name, Engine::Vec2 size, bool primary,
                            float captionSize);
// The caption of a plate button follows `term` in every language.
TextButton& CaptionedButton(Kit::B parent, const char* name, Engine::Vec2 size, Look look, const Term& term,
                            float captionSize = 38);

// A rounded input field of `size` with its hint; password fields mask their text.
Engine::InputField& Field(Kit::B parent, const char* name, Engine::Vec2 size, const Term& hint, bool password,
                          int characterLimit);

// Turns its node about the screen's normal at a steady rate (the waiting marks).
class SpinningMark : public Engine::Component {
public:
    float degreesPerSecond = -300;
    std::unique_ptr<Engine::Component> Clone() const override { return CloneAs(*this); }

protected:
    void OnUpdate() override;
};

// The waiting mark: a faint ring with a gold arc that turns. The returned node is the mark's root
// (scale it to show it); the arc turns inside it.
Kit::B LoadingMark(Kit::B parent, float diameter, float thickness);

// A card of the sign-in views and account popups: a dimmed backdrop over the screen, a panel of
// `size` in the middle with its title, and a small back button in the panel's top corner (left, or
// right in a right-to-left language). Rows are placed from the top with `Next`.
class FormCard {
public:
    FormCard(Kit::B root, Engine::Vec2 size, const Term& title, bool withBack, bool dimBackdrop);
    Kit::B panel() const { return panel_; }
    TextButton* backButton() const { return back_; }
    // The next row of `height` under the previous one, centred, `width` wide (0: the card's row width).
    Kit::B Next(const char* name, float height, float width = 0);
    void Gap(float units) { y_ -= units; }
    static constexpr float kRowWidth = 640, kRowHeight = 84, kSpacing = 22;

private:
    Kit::B panel_;
    TextButton* back_ = nullptr;
    float y_;
    float width_;
};

// Rows of a form: a field and a button of the form's width.
Engine::InputField& FormField(FormCard& card, const char* name, const Term& hint, bool password, int characterLimit = 120);
TextButton& FormButton(FormCard& card, const char* name, const Term& caption, Look look);
// A note of the form (a short explanation), wrapped over `lines` lines.
Engine::TextLabel& FormNote(FormCard& card, const char* name, int lines);

}  // namespace Velmo::Frontend::ShellStyle

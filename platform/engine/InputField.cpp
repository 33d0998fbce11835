/*
 * Edits UTF-8 text whose caret_ and anchor_ count code points; the selection is the span between
 * them, empty when they are equal. Typed and pasted text goes through Insert, which filters it and
 * calls Changed to refresh the label and raise onValueChanged. Keys, text and compositions are
 * ignored until ActivateInputField sets focused_. The label only displays: UpdateLabel hands it
 * the text, and OnUpdate the caret and selection.
 */
#include "engine/InputField.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

#include "engine/Clipboard.h"
#include "engine/TextMeasurer.h"
#include "engine/World.h"

namespace Engine {

namespace {
// Splits by lead byte, so a two-byte letter is one entry. A byte below 0xC0 stands alone, even a
// stray continuation byte.
std::vector<std::string> CodePoints(const std::string& s) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t n = 1;
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0xF0) n = 4;
        else if (c >= 0xE0) n = 3;
        else if (c >= 0xC0) n = 2;
        // A sequence cut off at the end of the string yields just the bytes that are left.
        n = std::min(n, s.size() - i);
        out.push_back(s.substr(i, n));
        i += n;
    }
    return out;
}
std::string Join(const std::vector<std::string>& cps, std::size_t from, std::size_t to) {
    std::string out;
    for (std::size_t i = from; i < to && i < cps.size(); ++i) out += cps[i];
    return out;
}
}  // namespace

int InputField::Length() const { return static_cast<int>(CountCodePoints(text_)); }

void InputField::OnEnable() {
    Selectable::OnEnable();
    UpdateLabel();
}

// Newlines and excess length are removed before the comparison, so a value that trims down to the
// current text raises nothing. The content type is not checked on this path.
void InputField::Set(std::string value, bool notify) {
    if (lineType == LineType::SingleLine) std::erase(value, '\n');
    if (characterLimit > 0) {
        auto cps = CodePoints(value);
        if (static_cast<int>(cps.size()) > characterLimit) value = Join(cps, 0, characterLimit);
    }
    if (value == text_) return;
    text_ = std::move(value);
    // Shorter text pulls the positions back: a caret at 8 in text now 5 long moves to 5.
    caret_ = std::min(caret_, Length());
    anchor_ = std::min(anchor_, Length());
    UpdateLabel();
    if (notify) onValueChanged.Raise(text_);
}

void InputField::SetCaretPosition(int p) {
    caret_ = anchor_ = std::clamp(p, 0, Length());
}

void InputField::SetSelection(int anchor, int focus) {
    anchor_ = std::clamp(anchor, 0, Length());
    caret_ = std::clamp(focus, 0, Length());
}

std::string InputField::SelectedText() const {
    const auto cps = CodePoints(text_);
    return Join(cps, std::min(anchor_, caret_), std::max(anchor_, caret_));
}

std::string InputField::DisplayText() const {
    std::string shown = text_;
    if (!composition_.empty()) {
        // The composition stands where the selection (or the caret) is.
        const auto cps = CodePoints(text_);
        const int a = std::min(anchor_, caret_), b = std::max(anchor_, caret_);
        // text_ itself stays untouched: with "hello", positions 1 to 3 selected and "xy" pending,
        // the label shows "hxylo".
        shown = Join(cps, 0, a) + composition_ + Join(cps, b, cps.size());
    }
    // One mask character per code point keeps caret positions valid in the masked text.
    if (contentType == ContentType::Password) return std::string(CountCodePoints(shown), asteriskChar);
    return shown;
}

TextEditView InputField::EditView(bool caretOn) const {
    TextEditView v;
    v.active = focused_;
    if (!focused_) return v;
    v.caretWidth = caretWidth;
    v.caretColor = caretColor;
    v.selectionColor = selectionColor;
    v.caretVisible = caretOn && !readOnly;
    if (!composition_.empty()) {
        // The composition hides the selection it covers, so none is reported. With the caret at 4,
        // three pending characters and a cursor of 2, the composition spans 4 to 7 and the caret
        // shows at 6.
        const int start = std::min(anchor_, caret_);
        const int length = static_cast<int>(CountCodePoints(composition_));
        v.compositionStart = start;
        v.compositionEnd = start + length;
        v.caret = start + std::clamp(compositionCursor_, 0, length);
        return v;
    }
    v.caret = caret_;
    v.selectionStart = std::min(anchor_, caret_);
    v.selectionEnd = std::max(anchor_, caret_);
    return v;
}

void InputField::ShowEditView() {
    TextLabel* label = textComponent.Get();
    if (!label) return;
    const double now = world().clock().UnscaledTime();
    // The comparison uses a view with the blink left out; otherwise each blink would look like an
    // edit and restart the cycle.
    TextEditView steady = EditView(true);
    // Any edit or caret move shows the caret at once and restarts the blink.
    if (!(steady == shown_)) blinkStart_ = now;
    shown_ = steady;
    bool on = true;
    if (caretBlinkRate > 0) {
        // The caret shows in the first half of each cycle. At a rate of 2, an elapsed time of 0.3
        // gives phase 0.6, hidden, and 0.5 gives 1.0, shown again. A rate of 0 or less keeps it
        // steady.
        const double phase = (now - blinkStart_) * caretBlinkRate;
        on = phase - std::floor(phase) < 0.5;
    }
    label->editView = EditView(on);
}

void InputField::OnUpdate() { ShowEditView(); }

void InputField::UpdateLabel() {
    if (TextLabel* label = textComponent.Get()) {
        label->richText = false;  // typed text is shown as typed
        label->SetText(DisplayText());
    }
    if (Graphic* p = placeholder.Get()) p->SetEnabled(text_.empty());
}

void InputField::ActivateInputField() {
    // A repeated call during an edit returns here, so original_ keeps the text Escape restores and
    // the selection is not reset.
    if (focused_ || !IsInteractable()) return;
    focused_ = true;
    original_ = text_;
    SelectAll();
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before the event is raised, so a handler that ends the edit again returns at once
    // and onEndEdit is not raised twice.
    focused_ = false;
    composition_.clear();
    anchor_ = caret_;
    onEndEdit.Raise(text_);
}

void InputField::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerButton::Left || !IsInteractable()) return;
    if (world().eventSystem().currentSelected() != &node()) Select();
    // Needed even when the node is already selected, since Enter and Escape end the edit without
    // deselecting it.
    ActivateInputField();
}

void InputField::OnSelect() {
    Selectable::OnSelect();
    ActivateInputField();
}

void InputField::OnDeselect() {
    DeactivateInputField();
    Selectable::OnDeselect();
}

void InputField::Changed() {
    UpdateLabel();
    onValueChanged.Raise(text_);
}

// Changes the text without refreshing the label or raising an event; the caller does that through
// Changed. Anchor 4 and caret 1 in "hello" leave "ho" with both at 1.
bool InputField::DeleteSelection() {
    if (anchor_ == caret_) return false;
    auto cps = CodePoints(text_);
    const int a = std::min(anchor_, caret_), b = std::max(anchor_, caret_);
    text_ = Join(cps, 0, a) + Join(cps, b, cps.size());
    caret_ = anchor_ = a;
    return true;
}

bool InputField::IsValidChar(const std::string& cp, int at) const {
    // Tested ahead of the control characters, because a newline is one itself.
    if (cp == "\n") return lineType == LineType::MultiLine;
    if (cp.size() == 1 && std::iscntrl(static_cast<unsigned char>(cp[0]))) return false;
    // A multi-byte code point becomes '\0' here, so the ASCII tests never see part of a character.
    const char c = cp.size() == 1 ? cp[0] : '\0';
    const bool ascii = cp.size() == 1;
    switch (contentType) {
        case ContentType::Standard:
        case ContentType::Password: return true;
        case ContentType::IntegerNumber:
            // In "12" a minus is accepted with the caret at 0 and refused at 1.
            if (c == '-') return at == 0 && text_.find('-') == std::string::npos;
            return ascii && std::isdigit(static_cast<unsigned char>(c));
        case ContentType::DecimalNumber:
            if (c == '-') return at == 0 && text_.find('-') == std::string::npos;
            if (c == '.') return text_.find('.') == std::string::npos;
            return ascii && std::isdigit(static_cast<unsigned char>(c));
        case ContentType::Alphanumeric: return ascii && std::isalnum(static_cast<unsigned char>(c));
        case ContentType::EmailAddress:
            return ascii && (std::isalnum(static_cast<unsigned char>(c)) ||
                             std::string_view("!#$%&'*+-/=?^_`{|}~.@").find(c) != std::string_view::npos);
        case ContentType::Name: return !ascii || std::isalpha(static_cast<unsigned char>(c)) || c == ' ' || c == '\'';
    }
    return true;
}

void InputField::Insert(const std::string& utf8) {
    // The selection goes first, so its characters free room under the limit: with a limit of 5 and
    // two characters of "hello" selected, pasting "xyz" inserts "xy".
    bool changed = DeleteSelection();
    for (const std::string& cp : CodePoints(utf8)) {
        if (characterLimit > 0 && Length() >= characterLimit) break;
        // A refused character is skipped, not fatal: "1a2" enters an integer field as "12".
        if (!IsValidChar(cp, caret_)) continue;
        auto cps = CodePoints(text_);
        text_ = Join(cps, 0, caret_) + cp + Join(cps, caret_, cps.size());
        caret_ = anchor_ = caret_ + 1;
        changed = true;
    }
    // Raised once per call however many characters went in, and also when only the selection was
    // removed.
    if (changed) Changed();
}

void InputField::OnTextInput(const std::string& utf8) {
    if (!focused_ || readOnly) return;
    // Committed text replaces the composition that showed it.
    const bool composing = !composition_.empty();
    // Cleared before Insert, whose label refresh would otherwise draw the pending text next to the
    // committed text.
    composition_.clear();
    Insert(utf8);
    // Committing nothing may leave text_ unchanged, and then Insert does not refresh the label
    // that still shows the composition.
    if (composing && utf8.empty()) UpdateLabel();
}

void InputField::OnTextComposition(const std::string& utf8, int cursor) {
    if (!focused_ || readOnly) return;
    if (utf8 == composition_ && cursor == compositionCursor_) return;
    composition_ = utf8;
    const int length = static_cast<int>(CountCodePoints(utf8));
    compositionCursor_ = cursor < 0 ? length : std::min(cursor, length);
    UpdateLabel();
}

void InputField::OnKey(KeyEventData& e) {
    if (!focused_) return;
    const bool shift = e.modifiers.shift;
    // With shift the anchor stays put and the selection grows or shrinks. Clamping lets callers
    // pass one step past either end.
    auto move = [&](int to) {
        caret_ = std::clamp(to, 0, Length());
        if (!shift) anchor_ = caret_;
    };
    switch (e.key) {
        case Key::Left:
            // Without shift, a selection collapses to its edge: from anchor 2 and caret 5, Left
            // goes to 2, not 4.
            if (!shift && anchor_ != caret_) move(std::min(anchor_, caret_));
            else move(caret_ - 1);
            break;
        case Key::Right:
            if (!shift && anchor_ != caret_) move(std::max(anchor_, caret_));
            else move(caret_ + 1);
            break;
        case Key::Home: move(0); break;
        case Key::End: move(Length()); break;
        case Key::A:
            if (e.modifiers.ctrl) SelectAll();
            break;
        // A password never leaves its field; pasting goes through the same checks as typing.
        case Key::C:
        case Key::X:
            // Returning leaves the event unused, so the plain letter key is not consumed.
            if (!e.modifiers.ctrl) return;
            if (contentType == ContentType::Password || anchor_ == caret_) break;
            world().clipboard().SetText(SelectedText());
            if (e.key == Key::X && !readOnly && DeleteSelection()) Changed();
            break;
        case Key::V:
            if (!e.modifiers.ctrl) return;
            if (!readOnly) Insert(world().clipboard().GetText());
            break;
        case Key::Backspace:
            if (readOnly) break;
            if (!DeleteSelection()) {
                if (caret_ == 0) break;
                // Selects the character before the caret so that DeleteSelection can remove it and
                // place the caret; Delete does the same with the one after.
                anchor_ = caret_ - 1;
                DeleteSelection();
            }
            Changed();
            break;
        case Key::Delete:
            if (readOnly) break;
            if (!DeleteSelection()) {
                if (caret_ >= Length()) break;
                anchor_ = caret_ + 1;
                DeleteSelection();
            }
            Changed();
            break;
        case Key::Enter:
            if (lineType == LineType::MultiLine && !readOnly) {
                Insert("\n");
            } else {
                // The copy keeps the submitted value stable if a handler changes text_ during the
                // event. onEndEdit follows and passes whatever text_ holds by then.
                const std::string submitted = text_;
                onSubmit.Raise(submitted);
                DeactivateInputField();
            }
            break;
        case Key::Escape:
            // Restoring comes before deactivation, so onEndEdit reports the restored text.
            if (restoreOriginalTextOnEscape && text_ != original_) {
                text_ = original_;
                caret_ = anchor_ = Length();
                Changed();
            }
            DeactivateInputField();
            break;
        default: return;
    }
    e.used = true;
}

}  // namespace Engine

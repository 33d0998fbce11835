#pragma once
// A single- or multi-line text field. Clicking it selects and focuses it; while focused it takes
// typed text and editing keys from the event system. Positions are in code points. A password
// field shows one asterisk per character. Enter submits a single-line field; Escape ends editing
// and, with restoreOriginalTextOnEscape, puts back the text it had when editing began.
// While focused, the label shows the caret (blinking), the selection and an input method's
// composition (pending text, underlined, in place of the selection until it is committed).
#include <string>

#include "core/Event.h"
#include "engine/Graphics.h"
#include "engine/Selectable.h"

namespace Engine {

class InputField : public Selectable, public IPointerClickHandler, public IKeyHandler, public ITextInputHandler {
public:
    enum class ContentType { Standard, Password, IntegerNumber, DecimalNumber, Alphanumeric, EmailAddress, Name };
    enum class LineType { SingleLine, MultiLine };
    Ref<TextLabel> textComponent;
    Ref<Graphic> placeholder;
    ContentType contentType = ContentType::Standard;
    LineType lineType = LineType::SingleLine;
    int characterLimit = 0;  // 0: none
    bool readOnly = false;
    bool restoreOriginalTextOnEscape = true;
    char asteriskChar = '*';
    float caretBlinkRate = 0.85f;  // blinks per second; 0 keeps the caret on
    float caretWidth = 2;          // local units
    Color caretColor = Color::Clear();  // clear: the text's colour
    Color selectionColor{0.66f, 0.81f, 1.0f, 0.75f};
    Core::Event<const std::string&> onValueChanged;
    Core::Event<const std::string&> onEndEdit;
    Core::Event<const std::string&> onSubmit;

    const std::string& text() const { return text_; }
    void SetText(const std::string& value) { Set(value, true); }
    void SetTextWithoutNotify(const std::string& value) { Set(value, false); }
    bool isFocused() const { return focused_; }
    int caretPosition() const { return caret_; }
    void SetCaretPosition(int p);
    int selectionAnchorPosition() const { return anchor_; }
    int selectionFocusPosition() const { return caret_; }
    void SetSelection(int anchor, int focus);
    std::string SelectedText() const;
    void SelectAll() { SetSelection(0, Length()); }
    void ActivateInputField();
    void DeactivateInputField();
    // What the text component shows (asterisks for a password), the composition included.
    std::string DisplayText() const;
    const std::string& compositionString() const { return composition_; }

    void OnPointerClick(PointerEventData& e) override;
    void OnSelect() override;
    void OnDeselect() override;
    void OnKey(KeyEventData& e) override;
    void OnTextInput(const std::string& utf8) override;
    void OnTextComposition(const std::string& utf8, int cursor) override;

protected:
    void OnEnable() override;
    void OnUpdate() override;

private:
    int Length() const;
    void Set(std::string value, bool notify);
    void Insert(const std::string& cp);
    bool DeleteSelection();
    bool IsValidChar(const std::string& cp, int atPosition) const;
    void UpdateLabel();
    void Changed();
    TextEditView EditView(bool caretOn) const;
    void ShowEditView();
    std::string text_, original_, composition_;
    int caret_ = 0, anchor_ = 0;
    int compositionCursor_ = 0;
    bool focused_ = false;
    TextEditView shown_;
    double blinkStart_ = 0;
};

}  // namespace Engine

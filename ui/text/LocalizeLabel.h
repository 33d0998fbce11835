#pragma once
// Static texts the screen designer names by key: a label component that fills itself and follows
// language changes, a label element for layout documents, and a text field that shapes Arabic by
// itself whenever it is redrawn.
#include <map>
#include <optional>
#include <string>

#include "engine/Graphics.h"
#include "engine/Layout.h"
#include "ui/views/Element.h"

namespace Velmo::Frontend {

enum class LocalizeLabelAlignOptions { None = 0, Natural = 1, Reversed = 2 };

class LocalizeLabel : public Element {
public:
    Engine::Ref<Engine::TextLabel> label;
    bool triggerTranslateOnEnable = true;

    const std::string& Group() const { return _group; }
    const std::string& Term() const { return _term; }
    LocalizeLabelAlignOptions AlignOptions() const { return _alignOptions; }
    void SetAlignOptions(LocalizeLabelAlignOptions options);
    void SetTranslationTerm(std::string group, std::string term);
    void UpdateLocalizationText();
    // Re-translates every localized label of the current world, inactive ones included.
    static void NotifyLanguageChanged();

    // Designer values, set before the component is created.
    std::string _group, _term;
    LocalizeLabelAlignOptions _alignOptions = LocalizeLabelAlignOptions::None;

protected:
    void OnCreate() override;

private:
    void ApplyChange();
};

struct LocalizationInfo {
    std::string group;
    std::string termName;
    LocalizeLabelAlignOptions alignOptions = LocalizeLabelAlignOptions::None;
};

// A label element of layout documents whose text comes from a key. The document attribute is
// stored as "locInfo" and written "loc-info".
class LocalizedLabelElement {
public:
    static constexpr const char* AttributeName = "loc-info";
    static constexpr const char* StoredName = "locInfo";

    std::string text;
    Engine::TextAnchor textAnchor = Engine::TextAnchor::UpperLeft;
    std::optional<LocalizationInfo> locInfo;

    // Runs the update step at once (before a document applies its attributes, as documented).
    LocalizedLabelElement();
    explicit LocalizedLabelElement(std::optional<LocalizationInfo> info);

    // Reading a document: the base label's attributes and a copy of the key record when given.
    static LocalizedLabelElement FromDocument(const std::string& baseText, Engine::TextAnchor anchor,
                                              const std::optional<LocalizationInfo>& info);
    void Update();
};

// A rich-text label that shapes right-to-left text at every redraw, remembering what it processed
// so that its own shaped form is not taken for a new text.
class ArabicTextField : public Engine::TextLabel {
public:
    enum class TextFlow { Any = 0, LTR = 1, RTL = 2 };

    bool RTLEnabled() const { return _RTLEnabled; }
    void SetRTLEnabled(bool value);
    bool autoAlignEnabled() const { return _autoAlignEnabled; }
    void SetAutoAlignEnabled(bool value);
    bool autoSetFlowEnabled() const { return _autoSetFlowEnabled; }
    void SetAutoSetFlowEnabled(bool value);

    // The redraw pass; run by the frame when the text or a property changed.
    void Redraw();
    bool IsRedrawRequested() const { return redrawRequested_; }

    std::string _proccessedText, _fixedText;
    bool _RTLEnabled = true, _RTLEnabledOldVal = true, _autoSetFlowEnabled = true, _autoAlignEnabled = true;
    TextFlow flow = TextFlow::Any, outerFlow = TextFlow::Any;
    bool changed = false;  // the label was marked as changed by the last pass

protected:
    void OnEnable() override { redrawRequested_ = true; }
    void OnLateUpdate() override;

private:
    void RequestRedraw() { redrawRequested_ = true; }
    bool redrawRequested_ = true;
};

}  // namespace Velmo::Frontend

/*
 * Fills labels from term keys and aligns them for the interface language, and lets a text field
 * shape its own right-to-left text. A LocalizeLabel translates when created, when its key or
 * alignment changes on an active node, and when NotifyLanguageChanged runs. LocalizedLabelElement
 * does similar work on plain values at each Update call. ArabicTextField compares its text at late
 * update with what the last pass wrote; it keeps both the original and the shaped form, so that
 * shaping starts from the original each time.
 */
#include "ui/text/LocalizeLabel.h"

#include "engine/World.h"
#include "ui/text/Language.h"
#include "ui/text/LanguageExtensions.h"

namespace Velmo::Frontend {

void LocalizeLabel::SetAlignOptions(LocalizeLabelAlignOptions options) {
    _alignOptions = options;
    ApplyChange();
}

void LocalizeLabel::SetTranslationTerm(std::string group, std::string term) {
    _group = std::move(group);
    _term = std::move(term);
    ApplyChange();
}

void LocalizeLabel::ApplyChange() {
    if (node().activeSelf()) UpdateLocalizationText();
    else triggerTranslateOnEnable = true;
}

void LocalizeLabel::UpdateLocalizationText() {
    triggerTranslateOnEnable = false;
    Engine::TextLabel* text = label.Get();
    if (!text) return;
    LanguageExtensions::SetTranslationTerm(*text, _group, _term);
    if (_alignOptions == LocalizeLabelAlignOptions::None) return;
    const bool arabic = Language::IsRight2Left();
    // Natural is right in Arabic and left in English, Reversed the other way round. The interface
    // language decides, not the direction of the text itself.
    const bool right = (_alignOptions == LocalizeLabelAlignOptions::Natural) == arabic;
    text->horizontalAlignment = right ? Engine::HorizontalAlignment::Right : Engine::HorizontalAlignment::Left;
    text->verticalAlignment = Engine::VerticalAlignment::Middle;
    text->SetLayoutDirty();
}

void LocalizeLabel::NotifyLanguageChanged() {
    Engine::World* world = Engine::World::CurrentOrNull();
    if (!world) return;
    for (LocalizeLabel* l : world->FindAll<LocalizeLabel>(true)) l->UpdateLocalizationText();
}

void LocalizeLabel::OnCreate() {
    Element::OnCreate();
    // The flag starts true, which gives the first fill; a label translated before its creation has
    // cleared it and is not looked up twice.
    if (triggerTranslateOnEnable) UpdateLocalizationText();
}

LocalizedLabelElement::LocalizedLabelElement() { Update(); }

LocalizedLabelElement::LocalizedLabelElement(std::optional<LocalizationInfo> info) : locInfo(std::move(info)) {
    Update();
}

// The result shows baseText until Update is called, even with a key given.
LocalizedLabelElement LocalizedLabelElement::FromDocument(const std::string& baseText, Engine::TextAnchor anchor,
                                                          const std::optional<LocalizationInfo>& info) {
    LocalizedLabelElement element;  // the update step has run, before the attributes apply
    element.text = baseText;
    element.textAnchor = anchor;
    if (info) element.locInfo = *info;
    return element;
}

void LocalizedLabelElement::Update() {
    if (!locInfo) return;
    text = Language::Translate(locInfo->group, locInfo->termName);
    if (locInfo->alignOptions == LocalizeLabelAlignOptions::None) return;
    // Relies on the anchors being numbered row by row, three to a row: value 4 is in row 1 and
    // becomes 5 on the right or 3 on the left. A centred anchor thus loses its centring.
    const int row = static_cast<int>(textAnchor) / 3;
    const bool english = Language::Current() == LanguageName::English;
    const bool toRight = (english && locInfo->alignOptions == LocalizeLabelAlignOptions::Reversed) ||
                         (!english && locInfo->alignOptions == LocalizeLabelAlignOptions::Natural);
    textAnchor = static_cast<Engine::TextAnchor>(row * 3 + (toRight ? 2 : 0));
}

void ArabicTextField::SetRTLEnabled(bool value) {
    _RTLEnabled = value;
    // Compared with the value the last pass used, not with the previous setting.
    if (value != _RTLEnabledOldVal) RequestRedraw();
}

void ArabicTextField::SetAutoAlignEnabled(bool value) {
    if (value && !_autoAlignEnabled) {
        _autoAlignEnabled = true;
        if (_RTLEnabled) RequestRedraw();
        return;
    }
    _autoAlignEnabled = value;
}

void ArabicTextField::SetAutoSetFlowEnabled(bool value) {
    if (value == _autoSetFlowEnabled) return;
    _autoSetFlowEnabled = value;
    if (value) {
        outerFlow = flow;
        if (_RTLEnabled) RequestRedraw();
    }
}

void ArabicTextField::OnLateUpdate() {
    // A text set from outside differs from what the last pass left on the label.
    if (redrawRequested_ || text() != _fixedText) Redraw();
}

void ArabicTextField::Redraw() {
    redrawRequested_ = false;
    changed = false;
    // outerFlow holds the rightToLeft flag as the last pass left it, so a mismatch means the flag
    // was changed from outside. Any is its value before the first pass.
    const bool forced = outerFlow == TextFlow::Any || (outerFlow == TextFlow::LTR && rightToLeft && _RTLEnabled) ||
                        (outerFlow == TextFlow::RTL && !rightToLeft);
    // The old value keeps this block running for one more pass after right-to-left handling is
    // switched off.
    if (forced || _RTLEnabled || _RTLEnabledOldVal) {
        const bool isNew = _proccessedText.empty() || (text() != _proccessedText && text() != _fixedText) ||
                           _RTLEnabledOldVal != _RTLEnabled;
        if (isNew || forced) {
            // Our own shaped form on the label is the last processed text, not a new one.
            if (text() != _fixedText || _proccessedText.empty()) _proccessedText = text();
            const bool hasRTL = LanguageExtensions::ContainsRightToLeft(_proccessedText);
            if (_RTLEnabled) {
                // With automatic flow a single right-to-left letter turns the whole field;
                // otherwise the label's own flag decides.
                flow = (_autoSetFlowEnabled ? hasRTL : rightToLeft) ? TextFlow::RTL : TextFlow::LTR;
                changed = true;
            } else if (_RTLEnabledOldVal) {
                flow = TextFlow::Any;
                changed = true;
            }
            std::string shown = hasRTL ? LanguageExtensions::Shape(_proccessedText) : _proccessedText;
            SetText(shown);
            _fixedText = std::move(shown);
        } else {
            SetText(_fixedText);
        }
        _RTLEnabledOldVal = _RTLEnabled;
    }
    if (_autoSetFlowEnabled && flow != TextFlow::Any && _RTLEnabled) {
        const bool rtl = flow == TextFlow::RTL;
        if (rightToLeft != rtl) {
            rightToLeft = rtl;
            changed = true;
        }
    }
    // Recorded after the flag is settled, or the next pass would take this pass's own change for
    // one from outside.
    outerFlow = rightToLeft ? TextFlow::RTL : TextFlow::LTR;
}

}  // namespace Velmo::Frontend

/*
 * Builds a dialog with a title, a message and a row of buttons, and connects their clicks to
 * actions that the caller supplies. ShowConfirmation fills in the texts, stores the confirm action
 * and decides whether the cancel button shows. SetCancelAction and AddButton then extend the
 * dialog, and both depend on the state of the cancel button that ShowConfirmation left behind. A
 * click runs the caller's action first and hides the dialog afterwards, where hiding is wanted.
 */
#include "app/shell/DialogPopup.h"

#include "app/shell/ShellStyle.h"
#include "engine/Layout.h"
#include "media/Sprites.h"
#include "ui/text/LanguageExtensions.h"
#include "ui/text/LocalizedLayout.h"
#include "ui/text/LocalizeLabel.h"
#include "ui/text/Localizations.h"
#include "ui/views/ViewTransition.h"

namespace Velmo::Frontend {

namespace {

using namespace ShellStyle;
// The row is 1080 - 80 = 1000 wide. Three buttons with two gaps of 28 take 956 and fit; a fourth
// would bring the total to 1284, so wider buttons or more of them need a wider panel.
constexpr float kButtonWidth = 300, kButtonHeight = 96;

// One button of the row, sized for the row's layout.
Engine::Node& BuildButton(Engine::World& world, Engine::Node* parent, bool primary) {
    TextButton& button = BuildTextButton(world, parent, "Button", {kButtonWidth, kButtonHeight}, primary, 36);
    // The row's layout group does not stretch its children, so the preferred size set here decides
    // how large a button appears.
    auto& layout = button.node().AddComponent<Engine::LayoutElement>();
    layout.SetPreferredWidth(kButtonWidth);
    layout.SetPreferredHeight(kButtonHeight);
    return button.node();
}

Engine::Node& BuildDialog(Engine::World& world, Engine::Node* parent) {
    Engine::Node& root = world.CreateNode(DialogPopup::kTemplate, parent);
    root.rect().StretchToParent();
    auto& dialog = root.AddComponent<DialogPopup>();
    // AddButton calls this for extra buttons, which therefore get the secondary look, never that
    // of the confirm button.
    dialog.buttonBuilder = [](Engine::World& w, Engine::Node* p) -> Engine::Node& { return BuildButton(w, p, false); };

    Engine::Node& panel = world.CreateNode("Panel", &root);
    panel.rect().SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    panel.rect().SetSizeDelta({1080, 600});
    auto& plate = panel.AddComponent<Engine::Image>();
    plate.SetSprite(Media::MakeSprite(Media::Shapes::RoundedRect(1080, 600, 36, kPanel)));

    Engine::Node& title = world.CreateNode("Title", &panel);
    title.rect().SetAnchors({0, 1}, {1, 1});
    title.rect().SetPivot({0.5f, 1});
    title.rect().SetAnchoredPosition({0, -36});
    title.rect().SetSizeDelta({-80, 80});
    dialog.titleLabel = Engine::Ref<Engine::TextLabel>(&AddLabel(title, 52, kGold, true));

    Engine::Node& message = world.CreateNode("Message", &panel);
    message.rect().SetAnchors({0, 0}, {1, 1});
    // The margins keep the message clear of its neighbours in the 600 high panel. The buttons
    // reach up to 44 + 96 = 140, below the 170 kept here, and the title ends 36 + 80 = 116 from
    // the top, within the 130 kept there. That leaves 960 by 300 for the text.
    message.rect().SetOffsetMin({60, 170});
    message.rect().SetOffsetMax({-60, -130});
    auto& messageLabel = AddLabel(message, 36, kText, false);
    messageLabel.wordWrap = true;
    dialog.messageLabel = Engine::Ref<Engine::TextLabel>(&messageLabel);

    Engine::Node& row = world.CreateNode("Buttons", &panel);
    row.rect().SetAnchors({0, 0}, {1, 0});
    row.rect().SetPivot({0.5f, 0});
    row.rect().SetAnchoredPosition({0, 44});
    row.rect().SetSizeDelta({-80, kButtonHeight});
    auto& group = row.AddComponent<Engine::HorizontalLayoutGroup>();
    group.spacing = 28;
    group.childAlignment = Engine::TextAnchor::MiddleCenter;
    group.childForceExpandWidth = false;
    group.childForceExpandHeight = false;
    // Right-to-left text reads the buttons from the right: confirm stays first in reading order.
    auto& direction = row.AddComponent<LocalizedLayoutGroupV2>();
    direction.layoutGroup = Engine::Ref<Engine::HorizontalOrVerticalLayoutGroup>(&group);
    direction.reverseArrangement = true;
    direction.dontLocalizeLayout = true;

    // The order of creation is the order in the row: confirm, cancel, then whatever AddButton
    // appends.
    dialog.confirmButton = Engine::Ref<TextButton>(BuildButton(world, &row, true).GetComponent<TextButton>());
    dialog.cancelButton = Engine::Ref<TextButton>(BuildButton(world, &row, false).GetComponent<TextButton>());
    return root;
}

}  // namespace

void DialogPopup::RegisterTemplate(Engine::World& world) { world.RegisterTemplate(kTemplate, BuildDialog); }

void DialogPopup::OnCreate() {
    Popup::OnCreate();
    viewTransition = std::make_shared<PopUpTransition>(0.3f, Engine::Ease::OutBack, Engine::Ease::Linear);
    // Handlers hold the node's handle: a click that lands after the dialog is gone does nothing.
    Engine::NodeHandle self = node().Handle();
    // Turns a member function into a click handler that finds the dialog again through the handle,
    // so confirm and cancel share one lookup.
    auto call = [self](void (DialogPopup::*member)()) {
        return [self, member] {
            if (Engine::Node* n = self.Get())
                if (auto* d = n->GetComponent<DialogPopup>()) (d->*member)();
        };
    };
    if (confirmButton) clicks_.push_back(confirmButton->onClick.Subscribe(call(&DialogPopup::OnConfirmClicked)));
    if (cancelButton) clicks_.push_back(cancelButton->onClick.Subscribe(call(&DialogPopup::OnCancelClicked)));
}

DialogPopup& DialogPopup::ShowConfirmation(const ITerm& title, const ITerm& message, Action onConfirm,
                                           const ITerm* confirmButtonText, bool showCancel,
                                           const ITerm* cancelButtonText) {
    // Replaces the confirm action, and an empty one is allowed. A cancel action set earlier is not
    // touched.
    onConfirm_ = std::move(onConfirm);
    if (titleLabel) LanguageExtensions::SetPreTranslatedText(*titleLabel, title);
    if (messageLabel) LanguageExtensions::SetPreTranslatedText(*messageLabel, message);
    if (confirmButton && confirmButton->TextComponent()) {
        // The default term is a local that the conditional below only refers to, so it has to live
        // until the caption is set. A null `confirmButtonText` selects it.
        const Term confirm = Localizations::General::Confirm();
        LanguageExtensions::SetPreTranslatedText(*confirmButton->TextComponent(),
                                                 confirmButtonText ? *confirmButtonText : static_cast<const ITerm&>(confirm));
    }
    if (cancelButton) {
        if (showCancel) {
            // Activated explicitly, because an earlier call with showCancel false may have hidden
            // the button.
            cancelButton->node().SetActive(true);
            const Term cancel = Localizations::General::Cancel();
            if (cancelButton->TextComponent())
                LanguageExtensions::SetPreTranslatedText(*cancelButton->TextComponent(),
                                                         cancelButtonText ? *cancelButtonText : static_cast<const ITerm&>(cancel));
        } else {
            // Hidden, not destroyed: AddButton still uses the button to find the row, and
            // SetCancelAction can bring it back.
            cancelButton->node().SetActive(false);
        }
    }
    return *this;
}

// Shows the cancel button even if ShowConfirmation hid it. Call it after ShowConfirmation, which
// with showCancel false would hide the button again.
void DialogPopup::SetCancelAction(Action onCancel) {
    if (cancelButton) cancelButton->node().SetActive(true);
    onCancel_ = std::move(onCancel);
}

TextButton& DialogPopup::AddButton(const ITerm& term, Action onClicked, bool hideOnClick) {
    // The cancel button's parent is the row, so the new button lines up with the others. Without a
    // cancel button it goes directly under the dialog's node, outside the row's layout.
    Engine::Node* row = cancelButton ? cancelButton->node().parent() : &node();
    Engine::Node& made = buttonBuilder ? buttonBuilder(world(), row)
                                       : world().Instantiate(
                                             [](Engine::World& w, Engine::Node* p) -> Engine::Node& {
                                                 return BuildButton(w, p, false);
                                             },
                                             row);
    // A custom buttonBuilder must return a node that carries a TextButton, since `clone` is used
    // from here on without a test.
    auto* clone = made.GetComponent<TextButton>();
    // The copy starts as the cancel button is now: active or not, with its caption, then activated.
    if (cancelButton) {
        made.SetActive(cancelButton->node().activeSelf());
        clone->SetText(cancelButton->Text());
    }
    // The caption is final text: no key binding may translate it again.
    if (auto* binding = made.GetComponentInChildren<LocalizeLabel>(true)) {
        binding->_group.clear();
        binding->_term.clear();
        binding->SetEnabled(false);
    }
    if (clone->TextComponent()) LanguageExtensions::SetPreTranslatedText(*clone->TextComponent(), term);
    Engine::NodeHandle self = node().Handle();
    // The action runs before the dialog is looked up, so an action that already removed the dialog
    // turns the hiding into nothing. With hideOnClick false the dialog stays open for further
    // clicks.
    clicks_.push_back(clone->onClick.Subscribe([self, onClicked = std::move(onClicked), hideOnClick] {
        if (onClicked) onClicked();
        if (!hideOnClick) return;
        if (Engine::Node* n = self.Get())
            if (auto* d = n->GetComponent<DialogPopup>()) d->Hide(true);
    }));
    // Activated last, when the caption and the click handler are in place, and whatever state was
    // copied from the cancel button.
    made.SetActive(true);
    extraButtons_.push_back(Engine::Ref<TextButton>(clone));
    return *clone;
}

void DialogPopup::OnConfirmClicked() {
    if (onConfirm_) {
        // The action may close this dialog or open another; keep it alive through the call.
        Action action = onConfirm_;
        action();
    }
    // Read after the action has run, so the action itself can still clear hideOnConfirm and keep
    // the dialog open.
    if (hideOnConfirm) Hide(true);
}

// Unlike confirm, cancel has no flag to stay open: with or without an action it ends by hiding the
// dialog.
void DialogPopup::OnCancelClicked() {
    if (onCancel_) {
        // Copied for the same reason as in OnConfirmClicked: the action may replace onCancel_
        // while it is running.
        Action action = onCancel_;
        action();
    }
    Hide(true);
}

}  // namespace Velmo::Frontend

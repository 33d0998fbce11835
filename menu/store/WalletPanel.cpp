/*
 * Shows the coin and gem balances and animates each change of them. The panel is bound to the
 * cached wallet; a new value goes to UpdateCurrencyBalance, which compares it with the last one
 * shown, raises OnBalanceAnimating, spawns an indicator for the difference and lets the number run
 * to the new amount. WalletNotificationPanel listens to that event and lights the highlight of the
 * currency. The indicators are separate instances that play one timeline and then destroy
 * themselves. The builders at the end create the nodes and wire up the references that the classes
 * use.
 */
#include "menu/store/WalletPanel.h"

#include <cstdlib>

#include "app/state/AppState.h"
#include "app/state/GameServices.h"
#include "menu/main/MenuHooks.h"
#include "app/state/UserState.h"
#include "engine/TweenShortcuts.h"
#include "menu/store/EconomyStyle.h"
#include "menu/store/StoreView.h"
#include "ui/views/MainMenuNavigation.h"
#include "ui/views/SceneState.h"

namespace Velmo::Frontend {

namespace S = EconomyStyle;

// ---- CurrencyNotificationIndicator

void CurrencyNotificationIndicator::ShowIndicatorNotification(int delta, float duration, float delayBeforeCountingDown) {
    // The sign and the amount are separate labels, so the number runs on the magnitude alone: a
    // delta of -150 shows "-" and 150 in negativeColor. A delta of 0 would count as positive.
    const bool negative = delta < 0;
    const int magnitude = std::abs(delta);
    const Engine::Color color = negative ? negativeColor : positiveColor;
    if (Engine::TextLabel* sign = signLabel.Get()) {
        sign->SetText(negative ? "-" : "+");
        sign->color = color;
    }
    if (TextNumberAnimator* number = currencyLabel.Get()) {
        number->Set(magnitude);
        if (Engine::TextLabel* text = number->TextField()) text->color = color;
    }
    Engine::CanvasGroup* group = canvasGroup.Get();
    // The start state is set before the node is activated, so the indicator does not flash at its
    // end position first.
    if (group) group->alpha = 0;
    Engine::RectTransform& rt = node().rect();
    rt.SetAnchoredPosition({rt.anchoredPosition().x, -50});
    node().SetActive(true);

    auto& tweens = world().tweens();
    Engine::Sequence timeline = tweens.NewSequence();
    // With a delay of 1 and hideAfterSeconds of 3, the indicator slides from -50 to 0 during the
    // first second, starts its countdown at 1, leaves towards 50 from 4 to 4.4 and is then
    // destroyed.
    timeline.Insert(0, Engine::Tweens::AnchorPosY(rt, 0, delayBeforeCountingDown).SetEase(Engine::Ease::OutSine));
    if (group) timeline.Insert(0, Engine::Tweens::Fade(*group, 1, delayBeforeCountingDown));
    Engine::Ref<CurrencyNotificationIndicator> self(this);
    timeline.InsertCallback(delayBeforeCountingDown, [self, magnitude, duration] {
        if (self) self->CountDown(magnitude, duration);
    });
    const double leaveAt = delayBeforeCountingDown + hideAfterSeconds;
    timeline.Insert(leaveAt, Engine::Tweens::AnchorPosY(rt, 50, 0.4).SetEase(Engine::Ease::InSine));
    if (group) timeline.Insert(leaveAt, Engine::Tweens::Fade(*group, 0, 0.4));
    // Appended and not inserted, so it runs after the last tween has ended. The node exists for
    // one balance change only and nobody else removes it here.
    timeline.AppendCallback([self] {
        if (self) self->node().Destroy();
    });
    // The component is the ID under which OnTeardown finds and kills its tweens.
    timeline.SetId(this);
    timeline.SetTarget(node(), this);
}

void CurrencyNotificationIndicator::CountDown(int magnitude, float duration) {
    // The fitter is switched off before the number runs, so it does not resize the indicator as
    // digits drop away.
    if (Engine::ContentSizeFitter* fitter = contentSizeFitter.Get()) fitter->SetEnabled(false);
    TextNumberAnimator* number = currencyLabel.Get();
    Engine::TextLabel* text = number ? number->TextField() : nullptr;
    if (!number || !text) return;
    auto& tweens = world().tweens();
    Engine::Sequence second = tweens.NewSequence();
    second.Insert(0, number->Animate(magnitude, 0, false, duration, false));
    // The fade lasts from 0.6 to 1.0, and the appended callback waits for whichever tween ends
    // later: at 2 for a duration of 2, but at 1.0 for a duration of 0.5.
    second.Insert(0.6, Engine::Tweens::Fade(*text, 0, 0.4));
    Engine::Ref<CurrencyNotificationIndicator> self(this);
    second.AppendCallback([self, magnitude] {
        if (!self) return;
        // Looked up again, as the label may have gone since the countdown began.
        TextNumberAnimator* n = self->currencyLabel.Get();
        if (!n || !n->TextField()) return;
        // After reaching 0 the label gets the full amount back, so 150 counts down, fades and
        // returns as 150. The colour tweens then lead from the faded text to finalColor.
        n->Set(magnitude);
        if (Engine::TextLabel* sign = self->signLabel.Get())
            self->world().tweens().NewSequence().Append(Engine::Tweens::Color(*sign, self->finalColor, 1)).SetId(self.Get());
        // Started outside the finished sequence, so it needs the ID again for OnTeardown to reach
        // it.
        self->world().tweens().NewSequence().Append(Engine::Tweens::Color(*n->TextField(), self->finalColor, 0.4)).SetId(self.Get());
    });
    second.SetId(this);
    second.SetTarget(node(), this);
}

// One call covers the timeline, the countdown and the final colour tweens, since all carry this
// component as their ID.
void CurrencyNotificationIndicator::OnTeardown() { world().tweens().Kill(this); }

// ---- WalletPanel

void WalletPanel::OnStart() {
    Element::OnStart();
    // Offline there is no wallet to show, so the whole panel goes. The return keeps it from
    // binding to the cache afterwards.
    if (MenuHooks::IsOfflineMode()) {
        node().Destroy();
        return;
    }
    if (!GameServices::API()) return;
    Engine::Ref<WalletPanel> self(this);
    // The binding is made for this element, and the callback still checks its reference before it
    // touches the panel.
    UserState::Wallet().Bind(*this, API::Client::CachedObject<API::Contracts::Wallet>::MakeCallback([self](const API::Contracts::Wallet& w) {
                                 if (self) self->UpdateWalletBalance(w);
                             }),
                             API::Client::BindCallbackOptions::NewObjectOnly);
    if (Engine::Button* b = coinsButton.Get()) coinsClick_ = b->onClick.Subscribe([this] { OnPurchaseCoins(); });
}

void WalletPanel::OnTeardown() {
    // The click callback holds a bare `this`, so it is released before the base class tears down.
    coinsClick_ = {};
    Element::OnTeardown();
}

void WalletPanel::UpdateWalletBalance(const API::Contracts::Wallet& wallet) {
    UpdateCurrencyBalance(coinsLabel.Get(), lastCoinBalance, wallet.balance.coins, Currency::Coins);
    UpdateCurrencyBalance(gemsLabel.Get(), lastGemBalance, wallet.balance.gems, Currency::Gems);
}

void WalletPanel::UpdateCurrencyBalance(TextNumberAnimator* label, std::optional<std::int32_t>& lastBalance,
                                        std::int32_t newBalance, Currency currency) {
    // The first balance has nothing to be compared with, so it raises no event and spawns no
    // indicator. From 500 to 350 the indicator gets -150; an unchanged balance is quiet too.
    if (lastBalance && *lastBalance != newBalance) {
        // Raised before the template is checked, so the highlight lights up even where no
        // indicator can be shown.
        OnBalanceAnimating.Raise(currency);
        const bool coins = currency == Currency::Coins;
        const auto& tmpl = coins ? coinsNotificationIndicatorTemplate : gemsNotificationIndicatorTemplate;
        Engine::Node* parent = (coins ? coinsIndicatorParent : gemsIndicatorParent).Get();
        if (tmpl.IsSet() && parent)
            tmpl.Instantiate(world(), parent)
                .ShowIndicatorNotification(newBalance - *lastBalance, static_cast<float>(notificationDuration),
                                           static_cast<float>(notificationDelay));
    }
    if (label) {
        std::optional<int> shown = lastBalance;
        // Gets the old balance as its start and the same duration and delay as the indicator, so
        // both numbers begin to run together. On the first call the start is empty.
        label->SetOrAnimate(shown, newBalance, true, notificationDuration, false, std::nullopt, notificationDelay);
    }
    // Stored last, because the difference and the start of the animation both need the old value.
    // It is stored even without a label, so the next difference is still right.
    lastBalance = newBalance;
}

void WalletPanel::OnPurchaseCoins() { ShowStoreViewTab(static_cast<std::int32_t>(StoreView::StoreTab::Coins)); }

void WalletPanel::ShowStoreViewTab(std::int32_t tab) {
    SceneState* host = AppState::scene();
    // Only a main menu scene can switch tabs; in any other scene, or with none, the tap does
    // nothing.
    auto* menu = host ? dynamic_cast<IMainMenuScene*>(host->currentScene()) : nullptr;
    if (!menu) return;
    // The store is opened first and its tab chosen on the view that the navigation returns. If
    // that is not a StoreView, the tab is left alone.
    if (auto* store = dynamic_cast<StoreView*>(menu->NavigateToTab(IMainMenuScene::NavigationTab::Store)))
        store->SelectTabButton(static_cast<StoreView::StoreTab>(tab));
}

// ---- WalletNotificationPanel

void WalletNotificationPanel::OnCreate() {
    // If no panel is set at this moment, nothing is subscribed and the highlights stay dark.
    if (WalletPanel* panel = walletPanel.Get())
        balance_ = panel->OnBalanceAnimating.Subscribe([this](WalletPanel::Currency c) { Light(c); });
}

void WalletNotificationPanel::OnTeardown() {
    balance_ = {};
    world().tweens().Kill(this);
}

void WalletNotificationPanel::Light(WalletPanel::Currency currency) {
    Engine::CanvasGroup* group = (currency == WalletPanel::Currency::Coins ? coinsCanvasGroup : gemsCanvasGroup).Get();
    if (!group) return;
    // The builder leaves the highlight inactive, so it is activated before the fade and switched
    // off again once it is invisible.
    group->node().SetActive(true);
    group->alpha = 0;
    Engine::Tweens::Fade(*group, 1, 0.4).SetId(this);
    Engine::Ref<Engine::CanvasGroup> target(group);
    // The fade out is delayed by 5.4, so the highlight is fully lit from 0.4 to 5.4 and its node
    // goes inactive at 5.8. Both tweens carry this component's ID for OnTeardown.
    Engine::Tweens::Fade(*group, 0, 0.4).SetDelay(5.4).SetId(this).OnComplete([target] {
        if (target) target->node().SetActive(false);
    });
}

// ---- templates

namespace {

// Used both for registering the templates and for the panel's references to them, so the two
// cannot drift apart.
constexpr const char* kCoinsIndicator = "CoinsNotificationIndicator";
constexpr const char* kGemsIndicator = "GemsNotificationIndicator";

Engine::Node& BuildIndicator(Engine::World& w, Engine::Node* parent, const char* name) {
    // Pivot and anchor meet at y = 0, the resting point between the -50 and 50 that the animation
    // starts and ends at.
    Kit::B root = Kit::At(w, name, parent).Anchor({0.5f, 0}).Pivot({0.5f, 1}).Size({200, 56});
    auto& indicator = root.Add<CurrencyNotificationIndicator>();
    indicator.canvasGroup = Engine::Ref<Engine::CanvasGroup>(&root.Add<Engine::CanvasGroup>());
    auto& row = Kit::Row(root, {.spacing = 4, .alignment = Engine::TextAnchor::MiddleCenter});
    (void)row;
    // Together with the row, this fits the indicator's width to the sign and the number until
    // CountDown switches it off.
    auto& fitter = root.Add<Engine::ContentSizeFitter>();
    fitter.horizontalFit = Engine::ContentSizeFitter::FitMode::PreferredSize;
    indicator.contentSizeFitter = Engine::Ref<Engine::ContentSizeFitter>(&fitter);
    Kit::B sign = root.Child("Sign").Size({34, 56});
    Kit::Prefer(sign, {34, 56});
    indicator.signLabel = Engine::Ref<Engine::TextLabel>(&Kit::Label(sign, "+", {.size = 40, .bold = true, .wrap = false}));
    Kit::B number = root.Child("Amount").Size({140, 56});
    Kit::Prefer(number, {140, 56});
    auto& label = Kit::Label(number, "0", {.size = 40, .align = Engine::HorizontalAlignment::Left, .bold = true, .wrap = false});
    auto& animator = number.Add<TextNumberAnimator>();
    animator.textField = Engine::Ref<Engine::TextLabel>(&label);
    indicator.currencyLabel = Engine::Ref<TextNumberAnimator>(&animator);
    indicator.positiveColor = S::kSuccess;
    indicator.negativeColor = S::kDanger;
    indicator.finalColor = S::kText;
    // Built inactive; ShowIndicatorNotification activates the node once its text, colour and start
    // position are set.
    root.Active(false);
    return root;
}

// One currency: highlight, icon, animated number; returns the number's animator. The number keeps
// `rightInset` clear at the pill's end (the coins' "+" button sits there), whichever side the
// language aligns it to.
TextNumberAnimator& Amount(Kit::B slot, bool gem, float rightInset, Engine::Image*& icon, Engine::CanvasGroup*& highlight) {
    Kit::B glow = slot.Child("Highlight").Stretch(-6);
    // Takes no touches, so it cannot intercept taps. Its own opacity is 0.35, and the CanvasGroup
    // added below is what Light fades from 0 to 1 on top of that.
    auto& glowImage = Kit::Image(glow, {.color = Engine::Color{gem ? 0.3f : 0.95f, gem ? 0.79f : 0.76f, gem ? 0.94f : 0.31f, 0.35f},
                                        .raycastTarget = false});
    glowImage.cornerRadius = 40;
    highlight = &glow.Add<Engine::CanvasGroup>();
    glow.Active(false);
    S::Panel(slot.Child("Plate").Stretch(), S::kPanel, 36, false);
    Kit::B iconNode = slot.Child("Icon").Anchor({0, 0.5f}).Pos({44, 0}).Size({gem ? 46.f : 56.f, gem ? 46.f : 56.f});
    icon = &S::CurrencyIcon(iconNode, gem);
    // The left inset of 86 leaves room for the icon. In the coin slot, 300 wide, the number gets
    // 300 - 86 - 46 = 168; in the gem slot, 220 wide with an inset of 24, it gets 110.
    Kit::B number = slot.Child("Amount").Stretch(86, 4, rightInset, 4);
    auto& label = Kit::Label(number, "0", {.size = 38, .color = S::kText, .align = Engine::HorizontalAlignment::Left, .bold = true,
                                           .wrap = false});
    auto& animator = number.Add<TextNumberAnimator>();
    animator.textField = Engine::Ref<Engine::TextLabel>(&label);
    return animator;
}

// The coins' "+" button: 60 wide, centred 6 inside the pill's end, and a gap before the number.
constexpr float kPlusClearance = 60 / 2 + 6 + 10;

Engine::Node& BuildWalletPanel(Engine::World& w, Engine::Node* parent) {
    // The coins take 300 from the left and the gems 220 from the right, which leaves a gap of 40
    // within the 560.
    Kit::B root = Kit::At(w, WalletPanel::kTemplate, parent).Size({560, 76});
    auto& panel = root.Add<WalletPanel>();
    auto& notify = root.Add<WalletNotificationPanel>();
    notify.walletPanel = Engine::Ref<WalletPanel>(&panel);

    Kit::B coins = root.Child("Coins").Anchor({0, 0.5f}).Pivot({0, 0.5f}).Size({300, 72});
    Engine::Image* coinIcon = nullptr;
    Engine::CanvasGroup* coinGlow = nullptr;
    // Amount fills coinIcon and coinGlow through its reference parameters, so the two lines that
    // use them must follow this call.
    panel.coinsLabel = Engine::Ref<TextNumberAnimator>(&Amount(coins, false, kPlusClearance, coinIcon, coinGlow));
    panel.coinImage = Engine::Ref<Engine::Image>(coinIcon);
    notify.coinsCanvasGroup = Engine::Ref<Engine::CanvasGroup>(coinGlow);
    // Centred 6 inside the pill's end, the button covers the last 36 of the pill and sticks out by
    // 24. kPlusClearance adds a gap of 10 to those 36 and so keeps 46 clear.
    Kit::B plus = coins.Child("More").Anchor({1, 0.5f}).Pivot({0.5f, 0.5f}).Pos({-6, 0}).Size({60, 60});
    auto& plusPlate = Kit::Image(plus, {.color = S::kGold});
    plusPlate.cornerRadius = 30;
    Kit::Label(plus.Child("Plus").Stretch(), "+", {.size = 44, .color = S::kOnGold, .bold = true, .wrap = false});
    auto& coinsButton = plus.Add<Engine::Button>();
    coinsButton.targetGraphic = Engine::Ref<Engine::Graphic>(&plusPlate);
    panel.coinsButton = Engine::Ref<Engine::Button>(&coinsButton);

    Kit::B gems = root.Child("Gems").Anchor({1, 0.5f}).Pivot({1, 0.5f}).Size({220, 72});
    Engine::Image* gemIcon = nullptr;
    Engine::CanvasGroup* gemGlow = nullptr;
    // The gem pill has no button at its end, so a plain inset of 24 is enough.
    panel.gemsLabel = Engine::Ref<TextNumberAnimator>(&Amount(gems, true, 24, gemIcon, gemGlow));
    panel.gemImage = Engine::Ref<Engine::Image>(gemIcon);
    notify.gemsCanvasGroup = Engine::Ref<Engine::CanvasGroup>(gemGlow);

    panel.coinsNotificationIndicatorTemplate = Template<CurrencyNotificationIndicator>(kCoinsIndicator);
    // Each indicator is created under the pill of its own currency, so it appears at the balance
    // it belongs to.
    panel.coinsIndicatorParent = coins.node().Handle();
    panel.gemsNotificationIndicatorTemplate = Template<CurrencyNotificationIndicator>(kGemsIndicator);
    panel.gemsIndicatorParent = gems.node().Handle();
    return root;
}

}  // namespace

void WalletPanel::RegisterTemplates(Engine::World& world) {
    world.RegisterTemplate(kTemplate, BuildWalletPanel);
    // The lambdas supply the name that BuildIndicator needs as a third argument; BuildWalletPanel
    // already has the expected form and is passed directly.
    world.RegisterTemplate(kCoinsIndicator, [](Engine::World& w, Engine::Node* p) -> Engine::Node& { return BuildIndicator(w, p, kCoinsIndicator); });
    world.RegisterTemplate(kGemsIndicator, [](Engine::World& w, Engine::Node* p) -> Engine::Node& { return BuildIndicator(w, p, kGemsIndicator); });
}

}  // namespace Velmo::Frontend

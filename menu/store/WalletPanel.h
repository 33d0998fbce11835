#pragma once
// The coin and gem balance of the cached wallet. A new wallet value counts each changed amount to
// its new value, raises a floating "+N" / "-N" indicator beside it and lights the currency's
// highlight; the coin button opens the store's coin offers. The target of the coin burst.
#include <cstdint>
#include <optional>

#include "api/contracts/ProfileContracts.h"
#include "engine/Canvas.h"
#include "engine/Graphics.h"
#include "engine/Layout.h"
#include "engine/Selectable.h"
#include "ui/views/Element.h"
#include "ui/views/Template.h"
#include "ui/widgets/NumberWidgets.h"

namespace Velmo::Frontend {

class CurrencyNotificationIndicator : public Engine::Component {
public:
    static constexpr double hideAfterSeconds = 4.6;
    Engine::Ref<Engine::CanvasGroup> canvasGroup;
    Engine::Ref<Engine::TextLabel> signLabel;
    Engine::Ref<TextNumberAnimator> currencyLabel;
    Engine::Ref<Engine::ContentSizeFitter> contentSizeFitter;
    Engine::Color positiveColor, negativeColor, finalColor;

    void ShowIndicatorNotification(int delta, float duration, float delayBeforeCountingDown);

protected:
    void OnTeardown() override;

private:
    void CountDown(int magnitude, float duration);
};

class WalletPanel : public Element {
public:
    static constexpr const char* kTemplate = "WalletPanel";
    enum class Currency : std::int32_t { Coins = 0, Gems = 1 };
    static constexpr double notificationDelay = 0.8;
    static constexpr double notificationDuration = 1.15;

    Engine::Ref<Engine::Image> coinImage;
    Engine::Ref<TextNumberAnimator> coinsLabel;
    Engine::Ref<Engine::Button> coinsButton;  // may be absent
    Template<CurrencyNotificationIndicator> coinsNotificationIndicatorTemplate;
    Engine::NodeHandle coinsIndicatorParent;
    Engine::Ref<Engine::Image> gemImage;
    Engine::Ref<TextNumberAnimator> gemsLabel;
    Template<CurrencyNotificationIndicator> gemsNotificationIndicatorTemplate;
    Engine::NodeHandle gemsIndicatorParent;
    std::optional<std::int32_t> lastCoinBalance, lastGemBalance;
    Core::Event<Currency> OnBalanceAnimating;

    Engine::Image* CoinImage() const { return coinImage.Get(); }
    Engine::Image* GemImage() const { return gemImage.Get(); }

    void UpdateWalletBalance(const API::Contracts::Wallet& wallet);
    void UpdateCurrencyBalance(TextNumberAnimator* label, std::optional<std::int32_t>& lastBalance, std::int32_t newBalance,
                               Currency currency);
    void OnPurchaseCoins();
    // Switches the main menu to its store on `tab`; nothing when the main menu is not shown.
    static void ShowStoreViewTab(std::int32_t tab);

    static void RegisterTemplates(Engine::World& world);

protected:
    void OnStart() override;
    void OnTeardown() override;

private:
    Core::Subscription coinsClick_;
};

// The highlights that light a currency of a wallet panel while its balance changes.
class WalletNotificationPanel : public Engine::Component {
public:
    Engine::Ref<WalletPanel> walletPanel;
    Engine::Ref<Engine::CanvasGroup> coinsCanvasGroup, gemsCanvasGroup;

protected:
    void OnCreate() override;
    void OnTeardown() override;

private:
    void Light(WalletPanel::Currency currency);
    Core::Subscription balance_;
};

}  // namespace Velmo::Frontend

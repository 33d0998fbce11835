// The welcome gift of the back-end double read in the inbox: its sender is a player with a profile,
// and its coins reach the wallet the menus show.
#include "EconomyTestSupport.h"
#include "menu/inbox/InboxMessagePopup.h"
#include "menu/inbox/InboxPopup.h"
#include "peers/backend/Seed.h"
#include "ui/text/LanguageExtensions.h"
#include "ui/text/Localizations.h"

namespace EconomyTest {
namespace {

using namespace Velmo::Frontend;

class InboxGiftTest : public EconomyFixture {
protected:
    void SetUp() override {
        EconomyFixture::SetUp();
        InboxPopup::RegisterTemplate(world);
    }
    // The double's welcome holds one direct message and one gift.
    static MessageCell* GiftCell(InboxPopup& inbox) {
        for (MessageCell* cell : inbox.messageItemCells->Active())
            if (cell->titleLabel->text() != LanguageExtensions::Shape("Welcome!")) return cell;
        return nullptr;
    }
};

TEST_F(InboxGiftTest, TheWelcomeGiftNamesItsSenderAndItsCoinsReachTheWallet) {
    ASSERT_EQ(HeldWallet().balance.coins, Peers::Backend::StartingCoins);
    auto& inbox = scene().ShowPopup(Template<InboxPopup>(InboxPopup::kTemplate));
    const std::string fromLayla = Localizations::Inbox::XFriendSentGiftMessage().WithArgs("Layla").Translate();
    const bool named = FramesUntil([&] {
        MessageCell* cell = GiftCell(inbox);
        return cell && cell->titleLabel->text() == fromLayla;
    });
    ASSERT_NE(GiftCell(inbox), nullptr);
    ASSERT_TRUE(named) << "the gift comes from the first regular, not \"" << GiftCell(inbox)->titleLabel->text() << "\"";
    screen.Seconds(0.5);
    GiftCell(inbox)->openMessageButton->onClick.Raise();
    screen.Seconds(0.5);
    auto* popup = scene().FindSubView<InboxMessagePopup>();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->giftMessage);
    popup->confirmButton->onClick.Raise();
    ASSERT_TRUE(FramesUntil([&] { return HeldWallet().balance.coins == Peers::Backend::StartingCoins + 250; }))
        << "held: " << HeldWallet().balance.coins;
}

}  // namespace
}  // namespace EconomyTest

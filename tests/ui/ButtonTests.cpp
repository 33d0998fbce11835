/*
 * Drives buttons with simulated pointer input and checks how clicks, asynchronous handlers, tints,
 * scales, sounds and the bubble of a disabled button respond. The fixture fills shared state (game
 * assets, the click player, the localization file) before a test body and clears it afterwards, so
 * one test cannot leak into the next. Tests build a button with MakeButton, act on it at one fixed
 * screen point, then advance frames or seconds before looking at the result. The last two tests
 * leave buttons aside and check the staging badge and the tween counters.
 */
#include "TestInputSupport.h"
#include "UiTestSupport.h"
#include "app/state/GameAssets.h"
#include "app/shell/SharedTemplates.h"
#include "core/Task.h"
#include "ui/views/ButtonExWithDisabledInteraction.h"
#include "ui/text/LocalizationResource.h"
#include "ui/views/DevelopmentAids.h"

using namespace Velmo::Frontend;
using namespace UiTest;

namespace {

// Clicks and played sounds are recorded separately, because a press can make a sound without
// onClick firing.
struct ButtonFixture : UiFixture {
    int clicks = 0;
    std::vector<std::shared_ptr<Media::AudioClip>> played;
    std::shared_ptr<Media::AudioClip> clickClip = Media::AudioClip::FromSamples({0, 0.5f, 0}, 1, 8000, "click");

    ButtonFixture() {
        GameAssetsConfig config;
        config.gameSFX.buttonClick = clickClip;
        TemplateAssetsConfig templates;
        // The shared templates must be complete before Initialize below receives the
        // configuration.
        templates.Shared = SharedTemplates::WithSharedTemplates(templates.Shared);
        SharedTemplates::Register(world);
        GameAssets::Initialize(config, {}, templates);
        // The hook captures this, so it must not outlive the fixture; the destructor clears it.
        ButtonEx::uiClickPlayer = [this](const std::shared_ptr<Media::AudioClip>& clip) { played.push_back(clip); };
    }
    ~ButtonFixture() override {
        ButtonEx::uiClickPlayer = nullptr;
        LocalizationResource::UpdateLocalizationFile(std::nullopt);
        GameAssets::Reset();
    }

    // The image is added first because the button needs it as its target graphic. Every button
    // made here feeds the same clicks counter.
    template <class B>
    B& MakeButton(const std::string& name) {
        Engine::Node& n = world.CreateNode(name, &Root());
        n.rect().SetSizeDelta({300, 100});
        auto& image = n.AddComponent<Engine::Image>();
        B& b = n.AddComponent<B>();
        b.targetGraphic = Engine::Ref<Engine::Graphic>(&image);
        b.onClick.SubscribeForever([this] { ++clicks; });
        return b;
    }
    void Click() { TapAt(world, {960, 540}); }
    // Press and Release are separate so that a test can look at the held state between them. The
    // frame after each gives the input a chance to be processed.
    void Press() {
        world.input().PointerDown({960, 540});
        Frames(1);
    }
    void Release() {
        world.input().PointerUp({960, 540});
        Frames(1);
    }
};

// Counts the start of a run before suspending, so runs shows handlers begun, not handlers
// finished. The coroutine keeps its own share of the gate, but runs is a plain pointer and must
// outlive the task.
Core::Task<void> WaitFor(std::shared_ptr<Core::TaskCompletionSource<void>> gate, int* runs) {
    ++*runs;
    auto task = gate->TakeTask();
    co_await task;
}

// The delay comes first, so the failure arrives well after the click and the test can see the
// button blocked in between.
Core::Task<void> FailAfter(double seconds) {
    co_await Core::Delay(seconds);
    throw std::runtime_error("server said no");
}

Core::Task<void> FailNested() {
    try {
        throw std::runtime_error("socket closed");
    } catch (...) {
        // throw_with_nested stores the exception being handled, so it has to be called inside the
        // catch block.
        std::throw_with_nested(std::runtime_error("request failed"));
    }
    // Never reached, but it makes this function a coroutine. Without it the exception would leave
    // the call itself instead of ending up in the returned task.
    co_return;
}

}  // namespace

TEST_F(ButtonFixture, APendingAsyncHandlerBlocksFurtherClicks) {
    auto& button = MakeButton<ButtonEx>("Async");
    auto gate = std::make_shared<Core::TaskCompletionSource<void>>();
    int runs = 0;
    button.SetAsyncOnClickListener([&] { return WaitFor(gate, &runs); });
    Click();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(button.interactable());
    Click();
    EXPECT_EQ(runs, 1) << "a second click is ignored while the handler runs";
    EXPECT_EQ(played.size(), 2u) << "every press still clicks";
    // Completing the gate lets the waiting handler finish; the frame that follows leaves room for
    // its continuation to run before the button is checked.
    gate->TrySetResult();
    Frames(1);
    EXPECT_TRUE(button.interactable());
    Click();
    EXPECT_EQ(runs, 2);
}

TEST_F(ButtonFixture, AFailingHandlerIsLoggedAndTheButtonComesBack) {
    auto& button = MakeButton<ButtonEx>("Failing");
    button.SetAsyncOnClickListener([] { return FailAfter(0.1); });
    Click();
    EXPECT_FALSE(button.interactable());
    // 0.2 seconds comfortably covers the 0.1 second delay of the handler.
    Seconds(0.2);
    EXPECT_TRUE(button.interactable());
    EXPECT_TRUE(log.Contains("server said no"));
    EXPECT_GE(log.Count(Core::LogLevel::Error), 1);

    // This handler fails without waiting, so the log and the button are checked right after the
    // click.
    button.SetAsyncOnClickListener([] { return FailNested(); });
    Click();
    EXPECT_TRUE(log.Contains("socket closed")) << "the inner error is logged";
    EXPECT_FALSE(log.Contains("request failed"));
    EXPECT_TRUE(button.interactable());
}

TEST_F(ButtonFixture, ASecondAsyncHandlerReplacesTheFirstWithoutASecondListener) {
    auto& button = MakeButton<ButtonEx>("Twice");
    int first = 0, second = 0;
    button.SetAsyncOnClickListener([&] { ++first; return Core::CompletedTask(); });
    button.SetAsyncOnClickListener([&] { ++second; return Core::CompletedTask(); });
    // A first handler left in place would make first 1, and a doubled listener would make second
    // 2.
    Click();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(ButtonFixture, PressScaleAndTintReachTheOtherGraphics) {
    auto& button = MakeButton<ButtonEx>("Scaled");
    button.animateScale = 0.9f;
    Engine::Node& extra = world.CreateNode("Extra", &button.node());
    auto& extraImage = extra.AddComponent<Engine::Image>();
    // The extra image lies on top of the button; with raycasts off it cannot take the press in the
    // button's place.
    extraImage.raycastTarget = false;
    button.otherTargetGraphics.push_back(Engine::Ref<Engine::Graphic>(&extraImage));
    button.colors.pressedColor = {0.5f, 0.5f, 0.5f, 1};
    Press();
    // Long enough for the scale and the tint to reach their end values while the pointer is still
    // down.
    Seconds(0.2);
    EXPECT_NEAR(button.node().rect().localScale().x, 0.9f, 1e-4);
    EXPECT_EQ(extraImage.color, Engine::Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(button.targetGraphic->color, Engine::Color(0.5f, 0.5f, 0.5f, 1));
    Release();
    Seconds(0.2);
    EXPECT_NEAR(button.node().rect().localScale().x, 1.0f, 1e-4);
}

TEST_F(ButtonFixture, AScaleWithinAThousandthOfOneMakesNoTween) {
    auto& button = MakeButton<ButtonEx>("Flat");
    button.animateScale = 1.0005f;
    // Counting from a baseline keeps tweens that are already running out of the result. The scale
    // differs from one by 0.0005, below the limit of 0.001.
    const int before = world.tweens().TotalActive();
    Press();
    EXPECT_EQ(world.tweens().TotalActive() - before, 1) << "only the tint";
    EXPECT_FLOAT_EQ(button.node().rect().localScale().x, 1.0f);
}

TEST_F(ButtonFixture, ADisabledButtonExplainsItselfWithOneBubblePerPress) {
    auto& button = MakeButton<ButtonExWithDisabledInteraction>("Locked");
    button.disabledTranslationTerm = LocalizationTerm{"Store", "LockedForGuests"};
    API::Contracts::LocalizationFile file;
    file.termGroups["Store"]["LockedForGuests"] = API::Contracts::LocalizedString{"Create an account first", "أنشئ حسابًا أولًا"};
    LocalizationResource::UpdateLocalizationFile(file);
    // The new localization file gets a frame before the button is locked and pressed.
    Frames(1);
    button.SetInteractable(false);
    Press();
    EXPECT_EQ(played.size(), 1u);
    Seconds(0.15);
    EXPECT_NEAR(button.node().rect().localScale().x, 0.96f, 1e-4);
    Release();
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(button.isInfoPanelShown);
    auto* panel = button.node().GetComponentInChildren<InfoPanel>();
    ASSERT_NE(panel, nullptr);
    // The button is 100 high, so 100 + 20 = 120. With the pivot at its bottom centre, the panel
    // grows upwards from that height.
    EXPECT_EQ(panel->node().rect().anchoredPosition().y, 120.0f) << "over the button: its height + 20";
    EXPECT_EQ(panel->node().rect().pivot(), Engine::Vec2(0.5f, 0));
    EXPECT_TRUE(panel->panelImageSwitcher.object2->node().activeSelf()) << "the shadowed background";
    EXPECT_FALSE(panel->panelImageSwitcher.object1->node().activeSelf());
    ASSERT_TRUE(panel->label);
    EXPECT_EQ(panel->label->text(), "Create an account first") << "the key's text in the current language";
    Seconds(0.15);
    EXPECT_NEAR(button.node().rect().localScale().x, 1.0f, 1e-4);

    // The next press hides this bubble; its release may open a new one, never two at once.
    Press();
    EXPECT_FALSE(button.isInfoPanelShown);
    Release();
    EXPECT_EQ(button.node().GetComponentsInChildren<InfoPanel>().size(), 2u) << "one fading out, one new";
    // By now the old bubble has faded out and been removed, which leaves the new one.
    Seconds(0.3);
    EXPECT_EQ(button.node().GetComponentsInChildren<InfoPanel>().size(), 1u);
}

TEST_F(ButtonFixture, ADisabledButtonWithoutTheBubbleStaysStillAndSilent) {
    auto& button = MakeButton<ButtonExWithDisabledInteraction>("Quiet");
    button.showInfoPanelWhenDisabled = false;
    // A term is set on purpose: the missing bubble must come from the switch above, not from a
    // lack of text.
    button.disabledTranslationTerm = LocalizationTerm{"Store", "Locked"};
    Frames(1);
    button.SetInteractable(false);
    Click();
    Seconds(0.2);
    EXPECT_TRUE(played.empty());
    EXPECT_FLOAT_EQ(button.node().rect().localScale().x, 1.0f);
    EXPECT_EQ(button.node().GetComponentInChildren<InfoPanel>(), nullptr);
}

TEST_F(ButtonFixture, StagingBadgeShowsTheEnvironmentOutsideProduction) {
    using API::Contracts::APIEnvironment;
    StagingIndicator::ShowOrHide(APIEnvironment::Staging, Root());
    // Repeating the call must reuse the badge, not add a second one.
    StagingIndicator::ShowOrHide(APIEnvironment::Staging, Root());
    StagingIndicator* badge = StagingIndicator::Current();
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(Root().GetComponentsInChildren<StagingIndicator>().size(), 1u);
    StagingIndicator::ShowOrHide(APIEnvironment::LocalHosted, Root());
    // Read through the pointer taken earlier, so the badge has to be updated in place when the
    // environment changes.
    EXPECT_EQ(badge->envLabel->text(), "LocalHosted");
    StagingIndicator::ShowOrHide(APIEnvironment::Production, Root());
    EXPECT_EQ(StagingIndicator::Current(), nullptr);
    // Current is cleared at once, while the node itself is given a frame to disappear from the
    // tree.
    Frames(1);
    EXPECT_TRUE(Root().GetComponentsInChildren<StagingIndicator>().empty());
}

TEST_F(ButtonFixture, TweenDiagnosticsCountsTweens) {
    auto& diag = Root().AddComponent<TweenDiagnostics>();
    world.tweens().VirtualFloat(0, 1, 1, [](float) {});
    auto paused = world.tweens().VirtualFloat(0, 1, 1, [](float) {});
    paused.Pause();
    // Two tweens are active and one of them is paused, so one is left playing. No frame runs in
    // between, so neither can finish before the count.
    EXPECT_EQ(diag.Lines(), (std::vector<std::string>{"RUNNING 1", "PAUSED 1", "active 2", "playing 1"}));
}

#pragma once
// The whole client on loopback: the shell's services talking real HTTP to a back end at a given
// address, the sign-in templates, and a stand-in for the main menu; helpers that drive the screens by
// pointer taps and typed text and run frames until something shows.
#include <memory>
#include <optional>
#include <string>

#include "SignInTestSupport.h"
#include "support/Patience.h"
#include "api/client/EngineHttpClientAdapter.h"
#include "app/shell/AccountPopups.h"
#include "app/shell/SharedTemplates.h"
#include "app/shell/SignInViews.h"
#include "app/shell/ZorvaGameLauncher.h"
#include "app/state/GameItemCatalog.h"
#include "engine/TestInput.h"
#include "io/Http.h"
#include "ui/views/LoadingView.h"

namespace SignInTest {

class MenuStandIn : public Velmo::Frontend::Scene {};

struct LoopbackClient : SignInFixture {
    std::optional<Io::CurlHttpService> http;
    std::shared_ptr<API::Client::EngineHttpClientAdapter> adapter;

    LoopbackClient() {
        using namespace Velmo::Frontend;
        // The device a guest account belongs to; the services read it when they are built.
        GameServices::Platform().device.uniqueId = "device-loopback-1";
        GameServices::Platform().device.model = "Test machine";
        GameServices::Platform().loginDevice.uniqueId = "device-loopback-1";
        shell.Initialize();
        http.emplace();
        // The frames below run the manual clock faster than real time, so a request's time-out (on that
        // clock) is far longer than the patience of a wait.
        adapter = std::make_shared<API::Client::EngineHttpClientAdapter>(*http, 20 * TestSupport::kPatience);
        API::Client::APIClient::SetHttpClientAdapter(adapter);
        GameItem::SetHttpService(&*http);
        ZorvaGameLauncher::RegisterSignInTemplates(*world, GameAssets::Templates);
        SharedTemplates::Register(*world);
        ViewSystem::Config.loadingView = Template<LoadingView>(SharedTemplates::kLoadingView);
        GameAssets::Templates.Shared.LoadingView = ViewSystem::Config.loadingView;
        GameAssets::Templates.Authentication.Scene = TemplateRef(ViewSystemAssets::kStartingScene);
        world->RegisterTemplate("MenuStandIn", [](Engine::World& w, Engine::Node* parent) -> Engine::Node& {
            Engine::Node& n = w.CreateNode("MenuStandIn", parent);
            n.rect().StretchToParent();
            n.AddComponent<MenuStandIn>();
            return n;
        });
        GameAssets::Templates.MainMenu.Scene = TemplateRef("MenuStandIn");
    }
    ~LoopbackClient() override {
        Velmo::Frontend::GameItem::SetHttpService(nullptr);
        API::Client::APIClient::SetHttpClientAdapter(std::shared_ptr<API::Client::IHttpClient>());
        adapter.reset();
        http.reset();
    }
    void UseBackend(const std::string& baseUrl) {
        Velmo::Frontend::GameServices::API()->apiConfigProvider().SetBaseUrl(baseUrl);
    }

    // Frames until `done`, each waiting briefly for the sockets (the manual clock moves 1/60 s); false
    // when `seconds` of real time passed first.
    template <class Done>
    bool Until(Done done, double seconds = TestSupport::kPatience) {
        return TestSupport::StepUntil([&] { PumpFrames(1); }, done, seconds);
    }
    // A number of such frames, for what must hold over a stretch of the manual clock.
    void PumpFrames(int n) {
        for (int i = 0; i < n; ++i) {
            http->WaitForActivity(2);
            shell.loop.Tick(0.0);
            world->RunFrame(kFrame);
        }
    }
    void Settle() { Seconds(0.7); }
    // What the screen shows, for a failure message.
    std::string Where() const {
        std::string out = "scene " + (host->currentScene() ? host->currentScene()->node().name : std::string("none"));
        out += host->loadingView() ? ", loading" : "";
        for (auto* d : Dialogs()) out += ", dialog \"" + d->messageLabel->text() + "\"";
        for (const auto& line : log.Texts(Core::LogLevel::Warning)) out += "\n  warning: " + line;
        for (const auto& line : log.Texts(Core::LogLevel::Error)) out += "\n  error: " + line;
        return out;
    }

    void Tap(const Engine::Node& node) {
        const auto p = Engine::Testing::VisiblePoint(*world, node);
        ASSERT_TRUE(p.has_value()) << node.name << " is covered";
        Engine::Testing::Tap(*world, *p);
    }
    void Type(const Engine::Ref<Engine::InputField>& field, const std::string& text) {
        ASSERT_TRUE(field);
        Tap(field->node());
        Engine::Testing::TypeText(*world, text);
        ASSERT_EQ(field->text(), text) << field->node().name;
    }
    template <class V>
    V* View() const {
        Velmo::Frontend::Scene* scene = host->currentScene();
        return scene ? scene->FindSubView<V>() : nullptr;
    }
    bool AtMenu() const { return dynamic_cast<MenuStandIn*>(host->currentScene()) != nullptr && !host->loadingView(); }
    bool AtWelcome() const { return View<Velmo::Frontend::WelcomeView>() != nullptr; }
    // From the sign-in scene's welcome view through the guest button and the whole loading run.
    void SignInAsGuest() {
        host->ShowScene(Velmo::Frontend::Template<Velmo::Frontend::AuthenticationScene>(Velmo::Frontend::ViewSystemAssets::kStartingScene));
        ASSERT_TRUE(Until([&] { return AtWelcome(); })) << Where();
        Settle();
        Tap(View<Velmo::Frontend::WelcomeView>()->guestButton->node());
        ASSERT_TRUE(Until([&] { return AtMenu(); })) << Where();
    }
    void SignOut() {
        Velmo::Frontend::DeleteAccountPopup::DefaultSignOut();
        ASSERT_TRUE(Until([&] { return AtWelcome(); }));
        Settle();
    }
    void DismissDialog() {
        ASSERT_FALSE(Dialogs().empty());
        Tap(Dialogs().back()->confirmButton->node());
        Settle();
    }
};

}  // namespace SignInTest

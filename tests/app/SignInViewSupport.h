/*
 * Puts a scripted transport under the API client and the real sign-in templates into the world, so
 * that a click travels through view, client and responder and back into a view. The responder
 * looks for a held route first, then a fixed one, then falls back to `answer`. Loading is replaced
 * by a step that counts its runs and fails, so a successful sign-in shows as a change in `runs`.
 * Tests call Start(), perhaps OpenLogin(), raise a click, and then PumpRequests() before they
 * check anything.
 */
#pragma once
// The sign-in scene with the shell's real views and popups over a scripted web API: requests are
// answered by `answer` (or a test's own responder) and can be read back by route.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>

#include "SignInTestSupport.h"
#include "api/client/APIClient.h"
#include "api/client/ScriptedHttpClient.h"
#include "app/shell/AccountPopups.h"
#include "app/shell/SharedTemplates.h"
#include "app/shell/SignInViews.h"
#include "app/shell/ZorvaGameLauncher.h"
#include "media/Renderers.h"
#include "media/TextLayout.h"
#include "ui/text/Language.h"
#include "ui/views/LoadingView.h"

namespace SignInTest {

using namespace Velmo::Frontend;

struct ViewFixture : SignInFixture {
    std::shared_ptr<API::Client::ScriptedHttpClient> transport = std::make_shared<API::Client::ScriptedHttpClient>();
    // Used for routes without an entry of their own; unless a test changes it, a login is refused
    // with 401.
    API::Client::ScriptedAnswer answer{401, R"({"errorType":"Unauthorized","message":"Unauthorized"})"};
    // Answers by "METHOD /path" (no query); other requests get `answer`. A held route answers when
    // the test completes its source.
    std::map<std::string, API::Client::ScriptedAnswer> routes;
    std::map<std::string, std::shared_ptr<Core::TaskCompletionSource<API::Client::ScriptedAnswer>>> held;
    int runs = 0;

    // Drops scheme, host and query, so "/auth/login?x=1" gives "/auth/login". The URL must have a
    // slash after its host, as substr() throws when none is found.
    static std::string PathOf(const std::string& url) {
        const auto host = url.find("//");
        auto path = url.substr(url.find('/', host == std::string::npos ? 0 : host + 2));
        return path.substr(0, path.find('?'));
    }

    ViewFixture() {
        API::Client::APIClient::SetHttpClientAdapter(transport);
        transport->SetResponder([this](const API::Client::ScriptedCall& call) -> Core::Task<API::Client::ScriptedAnswer> {
            const std::string key = call.method + " " + PathOf(call.url);
            if (auto h = held.find(key); h != held.end()) {
                // The local copy keeps the source alive while the coroutine waits, even if the
                // test erases the entry from `held`. Nothing after the wait touches `call` or the
                // fixture.
                auto source = h->second;
                co_return co_await source->GetTask();
            }
            if (auto r = routes.find(key); r != routes.end()) co_return r->second;
            co_return answer;
        });
        ZorvaGameLauncher::RegisterSignInTemplates(*world, GameAssets::Templates);
        GameAssets::Templates.Authentication.Scene = TemplateRef(ViewSystemAssets::kStartingScene);
        SharedTemplates::Register(*world);
        // Replaces the default loading view that the base constructor had configured, in both
        // places that name it.
        ViewSystem::Config.loadingView = Template<LoadingView>(SharedTemplates::kLoadingView);
        GameAssets::Templates.Shared.LoadingView = ViewSystem::Config.loadingView;
        AuthenticationScene::isSignedIn = [] { return false; };
        // A run that only counts: what it loads is the loading tests' matter.
        AuthenticationScene::stepsFactory = [this] {
            SignInLoading::Steps steps;
            steps.loadData = [this](SignInLoading::ProgressCallback) -> Core::Task<API::Contracts::APIResult> {
                // Counts first, then fails as not connected, so a run ends in a dialog and does
                // not go on to the menu.
                ++runs;
                co_return API::Contracts::APIResult::Failure(std::make_shared<API::Contracts::NotConnectedError>());
            };
            return steps;
        };
    }
    // Runs before the base destructor and before `routes` and `held` are destroyed, so the client
    // lets go of the transport while the responder's fixture is still whole.
    ~ViewFixture() override { API::Client::APIClient::SetHttpClientAdapter(std::shared_ptr<API::Client::IHttpClient>()); }

    // Shows the sign-in scene and gives it half a second to settle. Tests with several cases call
    // it once per case to begin from the welcome view.
    AuthenticationScene& Start() {
        auto& scene = host->ShowScene(Template<AuthenticationScene>(ViewSystemAssets::kStartingScene));
        Seconds(0.5);
        return scene;
    }
    // The welcome view must be up, since its login button is what opens the login view.
    LoginView& OpenLogin(AuthenticationScene& scene) {
        scene.FindSubView<WelcomeView>()->loginButton->onClick.Raise();
        Seconds(0.5);
        LoginView* login = scene.FindSubView<LoginView>();
        EXPECT_NE(login, nullptr);
        return *login;
    }
    // An answer passes through several continuations before it reaches a view. Each round ticks
    // the loop without adding time and draws one frame; the last tenth of a second lets views that
    // opened or closed move on.
    void PumpRequests() {
        for (int i = 0; i < 5; ++i) {
            shell.loop.Tick(0.0);
            Frames(1);
        }
        Seconds(0.1);
    }
    // Searches from the newest call back and compares the end of the raw URL, so a query would
    // prevent a match. A call without a body gives an empty object; no matching call gives a JSON
    // null, on which value() throws.
    nlohmann::json LastBody(const std::string& suffix) const {
        for (auto it = transport->Calls().rbegin(); it != transport->Calls().rend(); ++it)
            if (it->url.size() >= suffix.size() && it->url.compare(it->url.size() - suffix.size(), suffix.size(), suffix) == 0)
                return nlohmann::json::parse(it->body.value_or("{}"));
        return {};
    }
};


// The same screens drawn offscreen, for a look as a player sees them.
struct PictureFixture : ViewFixture {
    Media::LabelRenderer labels;
    std::unique_ptr<Media::OffscreenRenderer> renderer;
    PictureFixture() {
        world->SetTextMeasurer(std::make_shared<Media::FontTextMeasurer>());
        renderer = std::make_unique<Media::OffscreenRenderer>(labels);
        world->SetRenderer(renderer.get());
    }
    ~PictureFixture() override {
        // Detaches the renderer while it still exists; it is freed right after this body, ahead of
        // the world in the base fixture.
        world->SetRenderer(nullptr);
        Language::SetLanguage(LanguageName::English);
    }
    void Save(const std::string& name) {
        Frames(2);
        const auto dir = std::filesystem::path(ZORVA_BINARY_DIR) / "test" / "pictures";
        std::filesystem::create_directories(dir);
        renderer->SavePng(dir / name);
    }
};


}  // namespace SignInTest

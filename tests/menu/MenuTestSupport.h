/*
 * Builds and tears down the whole environment a menu test runs in, with no real network. The
 * constructor resets process-wide hooks and clock offset, routes the API client to scripted
 * answers, starts the shell, then creates a world on the shell's loop and registers templates
 * before the app state makes the scene host. A test then fills `answers` or overrides cached
 * values, shows a scene, and moves time by hand through Frames, Seconds or Pump. The destructor
 * undoes the global settings and drops the scene state before the world it lives in.
 */
#pragma once
// A shell with its services, a headless world on the shell's loop with the menu's templates, the
// scene host, scripted web-API answers (every call recorded) and held values for the cached lists.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/ShellTestSupport.h"
#include "api/client/APIClient.h"
#include "api/client/NetworkTime.h"
#include "api/client/ScriptedHttpClient.h"
#include "app/shell/DialogPopup.h"
#include "app/state/AppState.h"
#include "core/Log.h"
#include "engine/Canvas.h"
#include "engine/World.h"
#include "media/Renderers.h"
#include "media/TextLayout.h"
#include "menu/main/MainMenuScene.h"
#include "menu/main/MenuHooks.h"
#include "menu/main/MenuTemplates.h"
#include "ui/text/Language.h"
#include "ui/views/NavigationRootView.h"
#include "ui/views/SceneState.h"
#include "ui/views/ViewSystemAssets.h"
#include "ui/widgets/GeneratedArt.h"

namespace MenuTest {

constexpr double kFrame = 1.0 / 60.0;

// A stand-in root view for a tab whose screen another part of the menu builds.
class PlainTabView : public Velmo::Frontend::NavigationRootView {};

// The winning score travels only inside the options JSON, as the first and only key. The resolver
// installed by MenuFixture relies on that: it reads the number after the first colon.
inline API::Contracts::Venue MakeVenue(int id, bool ranked, int score, int minimumLevel, int coins, int gems = 0,
                                       bool active = true) {
    API::Contracts::Venue v;
    v.id = id;
    v.name = API::Contracts::LocalizedString{"Venue " + std::to_string(id), "ساحة " + std::to_string(id)};
    v.active = active;
    v.minimumLevel = minimumLevel;
    v.rankStyle = ranked ? API::Contracts::VenueRankStyle::Ranked : API::Contracts::VenueRankStyle::Friendly;
    v.cost = {coins, gems};
    v.gameOptionsJson = "{\"winningScore\":" + std::to_string(score) + "}";
    return v;
}

struct MenuFixture : ::testing::Test {
    Core::LogCapture log;
    ShellTest::Shell shell;
    std::unique_ptr<Engine::World> world;
    std::unique_ptr<Engine::WorldScope> scope;
    // Non-owning, like `host` below: the canvas belongs to a node of `world`, so the pointer is
    // good only while the world exists.
    Engine::Canvas* canvas = nullptr;
    Velmo::Frontend::SceneState* host = nullptr;
    std::shared_ptr<API::Client::ScriptedHttpClient> transport = std::make_shared<API::Client::ScriptedHttpClient>();
    // Answers by path suffix; anything else is a server error.
    std::map<std::string, API::Client::ScriptedAnswer> answers;
    Media::SpriteLibrary sprites;
    Media::LabelRenderer labels;
    // Stays null until UsePictures. Declared after `labels`, which it is built with, so it is
    // destroyed first.
    std::unique_ptr<Media::OffscreenRenderer> renderer;

    explicit MenuFixture(bool offline = false) {
        using namespace Velmo::Frontend;
        Core::Log::SetStderrEnabled(false);
        API::Client::NetworkTime::SetServerOffset({});
        MenuHooks::Get() = {};
        // Must follow the reset above, which would wipe this hook, and precede shell.Initialize so
        // that startup already sees offline mode.
        if (offline) MenuHooks::Get().isOfflineMode = [] { return true; };
        API::Client::APIClient::SetHttpClientAdapter(transport);
        // Looks in `answers` at the time of each call, so a test can add or replace entries later.
        // The match is on the end of the URL, so a query string has to be part of the key. Keys
        // are tried in sorted order and the first match wins: with both "/me" and "/users/me"
        // present, "/me" answers for either.
        transport->SetResponder([this](const API::Client::ScriptedCall& call) -> Core::Task<API::Client::ScriptedAnswer> {
            for (const auto& [suffix, answer] : answers)
                if (call.url.size() >= suffix.size() && call.url.compare(call.url.size() - suffix.size(), suffix.size(), suffix) == 0)
                    co_return answer;
            co_return API::Client::ScriptedAnswer{500, R"({"errorType":"Unknown","message":"no answer"})"};
        });
        shell.Initialize();
        // For a score of 201 the JSON is {"winningScore":201}; the text after the colon is "201}",
        // and stoi stops at the brace and gives 201. With no JSON or no colon the result is 152.
        // Text after the colon that doesn't start with a number makes stoi throw.
        GameAssets::SetVenueMaxScoreResolver([](const API::Contracts::Venue& v) {
            const auto pos = v.gameOptionsJson ? v.gameOptionsJson->find(':') : std::string::npos;
            return pos == std::string::npos ? 152 : std::stoi(v.gameOptionsJson->substr(pos + 1));
        });
        world = std::make_unique<Engine::World>(shell.loop);
        scope = std::make_unique<Engine::WorldScope>(*world);
        world->screen().SetSize(1920, 1080);
        world->SetTextMeasurer(std::make_shared<Media::FontTextMeasurer>());
        Engine::Node& root = world->CreateNode("Canvas");
        canvas = &root.AddComponent<Engine::Canvas>();
        root.rect().SetSizeDelta({1920, 1080});
        ViewSystemAssets::RegisterTemplates(*world);
        ViewSystem::Initialize(ViewSystemAssets::DefaultConfig());
        DialogPopup::RegisterTemplate(*world);
        MenuTemplates::Register(*world);
        MenuTemplates::Fill(GameAssets::Templates);
        // Assigned after Fill, so these two references stand whatever Fill put there.
        GameAssets::Templates.Shared.DialogPopup = TemplateRef(DialogPopup::kTemplate);
        GameAssets::Templates.Shared.LoadingView = ViewSystemAssets::DefaultConfig().loadingView;
        AppState::Initialize(*canvas);
        host = AppState::scene();
        world->RunFrame(kFrame);
    }
    ~MenuFixture() override {
        using namespace Velmo::Frontend;
        // The renderer is a member and outlives the world's reset below, but the world is detached
        // from it first.
        if (renderer) world->SetRenderer(nullptr);
        Language::SetLanguage(LanguageName::English);
        MenuHooks::Get() = {};
        API::Client::NetworkTime::SetServerOffset({});
        RotatingAvatar::CatalogAvatars() = nullptr;
        AppState::Reset();
        scope.reset();
        world.reset();
        // The responder captures this fixture, so the client is parted from the transport before
        // the members go.
        API::Client::APIClient::SetHttpClientAdapter(std::shared_ptr<API::Client::IHttpClient>());
    }

    API::Client::QzCoreAPI& Api() { return *Velmo::Frontend::GameServices::API(); }
    // Replaces the whole cached profile, so omitted arguments go back to their defaults:
    // SetProfile(5) after SetProfile(3, 9) leaves avatar 1, not 9.
    void SetProfile(int level, int avatarId = 1, API::Contracts::UserType type = API::Contracts::UserType::User) {
        API::Contracts::UserProfile p;
        p.id = 7;
        p.userId = 7;
        p.username = "ann";
        p.level = level;
        p.avatarId = avatarId;
        p.userType = type;
        Api().Profile().UserProfile().OverrideValue(p);
    }
    void SetWallet(int coins, int gems) {
        API::Contracts::Wallet w;
        w.balance = {coins, gems};
        Api().Wallet().Wallet().OverrideValue(w);
    }
    void RegisterTab(const std::string& name) {
        // The name is captured by value because the template is built later, after the caller's
        // string may be gone.
        world->RegisterTemplate(name, [name](Engine::World& w, Engine::Node* parent) -> Engine::Node& {
            Engine::Node& n = w.CreateNode(name, parent);
            n.rect().StretchToParent();
            n.AddComponent<PlainTabView>();
            return n;
        });
    }
    Velmo::Frontend::MainMenuScene& ShowMenu() {
        auto& scene = host->ShowScene(Velmo::Frontend::Template<Velmo::Frontend::MainMenuScene>(Velmo::Frontend::MainMenuScene::kTemplate));
        // About 60 steps of kFrame, so the caller gets the scene after its opening second rather
        // than in its first frame.
        Seconds(1.0);
        return scene;
    }
    void Frames(int n) { world->AdvanceFrames(n, kFrame); }
    void Seconds(double s) { world->AdvanceTime(s, kFrame); }
    // Lets the scripted requests answer and their continuations run.
    void Pump() {
        // Each round ticks the loop without advancing its time, then runs one frame, so a request
        // started by an earlier answer gets its turn in a later round. World time does move, by
        // six frames or 0.1 s.
        for (int i = 0; i < 6; ++i) {
            shell.loop.Tick(0.0);
            Frames(1);
        }
    }
    // Lists the current scene's open sub-views of type T or derived from it, in sub-view order.
    // Destroyed views and those already transitioning out are left out, so a popup counts as gone
    // as soon as it starts closing. Empty when there is no scene or no sub-view list.
    template <class T>
    std::vector<T*> Popups() const {
        std::vector<T*> out;
        if (auto* scene = host->currentScene())
            if (const auto& list = scene->SubViews())
                for (const auto& v : *list)
                    if (auto* d = dynamic_cast<T*>(v.Get()); d && !d->IsDestroyed() && d->state != Velmo::Frontend::ViewState::TransitioningOut)
                        out.push_back(d);
        return out;
    }
    std::size_t CountCalls(const std::string& method, const std::string& suffix) const { return transport->CountCalls(method, suffix); }

    // Turns on drawing for tests that save images; call it before Save, which uses the renderer
    // without a null check.
    void UsePictures() {
        renderer = std::make_unique<Media::OffscreenRenderer>(labels);
        Velmo::Frontend::GeneratedArt::RegisterRichTextSprites(sprites);
        labels.SetSpriteLookup([this](const std::string& name) { return sprites.Find(name); });
        world->SetRenderer(renderer.get());
    }
    void Save(const std::string& name) {
        // Lets changes the test has just made reach the drawn picture; this also moves world time
        // on by two frames.
        Frames(2);
        const auto dir = std::filesystem::path(ZORVA_BINARY_DIR) / "test" / "pictures";
        std::filesystem::create_directories(dir);
        renderer->SavePng(dir / (name + ".png"));
    }
};

}  // namespace MenuTest

#pragma once
// What the tests of the table's life around its turns share: stand-ins for the main menu's popups
// the table opens (the menu unit sits above the table), the popups showing on a scene, the lines
// of the log, and a single-player table with animations on or off.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TableGameFixture.h"
#include "core/Log.h"
#include "table/game/ZorvaTable.h"
#include "table/popups/ActiveMissionsReceiver.h"

namespace TableLife {

using namespace TableTest;

class AudioStandIn : public Popup {};

class MissionsStandIn : public Popup, public IActiveMissionSetPopup {
public:
    API::Contracts::UserMissions* missions = nullptr;
    int initialized = 0;
    bool claimsDisabled = false;
    void InitializeActiveMissions(API::Contracts::UserMissions& set) override {
        missions = &set;
        ++initialized;
    }
    void DisableClaimButtons() override { claimsDisabled = true; }
};

template <class T>
void RegisterStandIn(Engine::World& world, const char* name, TemplateRef& slot) {
    world.RegisterTemplate(name, [name](Engine::World& w, Engine::Node* parent) -> Engine::Node& {
        Engine::Node& n = w.CreateNode(name, parent);
        n.rect().StretchToParent();
        n.AddComponent<T>();
        return n;
    });
    slot = TemplateRef(name);
}

inline bool Showing(const BaseView& v) { return v.state == ViewState::Visible || v.state == ViewState::TransitioningIn; }

template <class T>
std::vector<T*> ShowingPopups(Scene& scene) {
    std::vector<T*> out;
    for (Popup* p : scene.ActivePopups())
        if (auto* t = p->node().template GetComponent<T>(); t && Showing(*t)) out.push_back(t);
    return out;
}

// Lines of the log that hold `text`.
inline std::size_t Logged(const Core::LogCapture& log, const std::string& text) {
    std::size_t n = 0;
    for (const std::string& line : log.Texts(Core::LogLevel::Info)) n += line.find(text) != std::string::npos ? 1 : 0;
    return n;
}

struct SinglePlayerTable : TableFixture {
    std::unique_ptr<LocalAnswers> answers;
    SinglePlayerTable() { RegisterStandIn<AudioStandIn>(world, "AudioStandIn", GameAssets::Templates.MainMenu.AudioSettingsPopup); }
    // `answer`: the local seat gives its first legal answers; `beforeStart` sets the scene up first.
    ZorvaGameScene& NewTable(const ZorvaOptions& options, int seed, bool animations, bool answer = true,
                             const std::function<void(ZorvaGameScene&)>& beforeStart = nullptr) {
        ZorvaGameScene& scene = host->ShowScene(Template<ZorvaGameScene>(ZorvaGameScene::kTemplate));
        scene.SetEnableAnimations(animations);
        if (beforeStart) beforeStart(scene);
        scene.InitializeSinglePlayerGame(options, seed);
        if (answer) answers = std::make_unique<LocalAnswers>(*scene.game());
        return scene;
    }
};

}  // namespace TableLife

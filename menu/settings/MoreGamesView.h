#pragma once
// The root page of the main menu's Support tab: the way to the support tickets, the maker's other
// card games with links to their store pages, and the maker's social pages. The running game's own
// entry is hidden. Links are configuration and open only as https addresses, without a shell.
#include <map>
#include <string>
#include <vector>

#include "api/contracts/AuthContracts.h"
#include "engine/Selectable.h"
#include "menu/support/SupportTicketsView.h"
#include "ui/views/NavigationRootView.h"

namespace Velmo::Frontend {

struct AppEntry {
    API::Contracts::App app = API::Contracts::App::Wemba;
    Engine::NodeHandle root;  // optional
};

// The store link of each game and the three social links (build settings).
struct MoreGamesLinks {
    std::map<API::Contracts::App, std::string> storeLinks;
    std::string twitter, instagram, youtube;
    static MoreGamesLinks& Current();
};

class MoreGamesView : public NavigationRootView {
public:
    Engine::Ref<Engine::Button> supportButton;
    Template<SupportTicketsView> ticketsView;
    std::vector<AppEntry> appEntries;

    void OnNavigateToWemba() { OpenStore(API::Contracts::App::Wemba); }
    void OnNavigateToDova() { OpenStore(API::Contracts::App::Dova); }
    void OnNavigateToYorlum() { OpenStore(API::Contracts::App::Yorlum); }
    void OnNavigateToZorva() { OpenStore(API::Contracts::App::Zorva); }
    void OnNavigateToPlessa() { OpenStore(API::Contracts::App::Plessa); }
    void OnNavigateToTwitter();
    void OnNavigateToInstagram();
    void OnNavigateToYoutube();

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    static void OpenStore(API::Contracts::App app);
    static void Open(const std::string& link);
};

}  // namespace Velmo::Frontend

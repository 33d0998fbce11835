/*
 * Runs the support page with its links to other games and social pages. OnCreate wires the support
 * button to the tickets view and hides the running game's entry. Every link handler reads the
 * shared MoreGamesLinks table and ends in Open, the one place where a link leaves the page.
 */
#include "menu/settings/MoreGamesView.h"

#include "app/shell/LinkOpener.h"
#include "app/state/GameServices.h"
#include "core/Log.h"

namespace Velmo::Frontend {

// Built on the first call and returned as a mutable reference, so a change made through it holds
// for later clicks.
MoreGamesLinks& MoreGamesLinks::Current() {
    static MoreGamesLinks links{{{API::Contracts::App::Wemba, "https://play.google.com/store/apps/details?id=com.velmo.wemba"},
                                 {API::Contracts::App::Dova, "https://play.google.com/store/apps/details?id=com.velmo.dova"},
                                 {API::Contracts::App::Yorlum, "https://play.google.com/store/apps/details?id=com.velmo.yorlum"},
                                 {API::Contracts::App::Zorva, "https://play.google.com/store/apps/details?id=com.velmo.zorva"},
                                 {API::Contracts::App::Plessa, "https://play.google.com/store/apps/details?id=com.velmo.plessa"}},
                                "https://x.com/velmogames",
                                "https://www.instagram.com/velmogames",
                                "https://www.youtube.com/@velmogames"};
    return links;
}

void MoreGamesView::OnCreate() {
    NavigationRootView::OnCreate();
    Engine::Ref<MoreGamesView> self(this);
    if (supportButton)
        supportButton->AddListener([self] {
            // The Ref is tested at click time, since the listener may outlive the view.
            if (self && self->ticketsView) self->ShowNavigationView(self->ticketsView);
        });
    const API::Contracts::App running = GameServices::GetAppInfo().app;
    // An entry without a root node is skipped; entries for other games keep the state they had.
    for (const AppEntry& entry : appEntries)
        if (Engine::Node* root = entry.root.Get(); root && entry.app == running) root->SetActive(false);
}

void MoreGamesView::OnStart() {
    NavigationRootView::OnStart();
    if (auto* analytics = GameServices::Analytics()) analytics->SendScreenView("MoreGames");
}

void MoreGamesView::OpenStore(API::Contracts::App app) {
    const auto& links = MoreGamesLinks::Current().storeLinks;
    // A game missing from the table is ignored. Using find avoids adding an empty entry, as
    // operator[] would.
    if (auto it = links.find(app); it != links.end()) Open(it->second);
}

void MoreGamesView::Open(const std::string& link) {
    // An empty link counts as not configured, and the click does nothing.
    if (link.empty()) return;
    LinkOpener::Open(link);  // refuses anything but a plain https address
}

void MoreGamesView::OnNavigateToTwitter() { Open(MoreGamesLinks::Current().twitter); }
void MoreGamesView::OnNavigateToInstagram() { Open(MoreGamesLinks::Current().instagram); }
void MoreGamesView::OnNavigateToYoutube() { Open(MoreGamesLinks::Current().youtube); }

}  // namespace Velmo::Frontend

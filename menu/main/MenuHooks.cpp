/*
 * Holds the menus' shared hooks and answers the offline question from the wired function or,
 * without one, from GameServices.
 */
#include "menu/main/MenuHooks.h"

#include "app/state/GameServices.h"

namespace Velmo::Frontend {

MenuHooks& MenuHooks::Get() {
    static MenuHooks hooks;
    return hooks;
}

bool MenuHooks::IsOfflineMode() {
    const auto& f = Get().isOfflineMode;
    return f ? f() : GameServices::IsOfflineMode();
}

}  // namespace Velmo::Frontend

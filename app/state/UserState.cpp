/*
 * Answers questions about the user's profile and items from the API's cached objects and keeps no
 * state of its own. Two helpers map an item type to its field, one in the held profile and one in
 * the pending update, and the selection methods combine them. A staged value takes precedence over
 * the profile's. Except for the guest check, methods that need loaded data throw when it is
 * absent, so load the profile and items first.
 */
#include "app/state/UserState.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "app/state/GameItemCatalog.h"
#include "app/state/GameServices.h"
#include "app/state/Storage.h"

namespace Velmo::Frontend {

using namespace API::Contracts;

namespace {

API::Client::QzCoreAPI& Api() {
    auto* api = GameServices::API();
    if (!api) throw InvalidOperationError("The user's data is read before the web API exists.");
    return *api;
}

// Returns a reference into the cache, so use it at once instead of keeping it across a reload.
const UserProfile& HeldProfile() {
    const auto& profile = UserState::Profile().value();
    if (!profile) throw InvalidOperationError("The user's profile is not loaded.");
    return *profile;
}

std::int32_t ProfileSelection(const UserProfile& profile, VirtualGameItemType type) {
    switch (type) {
        case VirtualGameItemType::Avatar: return profile.avatarId;
        case VirtualGameItemType::CardBack: return profile.cardBackId;
        case VirtualGameItemType::CardFront: return profile.cardFrontId;
        case VirtualGameItemType::Theme: return profile.themeId;
    }
    throw std::out_of_range("Unknown game item type " + std::to_string(static_cast<int>(type)));
}

// Hands back the field's address so that one mapping serves both reading and staging. Null means
// the type has no selection field.
std::optional<std::int32_t>* PendingSelection(UpdateProfileRequest& pending, VirtualGameItemType type) {
    switch (type) {
        case VirtualGameItemType::Avatar: return &pending.avatarId;
        case VirtualGameItemType::CardBack: return &pending.cardBackId;
        case VirtualGameItemType::CardFront: return &pending.cardFrontId;
        case VirtualGameItemType::Theme: return &pending.themeId;
    }
    return nullptr;
}

template <class Item>
void Repair(std::int32_t& id, const std::shared_ptr<Item>& item) {
    // A null item leaves the id alone; an id the catalogue knows is simply written back unchanged.
    if (item) id = item->id();
}

}  // namespace

API::Client::CachedObject<UserProfile>& UserState::Profile() { return Api().Profile().UserProfile(); }
API::Client::CachedObject<Wallet>& UserState::Wallet() { return Api().Wallet().Wallet(); }
API::Client::CachedObject<std::vector<std::int32_t>>& UserState::UserItems() {
    return Api().UserGameItems().UserItems();
}

bool UserState::IsGuestAccount() {
    const auto& profile = Profile().value();
    // A profile that is not loaded yet counts as not a guest, so false alone does not prove a full
    // account.
    return profile && profile->userType == UserType::Guest;
}

bool UserState::HasGameItem(const VirtualGameItem& item) {
    const auto& owned = UserItems().value();
    // Throws rather than answering false, because "not loaded" must not be mistaken for "not
    // owned".
    if (!owned) throw InvalidOperationError("The user's items are not loaded.");
    return std::find(owned->begin(), owned->end(), item.id) != owned->end();
}

bool UserState::IsGameItemSelected(const VirtualGameItem& item, const UpdateProfileRequest& pending) {
    const auto selected = ProfileSelection(HeldProfile(), item.type);
    // The mapping helper needs a mutable request, so a copy is passed and the caller's stays
    // untouched.
    auto copy = pending;
    const auto* staged = PendingSelection(copy, item.type);
    // With avatar 3 in the profile and 7 staged, item 7 is selected and 3 is not; with nothing
    // staged, 3 is.
    return (staged && staged->has_value() ? **staged : selected) == item.id;
}

void UserState::SelectGameItem(const VirtualGameItem& item, UpdateProfileRequest& pending) {
    auto* staged = PendingSelection(pending, item.type);
    // An unknown type returns before the profile is needed, so nothing is staged and nothing is
    // thrown.
    if (!staged) return;
    // With avatar 3 in the profile, choosing 7 stages 7, and choosing 3 again clears the field,
    // leaving no avatar change in the request.
    if (ProfileSelection(HeldProfile(), item.type) == item.id) staged->reset();
    else *staged = item.id;
}

void UserState::EnsureValidGameItemsSelected() {
    // Bound by reference, so the repairs below change the cached profile itself.
    auto& profile = Profile().EditValue();
    if (!profile) throw InvalidOperationError("The user's profile is not loaded.");
    const auto& catalog = GameItemCatalog::Shared();
    Repair(profile->avatarId, catalog.GetAvatarGameItem(profile->avatarId));
    Repair(profile->cardBackId, catalog.GetCardBackGameItem(profile->cardBackId));
    Repair(profile->cardFrontId, catalog.GetCardFrontGameItem(profile->cardFrontId));
    Repair(profile->themeId, catalog.GetThemeGameItem(profile->themeId));
}

}  // namespace Velmo::Frontend

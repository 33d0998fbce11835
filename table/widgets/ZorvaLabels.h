#pragma once
// Translated texts of bids, doublings and combination types, for the seat bubble, the score header,
// the score sheet and the declaration view (the seat widget exposes them as its own helpers).
#include <string>

#include "rules/zorva/ZorvaTypes.h"

namespace Velmo::Frontend::ZorvaLabels {

// A value outside the known ones gives the value's name.
std::string GetLocalizedBidLabel(Game::Zorva::ZorvaBidType bidType);
std::string GetLocalizedProjectTypeLabel(Game::Zorva::ProjectType type);
// Empty for None.
std::string GetLocalizedDoublingLabel(Game::Zorva::ZorvaDoublingType doublingType);
// "2x", "3x", "4x" translated; empty for None and Gahwa.
std::string GetLocalizedDoublingMultiplier(Game::Zorva::ZorvaDoublingType doublingType);
// The multiplier, one space and the bid label; the bid label alone without a multiplier.
std::string FormatBidLabelWithDoubling(Game::Zorva::ZorvaBidType bid, Game::Zorva::ZorvaDoublingType doubling);

}  // namespace Velmo::Frontend::ZorvaLabels

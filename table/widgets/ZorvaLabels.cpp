/*
 * Maps rule values to language keys and returns the translated text, asked for again on each call.
 * Bids and projects without a case of their own fall out of the switch to their plain name, while
 * doublings fall out to an empty string. FormatBidLabelWithDoubling relies on that empty string to
 * leave out the multiplier.
 */
#include "table/widgets/ZorvaLabels.h"

#include "ui/text/Language.h"

namespace Velmo::Frontend::ZorvaLabels {

using Game::Zorva::ProjectType;
using Game::Zorva::ZorvaBidType;
using Game::Zorva::ZorvaDoublingType;

namespace {
constexpr const char* kBid = "Games/Zorva/Bid";
constexpr const char* kDoubling = "Games/Zorva/Doubling";
constexpr const char* kProjects = "Games/Zorva/Projects";
}  // namespace

std::string GetLocalizedBidLabel(ZorvaBidType bidType) {
    switch (bidType) {
        case ZorvaBidType::Pass: return Language::Translate(kBid, "PassLabel");
        case ZorvaBidType::Hokum: return Language::Translate(kBid, "Hokum");
        case ZorvaBidType::San: return Language::Translate(kBid, "San");
        case ZorvaBidType::Ashkal: return Language::Translate(kBid, "Ashkal");
    }
    return Game::Zorva::ToString(bidType);
}

std::string GetLocalizedProjectTypeLabel(ProjectType type) {
    switch (type) {
        case ProjectType::Sira: return Language::Translate(kProjects, "Sira");
        case ProjectType::Fifty: return Language::Translate(kProjects, "Fifty");
        case ProjectType::Hundred: return Language::Translate(kProjects, "Hundred");
        case ProjectType::FourHundred: return Language::Translate(kProjects, "FourHundred");
        case ProjectType::Zorva: return Language::Translate(kProjects, "Zorva");
        // None has no language key and takes the same way out as an unknown value, giving its name
        // from ToString.
        case ProjectType::None: break;
    }
    return Game::Zorva::ToString(type);
}

std::string GetLocalizedDoublingLabel(ZorvaDoublingType doublingType) {
    switch (doublingType) {
        case ZorvaDoublingType::Double: return Language::Translate(kDoubling, "Double");
        case ZorvaDoublingType::Triple: return Language::Translate(kDoubling, "Triple");
        case ZorvaDoublingType::Quad: return Language::Translate(kDoubling, "Quad");
        case ZorvaDoublingType::Gahwa: return Language::Translate(kDoubling, "Gahwa");
        case ZorvaDoublingType::None: break;
    }
    return {};
}

std::string GetLocalizedDoublingMultiplier(ZorvaDoublingType doublingType) {
    switch (doublingType) {
        // The multiplier keys belong to the bid group, not to the doubling group that holds the
        // words.
        case ZorvaDoublingType::Double: return Language::Translate(kBid, "2x");
        case ZorvaDoublingType::Triple: return Language::Translate(kBid, "3x");
        case ZorvaDoublingType::Quad: return Language::Translate(kBid, "4x");
        // Gahwa ends up here too: it has a word but no multiplier.
        default: return {};
    }
}

std::string FormatBidLabelWithDoubling(ZorvaBidType bid, ZorvaDoublingType doubling) {
    const std::string multiplier = GetLocalizedDoublingMultiplier(doubling);
    const std::string label = GetLocalizedBidLabel(bid);
    // Double with Hokum gives the 2x text, a space and the Hokum text; Gahwa with San gives the
    // San text alone, since its multiplier is empty.
    return multiplier.empty() ? label : multiplier + " " + label;
}

}  // namespace Velmo::Frontend::ZorvaLabels

/*
 * Keeps one used flag per value of a range and searches for a free one from just after the last
 * value handed out, so a freed channel is normally not reused until the search comes round.
 */
#include "online/server/ChannelGenerator.h"

#include <stdexcept>

#include "online/scopes/ScopeChannel.h"

namespace NetworkScopes {

// Both ends are inclusive; a maximum below the minimum gives an empty range, for which
// AllocateValue throws at once.
ChannelGenerator::ChannelGenerator(std::int16_t minimum, std::int16_t maximum)
    : valueStates_(maximum >= minimum ? static_cast<std::size_t>(maximum - minimum + 1) : 0, false), minimumValue_(minimum) {}

bool ChannelGenerator::InRange(std::int16_t value) const {
    const std::int32_t index = value - minimumValue_;
    return index >= 0 && index < static_cast<std::int32_t>(valueStates_.size());
}

std::int16_t ChannelGenerator::AllocateValue() {
    const auto n = static_cast<std::int32_t>(valueStates_.size());
    for (std::int32_t i = 0; i < n; ++i) {
        // With the range 88..97 the first calls give 88, 89 and 97; currentIndex_ is then 10, and
        // 10 % 10 wraps back to 88.
        const std::int32_t entry = (currentIndex_ + i) % n;
        const auto value = static_cast<std::int16_t>(minimumValue_ + entry);
        if (ScopeChannel::IsSystemScope(value) || valueStates_[static_cast<std::size_t>(entry)]) continue;
        valueStates_[static_cast<std::size_t>(entry)] = true;
        currentIndex_ = entry + 1;
        return value;
    }
    throw std::runtime_error("Failed to allocate short value because all values are used.");
}

void ChannelGenerator::AllocateManualValue(std::int16_t value) {
    // A value outside the range is ignored, and the search position does not move.
    if (InRange(value)) valueStates_[static_cast<std::size_t>(value - minimumValue_)] = true;
}

void ChannelGenerator::DeallocateValue(std::int16_t value) {
    if (InRange(value)) valueStates_[static_cast<std::size_t>(value - minimumValue_)] = false;
}

bool ChannelGenerator::IsAllocated(std::int16_t value) const {
    return InRange(value) && valueStates_[static_cast<std::size_t>(value - minimumValue_)];
}

}  // namespace NetworkScopes

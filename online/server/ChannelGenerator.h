#pragma once
// Hands out the channels of a server's scopes: a rotating search over [minimum, maximum] that
// never yields a system channel (90..96).
#include <cstdint>
#include <vector>

namespace NetworkScopes {

class ChannelGenerator {
public:
    ChannelGenerator(std::int16_t minimum, std::int16_t maximum);

    // Throws std::runtime_error "Failed to allocate short value because all values are used.".
    std::int16_t AllocateValue();
    void AllocateManualValue(std::int16_t value);
    void DeallocateValue(std::int16_t value);
    bool IsAllocated(std::int16_t value) const;

private:
    bool InRange(std::int16_t value) const;

    std::vector<bool> valueStates_;
    std::int16_t minimumValue_;
    std::int32_t currentIndex_ = 0;
};

}  // namespace NetworkScopes

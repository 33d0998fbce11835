#pragma once
#include "rules/common/MissionCondition.h"

namespace Game::Zorva {
struct ZorvaMissionConditions {
    static void RegisterTypes();
};
}  // namespace Game::Zorva

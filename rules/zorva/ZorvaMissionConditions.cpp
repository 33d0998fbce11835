#include "rules/zorva/ZorvaMissionConditions.h"
namespace Game::Zorva {
void ZorvaMissionConditions::RegisterTypes() {}
}  // namespace Game::Zorva

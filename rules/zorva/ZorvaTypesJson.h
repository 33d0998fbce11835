#pragma once
// JSON names of the Zorva enumerations (written by member name, read from a name or a number).
#include "core/NSJson.h"
#include "rules/zorva/ZorvaTypes.h"

namespace Game::Zorva {

NSJSON_ENUM(ZorvaBidType, Pass, Hokum, San, Ashkal)
NSJSON_ENUM(ZorvaDoublingType, None, Double, Triple, Quad, Gahwa)
NSJSON_ENUM(ProjectType, None, Sira, Fifty, Hundred, FourHundred, Zorva)
NSJSON_ENUM(GhablekMode, Disabled, Enabled)

}  // namespace Game::Zorva

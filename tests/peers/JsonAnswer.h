#pragma once
#include <string>

#include "core/NSJson.h"

namespace PeersTest {

// Whether an answer's body is one JSON object (the peers' errors are).
inline bool IsJsonObject(const std::string& text) { return Core::NSJson::ParseAsJsonObjectOrDefault(text).has_value(); }

}  // namespace PeersTest

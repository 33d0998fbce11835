#pragma once
#include <cstdint>

namespace Velmo::Frontend {

enum class ViewState : std::int32_t { Hidden = 0, Visible = 1, TransitioningIn = 2, TransitioningOut = 3 };

const char* ToString(ViewState state);

}  // namespace Velmo::Frontend

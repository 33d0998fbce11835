#pragma once
// A text key entered on a component by the screen designer: a group path and a term name.
#include <string>

namespace Velmo::Frontend {

struct LocalizationTerm {
    std::string group;
    std::string term;
};

}  // namespace Velmo::Frontend

#pragma once
// The built-in catalogue behind `models` and `check`.

#include <vector>

#include "compat/model_info.hpp"

namespace corvalite {

/// The 27 built-in models in their fixed order, built fresh on every call.
std::vector<ModelInfo> builtin_model_catalog();

}  // namespace corvalite

#pragma once
// The client version the results service is told about: the program's own version.

#include <string_view>

#include "common/version.hpp"

namespace corvalite::results_service {

inline constexpr std::string_view kClientVersion = kVersion;

}  // namespace corvalite::results_service

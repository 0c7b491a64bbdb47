#pragma once
// The client version the results service is told about.

#include <string_view>

namespace corvalite::submit {

inline constexpr std::string_view kClientVersion = "0.1.0";

}  // namespace corvalite::submit

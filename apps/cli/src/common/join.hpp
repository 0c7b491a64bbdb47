#pragma once
// Joining texts with a separator.

#include <string>
#include <string_view>
#include <vector>

namespace corvalite {

/// The items in order with `separator` between each two; empty for no items.
std::string join(const std::vector<std::string>& items, std::string_view separator);

}  // namespace corvalite

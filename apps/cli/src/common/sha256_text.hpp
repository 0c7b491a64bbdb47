#pragma once
// Canonical SHA-256 digest text: 64 lower-case hexadecimal digits.

#include <string>
#include <string_view>

#include "common/error.hpp"

namespace corvalite {

/// Brings a digest we did not compute ourselves to canonical form: trims Unicode white
/// space, lower-cases A-Z and checks for exactly 64 hexadecimal digits. The error
/// messages begin with `label`, which names where the value came from.
Result<std::string> normalize_sha256_hex(std::string_view value, std::string_view label);

}  // namespace corvalite

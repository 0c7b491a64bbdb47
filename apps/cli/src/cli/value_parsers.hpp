#pragma once
// The value parsers of the command line: counts, floats and closed sets of names.
// A refusal carries the reason shown after "invalid value '...' for '...': ".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/error.hpp"

namespace corvalite::cli {

/// An unsigned 64-bit decimal count with an optional leading "+"; the error's
/// message is the reason ("invalid digit found in string", ...).
Result<std::uint64_t> parse_count(std::string_view word);

/// A decimal floating-point literal (optional sign, digits, optional fraction and
/// exponent; inf, infinity and nan in any case) rounded to the nearest float.
Result<float> parse_float(std::string_view word);

/// Position of the name that equals `word` byte for byte, if any.
std::optional<std::size_t> parse_name(std::string_view word, const std::vector<std::string>& names);

}  // namespace corvalite::cli

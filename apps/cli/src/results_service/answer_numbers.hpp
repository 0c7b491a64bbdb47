#pragma once
// Numbers that the results service may send as text.

#include <cstdint>
#include <optional>
#include <string_view>

namespace corvalite::results_service {

/// An optional "+" followed by one or more digits 0-9 and nothing else, within the
/// unsigned 64-bit range.
std::optional<std::uint64_t> parse_unsigned_decimal(std::string_view text);

/// A decimal floating-point text: an optional sign, then digits with an optional "."
/// (at least one digit in all) and an optional exponent ("e" or "E", optional sign,
/// digits), or one of the words inf, infinity and nan in any letter case. No blanks.
/// Beyond the float range the value is infinite, below it zero.
std::optional<double> parse_decimal_float(std::string_view text);

}  // namespace corvalite::results_service

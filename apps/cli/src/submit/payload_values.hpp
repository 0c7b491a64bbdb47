#pragma once
// How record values become members of a submitted document: non-finite floats and
// absent values as null, integers narrowed to the widths the service reads.

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace corvalite::submit {

/// The float, or null when it is NaN or infinite.
nlohmann::json finite_or_null(double value);
/// The float, or null when it is absent, NaN or infinite.
nlohmann::json finite_or_null(const std::optional<double>& value);
/// The number, or null when absent.
nlohmann::json value_or_null(const std::optional<std::uint32_t>& value);
/// The text, or null when absent.
nlohmann::json value_or_null(const std::optional<std::string>& value);

/// The low 32 bits read as a signed number (two's complement).
std::int32_t low_bits_signed32(std::uint64_t value);
/// The low 32 bits of the value as a signed number, or null when absent.
nlohmann::json low_bits_signed32_or_null(const std::optional<std::uint32_t>& value);

/// Rounded to a whole number (halves away from zero) and saturated to the signed 32-bit
/// range; NaN gives 0.
std::int32_t rounded_saturating_signed32(double value);

}  // namespace corvalite::submit

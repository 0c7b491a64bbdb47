#pragma once
// How record values become members of a submitted document: integers narrowed to the
// widths the service reads (floats and absent values go through common/json_text).

#include <cstdint>
#include <optional>

#include <nlohmann/json.hpp>

namespace corvalite::results_service {

/// The low 32 bits read as a signed number (two's complement).
std::int32_t low_bits_signed32(std::uint64_t value);
/// The low 32 bits of the value as a signed number, or null when absent.
nlohmann::json low_bits_signed32_or_null(const std::optional<std::uint32_t>& value);

/// Rounded to a whole number (halves away from zero) and saturated to the signed 32-bit
/// range; NaN gives 0.
std::int32_t rounded_saturating_signed32(double value);

}  // namespace corvalite::results_service

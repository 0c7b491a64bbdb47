#pragma once
// 32-bit float helpers of the estimates: explicit narrowing and saturating conversions,
// a strict decimal reader, and the shortest texts the console and JSON show; and the
// JSON text of a 64-bit float in the same shortest form.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvalite {

/// A 64-bit value rounded to the nearest 32-bit float; values past the float range become
/// the largest float or infinity exactly as IEEE rounding says, NaN stays NaN.
float narrow_to_float(double value);

/// Truncation toward zero into unsigned 32 bits, saturating: NaN and negative values give 0,
/// values at or above 2^32 give 4294967295.
std::uint32_t saturating_u32(float value);

/// Reads a whole text as a 32-bit float the way a standard decimal float reader does: an
/// optional sign, digits with an optional point and exponent, or "inf", "infinity", "nan" in
/// any case. No blanks, no hexadecimal. Out-of-range values give infinity or zero.
std::optional<float> parse_float32(std::string_view text);

/// The shortest decimal that reads back as the same 32-bit float, without exponent or
/// trailing zeros ("6", "1.5", "230", "0.95"); "NaN", "inf", "-inf" for non-finite values.
std::string shortest_float_text(float value);

/// The JSON number of a 32-bit float: its shortest round-trip digits with at least one
/// decimal ("6.0", "0.95"), exponent form only for very large or small magnitudes
/// ("1e20", "1.5e-7"); "null" for a non-finite value.
std::string json_float_text(float value);

/// The JSON number of a 64-bit float, laid out as `json_float_text` with the shortest digits
/// that read back as the same double ("1571.931807752287", "6.0"); "null" when not finite.
std::string json_double_text(double value);

}  // namespace corvalite

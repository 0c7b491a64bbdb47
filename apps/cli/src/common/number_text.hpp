#pragma once
// Numbers with a fixed count of decimals, for the console, reports and run flags, with one
// spelling for values that are not finite; and the rounding to tenths the records keep.

#include <string>

namespace corvalite {

/// The value with exactly `places` decimals ("9.52"); not-a-number reads "NaN",
/// infinities "inf" and "-inf".
std::string fixed_decimal(double value, int places);

/// `fixed_decimal` with one decimal ("23.5").
std::string one_decimal(double value);

/// `fixed_decimal` with two decimals ("9.52").
std::string two_decimals(double value);

/// round(value × 10) ÷ 10 with halves away from zero; NaN stays NaN.
double round_to_tenth(double value);

}  // namespace corvalite

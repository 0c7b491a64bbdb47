#pragma once
// Fixed-decimal number texts for the console and reports.

#include <string>

namespace corvalite {

/// `value` with exactly `decimals` digits after the point; "NaN", "inf" and "-inf" for
/// values that are not finite.
std::string fixed(double value, int decimals);

/// round(value × 10) ÷ 10 with halves away from zero.
double round_to_tenth(double value);

}  // namespace corvalite

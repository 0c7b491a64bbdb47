#pragma once
// Fixed-point number text for the benchmark's messages and run flags, with one
// spelling for a value that is not a number.

#include <string>

namespace corvalite::benchmark {

/// The value with `places` decimals ("9.52"); not-a-number reads "NaN", infinities "inf" and "-inf".
std::string fixed_decimal(double value, int places);

}  // namespace corvalite::benchmark

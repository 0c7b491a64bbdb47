/*
 * Formats doubles with a fixed number of decimals and rounds to tenths; for example,
 * round_to_tenth(2.26) computes round(22.6) / 10 = 2.3.
 */
#include "detect/number_text.hpp"

#include <cmath>

#include <fmt/format.h>

namespace corvalite {

std::string fixed(double value, int decimals) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    // The nested braces pass the digit count as the precision, so fixed(3.14159, 2) gives "3.14".
    return fmt::format("{:.{}f}", value, decimals);
}

double round_to_tenth(double value) { return std::round(value * 10.0) / 10.0; }

}  // namespace corvalite

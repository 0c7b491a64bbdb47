#include "common/number_text.hpp"

#include <cmath>

#include <fmt/format.h>

namespace corvalite {

std::string fixed_decimal(double value, int places) {
    // fmt would print "nan" (or "-nan"); the texts of this program always say "NaN".
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    return fmt::format("{:.{}f}", value, places);
}

std::string one_decimal(double value) { return fixed_decimal(value, 1); }

std::string two_decimals(double value) { return fixed_decimal(value, 2); }

double round_to_tenth(double value) { return std::round(value * 10.0) / 10.0; }

}  // namespace corvalite

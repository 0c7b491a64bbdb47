#include "benchmark/fixed_decimal.hpp"

#include <cmath>

#include <fmt/format.h>

namespace corvalite::benchmark {

std::string fixed_decimal(double value, int places) {
    // fmt would print "nan"; the texts of this program always say "NaN".
    if (std::isnan(value)) {
        return "NaN";
    }
    return fmt::format("{:.{}f}", value, places);
}

}  // namespace corvalite::benchmark

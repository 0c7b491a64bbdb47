/*
 * Narrows record integers and doubles to the signed 32-bit values documents carry.
 */
#include "results_service/payload_values.hpp"

#include <cmath>
#include <limits>

namespace corvalite::results_service {

std::int32_t low_bits_signed32(std::uint64_t value) {
    // Casting to uint32 first keeps only the low 32 bits: 4294967295 becomes -1 and 2147483648
    // becomes INT32_MIN.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

nlohmann::json low_bits_signed32_or_null(const std::optional<std::uint32_t>& value) {
    return value ? nlohmann::json(low_bits_signed32(*value)) : nlohmann::json(nullptr);
}

std::int32_t rounded_saturating_signed32(double value) {
    using limits = std::numeric_limits<std::int32_t>;
    if (std::isnan(value)) return 0;
    const double rounded = std::round(value);
    // Clamping the rounded double before the cast keeps out-of-range values from being cast: 3e9
    // gives INT32_MAX.
    if (rounded <= static_cast<double>(limits::min())) return limits::min();
    if (rounded >= static_cast<double>(limits::max())) return limits::max();
    return static_cast<std::int32_t>(rounded);
}

}  // namespace corvalite::results_service

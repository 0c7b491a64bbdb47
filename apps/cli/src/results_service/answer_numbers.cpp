/*
 * Parses numbers that arrive as text, using stricter grammars than std::from_chars alone: each
 * function first checks the whole text by hand, then lets from_chars convert it. The float parser
 * also handles the words inf, infinity and nan itself, and it turns out-of-range results into
 * infinity or zero by way of beyond_largest.
 */
#include "results_service/answer_numbers.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "common/ascii.hpp"

namespace corvalite::results_service {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::size_t skip_digits(std::string_view text, std::size_t at) {
    while (at < text.size() && is_digit(text[at])) ++at;
    return at;
}

/// For a well-formed number whose value is outside the float range: whether it is too
/// large (else too small). Compares the position of the first non-zero digit with the
/// exponent, which is enough since such values are far from 1.
bool beyond_largest(std::string_view mantissa, std::string_view exponent) {
    // Example: "123.4" gives 3 and "0.001" gives -2, so the value is about ten to the power
    // position minus one plus the exponent.
    long long position = 0;  // decimal exponent of the first significant digit, plus one
    bool seen_point = false, seen_significant = false;
    for (const char c : mantissa) {
        if (c == '.') {
            seen_point = true;
        } else if (!seen_significant && c == '0') {
            if (seen_point) --position;
        } else if (!seen_significant) {
            seen_significant = true;
            if (!seen_point) ++position;
        } else if (!seen_point) {
            ++position;
        }
    }
    long long shift = 0;
    const bool negative = !exponent.empty() && exponent.front() == '-';
    for (const char c : exponent) {
        // The cap keeps shift from overflowing on huge exponents; an exponent that large already
        // decides the sign of the sum.
        if (is_digit(c)) shift = std::min<long long>(shift * 10 + (c - '0'), 1'000'000'000);
    }
    // For "1e400" the sum is 1 + 400 > 0, so infinity; for "1e-400" it is 1 - 400, so zero.
    return position + (negative ? -shift : shift) > 0;
}

}  // namespace

std::optional<std::uint64_t> parse_unsigned_decimal(std::string_view text) {
    if (text.starts_with('+')) text.remove_prefix(1);
    // The digit check keeps out blanks, a second sign and any trailing text; from_chars then only
    // has to reject values past 2^64 - 1, such as 18446744073709551616.
    if (text.empty() || skip_digits(text, 0) != text.size()) return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<double> parse_decimal_float(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    const double sign = negative ? -1.0 : 1.0;
    if (ascii_iequals(text, "inf") || ascii_iequals(text, "infinity")) {
        return sign * std::numeric_limits<double>::infinity();
    }
    // copysign keeps the sign on NaN, so "-nan" yields a NaN with its sign bit set.
    if (ascii_iequals(text, "nan")) return std::copysign(std::numeric_limits<double>::quiet_NaN(), sign);

    // digits [. digits] with at least one digit, then [e [sign] digits]
    const std::size_t int_end = skip_digits(text, 0);
    std::size_t at = int_end;
    std::size_t digits = int_end;
    if (at < text.size() && text[at] == '.') {
        const std::size_t frac_end = skip_digits(text, at + 1);
        digits += frac_end - (at + 1);
        at = frac_end;
    }
    // Rejects texts such as "", "." and "e5" that have no mantissa digit.
    if (digits == 0) return std::nullopt;
    const std::string_view mantissa = text.substr(0, at);
    std::string_view exponent;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        std::size_t exp_start = at + 1;
        if (exp_start < text.size() && (text[exp_start] == '+' || text[exp_start] == '-')) ++exp_start;
        const std::size_t exp_end = skip_digits(text, exp_start);
        // An "e" with no digits after it, as in "1e" or "1e+", is rejected.
        if (exp_end == exp_start) return std::nullopt;
        exponent = text.substr(at + 1, exp_end - (at + 1));
        at = exp_end;
    }
    if (at != text.size()) return std::nullopt;

    double value = 0.0;
    // The sign was removed above, so from_chars sees only the unsigned text and the sign is
    // applied once at the end; "-1e-400" thus gives -0.0.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec == std::errc::result_out_of_range) {
        value = beyond_largest(mantissa, exponent) ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (ec != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return sign * value;
}

}  // namespace corvalite::results_service

#include "common/float32.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "common/ascii.hpp"

namespace corvalite {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Checks the decimal grammar (sign already removed): digits with an optional point (at least
// one digit on either side), then an optional exponent with at least one digit. Gives the
// power of ten of the value's magnitude rounded down, or nothing when the text is not a number;
// a zero mantissa gives the lowest power.
std::optional<long> decimal_magnitude(std::string_view t) {
    std::size_t i = 0;
    std::optional<long> leading;  // power of ten of the first nonzero mantissa digit
    long int_digits = 0;
    for (; i < t.size() && is_digit(t[i]); ++i) ++int_digits;
    for (std::size_t k = 0; k < i && !leading; ++k)
        if (t[k] != '0') leading = int_digits - 1 - static_cast<long>(k);
    long frac_digits = 0;
    if (i < t.size() && t[i] == '.') {
        for (++i; i < t.size() && is_digit(t[i]); ++i) {
            ++frac_digits;
            if (!leading && t[i] != '0') leading = -frac_digits;
        }
    }
    if (int_digits + frac_digits == 0) return std::nullopt;
    long exponent = 0;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        bool negative = false;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
        if (i == t.size()) return std::nullopt;
        for (; i < t.size() && is_digit(t[i]); ++i)
            if (exponent < 1000000) exponent = exponent * 10 + (t[i] - '0');  // saturates; far past any float
        if (negative) exponent = -exponent;
    }
    if (i != t.size()) return std::nullopt;
    return leading ? *leading + exponent : std::numeric_limits<long>::min();
}

// Shortest round-trip digits of a finite float and the power of ten of the first digit.
struct Digits {
    bool negative = false;
    std::string digits;
    int exponent = 0;
};

template <class F>
Digits shortest_digits(F value) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    const std::string_view s(buf, static_cast<std::size_t>(r.ptr - buf));
    Digits d;
    std::size_t i = 0;
    if (s[i] == '-') d.negative = true, ++i;
    for (; i < s.size() && s[i] != 'e'; ++i)
        if (s[i] != '.') d.digits += s[i];
    int exponent = 0;
    std::from_chars(s.data() + i + 1 + (s[i + 1] == '+' ? 1 : 0), s.data() + s.size(), exponent);
    d.exponent = exponent;
    return d;
}

// The JSON layout of shortest digits: plain decimals with at least one decimal for
// magnitudes from 1e-5 up to 1e16, exponent form ("1e20", "1.5e-7") beyond.
std::string json_number_layout(const Digits& d) {
    const long n = static_cast<long>(d.digits.size());
    const long point = d.exponent + 1;
    std::string out = d.negative ? "-" : "";
    if (point >= n && point <= 16) {
        out += d.digits + std::string(static_cast<std::size_t>(point - n), '0') + ".0";
    } else if (point > 0 && point <= 16) {
        out += d.digits.substr(0, static_cast<std::size_t>(point)) + "." +
               d.digits.substr(static_cast<std::size_t>(point));
    } else if (point > -5 && point <= 0) {
        out += "0." + std::string(static_cast<std::size_t>(-point), '0') + d.digits;
    } else if (n == 1) {
        out += d.digits + "e" + std::to_string(point - 1);
    } else {
        out += d.digits.substr(0, 1) + "." + d.digits.substr(1) + "e" + std::to_string(point - 1);
    }
    return out;
}

}  // namespace

float narrow_to_float(double value) {
    constexpr double kFloatMax = std::numeric_limits<float>::max();
    // Halfway between the largest float and 2^128: from here on, rounding gives infinity.
    constexpr double kRoundsToInfinity = 0x1.ffffffp127;
    if (std::isnan(value)) return std::numeric_limits<float>::quiet_NaN();
    if (value >= kRoundsToInfinity) return std::numeric_limits<float>::infinity();
    if (value <= -kRoundsToInfinity) return -std::numeric_limits<float>::infinity();
    if (value > kFloatMax) return std::numeric_limits<float>::max();
    if (value < -kFloatMax) return -std::numeric_limits<float>::max();
    return static_cast<float>(value);
}

std::uint32_t saturating_u32(float value) {
    if (!(value > 0.0f)) return 0;  // NaN, zero and negatives
    if (value >= 4294967296.0f) return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(value);
}

std::optional<float> parse_float32(std::string_view text) {
    bool negative = false;
    std::string_view body = text;
    if (!body.empty() && (body[0] == '+' || body[0] == '-')) {
        negative = body[0] == '-';
        body.remove_prefix(1);
    }
    if (ascii_iequals(body, "inf") || ascii_iequals(body, "infinity"))
        return negative ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
    if (ascii_iequals(body, "nan")) return std::numeric_limits<float>::quiet_NaN();
    const std::optional<long> magnitude = decimal_magnitude(body);
    if (!magnitude) return std::nullopt;
    float value = 0.0f;
    const auto r = std::from_chars(body.data(), body.data() + body.size(), value, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) {
        // Too large for a float rounds to infinity, too small to zero.
        value = *magnitude >= 0 ? std::numeric_limits<float>::infinity() : 0.0f;
    } else if (r.ec != std::errc() || r.ptr != body.data() + body.size()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

std::string shortest_float_text(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    const Digits d = shortest_digits(value);
    const long n = static_cast<long>(d.digits.size());
    const long point = d.exponent + 1;  // digits before the decimal point
    std::string out = d.negative ? "-" : "";
    if (point <= 0) {
        out += "0." + std::string(static_cast<std::size_t>(-point), '0') + d.digits;
    } else if (point >= n) {
        out += d.digits + std::string(static_cast<std::size_t>(point - n), '0');
    } else {
        out += d.digits.substr(0, static_cast<std::size_t>(point)) + "." +
               d.digits.substr(static_cast<std::size_t>(point));
    }
    return out;
}

std::string json_float_text(float value) {
    if (!std::isfinite(value)) return "null";
    return json_number_layout(shortest_digits(value));
}

std::string json_double_text(double value) {
    if (!std::isfinite(value)) return "null";
    return json_number_layout(shortest_digits(value));
}

}  // namespace corvalite

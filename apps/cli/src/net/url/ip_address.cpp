/*
 * Reads and writes the IPv4 and IPv6 forms that URL hosts accept. ends_in_ipv4_number decides
 * whether a host must be read as IPv4. parse_ipv4 then reads each dotted part in its own radix and
 * lets the last part fill the remaining low bytes. IPv6 text is read into eight 16-bit pieces, and
 * any pieces after "::" are moved to the end afterwards.
 */
#include "net/url/ip_address.hpp"

#include <vector>

#include <fmt/format.h>

namespace corvalite::net {
namespace {

// Large enough that any part past it fails every range check, small enough not to overflow.
constexpr std::uint64_t kSaturated = std::uint64_t{1} << 40;

// Handles radixes up to 16, with letters in either case; a digit not below the radix gives -1, so
// "8" fails in octal and "a" in decimal.
int digit_value(char c, int radix) {
    int v = -1;
    if (c >= '0' && c <= '9')
        v = c - '0';
    else if (c >= 'a' && c <= 'f')
        v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        v = c - 'A' + 10;
    return v < radix ? v : -1;
}

// One part of an IPv4 address; an empty text is no number, but "0x" alone is zero.
std::optional<std::uint64_t> parse_ipv4_number(std::string_view text) {
    if (text.empty()) return std::nullopt;
    int radix = 10;
    // The prefix picks the radix: "0x1f" is hex 31 and "017" is octal 15, while a lone "0" stays
    // decimal.
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        radix = 16;
    } else if (text.size() >= 2 && text[0] == '0') {
        text.remove_prefix(1);
        radix = 8;
    }
    std::uint64_t value = 0;
    for (char c : text) {
        const int d = digit_value(c, radix);
        if (d < 0) return std::nullopt;
        value = value * static_cast<std::uint64_t>(radix) + static_cast<std::uint64_t>(d);
        // Clamping after each digit keeps the product far from overflow, and a clamped value still
        // exceeds every limit that parse_ipv4 checks.
        if (value > kSaturated) value = kSaturated;
    }
    return value;
}

// Every dot splits, so "1..2" gives "1", "" and "2", and empty text gives one empty part; the
// result is never empty.
std::vector<std::string_view> split_dots(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = text.find('.', start);
        parts.push_back(text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos) return parts;
        start = dot + 1;
    }
}

bool is_hex_digit(char c) { return digit_value(c, 16) >= 0; }
bool is_decimal_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool ends_in_ipv4_number(std::string_view host) {
    std::vector<std::string_view> parts = split_dots(host);
    // One trailing dot is ignored, so "1.2.3.4." is judged by "4"; an empty host has no label and
    // gives false.
    if (parts.back().empty()) {
        if (parts.size() == 1) return false;
        parts.pop_back();
    }
    const std::string_view last = parts.back();
    // All-decimal labels count even when the radix reading refuses them: "1.09" returns true here,
    // and parse_ipv4 then rejects it.
    if (!last.empty() && last.find_first_not_of("0123456789") == std::string_view::npos) return true;
    return parse_ipv4_number(last).has_value();
}

std::optional<std::uint32_t> parse_ipv4(std::string_view text) {
    std::vector<std::string_view> parts = split_dots(text);
    if (parts.back().empty() && parts.size() > 1) parts.pop_back();
    if (parts.size() > 4) return std::nullopt;
    std::vector<std::uint64_t> numbers;
    for (std::string_view part : parts) {
        const auto n = parse_ipv4_number(part);
        if (!n) return std::nullopt;
        numbers.push_back(*n);
    }
    for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
        if (numbers[i] > 255) return std::nullopt;
    }
    // The last part fills the bytes the others left: below 256^(5 - part count).
    const std::uint64_t limit = std::uint64_t{1} << (8 * (5 - numbers.size()));
    if (numbers.back() >= limit) return std::nullopt;
    std::uint64_t address = numbers.back();
    for (std::size_t i = 0; i + 1 < numbers.size(); ++i) address += numbers[i] << (8 * (3 - i));
    return static_cast<std::uint32_t>(address);
}

std::string serialize_ipv4(std::uint32_t address) {
    return fmt::format("{}.{}.{}.{}", address >> 24, (address >> 16) & 0xFF, (address >> 8) & 0xFF, address & 0xFF);
}

std::optional<std::array<std::uint16_t, 8>> parse_ipv6(std::string_view text) {
    std::array<std::uint16_t, 8> address{};
    std::size_t piece = 0;
    std::optional<std::size_t> compress;
    std::size_t p = 0;
    const auto at = [&](std::size_t i) { return i < text.size() ? text[i] : '\0'; };
    const auto at_end = [&] { return p >= text.size(); };

    // A leading colon must begin "::"; compress records the piece index where the zero run is
    // inserted.
    if (at(p) == ':') {
        if (at(p + 1) != ':') return std::nullopt;
        p += 2;
        compress = ++piece;
    }
    while (!at_end()) {
        if (piece == 8) return std::nullopt;
        if (at(p) == ':') {
            if (compress) return std::nullopt;
            ++p;
            compress = ++piece;
            continue;
        }
        unsigned value = 0;
        std::size_t length = 0;
        while (length < 4 && !at_end() && is_hex_digit(at(p))) {
            value = value * 16 + static_cast<unsigned>(digit_value(at(p), 16));
            ++p;
            ++length;
        }
        if (at(p) == '.' && !at_end()) {
            // An embedded IPv4 address fills the last two pieces.
            if (length == 0) return std::nullopt;
            // The digits read as hex are read again as decimal; the IPv4 part fills two pieces, so
            // piece may be at most 6.
            p -= length;
            if (piece > 6) return std::nullopt;
            int numbers_seen = 0;
            while (!at_end()) {
                if (numbers_seen > 0) {
                    if (at(p) != '.' || numbers_seen >= 4) return std::nullopt;
                    ++p;
                }
                if (at_end() || !is_decimal_digit(at(p))) return std::nullopt;
                std::optional<unsigned> part;
                while (!at_end() && is_decimal_digit(at(p))) {
                    const unsigned digit = static_cast<unsigned>(at(p) - '0');
                    if (!part)
                        part = digit;
                    else if (*part == 0)
                        return std::nullopt;  // no leading zeros
                    else
                        part = *part * 10 + digit;
                    if (*part > 255) return std::nullopt;
                    ++p;
                }
                address[piece] = static_cast<std::uint16_t>(address[piece] * 0x100 + *part);
                ++numbers_seen;
                if (numbers_seen == 2 || numbers_seen == 4) ++piece;
            }
            if (numbers_seen != 4) return std::nullopt;
            break;
        }
        if (!at_end() && at(p) == ':') {
            ++p;
            if (at_end()) return std::nullopt;
        } else if (!at_end()) {
            return std::nullopt;
        }
        address[piece++] = static_cast<std::uint16_t>(value);
    }
    if (compress) {
        // The pieces written after "::" move to the end: "1::2" first holds 2 at piece 2, and one
        // swap puts it at piece 7, with zeros between.
        std::size_t swaps = piece - *compress;
        piece = 7;
        while (piece != 0 && swaps > 0) {
            std::swap(address[piece], address[*compress + swaps - 1]);
            --piece;
            --swaps;
        }
    } else if (piece != 8) {
        return std::nullopt;
    }
    return address;
}

std::string serialize_ipv6(const std::array<std::uint16_t, 8>& address) {
    // The first longest run of at least two zero pieces is compressed.
    std::optional<std::size_t> compress;
    // Starting at 1 leaves a lone zero piece written as "0"; the strict comparison keeps the first
    // of several equal runs.
    std::size_t best = 1;
    for (std::size_t i = 0; i < 8;) {
        std::size_t run = 0;
        while (i + run < 8 && address[i + run] == 0) ++run;
        if (run > best) {
            best = run;
            compress = i;
        }
        i += run == 0 ? 1 : run;
    }
    std::string out;
    bool skipping_zeros = false;
    for (std::size_t i = 0; i < 8; ++i) {
        if (skipping_zeros && address[i] == 0) continue;
        skipping_zeros = false;
        if (compress == i) {
            // At the start this writes both colons; elsewhere the previous piece already wrote
            // one, so [1,0,...,0] gives "1::".
            out += i == 0 ? "::" : ":";
            skipping_zeros = true;
            continue;
        }
        out += fmt::format("{:x}", address[i]);
        if (i != 7) out += ':';
    }
    return out;
}

}  // namespace corvalite::net

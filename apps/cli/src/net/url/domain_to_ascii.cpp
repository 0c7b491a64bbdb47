// Browsers run UTS #46 ToASCII with CheckHyphens=false, CheckBidi=true,
// CheckJoiners=true, UseSTD3ASCIIRules=false, Transitional_Processing=false and
// VerifyDnsLength=false. libidn2 is asked for the closest it offers:
// - IDN2_NONTRANSITIONAL: deviation characters stay ("faß.de" becomes xn--fa-hia.de,
//   not fass.de); joiners (CONTEXTJ) and the bidi rule are always checked in this mode.
// - no IDN2_USE_STD3_ASCII_RULES: browsers allow every ASCII character here and refuse
//   the forbidden ones afterwards; with the flag, libidn2 would also silently drop some
//   of them ("ü b" would become xn--b-dha instead of being refused).
// - no IDN2_NFC_INPUT: the UTS #46 processing normalises after mapping anyway.
// - the A-label round trip stays on: an "xn--" label must decode, pass the checks and
//   encode back to itself.
// libidn2 cannot switch the remaining checks off, so for the labels it handles it is
// stricter than a browser:
// - hyphens: "--" in the third and fourth places or a hyphen at either end is refused;
// - code points that IDNA2008 disallows are refused though UTS #46 allows them: emoji
//   ("💩.la") and most symbols and punctuation;
// - a label whose ASCII form is longer than 63 octets is refused; handing libidn2 one
//   label at a time keeps its limit of 255 off the whole name and keeps every limit off
//   plain ASCII labels;
// - code points newer than libidn2's Unicode tables are unassigned, so refused.
// One difference goes the other way: the bidi rule is applied inside each converted
// label only, while UTS #46 applies it to every label of a name that has a right-to-left
// one, so "1.xn--4db" (1.א) passes here.

#include "net/url/domain_to_ascii.hpp"

#include <idn2.h>

#include <algorithm>
#include <memory>

#include "common/ascii.hpp"

namespace corvalite::net {
namespace {

constexpr int kIdn2Flags = IDN2_NONTRANSITIONAL;

// The full stops besides "." that UTS #46 maps to ".", in UTF-8.
constexpr std::string_view kWideFullStops[] = {"\xE3\x80\x82", "\xEF\xBC\x8E", "\xEF\xBD\xA1"};

// The length of the label separator that starts at `pos`, or 0.
std::size_t separator_at(std::string_view text, std::size_t pos) {
    if (text[pos] == '.') return 1;
    for (const std::string_view stop : kWideFullStops) {
        if (text.substr(pos).starts_with(stop)) return stop.size();
    }
    return 0;
}

// A label that UTS #46 leaves as it is apart from letter case.
bool is_plain_ascii_label(std::string_view label) {
    const bool ascii =
        std::all_of(label.begin(), label.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    return ascii && !ascii_istarts_with(label, "xn--");
}

std::optional<std::string> convert_label(std::string_view label) {
    // libidn2 reads a C string: a NUL would hide the rest of the label.
    if (label.find('\0') != std::string_view::npos) return std::nullopt;
    char* converted = nullptr;
    const int rc = idn2_to_ascii_8z(std::string(label).c_str(), &converted, kIdn2Flags);
    const std::unique_ptr<char, void (*)(void*)> owned(converted, idn2_free);
    if (rc != IDN2_OK || converted == nullptr) return std::nullopt;
    return std::string(converted);
}

}  // namespace

std::optional<std::string> domain_to_ascii(std::string_view domain) {
    std::string ascii;
    std::size_t start = 0;
    std::size_t pos = 0;
    while (true) {
        const std::size_t separator = pos < domain.size() ? separator_at(domain, pos) : 0;
        if (pos < domain.size() && separator == 0) {
            ++pos;
            continue;
        }
        const std::string_view label = domain.substr(start, pos - start);
        if (is_plain_ascii_label(label)) {
            ascii += ascii_lower(label);
        } else {
            const std::optional<std::string> converted = convert_label(label);
            if (!converted) return std::nullopt;
            ascii += *converted;
        }
        if (pos == domain.size()) break;
        ascii += '.';
        pos += separator;
        start = pos;
    }
    if (ascii.empty()) return std::nullopt;
    return ascii;
}

}  // namespace corvalite::net

/*
 * Builds the system and memory records from raw host facts. Every host text goes through
 * clean_text or clean_trimmed before it reaches an output, and missing or blank values fall back
 * to the Unknown constants. The Linux OS name comes from parsing the kernel release number and
 * checking the os-release ID. version_text turns Windows build numbers into marketing names.
 */
#include "detect/system_rules.hpp"

#include <cstdlib>

#include <fmt/format.h>

#include "common/number_text.hpp"
#include "common/utf8.hpp"
#include "console/safe_text.hpp"
#include "detect/text_match.hpp"

namespace corvalite {
namespace {

constexpr double kGiB = 1073741824.0;

// Leading decimal digits of `s` from `pos`; advances `pos`.
std::optional<unsigned long> read_number(std::string_view s, std::size_t& pos) {
    const std::size_t from = pos;
    unsigned long v = 0;
    while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
        // The number is refused once the value read so far exceeds 100000000, which keeps v * 10 +
        // 9 far inside unsigned long.
        if (v > 100000000) return std::nullopt;
        v = v * 10 + static_cast<unsigned>(s[pos++] - '0');
    }
    // No digit at `pos` gives nothing and leaves `pos` where it was.
    if (pos == from) return std::nullopt;
    return v;
}

// os-release IDs are lower-case letters, digits, "." "_" "-"; anything else (or an id
// that would read as macOS to the memory-architecture rules) is not trusted.
std::string distribution_id(const std::map<std::string, std::string>& os_release) {
    const auto it = os_release.find("ID");
    if (it == os_release.end() || it->second.empty()) return std::string(kUnknownText);
    for (char c : it->second) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
        if (!ok) return std::string(kUnknownText);
    }
    if (contains(it->second, "mac")) return std::string(kUnknownText);
    return it->second;
}

std::string text_or(const std::optional<std::string>& raw, std::string_view fallback) {
    // An absent text and a text that is empty after cleaning and trimming both give the fallback.
    if (!raw) return std::string(fallback);
    std::string cleaned = clean_trimmed(*raw);
    return cleaned.empty() ? std::string(fallback) : cleaned;
}

}  // namespace

std::string clean_text(std::string_view raw) { return console::console_safe_text(raw); }

std::string clean_trimmed(std::string_view raw) { return clean_text(trim_unicode_white_space(utf8_lossy(raw))); }

std::string linux_os_name(const std::optional<std::string>& kernel_release,
                          const std::map<std::string, std::string>& os_release) {
    if (!kernel_release) return std::string(kUnknownOsName);
    const std::string_view r = *kernel_release;
    std::size_t pos = 0;
    const auto major = read_number(r, pos);
    // "5.15.0-91-generic" reads major 5, then the dot, then minor 15. A release with no dot after
    // the major, such as "6", gives "Unknown Linux".
    if (!major || pos >= r.size() || r[pos] != '.') return std::string(kUnknownOsName);
    ++pos;
    const auto minor = read_number(r, pos);
    if (!minor) return std::string(kUnknownOsName);
    unsigned long patch = 0;
    // A missing patch, as in "6.1", or a dot with no digits after it gives patch 0. So
    // "5.15.0-91-generic" becomes "Linux 5.15.0 (id)".
    if (pos < r.size() && r[pos] == '.') {
        ++pos;
        patch = read_number(r, pos).value_or(0);
    }
    return fmt::format("Linux {}.{}.{} ({})", *major, *minor, patch, distribution_id(os_release));
}

std::string version_text(std::string_view output) {
    if (!is_valid_utf8(output)) return std::string(kUnknownText);
    const std::string_view trimmed = trim_unicode_white_space(output);
    // Only the first "10.0." counts. For example, "[Version 10.0.22631.3007]" reads build 22631
    // and stops at the next dot, giving "Windows 11 (Build 22631)".
    const std::size_t at = trimmed.find("10.0.");
    if (at == std::string_view::npos) return std::string(trimmed);
    std::uint64_t build = 0;
    std::size_t pos = at + 5, digits = 0;
    for (; pos < trimmed.size() && trimmed[pos] >= '0' && trimmed[pos] <= '9'; ++pos, ++digits) {
        build = build * 10 + static_cast<unsigned>(trimmed[pos] - '0');
        // A build beyond 32 bits, or no digits after "10.0.", returns the trimmed text unchanged.
        if (build > 0xFFFFFFFFull) return std::string(trimmed);
    }
    if (digits == 0) return std::string(trimmed);
    // The thresholds are checked from the highest down, so each build gets the newest name it
    // reaches. For example, 26100 gives 24H2, and 19041 to 21999 give 20H1+.
    if (build >= 26100) return fmt::format("Windows 11 24H2 (Build {})", build);
    if (build >= 22000) return fmt::format("Windows 11 (Build {})", build);
    if (build >= 19041) return fmt::format("Windows 10 20H1+ (Build {})", build);
    return fmt::format("Windows 10 (Build {})", build);
}

MemoryInfo memory_info_from_bytes(std::uint64_t total_bytes, std::uint64_t available_bytes) {
    MemoryInfo m;
    m.total_gb = round_to_tenth(static_cast<double>(total_bytes) / kGiB);
    m.available_gb = round_to_tenth(static_cast<double>(available_bytes) / kGiB);
    // If available exceeds total, the unsigned subtraction would wrap around, so used is clamped
    // to 0.
    const std::uint64_t used = total_bytes > available_bytes ? total_bytes - available_bytes : 0;
    m.used_gb = round_to_tenth(static_cast<double>(used) / kGiB);
    m.memory_type = "DDR4";
    m.speed_mhz = 3200;
    m.channels = 2;
    return m;
}

SystemInfo system_info_from_facts(const platform::SystemFacts& f) {
    SystemInfo s;
    s.hostname = text_or(f.hostname, kUnknownText);
    s.os_name = clean_text(linux_os_name(f.kernel_release, f.os_release));
    const auto pretty = f.os_release.find("PRETTY_NAME");
    // A missing PRETTY_NAME gives Unknown. The empty check below also catches a value that was
    // blank, because version_text returns the trimmed text.
    s.os_version = pretty == f.os_release.end() ? std::string(kUnknownText) : clean_text(version_text(pretty->second));
    if (s.os_version.empty()) s.os_version = kUnknownText;
    s.kernel_version = text_or(f.kernel_release, kUnknownText);
    s.architecture = "x86_64";
    s.uptime_seconds = f.uptime_seconds.value_or(0);
    s.user = text_or(f.user, kUnknownUser);
    // LANG is shown as it is; a value that is not valid UTF-8 counts as unset.
    s.locale = f.lang && is_valid_utf8(*f.lang) ? clean_text(*f.lang) : std::string(kUnknownText);
    return s;
}

}  // namespace corvalite

#pragma once
// Rules for the system part of the record: clean texts, operating-system texts,
// the timestamp and the memory figures.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "detect/hardware_info.hpp"
#include "platform/system_reader.hpp"

namespace corvalite {

/// Fallback texts for sources that could not be read.
inline constexpr std::string_view kUnknownText = "Unknown";
inline constexpr std::string_view kUnknownUser = "unknown";
inline constexpr std::string_view kUnknownOsName = "Unknown Linux";

/// A host text made safe for every output: invalid UTF-8 and control characters
/// become U+FFFD, so no name can carry terminal escapes or break a line.
std::string clean_text(std::string_view raw);

/// `clean_text` of the raw text without its leading and trailing white space.
std::string clean_trimmed(std::string_view raw);

/// "Linux {major}.{minor}.{patch} ({distribution id})" from the kernel release and the
/// os-release ID; "Unknown Linux" when the release has no version number.
std::string linux_os_name(const std::optional<std::string>& kernel_release,
                          const std::map<std::string, std::string>& os_release);

/// The version text of a version output: a Windows "10.0.<build>" becomes its marketing
/// name with the build; any other text is returned trimmed; invalid UTF-8 gives "Unknown".
std::string version_text(std::string_view output);

/// The memory record from total and available bytes, each in GiB with one decimal.
MemoryInfo memory_info_from_bytes(std::uint64_t total_bytes, std::uint64_t available_bytes);

/// The system record: identity, operating-system texts, uptime, user and locale.
SystemInfo system_info_from_facts(const platform::SystemFacts& facts);

}  // namespace corvalite

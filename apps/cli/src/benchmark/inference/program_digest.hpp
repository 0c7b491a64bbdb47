#pragma once
// The digest of the running program file, which names the exact build (inference
// library included, as it is linked in) that measured a result.

#include <string>
#include <string_view>

namespace corvalite::inference {

/// Stands in for the digest when the program file cannot be read.
inline constexpr std::string_view kDigestUnavailable = "unavailable";

/// SHA-256 of /proc/self/exe as 64 lower-case hexadecimal digits, or "unavailable".
std::string running_program_sha256();

}  // namespace corvalite::inference

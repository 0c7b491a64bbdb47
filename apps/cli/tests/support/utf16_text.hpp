#pragma once
// Test input in UTF-16, as Windows tools write checksum files and manifests.

#include <string>
#include <string_view>

namespace corvalite::testing {

/// ASCII text as UTF-16 bytes behind a byte-order mark, big- or little-endian.
std::string utf16(std::string_view ascii, bool big_endian);

}  // namespace corvalite::testing

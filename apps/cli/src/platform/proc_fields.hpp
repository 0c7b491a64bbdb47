#pragma once
// The "key: value" lines of the kernel's /proc text files (cpuinfo, meminfo).

#include <string_view>
#include <vector>

namespace corvalite::platform {

/// One line split at its first colon; neither side is trimmed.
struct ProcField {
    std::string_view key;
    std::string_view value;
};

/// The lines of `text` that hold a colon, in file order; the views point into `text`.
std::vector<ProcField> proc_fields(std::string_view text);

}  // namespace corvalite::platform

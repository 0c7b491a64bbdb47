#pragma once
// Writing a whole file so that readers see either the old content or the new, never a
// half-written one.

#include <filesystem>
#include <string_view>

#include "common/error.hpp"

namespace corvalite {

/// Writes `content` to a temporary file beside `path` and renames it over `path`. On
/// failure the temporary file is removed and any earlier file at `path` is left as it
/// was; the error's message is the system's description of the failure.
Status replace_file_contents(const std::filesystem::path& path, std::string_view content);

}  // namespace corvalite

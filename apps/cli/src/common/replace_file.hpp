#pragma once
// Writing a whole file that the user named, so that readers see either the old content or
// the new, never a half-written one, and nothing but a regular file is ever replaced.

#include <filesystem>
#include <string_view>

#include "common/error.hpp"

namespace corvalite {

/// Writes `content` to the file `path` names; the error's message is the system's
/// description of the failure.
/// - A new or regular file: written to a temporary file beside it and renamed over it. On
///   failure the temporary file is removed and any earlier file is left as it was.
/// - A symbolic link: the same for the file it leads to (created when missing); the link
///   stays.
/// - Anything else that exists (a device, a named pipe, a socket, a folder): written
///   straight into it, as a shell's redirection would, and never replaced.
Status replace_file_contents(const std::filesystem::path& path, std::string_view content);

}  // namespace corvalite

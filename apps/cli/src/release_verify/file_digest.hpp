#pragma once
// File-system checks and digests of release files.

#include <string>
#include <string_view>

#include "common/error.hpp"

namespace corvalite::release_verify {

/// True when the path's metadata can be read (a folder exists too). A path with a NUL
/// byte names nothing.
bool path_exists(std::string_view path);

/// The SHA-256 of the file as 64 lower-case hexadecimal digits, streamed in blocks of
/// 8192 bytes so that memory stays constant for any size.
Result<std::string> sha256_file_hex(std::string_view path);

}  // namespace corvalite::release_verify
